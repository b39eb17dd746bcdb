/*
 * Runs the game without a window by stepping engine::Automation, either with an Autoplayer for a
 * whole cake or with a Monkey followed by the scene's scripted player. The installed component is
 * watched through an engine::Ref, because it can be destroyed while the frames run. Error lines
 * are counted as the difference between two readings of the log's counter.
 */
#include "autoplay/self_play.hpp"

#include "autoplay/Autoplayer.hpp"
#include "autoplay/Monkey.hpp"
#include "platform/core/log.hpp"
#include "shell/GameManager.hpp"

namespace autoplay {

namespace {

// The interrupt may be null; then only the game's own quit stops a run.
bool stop(engine::Automation& a, const std::atomic<bool>* interrupt) {
    return a.game_quit() || (interrupt && interrupt->load());
}

}  // namespace

// All four fields are written each time, so nothing of an earlier choice remains. A name other
// than these three gives shape 0 with every flag off.
void choose_cake(const std::string& cake) {
    GameManager& gm = GameManager::Instance();
    gm.selectedShape = cake == "doll" ? 1 : cake == "strawberry" ? 2 : cake == "tree" ? 3 : 0;
    gm.dollbg = cake == "doll";
    gm.strawberrybg = cake == "strawberry";
    gm.treebg = cake == "tree";
}

SelfPlayResult autoplay_cake(engine::Automation& a, const std::string& cake, double max_s,
                             const std::atomic<bool>* interrupt,
                             const std::function<void()>& each_frame) {
    engine::Engine& e = a.engine();
    const unsigned long long errors_before = engine::log::errors_written();
    const double start_s = e.time().time_s;
    Autoplayer& player = Autoplayer::install(e, cake);
    const engine::Ref<Autoplayer> alive(player);
    SelfPlayResult r;
    while (alive && !alive->finished() && e.time().time_s - start_s < max_s &&
           !stop(a, interrupt)) {
        a.step();
        if (each_frame) each_frame();
    }
    // If the Autoplayer was destroyed, the run counts as not finished and its list of scenes stays
    // empty.
    r.finished = alive && alive->finished();
    if (alive) r.scenes = alive->played();
    r.game_s = e.time().time_s - start_s;
    r.last_scene = e.active_scene().name;
    r.error_lines = int(engine::log::errors_written() - errors_before);
    if (!r.finished)
        engine::log::warn("autoplay: the ", cake, " cake was not finished after ", r.game_s,
                          " s of game time; it stopped in '", r.last_scene, "'");
    return r;
}

SelfPlayResult monkey_then_finish(engine::Automation& a, double monkey_s, double finish_s,
                                  const std::atomic<bool>* interrupt) {
    engine::Engine& e = a.engine();
    const unsigned long long errors_before = engine::log::errors_written();
    const double start_s = e.time().time_s;
    if (GameManager::Instance().selectedShape == 0) choose_cake("doll");
    const std::string scene = e.active_scene().name;
    Monkey& monkey = Monkey::install(e, monkey_s, scene);
    const engine::Ref<Monkey> alive(monkey);
    SelfPlayResult r;
    while (alive && !alive->finished() && !stop(a, interrupt)) a.step();
    if (alive) {
        r.touches = alive->touches();
        // Removed before the scripted player starts, so that only one of them moves the pointer.
        // Its touches are read first.
        e.destroy(alive->game_object());
    }
    // The hammering may have just left the scene: it is loaded again before the player starts.
    while (e.active_scene().name != scene && !stop(a, interrupt)) {
        // Asked for on each step until the scene is active. A scene that was not left is not
        // loaded again, so the player meets what the monkey made of it.
        e.load_scene(scene);
        a.step();
    }
    Player p(e);
    const std::string next =
        stop(a, interrupt) ? std::string() : play_current_scene(a, p, finish_s);
    // An empty name means a stop, a timeout or a scene without a player. The list of scenes then
    // still has two entries, the second one empty.
    r.finished = !next.empty();
    r.scenes = {scene, next};
    r.last_scene = next;
    r.game_s = e.time().time_s - start_s;
    r.error_lines = int(engine::log::errors_written() - errors_before);
    if (!r.finished)
        engine::log::warn("monkey: after the hammering the scene '", scene,
                          "' was not finished within ", finish_s, " s");
    return r;
}

}  // namespace autoplay
