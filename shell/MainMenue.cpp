/*
 * Plays the menu's entrance as delayed scale tweens and handles its three buttons. All tweens are
 * queued at once in start, and their delays alone put them in order; the title and the play button
 * also get a completion callback that switches on their frame animator. The play handler changes
 * scene directly, while the other two hand over to ParentalGate, which decides whether the address
 * is opened.
 */
#include "shell/MainMenue.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/services/os.hpp"
#include "platform/tween/chain.hpp"
#include "shell/ParentalGate.hpp"
#include "shell/build_settings.hpp"
#include "shell/scene_flow.hpp"

namespace {

// Switches on the frame animator of an object that has finished its entrance.
void start_animator(const engine::Ref<engine::GameObject>& obj) {
    // The reference is resolved when the tween completes, not when it was queued, so an object
    // that has gone by then is skipped.
    engine::GameObject* o = obj.get();
    if (!o) return;
    if (auto* anim = o->get_component<engine::FrameAnimation>())
        anim->set_enabled(true);
    else
        engine::log::debug("MainMenue: '", o->name(), "' has no frame animator");
}

// One bouncing entrance: uniform scale to `to` in `duration_s`, starting after `delay_s`.
engine::ChainTween enter(const engine::Ref<engine::GameObject>& obj, const char* field, float to,
                         double duration_s, double delay_s) {
    engine::GameObject* o = obj.get();
    // An unset object yields an empty tween, which tests false in start, so no callback is
    // attached and the other entrances still run.
    if (!o) {
        engine::log::warn("MainMenue: '", field, "' is not set; it has no entrance");
        return {};
    }
    return engine::chain(*o).scale(to, duration_s).delay(delay_s).ease(engine::Ease::InOutBounce);
}

}  // namespace

void MainMenue::start() {
    // Each delay counts from this call, and each entrance starts as the one before it ends: the
    // cakes run from 0.5 to 2.5 s, the title from 2.5 to 3 s and the play button from 3 to 5 s.
    // Changing one duration means shifting the delays after it.
    enter(strawberycake, "strawberycake", 1, 0.5, 0.5);
    enter(treecake, "treecake", 1, 0.5, 1);
    enter(dollcake, "dollcake", 1, 0.5, 1.5);
    enter(jellycake, "jellycake", 1, 0.5, 2);
    if (auto t = enter(title, "title", 0.8f, 0.5, 2.5))
        t.on_complete([obj = title] { start_animator(obj); });
    if (auto t = enter(playbutton, "playbutton", 1.5f, 2, 3))
        t.on_complete([obj = playbutton] { start_animator(obj); });
    engine::os::set_keep_awake(true);
    // From here on only one finger is tracked (the drags rely on it).
    engine::Engine::current().subsystem<engine::Input>().multi_touch_enabled = false;
}

void MainMenue::nextscene() {
    engine::Engine::current().load_scene("selection");
    shell::play_click();
}

void MainMenue::RateUs() {
    ParentalGate::open_store_page(shell::BuildSettings::current().application_id);
}

void MainMenue::Privacy() {
    // An empty policy address is logged by open_address and brings up no gate.
    ParentalGate::open_address(shell::BuildSettings::current().privacy_policy_address);
}

void MainMenue::describe(engine::Schema<MainMenue>& s) {
    s.field("playbutton", &MainMenue::playbutton);
    s.field("strawberycake", &MainMenue::strawberycake);
    s.field("treecake", &MainMenue::treecake);
    s.field("dollcake", &MainMenue::dollcake);
    s.field("jellycake", &MainMenue::jellycake);
    s.field("title", &MainMenue::title);
    s.method("nextscene", &MainMenue::nextscene);
    s.method("RateUs", &MainMenue::RateUs);
    s.method("Privacy", &MainMenue::Privacy);
}

ENGINE_REGISTER(MainMenue);
