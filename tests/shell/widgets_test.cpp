// The small widgets: the touch button calling by name, the checkbox, the button group, the
// fader, the music carrier across scene loads.
#include <string>
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/camera.hpp"
#include "platform/ui/button.hpp"
#include "shell/Activatebtns.hpp"
#include "shell/BgSoundController.hpp"
#include "shell/DestroyFader.hpp"
#include "shell/MyButton.hpp"
#include "shell/toggleOnOff.hpp"
#include "tests/shell/shell_fixture.hpp"

namespace shell_test {

// Writes down what it is called with.
struct CallNotes : Component {
    static inline std::vector<std::string> heard;
    void ping() { heard.push_back(game_object().name() + ".ping"); }
    void take(int n) { heard.push_back(game_object().name() + ".take:" + std::to_string(n)); }
    static void describe(Schema<CallNotes>& s) {
        s.method("ping", &CallNotes::ping);
        s.method("take", &CallNotes::take);
    }
};
ENGINE_REGISTER_AS(CallNotes, "ShellTestCallNotes", CallNotes);

// A component with neither method, beside the one that has them.
struct Bystander : Component {};
ENGINE_REGISTER_AS(Bystander, "ShellTestBystander", Bystander);

namespace {

using Widgets = ShellFixture;

TEST_F(Widgets, MyButtonCallsTheTargetByNameWithOrWithoutItsNumber) {
    GameObject& cam = e.create_object("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().set_local_position({0, 0, -10});
    cam.add_component<Camera>();
    GameObject& target = e.create_object("target");
    target.add_component<Bystander>();
    target.add_component<CallNotes>();
    GameObject& pad = e.create_object("pad");
    pad.add_component<BoxCollider>().size = {2, 2, 1};
    MyButton& b = pad.add_component<MyButton>();
    b.targetObject = target;

    struct Row {
        const char* method;
        int parameter;
        std::vector<std::string> heard;
    };
    for (const Row& row : {Row{"ping", -1, {"target.ping"}}, Row{"take", 5, {"target.take:5"}},
                           Row{"take", 0, {"target.take:0"}}, Row{"take", -1, {}},
                           Row{"nobodyhasthis", -1, {}}, Row{"nobodyhasthis", 3, {}}}) {
        SCOPED_TRACE(std::string(row.method) + " " + std::to_string(row.parameter));
        CallNotes::heard.clear();
        b.methodName = row.method;
        b.parameterInt = row.parameter;
        tap({640, 360});  // the pad is in the middle of the screen
        EXPECT_EQ(CallNotes::heard, row.heard);
    }
    // A touch beside the pad calls nothing; a target that is gone is ignored.
    b.methodName = "ping";
    b.parameterInt = -1;
    CallNotes::heard.clear();
    tap({100, 100});
    e.destroy(target);
    frames(1);
    tap({640, 360});
    EXPECT_TRUE(CallNotes::heard.empty());
}

TEST_F(Widgets, TheCheckboxFlipsItsTickAndItsButtonAndTheGroupAndFaderDoTheirOneThing) {
    GameObject& tick = e.create_object("tick");
    tick.set_active(false);
    Button& accept = e.create_object("accept").add_component<Button>();
    auto& box = e.create_object("checkbox").add_component<toggleOnOff>();
    box.myToggle = tick;
    box.accepted = accept;
    accept.interactable = false;
    box.game_object().send_message("ToggleClicked");
    EXPECT_TRUE(tick.active_self());
    EXPECT_TRUE(accept.interactable);
    box.game_object().send_message("ToggleClicked");
    EXPECT_FALSE(tick.active_self());
    EXPECT_FALSE(accept.interactable);

    GameObject& group = e.create_object("Btns");
    group.set_active(false);
    auto& reveal = e.create_object("reveal").add_component<Activatebtns>();
    reveal.Btns = group;
    reveal.game_object().send_message("EnableBtnz");
    EXPECT_TRUE(group.active_self());

    GameObject& fader = e.create_object("fader");
    fader.add_component<DestroyFader>();
    fader.send_message("DestroyFadingObj");
    frames(1);
    EXPECT_EQ(e.find_any("fader"), nullptr);
}

TEST_F(Widgets, OneMusicCarrierPlaysOnAcrossSceneLoads) {
    open("Main MenuE");
    frames(1);
    BgSoundController* first = BgSoundController::Instance();
    ASSERT_NE(first, nullptr);
    AudioSource* music = first->game_object().get_component<AudioSource>();
    ASSERT_TRUE(music->is_playing());
    EXPECT_TRUE(first->game_object().scene()->persistent);
    e.subsystem<AudioMixer>().advance(0.25);
    const double before_s = music->time_s();
    EXPECT_GT(before_s, 0.2);

    auto carriers = [&] {
        int n = 0;
        for (GameObject* o : e.objects())
            n += o && o->get_component<BgSoundController>() != nullptr;
        return n;
    };
    // A scene with a carrier of its own, and the menu again (which made the first).
    for (const char* next : {"Shop", "Main MenuE", "Shop"}) {
        SCOPED_TRACE(next);
        open(next);
        frames(1);
        EXPECT_EQ(BgSoundController::Instance(), first);
        EXPECT_EQ(carriers(), 1);
        EXPECT_TRUE(music->is_playing());
        // Not started again: the tune goes on from where it was.
        EXPECT_GE(music->time_s(), before_s);
    }
}

}  // namespace
}  // namespace shell_test
