#include "autoplay/Autoplayer.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "shell/GameManager.hpp"

namespace autoplay {

namespace {

// The scenes that end a cake: eaten there, the run is over once the menu is back.
constexpr std::array<std::string_view, 4> kEatingScenes = {"dolltoping", "strawberytopping",
                                                           "treetoping", "jellycaketopping"};
constexpr std::string_view kMenu = "Main MenuE";
// The ad tour (`--autoplay ads`) ends when the shop has been skipped.
constexpr std::string_view kAdTour = "ads";
constexpr std::string_view kAdTourEnd = "mixing";
// The shared pointing hand, and where its fingertip is from the picture's middle (world units).
constexpr const char* kFingerPicture = "common/hand";
constexpr Vec2 kFingertip{0.09f, 0.8f};

}  // namespace

void Autoplayer::describe(engine::Schema<Autoplayer>& s) {
    s.field("cake", &Autoplayer::cake).field("single_scene", &Autoplayer::single_scene);
}

Autoplayer& Autoplayer::install(engine::Engine& engine, const std::string& cake) {
    engine::GameObject& o = engine.create_object("autoplayer");
    engine.dont_destroy_on_load(o);
    Autoplayer& a = o.add_component<Autoplayer>();
    a.cake = cake;
    return a;
}

void Autoplayer::start() {
    // The ad tour goes the doll cake's way as far as the mixing bowl.
    player_.ad_tour = cake == kAdTour;
    player_.cake = player_.ad_tour ? "doll" : cake;
    // It goes as a child on a second cake would: the shop was done once in this run, so its
    // skip button is there, locked until a video is ready.
    if (player_.ad_tour) GameManager::Instance().shop = 1;
    begin_scene();
}

void Autoplayer::place_finger() {
    engine::Engine& e = engine::Engine::current();
    engine::Input& input = e.subsystem<engine::Input>();
    engine::Camera* cam = engine::Camera::main(e);
    if (!cam) return;
    if (!finger_) {
        engine::GameObject& f = e.create_object("autoplay finger");
        e.dont_destroy_on_load(f);
        auto& sprite = f.add_component<engine::SpriteRenderer>();
        sprite.picture = engine::Picture::named(kFingerPicture);
        sprite.order = 32000;
        sprite.color = {1, 1, 1, 0.9f};
        finger_ = &f;
    }
    const Vec2 px = input.pointer_position();
    const Vec3 tip = cam->screen_to_world({px.x, px.y, 0});
    // The picture's fingertip is above and a little right of its middle; a held finger presses
    // down a little.
    const float press = input.pointer_held() ? 0.85f : 1.0f;
    finger_->transform().set_position(
        {tip.x - kFingertip.x * press, tip.y - kFingertip.y * press, 0});
    finger_->transform().set_local_scale({press, press, 1});
}

void Autoplayer::update() {
    if (show_finger) place_finger();
    if (engine::Engine::current().active_scene().name != scene_) {
        if (single_scene) {
            if (running_) stop_routine(routine_);
            running_ = false;
            return;
        }
        begin_scene();
    }
}

void Autoplayer::begin_scene() {
    if (running_) stop_routine(routine_);
    running_ = false;
    // A finished run plays no more (the window's demo may stay open on the menu).
    if (finished_) return;
    scene_ = engine::Engine::current().active_scene().name;
    played_.push_back(scene_);
    if (std::find(kEatingScenes.begin(), kEatingScenes.end(), scene_) != kEatingScenes.end())
        eaten_ = true;
    if (player_.ad_tour && scene_ == kAdTourEnd && !single_scene) {
        engine::log::info("autoplay: the ad tour is done");
        finished_ = true;
        return;
    }
    if (eaten_ && scene_ == kMenu && !single_scene) {
        engine::log::info("autoplay: the ", cake, " cake is made and eaten");
        finished_ = true;
        return;
    }
    if (ScenePlay play = scene_player(scene_)) {
        routine_ = start_routine(play(player_));
        running_ = true;
    }
}

ENGINE_REGISTER(Autoplayer);

}  // namespace autoplay

namespace autoplay {

namespace {

// Runs one scene's player on behalf of play_current_scene; it belongs to the scene and goes with
// it.
class ScenePlayerHost : public engine::Component {
public:
    static void describe(engine::Schema<ScenePlayerHost>&) {}
    Player* player = nullptr;
    ScenePlay play = nullptr;
    void start() override {
        if (player && play) start_routine(play(*player));
    }
};

}  // namespace

ENGINE_REGISTER(ScenePlayerHost);

std::string play_current_scene(engine::Automation& a, Player& p, double max_s) {
    engine::Engine& e = a.engine();
    const std::string start = e.active_scene().name;
    ScenePlay play = scene_player(start);
    if (!play) {
        engine::log::warn("autoplay: no player for the scene '", start, "'");
        return {};
    }
    ScenePlayerHost& host = e.create_object("scene-player").add_component<ScenePlayerHost>();
    host.player = &p;
    host.play = play;
    const double end_s = e.time().time_s + max_s;
    const engine::Ref<ScenePlayerHost> alive(host);
    while (e.active_scene().name == start) {
        if (e.time().time_s > end_s || a.game_quit()) {
            // The player stops here: it must not play on with a Player its caller drops.
            if (ScenePlayerHost* h = alive.get()) {
                h->stop_all_routines();
                e.destroy(h->game_object());
            }
            return {};
        }
        a.step();
    }
    return e.active_scene().name;
}

}  // namespace autoplay
