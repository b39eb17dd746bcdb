// Buttons: press handlers from scene data and from C++, what counts as a press, the pressed and
// disabled look, and the UI taking touches before the world.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/assets/scene_loader.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/camera.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace ui_test {

ENGINE_REGISTER(UiTestTarget);

// Gets its operation only at run time (a component added later than the scene).
struct UiTestLate : Component {
    void late(int n) { heard().push_back(game_object().name() + ".late:" + std::to_string(n)); }
    static void describe(Schema<UiTestLate>& s) { s.method("late", &UiTestLate::late); }
};
ENGINE_REGISTER(UiTestLate);

// A world object that writes down the touches it hears.
struct UiTestWorldProbe : Component {
    void on_touch_begin() override { heard().push_back(game_object().name() + ".begin"); }
    void on_touch_end() override { heard().push_back(game_object().name() + ".end"); }
};

namespace {

class Buttons : public UiFixture {
protected:
    // Loads scene text through the real loader; returns its problems.
    std::vector<std::string> load(std::string_view json) {
        SceneLoader loader(std::filesystem::temp_directory_path(), SceneIndex{});
        loader.load_from_string(e, e.active_scene(), json, "ui_test");
        return loader.problems();
    }
};

constexpr Vec2 kMiddle{640, 360};

TEST_F(Buttons, APressFromSceneDataRunsEveryHandlerInOrderAndWarnsForAMethodNobodyHas) {
    log::Capture logs;
    const auto problems = load(R"({ "objects": [
      { "name": "target", "components": [ { "type": "UiTestTarget" } ] },
      { "name": "later" },
      { "name": "Canvas", "canvas": {},
        "components": [ { "type": "CanvasScaler",
                          "fields": { "reference_resolution": [1280, 720] } } ],
        "children": [
          { "name": "play", "rect": { "size": [200, 100] }, "image": {},
            "button": { "on_press": [
              { "target": "@target", "method": "ping" },
              { "target": "@target", "method": "take", "arg": 2 },
              { "target": "@target", "method": "nobody_has" },
              { "target": "@later", "method": "late", "arg": 5 },
              { "target": "@target", "method": "give", "arg": "@later" },
              { "target": "@target", "method": "say", "arg": "hello" } ] } } ] } ] })");
    // The two names nobody has at load time are told then, by file and object.
    ASSERT_EQ(problems.size(), 2u) << testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("ui_test: Canvas/play: Button.on_press"), std::string::npos)
        << problems[0];
    EXPECT_NE(problems[0].find("nobody_has"), std::string::npos);
    EXPECT_NE(problems[1].find("late"), std::string::npos);

    GameObject& play = *e.find("play");
    Button& b = *play.get_component<Button>();
    b.add_listener([] { heard().push_back("callback"); });
    // The component with `late` comes at run time; its argument is read at the press.
    e.find("later")->add_component<UiTestLate>();
    frames(1);
    logs.clear();
    tap(kMiddle);
    EXPECT_EQ(take(), (Lines{"target.ping", "target.take:2", "later.late:5", "target.give:later",
                             "target.say:hello", "callback"}));
    EXPECT_TRUE(logs.contains("no component of 'target' has an operation 'nobody_has'"));

    // The state dump writes the handlers back as scene data.
    Json dump;
    b.type().field("on_press")->write(b, dump);
    ASSERT_EQ(dump.size(), 6u);
    EXPECT_EQ(dump[0], (Json{{"target", "@target"}, {"method", "ping"}}));
    EXPECT_EQ(dump[1]["arg"], 2);
    EXPECT_EQ(dump[3]["arg"], 5);
    EXPECT_EQ(dump[4]["arg"], "@later");
    EXPECT_EQ(dump[5]["arg"], "hello");

    // The automation door's press does the same; clearing leaves nothing to run.
    e.find("play")->send_message("press");
    EXPECT_EQ(take().size(), 6u);
    b.clear_calls();
    b.remove_all_listeners();
    tap(kMiddle);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(Buttons, HandlersAddedAtRunTimeWithAndWithoutArgument) {
    GameObject& c = make_canvas();
    GameObject& target = e.create_object("t");
    target.add_component<UiTestTarget>();
    Button& b = button("b", c, {}, {200, 100});
    b.add_call(target, "ping");
    b.add_call(target, "take", Arg::of(7));
    b.add_call(target, "say", Arg::of("x"));
    b.add_listener([] { heard().push_back("callback"); });
    tap(kMiddle);
    EXPECT_EQ(take(), (Lines{"t.ping", "t.take:7", "t.say:x", "callback"}));
    // A target that is gone warns; the rest still runs.
    log::Capture logs;
    GameObject& gone = e.create_object("gone");
    b.add_call(gone, "ping");
    e.destroy(gone);
    frames(1);
    tap(kMiddle);
    EXPECT_EQ(take(), (Lines{"t.ping", "t.take:7", "t.say:x", "callback"}));
    EXPECT_TRUE(logs.contains("the target of the press handler 'ping' is gone"));
}

TEST_F(Buttons, OnlyADownAndUpOnAPressableButtonIsAPress) {
    GameObject& c = make_canvas();
    Button& b = button("b", c, {}, {200, 100});
    b.add_listener([] { heard().push_back("press"); });

    // Ends outside: no press; the look follows the finger.
    down(kMiddle);
    EXPECT_TRUE(b.held());
    EXPECT_EQ(b.tint(), b.pressed_color);
    move({900, 360});
    EXPECT_FALSE(b.held());
    EXPECT_EQ(b.tint(), b.normal_color);
    up();
    EXPECT_EQ(take(), Lines{});
    // Out and back in again: a press.
    down(kMiddle);
    move({900, 360});
    move({650, 370});
    up();
    EXPECT_EQ(take(), Lines{"press"});
    // Starts outside and ends on it: no press.
    down({900, 360});
    move(kMiddle);
    up();
    EXPECT_EQ(take(), Lines{});

    // Not interactable: nothing, by finger or by name, and the disabled look.
    b.interactable = false;
    EXPECT_EQ(b.tint(), b.disabled_color);
    tap(kMiddle);
    b.press();
    EXPECT_EQ(take(), Lines{});
    // Switched off while held: no press at the up.
    b.interactable = true;
    down(kMiddle);
    b.interactable = false;
    up();
    EXPECT_EQ(take(), Lines{});
    // A disabled Button component no longer handles the press.
    b.interactable = true;
    b.set_enabled(false);
    tap(kMiddle);
    EXPECT_EQ(take(), Lines{});
    b.set_enabled(true);
    tap(kMiddle);
    EXPECT_EQ(take(), Lines{"press"});
}

TEST_F(Buttons, TheTopmostElementTakesTheTouchAcrossCanvasesAndSiblings) {
    GameObject& back = make_canvas({1280, 720}, 0, 5, "back");
    GameObject& front = make_canvas({1280, 720}, 0, 1, "front");  // lower order: under "back"
    Button& lower = button("lower", front, {}, {300, 300});
    Button& first = button("first", back, {}, {200, 200});
    Button& second = button("second", back, {50, 0}, {200, 200});  // later sibling: on top
    for (Button* b : {&lower, &first, &second})
        b->add_listener([b] { heard().push_back(b->game_object().name()); });
    tap({700, 360});  // on both siblings
    tap({560, 360});  // only on "first"
    tap({500, 250});  // only on the lower canvas's button
    EXPECT_EQ(take(), (Lines{"second", "first", "lower"}));
    // An image over the button blocks it; one that is no raycast target does not.
    GameObject& cover = centred("cover", back, {}, {400, 400});
    Image& im = cover.add_component<Image>();
    tap({560, 360});
    EXPECT_EQ(take(), Lines{});
    im.raycast_target = false;
    tap({560, 360});
    EXPECT_EQ(take(), Lines{"first"});
    // Inactive objects and disabled canvases are not hit: the touch goes to what is under them.
    first.game_object().set_active(false);
    tap({560, 360});
    back.get_component<Canvas>()->set_enabled(false);
    tap({700, 360});
    EXPECT_EQ(take(), (Lines{"lower", "lower"}));
    // A button squashed to nothing (the end buttons wait at scale 0) cannot be pressed.
    lower.transform().set_local_scale({0, 0, 0});
    tap({640, 360});
    EXPECT_EQ(take(), Lines{});
}

TEST_F(Buttons, AButtonOverAWorldColliderTakesTheTouch) {
    GameObject& cam = e.create_object("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().set_position({0, 0, -10});
    cam.add_component<Camera>();
    GameObject& cake = e.create_object("cake");
    cake.add_component<BoxCollider>().size = {4, 4, 1};  // the middle of the screen
    cake.add_component<UiTestWorldProbe>();

    GameObject& c = make_canvas();
    Button& b = button("b", c, {}, {100, 100});
    b.add_listener([] { heard().push_back("press"); });
    tap(kMiddle);
    EXPECT_EQ(take(), Lines{"press"});
    // Beside the button the world hears the touch; without the button, the middle too.
    tap({740, 360});
    b.game_object().set_active(false);
    tap(kMiddle);
    EXPECT_EQ(take(), (Lines{"cake.begin", "cake.end", "cake.begin", "cake.end"}));
}

TEST_F(Buttons, SceneDataMistakesAreReportedAndTheRestLoads) {
    const auto problems = load(R"({ "objects": [
      { "name": "target", "components": [ { "type": "UiTestTarget" } ] },
      { "name": "Canvas", "canvas": {}, "children": [
          { "name": "b", "rect": {}, "button": { "on_press": [
              { "target": "@target", "method": "take", "arg": "many" },
              { "target": "@nowhere", "method": "ping" },
              { "target": "@target", "method": "ping", "arg": 3, "when": 1 },
              { "target": "@target" },
              { "target": "@target", "method": "ping" } ] } } ] } ] })");
    EXPECT_EQ(problems.size(), 6u) << testing::PrintToString(problems);
    Button& b = *e.find("b")->get_component<Button>();
    ASSERT_EQ(b.on_press.size(), 5u);  // each entry keeps its place
    log::Capture logs;
    b.press();
    // The two sound entries run (the ignored extras aside); the broken ones warn.
    EXPECT_EQ(take(), (Lines{"target.ping", "target.ping"}));
    EXPECT_GE(logs.count(LogLevel::Warn), 1);
}

}  // namespace
}  // namespace ui_test
