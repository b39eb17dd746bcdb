/*
 * Plays the game without a person in two ways: the autoplayer makes a cake from scene to scene, or
 * a monkey hammers one scene while the scripted player proves that it can still be finished. For
 * the second, check_monkey forks the run at each checkpoint; the copy leaves the frame loop, plays
 * the scene out and sends its result back as JSON, and the original records it and hammers on.
 * When the hammering ends, the original plays the scene out itself as the last checkpoint. Logged
 * lines are gathered all the while and split between the hammering and the checkpoint that caused
 * them, and the report judges both.
 */
#include "autoplay/self_play.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "autoplay/Autoplayer.hpp"
#include "autoplay/Monkey.hpp"
#include "autoplay/run_copy.hpp"
#include "platform/core/log.hpp"
#include "platform/services/http.hpp"
#include "shell/GameManager.hpp"

namespace autoplay {

namespace {

bool stop(engine::Automation& a, const std::atomic<bool>* interrupt) {
    return a.game_quit() || (interrupt && interrupt->load());
}

// A line is excused when it contains an expected text anywhere. Errors are not put to this test,
// so listing an error's text does not excuse it.
bool expected(const MonkeyCheckOptions& o, const std::string& line) {
    for (const ExpectedWarning& w : o.expected_warnings)
        if (line.find(w.text) != std::string::npos) return true;
    return false;
}

// The warnings and errors a run logged, with the game seconds into the hammering of each.
struct Logged {
    double at_s;
    engine::LogLine line;
};

// The lines of `logged` from `from` on, sorted into errors and unexpected warnings.
template <class Out, class Make>
void sort_lines(const MonkeyCheckOptions& o, const std::vector<Logged>& logged, std::size_t from,
                std::vector<Out>& errors, std::vector<Out>& warnings, Make make) {
    for (std::size_t i = from; i < logged.size(); ++i) {
        const Logged& l = logged[i];
        if (l.line.level == engine::LogLevel::Error)
            errors.push_back(make(l));
        else if (!expected(o, l.line.text))
            warnings.push_back(make(l));
    }
}

// The loading scene's number counts as much as the name. With the exits scene_exits gives for
// "treebaking", LoadingScene with 9 is Finished, while LoadingScene with 6 matches no exit and is
// WrongScene.
Outcome classify(const engine::Engine& e, const std::vector<SceneExit>& exits,
                 const SceneReached& reached) {
    const SceneExit* x = find_exit(e, exits, reached);
    if (!x) return Outcome::WrongScene;
    return x->finishes ? Outcome::Finished : Outcome::LeftByExit;
}

// What the hammered scene's player makes of the state the run is in now: the monkey gone, the
// scene loaded again if the last touch had just left it.
MonkeyCheckpoint finish_from_here(engine::Automation& a, const MonkeyCheckOptions& o,
                                  const std::string& scene, const std::vector<SceneExit>& exits,
                                  const std::vector<Logged>& logged, engine::Ref<Monkey> monkey) {
    engine::Engine& e = a.engine();
    // `logged` keeps growing while the player runs, since the caller's watch appends to it.
    // Marking its size now charges this checkpoint with its own lines and not with those of the
    // hammering before it.
    const std::size_t lines_from = logged.size();
    MonkeyCheckpoint cp;
    // The touches are read before the monkey is destroyed. The reference may already be empty, and
    // then there is nothing to remove.
    if (Monkey* m = monkey.get()) {
        cp.touches = m->touches();
        e.destroy(m->game_object());
    }
    // Each try asks for the scene and runs one frame before the name is looked at again; a scene
    // still not there after three tries makes the checkpoint Lost.
    for (int tries = 0; tries < 3 && e.active_scene().name != scene && !stop(a, o.interrupt);
         ++tries) {
        e.load_scene(scene);
        a.step();
    }
    if (e.active_scene().name != scene) {
        cp.outcome = Outcome::Lost;
        cp.note = "the scene could not be loaded again";
        cp.reached = scene_reached(e);
    } else if (!scene_player(scene)) {
        cp.outcome = Outcome::NoPlayer;
        cp.reached = scene_reached(e);
    } else if (!stop(a, o.interrupt)) {
        Player p(e);
        p.cake = o.cake.empty() ? "doll" : o.cake;
        const double started_s = e.time().time_s;
        const std::string next = play_current_scene(a, p, o.finish_s);
        cp.finish_s = e.time().time_s - started_s;
        cp.reached = scene_reached(e);
        // A scene without a player was dealt with above, so an empty name here means the scene was
        // not left within o.finish_s.
        cp.outcome = next.empty() ? Outcome::Stuck : classify(e, exits, cp.reached);
    }
    sort_lines(o, logged, lines_from, cp.errors, cp.warnings,
               [](const Logged& l) { return l.line.text; });
    return cp;
}

// The outcome travels as its integer value. The checkpoint's time is not sent, because the
// original knows it and fills it in.
nlohmann::json to_json(const MonkeyCheckpoint& cp) {
    return {{"touches", cp.touches},     {"outcome", int(cp.outcome)},
            {"scene", cp.reached.scene}, {"number", cp.reached.number},
            {"finish_s", cp.finish_s},   {"errors", cp.errors},
            {"warnings", cp.warnings}};
}

// Parsing with exceptions off turns malformed text into a value that is not an object, which is
// refused at once. A missing key or a wrong type throws from at() or get() and ends in the same
// empty result.
std::optional<MonkeyCheckpoint> from_json(const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    MonkeyCheckpoint cp;
    try {
        cp.touches = j.at("touches").get<int>();
        const int outcome = j.at("outcome").get<int>();
        // The range takes Finished as the lowest value and Lost as the highest, so an outcome
        // added outside them would be refused.
        if (outcome < int(Outcome::Finished) || outcome > int(Outcome::Lost)) return std::nullopt;
        cp.outcome = Outcome(outcome);
        cp.reached = {j.at("scene").get<std::string>(), j.at("number").get<int>()};
        cp.finish_s = j.at("finish_s").get<double>();
        cp.errors = j.at("errors").get<std::vector<std::string>>();
        cp.warnings = j.at("warnings").get<std::vector<std::string>>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    return cp;
}

std::string seconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", s);
    return buffer;
}

}  // namespace

// The numbers 1 to 3 are those from which scene_exits picks the mixing bowl's way out. Another
// cake, the jelly one included, gets 0 and has the three background flags cleared.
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
    // The log's error count is a running total, so the errors of this run are the difference
    // between the two readings.
    const unsigned long long errors_before = engine::log::errors_written();
    const double start_s = e.time().time_s;
    Autoplayer& player = Autoplayer::install(e, cake);
    // The loop asks this reference and not `player`, because the autoplayer's object may go away
    // during a step; the run then ends as unfinished.
    const engine::Ref<Autoplayer> alive(player);
    SelfPlayResult r;
    // The limit is game time, not wall time, and the interrupt is looked at between frames.
    while (alive && !alive->finished() && e.time().time_s - start_s < max_s &&
           !stop(a, interrupt)) {
        a.step();
        if (each_frame) each_frame();
    }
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

// ---- the monkey's check ----

const char* describe(Outcome o) {
    switch (o) {
        case Outcome::Finished:
            return "finished";
        case Outcome::LeftByExit:
            return "left by a way out";
        case Outcome::WrongScene:
            return "went to a wrong scene";
        case Outcome::Stuck:
            return "stuck";
        case Outcome::NoPlayer:
            return "no player";
        case Outcome::Lost:
            return "lost";
    }
    return "?";
}

// Leaving by a permitted way out passes too, but one error or unexpected warning fails even a
// finished scene.
bool MonkeyCheckpoint::passed() const {
    return (outcome == Outcome::Finished || outcome == Outcome::LeftByExit) && errors.empty() &&
           warnings.empty();
}

int MonkeyReport::count(Outcome o) const {
    int n = 0;
    for (const MonkeyCheckpoint& cp : checkpoints) n += cp.outcome == o;
    return n;
}

// A report without checkpoints fails, so a run that tried nothing cannot pass. Of the monkey's own
// departures, those to a wrong scene count against it.
bool MonkeyReport::passed() const {
    if (interrupted || checkpoints.empty() || !errors.empty() || !warnings.empty()) return false;
    for (const MonkeyLeave& l : leaves)
        if (l.outcome == Outcome::WrongScene) return false;
    for (const MonkeyCheckpoint& cp : checkpoints)
        if (!cp.passed()) return false;
    return true;
}

// Goes through the same conditions as passed(), so the text is empty exactly when the report
// passed. A condition added to one must be added to the other.
std::string MonkeyReport::faults() const {
    std::ostringstream out;
    const std::string who = "'" + scene + "', seed " + std::to_string(seed);
    if (interrupted) out << who << ": the run was cut short\n";
    if (checkpoints.empty()) out << who << ": no checkpoint was played\n";
    for (const LoggedLine& line : errors)
        out << who << ", " << seconds(line.at_s) << " s into the hammering: error: " << line.text
            << "\n";
    for (const LoggedLine& line : warnings)
        out << who << ", " << seconds(line.at_s) << " s into the hammering: warning: " << line.text
            << "\n";
    for (const MonkeyLeave& l : leaves)
        if (l.outcome == Outcome::WrongScene)
            out << who << ", " << seconds(l.at_s) << " s into the hammering: a touch took it to "
                << l.to.describe() << ", which it does not lead to\n";
    for (const MonkeyCheckpoint& cp : checkpoints) {
        if (cp.passed()) continue;
        out << who << ", from the state after " << seconds(cp.at_s) << " s of hammering ("
            << cp.touches << " touches): ";
        switch (cp.outcome) {
            case Outcome::Finished:
            // With a good outcome, a checkpoint gets this far just because of its logged lines,
            // which are appended after the switch.
            case Outcome::LeftByExit:
                out << describe(cp.outcome) << " into " << cp.reached.describe();
                break;
            case Outcome::WrongScene:
                out << "the player's run went to " << cp.reached.describe()
                    << ", which it does not lead to";
                break;
            case Outcome::Stuck:
                out << "the player could not finish it in " << seconds(cp.finish_s)
                    << " s (still in " << cp.reached.describe() << ")";
                break;
            case Outcome::NoPlayer:
                out << "the scene has no scripted player";
                break;
            case Outcome::Lost:
                out << cp.note;
                break;
        }
        for (const std::string& line : cp.errors) out << "; error: " << line;
        for (const std::string& line : cp.warnings) out << "; warning: " << line;
        out << "\n";
    }
    return out.str();
}

std::string MonkeyReport::summary() const {
    std::ostringstream out;
    out << "monkey: " << touches << " touches in " << seconds(monkey_s) << " s on '" << scene
        << "' (seed " << seed << "); the player finished it from " << count(Outcome::Finished)
        << " of " << checkpoints.size() << " states";
    if (const int left = count(Outcome::LeftByExit)) out << " (" << left << " left by a way out)";
    int finished_by_monkey = 0, ways_out = 0;
    for (const MonkeyLeave& l : leaves) {
        finished_by_monkey += l.outcome == Outcome::Finished;
        ways_out += l.outcome == Outcome::LeftByExit;
    }
    if (!leaves.empty())
        out << "; the hammering itself finished it " << finished_by_monkey << " times and left "
            << ways_out << " times by a way out";
    // After a pass, faults() adds nothing and the verdict ends the summary.
    out << (passed() ? "; passed" : "; FAILED") << "\n" << faults();
    return out.str();
}

// Lists the passed checkpoints as well, which faults() skips.
std::string MonkeyReport::details() const {
    std::ostringstream out;
    for (const MonkeyCheckpoint& cp : checkpoints)
        out << "  after " << seconds(cp.at_s) << " s (" << cp.touches
            << " touches): " << describe(cp.outcome) << ", in " << cp.reached.describe()
            << " after " << seconds(cp.finish_s) << " s\n";
    return out.str();
}

MonkeyReport check_monkey(engine::Automation& a, const MonkeyCheckOptions& o) {
    engine::Engine& e = a.engine();
    // `logged` and `alive` are declared before the watch because its callback refers to both; they
    // are therefore destroyed after it.
    std::vector<Logged> logged;
    engine::Ref<Monkey> alive;
    const engine::log::Watch watch([&](const engine::LogLine& line) {
        // Lines logged before the monkey is installed, or after it is gone, are stamped 0.
        logged.push_back({alive ? alive->hammered_s() : 0, line});
    });
    // Shape 0 means that no baked cake is chosen, which is right for jelly but would leave
    // "mixing" without a way out. This has to come before scene_exits, which reads the shape.
    if (GameManager::Instance().selectedShape == 0 && o.cake != "jelly")
        choose_cake(o.cake.empty() ? "doll" : o.cake);
    const std::string scene = e.active_scene().name;
    // Taken once, before the first touch, since the game state that scene_exits reads can change
    // during play. Exits given in the options replace the table's.
    const std::vector<SceneExit> exits = o.exits.empty() ? scene_exits(scene, o.cake) : o.exits;
    e.random().seed(o.seed);

    MonkeyReport r;
    r.scene = scene;
    r.seed = o.seed;
    r.monkey_s = o.monkey_s;
    r.every_s = o.every_s;

    Monkey& monkey = Monkey::install(e, o.monkey_s, scene);
    alive = &monkey;
    monkey.checkpoint_every_s = o.every_s;
    // At a checkpoint the run is copied: the copy stops hammering and its player finishes the
    // scene; the original takes down what the copy came to and hammers on.
    std::optional<RunCopy> copy;
    monkey.at_checkpoint = [&](double at_s) {
        // The downloads' decoder thread must be between pictures when the run is copied.
        engine::Http& http = e.subsystem<engine::Http>();
        http.before_copy();
        // fork() carries just the calling thread into the copy, so after_copy runs on both sides
        // and is told which one it is on.
        RunCopy c = RunCopy::make();
        http.after_copy(c.is_copy());
        if (c.is_copy()) {
            // What the copy logs is in its answer; its ordinary lines would only repeat the run.
            engine::log::set_level(engine::LogLevel::Warn);
            // The copy is in the middle of the monkey's callback here, and finishing the scene
            // means destroying that monkey and stepping frames. The handle is therefore moved out,
            // and the work is done after the loop below.
            copy.emplace(std::move(c));
            return true;
        }
        std::string why;
        std::optional<std::string> text = c.wait(&why);
        // Both a copy that gave no answer and one whose answer cannot be parsed become a Lost
        // checkpoint, so a crash shows in the report instead of ending the check.
        std::optional<MonkeyCheckpoint> cp = text ? from_json(*text) : std::nullopt;
        if (!cp) {
            cp.emplace();
            cp->outcome = Outcome::Lost;
            cp->note = text ? "its answer could not be read" : why;
            cp->touches = alive ? alive->touches() : 0;
        }
        cp->at_s = at_s;
        r.checkpoints.push_back(std::move(*cp));
        return false;
    };

    while (alive && !alive->finished() && !stop(a, o.interrupt)) a.step();
    // `copy` is set in the forked process alone, and answer() does not return, so the rest of the
    // function belongs to the original.
    if (copy) {
        // The copy: only its checkpoint's player is left to run.
        MonkeyCheckpoint cp = finish_from_here(a, o, scene, exits, logged, alive);
        // Logged text may hold bytes that are not valid UTF-8, on which dump() would throw by
        // default; the replace handler substitutes them and the answer still gets through.
        copy->answer(to_json(cp).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    // stop() is also true when the game itself has quit, and that does not count as a run cut
    // short.
    r.interrupted = stop(a, o.interrupt) && !a.game_quit();
    // The touches and departures must be taken now, because finish_from_here destroys the monkey.
    if (alive) {
        r.touches = alive->touches();
        for (const Monkey::Leave& l : alive->leaves())
            r.leaves.push_back({l.at_s, l.to, classify(e, exits, l.to)});
    }
    // Sorted before the last checkpoint is played, so the report's own lists hold the hammering's
    // lines and the final player's lines go to its checkpoint.
    sort_lines(o, logged, 0, r.errors, r.warnings, [](const Logged& l) {
        return LoggedLine{l.at_s, l.line.text};
    });
    // Nothing is hammered after this, so the original can spend its own state and needs no copy.
    MonkeyCheckpoint end = finish_from_here(a, o, scene, exits, logged, alive);
    end.at_s = o.monkey_s;
    r.checkpoints.push_back(std::move(end));
    return r;
}

}  // namespace autoplay
