// The automation door over the real scene loader and the fixture scenes: scripts, their errors,
// object lookup, globals, calls by name, exact simulated time, and record + replay.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/common/automation.hpp"
#include "platform/backend/headless/script_runner.hpp"
#include "platform/core/log.hpp"
#include "tests/automation/fixture_parts.hpp"

using namespace engine;
using namespace engine::testing;
using nlohmann::json;

namespace {

// An engine over the fixture scenes and an automation driving it.
struct Game {
    // The scene provider is set before the caller can load anything, since scenes are then asked
    // for by name. Seed and frame rate are fixed here for the whole life of the game.
    explicit Game(std::uint64_t seed = 1, double fps = 60) : engine(seed), automation(engine, fps) {
        engine.set_scene_provider(fixture_scenes());
    }
    // The engine must stay declared before the automation: members are built in this order and
    // destroyed in reverse, and the automation is constructed from the engine.
    Engine engine;
    Automation automation;
};

// What a script left behind: its printed output split at newlines, its error text whole, and the
// failure count that the runner returned.
struct ScriptResult {
    std::vector<std::string> out;  // lines
    std::string err;
    int failures = 0;
};

// Runs a whole script through a fresh runner, but on the caller's automation, so scene, clock and
// frame count carry over from one call to the next. A script that prints nothing gives an empty
// out, not one empty line.
ScriptResult run_script(Automation& a, const std::string& text) {
    std::istringstream in(text);
    std::ostringstream out, err;
    ScriptRunner runner(a, out, err);
    ScriptResult r;
    r.failures = runner.run(in);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) r.out.push_back(line);
    r.err = err.str();
    return r;
}

// Returns the first component of that name in a dumped object, or null. The pointer leads into
// dump, so the dump must outlive it; with a temporary, as in component(json::parse(...), ...), it
// is good only until the end of that statement.
const json* component(const json& dump, const std::string& name) {
    for (const json& c : dump.at("components"))
        if (c.at("name") == name) return &c;
    return nullptr;
}

// The shape is asserted before indexing. A failed ASSERT leaves this helper but not the calling
// test, which goes on with its next check. The tolerance of 1e-4 absorbs float rounding in
// positions that the game has computed.
void expect_vec(const json& v, float x, float y, float z) {
    ASSERT_TRUE(v.is_array() && v.size() == 3) << v.dump();
    EXPECT_NEAR(v[0].get<double>(), x, 1e-4) << v.dump();
    EXPECT_NEAR(v[1].get<double>(), y, 1e-4) << v.dump();
    EXPECT_NEAR(v[2].get<double>(), z, 1e-4) << v.dump();
}

}  // namespace

// A full gesture seen from both ends: the dragged object counts a touch and a release, and the
// plate counts a hit and names its visitor.
TEST(AutomationScript, DragsTheCakeOntoThePlateAndDumpsBoth) {
    Game g;
    ScriptResult r = run_script(g.automation,
                                "# drop the cake on the plate\n"
                                "load drag\n"
                                "wait 0.1\n"
                                "drag cake plate 0.5\n"
                                "dump cake\n"
                                "dump plate\n"
                                "scene\n");
    ASSERT_EQ(r.failures, 0) << r.err;
    // The two dumps and the scene name print one line apiece; load, wait and drag print nothing.
    // This has to be an ASSERT because the lines below index r.out.
    ASSERT_EQ(r.out.size(), 3u);
    json cake = json::parse(r.out[0]), plate = json::parse(r.out[1]);
    EXPECT_EQ(r.out[2], "drag");

    EXPECT_EQ(cake["name"], "cake");
    EXPECT_EQ(cake["active"], true);
    expect_vec(cake["position"], 3, 1, 0);
    expect_vec(cake["local_position"], 3, 1, 0);
    expect_vec(cake["local_scale"], 1, 1, 1);
    EXPECT_EQ(cake["collider_enabled"], true);
    EXPECT_TRUE(cake["picture"].is_null());
    const json* drag = component(cake, "TestDraggable");
    ASSERT_NE(drag, nullptr) << cake.dump();
    EXPECT_EQ((*drag)["enabled"], true);
    // The whole fields object is compared, so an added, missing or renamed field fails here as
    // well as a wrong value.
    EXPECT_EQ((*drag)["fields"], json({{"touches", 1}, {"releases", 1}, {"held", false}}));
    const json* box = component(cake, "BoxCollider");
    ASSERT_NE(box, nullptr);
    expect_vec((*box)["fields"]["size"], 1, 1, 1);

    const json* target = component(plate, "TestDropTarget");
    ASSERT_NE(target, nullptr) << plate.dump();
    EXPECT_EQ((*target)["fields"]["hits"], 1);
    EXPECT_EQ((*target)["fields"]["last_visitor"], "cake");
    EXPECT_EQ((*target)["fields"]["label"], "dish");
    EXPECT_EQ((*component(plate, "BoxCollider"))["fields"]["is_trigger"], true);
}

TEST(AutomationScript, AFailedLineIsReportedByNumberAndTheNextLineRuns) {
    Game g;
    log::Capture quiet;
    ScriptResult r = run_script(g.automation,
                                "load drag\n"
                                "wait 0.1\n"
                                "tap nosuchthing\n"
                                "dump plate\n");
    EXPECT_EQ(r.failures, 1);
    EXPECT_NE(r.err.find("script line 3: no object named 'nosuchthing'"), std::string::npos)
        << r.err;
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(json::parse(r.out[0])["name"], "plate");
}

TEST(AutomationScript, BadLinesSayWhatIsWrong) {
    struct Row {
        const char* line;
        const char* says;
    };
    // The second column is a part of the expected message, not all of it. The rows cover parsing,
    // argument checks, object lookup and refusals by the game's own objects.
    const Row rows[] = {
        {"jump cake", "unknown command 'jump'"},
        {"wait -1", "wait needs a time from 0"},
        {"wait soon", "must be a number, not 'soon'"},
        {"drag cake", "usage: drag OBJECT (OBJECT|X,Y) [SECONDS]"},
        {"drag cake plate 0", "a drag needs a time above 0"},
        {"tap \"cake", "a quote is not closed"},
        {"down 1;2", "usage: down X,Y"},
        {"up now", "up takes nothing more"},
        {"tap ghostplate", "'ghostplate' is not active"},
        {"call plate fly", "no component of 'plate' has an operation 'fly'"},
        {"call plate add \"three\"", "'add' of 'plate' takes an integer, not a string"},
        {"call plate take @nobody", "argument @nobody: no object named 'nobody'"},
        {"press plate", "'plate' has no Button"},
        {"press offbutton", "button 'offbutton' is not interactable"},
        {"load nowhere", "no scene named 'nowhere'"},
        {"dump @NoSuchType", "no component type is registered as 'NoSuchType'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // A new game for each row keeps one bad line from affecting the next, for instance by
        // leaving a finger down.
        Game g;
        ASSERT_TRUE(g.automation.load("drag"));
        std::ostringstream out, err;
        ScriptRunner runner(g.automation, out, err);
        log::Capture quiet;
        std::uint64_t frame = g.automation.frame();
        // run_line takes the line number from its caller, so the 7 must come back in the message
        // although only one line is run.
        EXPECT_FALSE(runner.run_line(row.line, 7));
        // rfind with position 0 can match only at the start, so this checks a prefix, while the
        // next check accepts the text anywhere.
        EXPECT_EQ(err.str().rfind("script line 7: ", 0), 0u) << err.str();
        EXPECT_NE(err.str().find(row.says), std::string::npos) << err.str();
        // A refused line must leave the clock alone: even a drag with a bad duration has to be
        // rejected before its first frame.
        EXPECT_EQ(g.automation.frame(), frame) << "a failed line ran frames";
        EXPECT_EQ(out.str(), "");
    }
}

TEST(AutomationLookup, NamesPathsAndTypes) {
    Game g;
    ASSERT_TRUE(g.automation.load("drag"));
    struct Row {
        const char* query;
        const char* found;
    };
    // ghostplate is inactive and comes before plate: @Type skips it, its own name does not.
    for (Row row :
         {Row{"@TestDropTarget", "plate"}, Row{"@TestJumper", "frog"}, Row{"@BoxCollider", "cake"},
          Row{"@Camera", nullptr}, Row{"shelf/jar", "jar"}, Row{"ghostplate", "ghostplate"}}) {
        // A lookup can go by plain name, by parent/child path or by @Type. A null in the found
        // column means that the object's name does not matter, and the test checks for the Camera
        // component instead.
        SCOPED_TRACE(row.query);
        std::string why;
        GameObject* o = g.automation.find(row.query, &why);
        ASSERT_NE(o, nullptr) << why;
        if (row.found)
            EXPECT_EQ(o->name(), row.found);
        else
            EXPECT_NE(o->get_component("Camera"), nullptr);
    }
    std::string why;
    EXPECT_EQ(g.automation.find("shelf/nothing", &why), nullptr);
    // The message quotes the whole query, so a path that fails at its last part is still reported
    // in full.
    EXPECT_EQ(why, "no object named 'shelf/nothing'");

    // World and local values of a child, and a scene alias with a space as the rest of the line.
    ScriptResult r = run_script(g.automation,
                                "dump @TestDropTarget\n"
                                "dump shelf/jar\n"
                                "load Drag Scene\n"
                                "scene\n");
    ASSERT_EQ(r.failures, 0) << r.err;
    ASSERT_EQ(r.out.size(), 3u);
    EXPECT_EQ(json::parse(r.out[0])["name"], "plate");
    json jar = json::parse(r.out[1]);
    expect_vec(jar["local_position"], 1, 0.5f, 0);
    // World minus local is (0, 3, 0) here, which is what the shelf adds; a dump that mixed up the
    // two positions would fail on y, 3.5 against 0.5.
    expect_vec(jar["position"], 1, 3.5f, 0);
    expect_vec(jar["local_scale"], 2, 2, 2);
    expect_vec(jar["local_rotation"], 0, 0, 30);
    EXPECT_EQ(jar["path"], "shelf/jar");
    // The scene command prints the name that was used for the load, so the alias comes back rather
    // than "drag".
    EXPECT_EQ(r.out[2], "Drag Scene");
}

TEST(AutomationTouch, AUiButtonOverAnObjectTakesTheFinger) {
    Game g;
    ASSERT_TRUE(g.automation.load("covered"));
    // total is static and outlives any one Game, so it is set to zero before counting; otherwise
    // the result would depend on which tests ran earlier.
    TestDropTarget::total = 0;
    GameObject* cake = g.automation.find("cake");
    ASSERT_NE(cake, nullptr);
    // Reads the counter afresh at each call. The cake pointer stays usable because this test loads
    // no further scene after finding it.
    auto cake_touches = [&] { return cake->get_component<TestDraggable>()->touches; };

    ASSERT_TRUE(g.automation.tap("cake"));  // the button over the cake gets it
    EXPECT_EQ(TestDropTarget::total, 1);
    EXPECT_EQ(cake_touches(), 0);
    ASSERT_TRUE(g.automation.tap("coverbutton"));  // a UI element is touched in the middle
    EXPECT_EQ(TestDropTarget::total, 2);

    // A drag that starts on the button and ends off it neither moves the cake nor presses.
    ASSERT_TRUE(g.automation.drag("cake", "plate", 0.2));
    // The drag command itself succeeds, as the finger did travel; what must not change is the
    // game, so the count stays at the 2 reached by the two taps.
    EXPECT_EQ(TestDropTarget::total, 2);
    EXPECT_EQ(cake_touches(), 0);
    EXPECT_EQ(cake->transform().position(), (Vec3{-3, 0, 0}));
}

// The browser's test door finds where to put a real finger with where_px.
TEST(AutomationTouch, WherePxIsWhereAFingerPressesTheObject) {
    Game g;
    ASSERT_TRUE(g.automation.load("covered"));
    TestDropTarget::total = 0;
    Vec2 px;
    ASSERT_TRUE(g.automation.where_px("coverbutton", px));
    g.automation.down_px(px);
    // One frame runs with the finger down and one after it is lifted, the same two frames that a
    // tap takes. Without the step between them, press and release would fall before the same
    // frame.
    g.automation.step();
    ASSERT_TRUE(g.automation.up());
    g.automation.step();
    EXPECT_EQ(TestDropTarget::total, 1);

    EXPECT_FALSE(g.automation.where_px("nosuchobject", px));
    g.automation.find("coverbutton")->set_active(false);
    // The object still exists here, unlike in the check above: being inactive is enough for
    // where_px to refuse it.
    EXPECT_FALSE(g.automation.where_px("coverbutton", px));  // not on the screen now
}

TEST(AutomationScript, CallsTakeEveryKindOfArgumentAndPressesRunButtons) {
    Game g;
    // The total checked at the end must count from zero: 5 + 2 + 2 = 9, with 1.6 rounded up to 2.
    // Neither take nor the button press may add to it.
    TestDropTarget::total = 0;
    ScriptResult r = run_script(g.automation,
                                "load drag\n"
                                "call plate set_label \"two words\"\n"
                                "call plate take @cake\n"
                                "call plate add 5\n"
                                "call @TestDropTarget add 2\n"
                                "call plate add 1.6\n"
                                "dump plate\n"
                                "press okbutton\n"
                                "dump plate\n"
                                "globals\n");
    ASSERT_EQ(r.failures, 0) << r.err;
    ASSERT_EQ(r.out.size(), 3u);
    // Copied by value, because the parsed document is a temporary that is gone after this
    // statement.
    const json fields = (*component(json::parse(r.out[0]), "TestDropTarget"))["fields"];
    EXPECT_EQ(fields["label"], "two words");
    EXPECT_EQ(fields["last_visitor"], "cake");
    // The button's press handler set the label.
    EXPECT_EQ((*component(json::parse(r.out[1]), "TestDropTarget"))["fields"]["label"], "pressed");
    // 5 + 2 + 1.6 rounded for an integer operation.
    json globals = json::parse(r.out[2]);
    EXPECT_EQ(globals["AutomationTest.total"], 9) << r.out[1];
}

TEST(AutomationScript, EndsWhereTheGameQuits) {
    Game g;
    ASSERT_TRUE(g.automation.load("drag"));
    ASSERT_TRUE(g.automation.wait(0.5));
    ScriptResult r = run_script(g.automation,
                                "call exitsign leave\n"
                                "wait 1\n"
                                "dump plate\n");
    // Lines skipped because the game has quit are not failures.
    EXPECT_EQ(r.failures, 0) << r.err;
    EXPECT_TRUE(r.out.empty()) << "a line after the quit ran";
    EXPECT_TRUE(g.automation.game_quit());
    // No frame runs after the quit, whatever asks for one.
    EXPECT_TRUE(g.automation.wait(1));
    // The wait of 0.5 s at 60 frames per second gave 30 frames. The call that quits, the skipped
    // lines and the later wait add none.
    EXPECT_EQ(g.automation.frame(), 30u);
}

// Times are compared with EXPECT_EQ, not a tolerance, so the clock may not drift. A frame of 1/60
// s has no exact double, and adding it up 90 times need not give exactly 1.5.
TEST(AutomationTime, WaitsAdvanceSimulatedTimeExactly) {
    for (double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        Game whole(1, fps), pieces(1, fps);
        ASSERT_EQ(run_script(whole.automation, "wait 1.5\n").failures, 0);
        EXPECT_EQ(whole.engine.time().time_s, 1.5);
        EXPECT_EQ(whole.automation.frame(), std::uint64_t(1.5 * fps));

        std::string ten_waits;
        // At 30 frames per second 0.15 s is 4.5 frames. Rounding each wait by itself would give 40
        // or 50 frames in all, not 45, so the half frame has to carry over into the next wait. At
        // 60 each wait is a whole 9 frames.
        for (int i = 0; i < 10; ++i) ten_waits += "wait 0.15\n";
        ASSERT_EQ(run_script(pieces.automation, ten_waits).failures, 0);
        EXPECT_EQ(pieces.engine.time().time_s, 1.5);
        EXPECT_EQ(pieces.automation.frame(), whole.automation.frame());

        // After a tap (two frames) the clock is still on a whole frame.
        ASSERT_TRUE(pieces.automation.load("drag"));
        ASSERT_TRUE(pieces.automation.tap("cake"));
        ASSERT_TRUE(pieces.automation.wait(1.5));
        EXPECT_EQ(pieces.engine.time().time_s, double(pieces.automation.frame()) / fps);
        // Two stretches of 1.5 s plus the two frames of the tap: 92 frames at 30 per second, 182
        // at 60. The load adds no frames and does not restart the count.
        EXPECT_EQ(pieces.automation.frame(), std::uint64_t(3 * fps) + 2);
    }
}

namespace {

// A busy session of random touches, drags, calls and a reload, recorded into `tape`.
void play_randomly(Automation& a, InputTape& tape, std::ostream& live, unsigned dice_seed) {
    // Events go to the tape in memory and, as they happen, to the live stream, so the caller can
    // compare the two afterwards. Recording lasts until stop_recording at the end.
    a.record(tape, &live);
    // The standard fixes the numbers mt19937 yields for a seed, and the plain remainder below
    // keeps them the same on every library, which the standard distributions do not promise.
    std::mt19937 dice(dice_seed);
    auto pick = [&](int n) { return int(dice() % unsigned(n)); };
    // Gives -span to +span in steps of span / 1000: a remainder of 0 gives -span, 1000 gives 0 and
    // 2000 gives +span.
    auto coord = [&](float span) { return (float(dice() % 2001) / 1000.0f - 1.0f) * span; };
    const char* things[] = {"cake", "frog", "plate", "@TestJumper"};
    for (int i = 0; i < 60; ++i) {
        // One reload midway: the tape holds scene loads too.
        if (i == 20) {
            EXPECT_TRUE(a.load("drag"));
        }
        // The frog is favoured: case 1 always taps it, and in case 0 two of the four names lead to
        // it. The test that uses this session requires at least one jump.
        switch (pick(6)) {
            case 0:
                EXPECT_TRUE(a.tap(things[pick(4)]));
                break;
            case 1:
                EXPECT_TRUE(a.tap("frog"));
                break;
            case 2:
                // The 0.05 keeps the duration above zero, which drag insists on; the longest is
                // 0.05 + 19/60, about 0.37 s.
                EXPECT_TRUE(a.drag("cake", Vec2{coord(6), coord(4)}, 0.05 + pick(20) / 60.0));
                break;
            case 3:
                // The finger goes down and up within this one case, so the next round starts with
                // no touch held. The first wait may be 0 frames, which wait accepts.
                EXPECT_TRUE(a.down(Vec2{coord(6), coord(4)}));
                EXPECT_TRUE(a.wait(pick(5) / 60.0));
                EXPECT_TRUE(a.move(Vec2{coord(6), coord(4)}));
                EXPECT_TRUE(a.wait(1 / 60.0));
                EXPECT_TRUE(a.up());
                break;
            case 4:
                EXPECT_TRUE(a.call("plate", "set_label", Arg::of(std::to_string(pick(10)))));
                if (pick(2) == 0) {
                    EXPECT_TRUE(a.press("okbutton"));
                }
                break;
            case 5:
                EXPECT_TRUE(a.wait(pick(30) / 60.0));
                break;
        }
    }
    // Runs 15 more frames at 60 per second after the last input, so a replay that stopped at the
    // last event would end with a different clock.
    EXPECT_TRUE(a.wait(0.25));
    a.stop_recording();
}

// The state as text, for comparing two runs: each object's dump, then the simulated time. The JSON
// type keeps its keys sorted, so equal states give equal strings. The inactive ghostplate and the
// child jar are included too.
std::vector<std::string> dump_all(Automation& a) {
    std::vector<std::string> out;
    for (const char* name : {"cake", "frog", "plate", "ghostplate", "shelf/jar"}) {
        json j;
        EXPECT_TRUE(a.dump(name, j)) << name;
        out.push_back(j.dump());
    }
    out.push_back(std::to_string(a.engine().time().time_s));
    return out;
}

}  // namespace

TEST(AutomationReplay, ARecordedRunReplaysExactly) {
    std::ostringstream file;
    InputTape recorded;
    std::vector<std::string> first;
    {
        Game g(77);
        ASSERT_TRUE(g.automation.load("drag"));
        // Seed and scene are filled in before recording starts, because the live file carries them
        // in its header, ahead of the events.
        recorded.seed = 77;
        recorded.start_scene = "drag";
        play_randomly(g.automation, recorded, file, 5);
        first = dump_all(g.automation);
        // The session did things that a replay could get wrong.
        json frog;
        ASSERT_TRUE(g.automation.dump("frog", frog));
        // Without a jump the session would say little about randomness, and the check with another
        // seed at the end would have nothing to tell apart.
        EXPECT_GT((*component(frog, "TestJumper"))["fields"]["jumps"].get<int>(), 0);
    }

    // The file written as the run went holds the same tape.
    std::istringstream in(file.str());
    std::string why;
    std::optional<InputTape> tape = InputTape::read(in, &why);
    ASSERT_TRUE(tape) << why;
    // Equality here means that the events survive being written as text and read back, coordinates
    // included.
    EXPECT_EQ(tape->events, recorded.events);
    EXPECT_EQ(tape->end_frame, recorded.end_frame);
    EXPECT_TRUE(tape->complete);
    EXPECT_EQ(tape->seed, 77u);
    EXPECT_EQ(tape->start_scene, "drag");

    Game again(tape->seed);
    // The scene is loaded before the replay starts, just as it was loaded before recording began,
    // so both runs set out from the same state with the same seed.
    again.engine.load_scene_now(tape->start_scene);
    Status s = again.automation.replay(*tape);
    ASSERT_TRUE(s) << s;
    EXPECT_EQ(dump_all(again.automation), first);

    // Another seed sends the frog elsewhere: the comparison above can fail.
    Game other(78);
    other.engine.load_scene_now(tape->start_scene);
    ASSERT_TRUE(other.automation.replay(*tape));
    EXPECT_NE(dump_all(other.automation), first);
}

TEST(InputTape, BrokenTapesAreRefusedWithTheirLine) {
    const std::string head = "cakegame-input 1\nseed 3\nfps 60\nscene \"drag\"\n";
    struct Row {
        std::string text;
        const char* says;
    };
    const Row rows[] = {
        {"", "input tape: it is empty"},
        {"hello 1\n", "line 1: not an input tape"},
        {"cakegame-input 9\n", "line 1: tape version 9"},
        {"cakegame-input 1\n4 up\n", "line 2: events come after the seed, fps and scene"},
        {head + "5 up\n4 up\n", "line 6: frame 4 comes before"},
        {head + "5 wiggle\n", "line 5: unknown event 'wiggle'"},
        {head + "5 down 1\n", "line 5: down needs two numbers"},
        {head + "5 call \"plate\" \"add\" int x\n", "line 5: the argument does not fit"},
        {head + "5 up\nend 9\n6 up\n", "line 7: nothing may follow the end line"},
        {head + "5 up\nend 2\n", "line 6: the end frame comes before the last event"},
        {head + "fps 0\n", "line 5: fps needs a number from 1 to 1000"},
        {head + "5 load \"x\n", "line 5: a quote is not closed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::istringstream in(row.text);
        std::string why;
        // A refused tape comes back as an empty optional, with the reason in why.
        EXPECT_FALSE(InputTape::read(in, &why));
        EXPECT_NE(why.find(row.says), std::string::npos) << why;
    }
    // A run that was cut off (no end line) still replays up to its last event.
    std::istringstream cut(head + "5 down 10 20\n8 up\n");
    std::string why;
    std::optional<InputTape> tape = InputTape::read(cut, &why);
    ASSERT_TRUE(tape) << why;
    // Without an end line the tape is still returned, but marked incomplete, and its end frame is
    // that of the last event, 8 here.
    EXPECT_FALSE(tape->complete);
    EXPECT_EQ(tape->end_frame, 8u);
    ASSERT_EQ(tape->events.size(), 2u);
    EXPECT_EQ(tape->events[0].px, (Vec2{10, 20}));
}
