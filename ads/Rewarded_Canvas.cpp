#include "ads/Rewarded_Canvas.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/mediation.hpp"
#include "platform/services/settings_store.hpp"
#include "platform/ui/image.hpp"

namespace {

constexpr const char* kShowAd = "ShowAd";

// The button whose video is playing, and its object's name (kept apart: the button may be gone
// by the time the reward comes).
engine::Ref<Rewarded_Canvas> g_playing;
std::string g_playing_name;

// Gives null both when the engine has no Mediation subsystem and when that subsystem holds no
// service, so callers need a single test.
engine::MediationService* mediation_service() {
    engine::Mediation* m = engine::Engine::current().find_subsystem<engine::Mediation>();
    return m ? m->service() : nullptr;
}

engine::Settings& stored_settings() {
    return engine::Engine::current().subsystem<engine::SettingsStore>().get();
}

const char* event_name(int code) {
    switch (code) {
        case engine::rewarded_event::Opened:
            return "video opened";
        case engine::rewarded_event::Closed:
            return "video closed";
        case engine::rewarded_event::Rewarded:
            return "reward earned";
        case engine::rewarded_event::Error:
            return "error";
    }
    return "other event";
}

// The shop's scene controller, found by its registered name (the ads do not include the steps).
engine::Component* shop_component() {
    // The first enabled match on an active object wins. Outside the shop the result is null, and
    // the reward then only unlocks the button.
    for (engine::GameObject* o : engine::Engine::current().objects())
        if (o && o->active_in_hierarchy())
            for (const auto& c : o->components())
                if (c->type().name == "Shoping" && c->is_active_and_enabled()) return c.get();
    return nullptr;
}

}  // namespace

void Rewarded_Canvas::start() {
    one = false;
    myButton.reset(game_object().get_component<engine::Button>());
    // This has to be read before the first CallOneTime(), which may put the lock picture into the
    // same image.
    if (engine::GameObject* icon = videoIcon.get())
        if (auto* img = icon->get_component<engine::Image>()) videoIconSprite = img->picture;
    engine::Button* button = myButton.get();
    if (!button)
        engine::log::warn("Rewarded_Canvas on '", engine::json_io::object_path(&game_object()),
                          "' has no Button on its object; it offers nothing");

    if (stored_settings().get_int(game_object().name()) == 1) {
        // unlock_for_good() takes this component off its object, so start() returns at once and
        // touches no member afterwards.
        unlock_for_good();
        return;
    }
    engine::MediationService* ads = mediation_service();
    if (!ads) {
        engine::log::info("Rewarded_Canvas: no mediation service in this run; '",
                          game_object().name(), "' works without a video");
        unlock_for_good();
        return;
    }
    if (button) {
        // The scene's calls wait in held_calls_; clear() then gives the moved-from list a known
        // empty state before ShowAd becomes its only call.
        held_calls_ = std::move(button->on_press);
        button->on_press.clear();
        button->add_call(engine::Ref<engine::GameObject>(game_object()), kShowAd);
    }
    // Every button sets the same static function, so it does not matter which one starts last, and
    // the handler never depends on a button that is gone.
    ads->set_rewarded_handler(&Rewarded_Canvas::on_rewarded_event);
}

void Rewarded_Canvas::update() {
    // NOTE: every frame, not only until the first video: a video used up (by this button, or by
    // another rewarded button) leaves the button locked until the next one is ready. Once a
    // reward has unlocked the button for good this component is gone.
    if (myButton) CallOneTime();
}

void Rewarded_Canvas::CallOneTime() {
    engine::Button* button = myButton.get();
    engine::MediationService* ads = mediation_service();
    if (!button) return;
    // A missing service counts as no video, which leaves the button locked.
    button->interactable = ads && ads->rewarded_loaded();
    engine::Image* icon = nullptr;
    if (engine::GameObject* o = videoIcon.get()) icon = o->get_component<engine::Image>();
    if (!button->interactable) {
        if (icon) icon->picture = lockIcon;
    } else {
        if (icon) icon->picture = videoIconSprite;
        // This ends the polling in update(). The button is not locked again if the video goes away
        // later, which is why ShowAd() asks the service once more.
        one = true;
    }
}

void Rewarded_Canvas::ShowAd() {
    engine::MediationService* ads = mediation_service();
    if (!ads || !ads->rewarded_loaded()) {
        engine::log::info("Rewarded_Canvas: the rewarded video is not ready");
        return;
    }
    // Both are set before the video starts, so that an event sent from within show_rewarded()
    // would already find them.
    g_playing.reset(this);
    g_playing_name = game_object().name();
    ads->show_rewarded();
}

void Rewarded_Canvas::on_rewarded_event(int code, const std::string& error) {
    engine::log::info("Rewarded_Canvas: ", event_name(code), " (", code, ")",
                      error.empty() ? "" : ": ", error);
    // Opened, closed and errors are only logged (above).
    switch (code) {
        case engine::rewarded_event::Rewarded: {
            // The button is paid for: from now on it works without a video.
            if (!g_playing_name.empty()) stored_settings().set_int(g_playing_name, 1);
            // When the button went away during the video this is null; the 1 stored above still
            // unlocks it the next time it starts.
            if (Rewarded_Canvas* b = g_playing.get()) b->unlock_for_good();
            g_playing.reset();
            g_playing_name.clear();
            if (engine::Component* shop = shop_component()) shop->call("nextlevel");
            engine::log::info("Rewarded_Canvas: the reward was given");
            break;
        }
        default:
            break;
    }
}

void Rewarded_Canvas::unlock_for_good() {
    if (engine::Button* button = myButton.get()) {
        // ShowAd goes first, then the held calls come back in their old order. When start()
        // unlocks early, held_calls_ is empty and the scene's calls are still in the list, so they
        // stay as they are.
        std::erase_if(button->on_press,
                      [](const engine::ButtonCall& c) { return c.method == kShowAd; });
        for (engine::ButtonCall& c : held_calls_) button->on_press.push_back(std::move(c));
        button->interactable = true;
    }
    held_calls_.clear();
    if (engine::GameObject* icon = videoIcon.get()) engine::Engine::current().destroy(*icon);
    // This stays the last statement, because the component may not be used once it has been
    // removed.
    game_object().remove_component(*this);
}

void Rewarded_Canvas::describe(engine::Schema<Rewarded_Canvas>& s) {
    s.field("myButton", &Rewarded_Canvas::myButton);
    s.field("videoIcon", &Rewarded_Canvas::videoIcon);
    s.field("videoIconSprite", &Rewarded_Canvas::videoIconSprite);
    s.field("lockIcon", &Rewarded_Canvas::lockIcon);
    s.field("one", &Rewarded_Canvas::one);
    s.method("ShowAd", &Rewarded_Canvas::ShowAd);
    s.method("CallOneTime", &Rewarded_Canvas::CallOneTime);
}

ENGINE_REGISTER(Rewarded_Canvas);
