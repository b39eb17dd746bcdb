#include "steps/finishing/strawberycutting.hpp"

#include "platform/core/engine.hpp"
#include "platform/tween/keyed.hpp"
#include "toolkit/drag/dollbowldrag.hpp"
#include "toolkit/scene_lookup.hpp"

ENGINE_REGISTER(strawberycutting);

namespace {
constexpr const char* kWho = "strawberycutting";
// Where the knife waits beside the cake, and how long it takes to get there.
constexpr engine::Vec3 kKnifePlace{-2.73f, -1.32f, 0};
constexpr double kKnifeIn_s = 2;
constexpr const char* kCreamingScene = "strawberycreaming";
}  // namespace

void strawberycutting::start() {
    if (!knife) {
        toolkit::warn_once("strawberycutting:knife", kWho, ": 'knife' is not set; nothing is cut");
        return;
    }
    engine::keyed::move_to(*knife,
                           {.to = kKnifePlace,
                            .time = kKnifeIn_s,
                            .ease = engine::Ease::InExpo,
                            .on_complete = "knifedrag",
                            .on_complete_target = engine::Ref<engine::GameObject>(game_object())});
}

void strawberycutting::knifedrag() {
    engine::GameObject* k = knife.get();
    if (!k) return;
    // A second call must not stack a second drag member on the knife.
    if (!k->get_component<dollbowldrag>()) k->add_component<dollbowldrag>();
}

void strawberycutting::nextleve() {
    engine::Engine::current().load_scene(kCreamingScene);
}

void strawberycutting::describe(engine::Schema<strawberycutting>& s) {
    s.field("knife", &strawberycutting::knife);
    s.method("knifedrag", &strawberycutting::knifedrag)
        .method("nextleve", &strawberycutting::nextleve);
}
