/*
 * Applies the screen settings on each enable: the stored consent first picks which panel object is
 * active, then the sleep, frame-rate and camera calls run whatever that choice was.
 */
#include "shell/PotraitKroScreneko.hpp"

#include "platform/core/engine.hpp"
#include "platform/services/os.hpp"
#include "platform/services/settings_store.hpp"
#include "shell/AspectRatio.hpp"
#include "shell/scene_flow.hpp"

void PotraitKroScreneko::on_enable() {
    if (isConsent) {
        engine::Settings& settings =
            engine::Engine::current().subsystem<engine::SettingsStore>().get();
        // A missing "Accepted" reads as 0, so a first run counts as not accepted; here consentNext
        // keeps whatever state it had.
        if (settings.get_int("Accepted", 0) == 0) {
            if (engine::GameObject* o = consentObj.get()) o->set_active(true);
        } else {
            if (engine::GameObject* o = consentObj.get()) o->set_active(false);
            if (engine::GameObject* o = consentNext.get()) o->set_active(true);
        }
    }
    engine::os::set_keep_awake(sleepTime_On);
    engine::os::set_target_frame_rate(60);
    const engine::os::ScreenInfo screen = engine::os::screen_info();
    const engine::Vec2 ratio = AspectRatio::GetAspectRatio(screen.width_px, screen.height_px);
    // Width over height: a ratio of 9 by 16 gives 0.5625. It is computed on enable only, so a
    // later resize does not reach it.
    shell::set_main_camera_aspect(ratio.x / ratio.y);
}

void PotraitKroScreneko::describe(engine::Schema<PotraitKroScreneko>& s) {
    s.field("isConsent", &PotraitKroScreneko::isConsent);
    s.field("consentObj", &PotraitKroScreneko::consentObj);
    s.field("consentNext", &PotraitKroScreneko::consentNext);
    s.field("sleepTime_On", &PotraitKroScreneko::sleepTime_On);
}

ENGINE_REGISTER(PotraitKroScreneko);
