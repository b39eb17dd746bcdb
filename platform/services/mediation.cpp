#include "platform/services/mediation.hpp"

namespace engine {

Mediation::Mediation(Engine& engine) {
    // Events reach the game at the start of a frame, before any component's update.
    engine.add_phase_handler(Phase::Input, this);
}

Mediation::~Mediation() = default;

void Mediation::install(std::unique_ptr<MediationService> service) {
    service_ = std::move(service);
}

void Mediation::run(Phase phase) {
    if (phase == Phase::Input && service_) service_->poll();
}

}  // namespace engine
