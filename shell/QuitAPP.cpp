#include "shell/QuitAPP.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/globals.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/services/app_control.hpp"
#include "platform/services/os.hpp"
#include "shell/ParentalGate.hpp"

namespace {

// The house-ad manager of the advertising layer, found by its registered name.
engine::Component* house_ad_manager(engine::Engine& e) {
    for (engine::GameObject* o : e.objects())
        if (o && o->active_in_hierarchy())
            for (const auto& c : o->components())
                if (!c->is_removed() && c->type().name == "CP_AdsManager") return c.get();
    return nullptr;
}

// Whether the manager's interstitial is up: its field "InterstitialShowed", else the process-wide
// value "CP_AdsManager.InterstitialShowed" it registered for the automation door.
bool interstitial_showing(const engine::Component& manager) {
    nlohmann::json value;
    if (const engine::FieldInfo* f = manager.type().field("InterstitialShowed")) {
        f->write(manager, value);
    } else {
        nlohmann::json all;
        engine::globals::dump(all);
        if (auto it = all.find("CP_AdsManager.InterstitialShowed"); it != all.end()) value = *it;
    }
    // An absent field leaves the value null, which lands here too and counts as no interstitial,
    // so quitting stays possible.
    if (!value.is_boolean()) {
        engine::log::debug("QuitAPP: CP_AdsManager shows no InterstitialShowed; taken as false");
        return false;
    }
    return value.get<bool>();
}

}  // namespace

void QuitAPP::update() {
    engine::Engine& e = engine::Engine::current();
    if (!e.subsystem<engine::Input>().back_pressed_this_frame()) return;
    if (ParentalGate::holds_back_key()) return;
    if (!e.subsystem<engine::AppControl>().quit_available()) return;  // a page is not quit
    engine::Component* manager = house_ad_manager(e);
    if (!manager || interstitial_showing(*manager)) return;
    engine::log::info("QuitAPP: back key; the game ends");
    engine::os::request_quit();
}

ENGINE_REGISTER(QuitAPP);
