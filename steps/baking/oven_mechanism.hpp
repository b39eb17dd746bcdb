#pragma once
// The one oven mechanism behind the baking scenes: four roles, each a small base class that the
// cake's member derives with its row of OvenRules (oven_rules.hpp) and, where it has them, its
// own fields and extras.
//
//   starter  (before its first frame)  the mould slides to the start point → arrival operation:
//                                      the door's collider on, "hand1" shown
//   opener   (tap on the closed door)  "dooropen"; open shown, close hidden; "hand1" hidden,
//                                      "hand2" shown; the mould made ready to be dragged
//   contact  (mould enters the oven)   oven off, "itemrotatesound"; drag component destroyed;
//                                      the mould moves inside → indicatoron: the open door's
//                                      collider (and its closer) on, "hand3" shown
//   closer   (tap on the open door)    "hand3" hidden; sounds; heat on; door closed; bar runs;
//                                      stopoven: after the bake the heat goes off, the bar
//                                      resets, the door opens, the mould leaves → nextcome: the
//                                      next button
//
// The state of a visit lives in the scene: which colliders are on, which hands are shown, which
// objects are active. So each tap or contact can only come at its turn: the closed door's
// collider comes on when the mould has arrived and goes off with the door's first opening; the
// open door's collider comes on only when a mould is inside and goes off with the tap that
// closes it; the oven's trigger is off from the first contact until a mould is picked up again.
//
// A missing object or part is a fault of the scene: it is logged once and that piece is skipped.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/routine.hpp"
#include "platform/ui/image.hpp"
#include "steps/baking/oven_rules.hpp"

namespace engine {
class GameObject;
class Collider;
}  // namespace engine

namespace baking {

// Shows a pointing hand (opaque white tint) and sets its frame animation as told.
void show_hand(std::string_view name, HandAnimation animation, std::string_view who);
// Hides a pointing hand (tint alpha 0), and switches its frame animation off when told.
void hide_hand(std::string_view name, bool animation_off, std::string_view who);
// Does the listed work; "@field" objects are the owner's object fields of that name.
void do_work(const WorkList& work, const engine::Component& owner, std::string_view who);
// Shows "hand2" with its animation, placed by the mould when the row says so.
void show_hand2(const OvenRules& rules, engine::GameObject* mould, std::string_view who);
// Leaves the scene the row's way: the next scene by name, or its number through the loading scene.
void go_next(const OvenRules& rules);
// A keyed move of the object on its curve (in-expo unless the row says), completion by name on
// `then_target` ("" calls nothing).
void move(engine::GameObject& obj, const Move& m, const char* then,
          engine::GameObject& then_target);

// The scene starter: brings the mould in, and prompts the door tap when it has arrived.
class OvenStarter : public engine::Component {
public:
    // The closed door, whose collider comes on when the mould has arrived.
    engine::Ref<engine::GameObject> ovendoor;

    // Sends the mould to the start point.
    void start() override;
    // The arrival operation (registered by the member under the row's name).
    void arrived();

    // The shared field, and the arrival operation under the row's name.
    template <class S>
    static void describe_common(S& s, const OvenRules& rules) {
        s.field("ovendoor", &OvenStarter::ovendoor);
        s.method(rules.starter.arrival_op, &OvenStarter::arrived);
    }

protected:
    explicit OvenStarter(const OvenRules& rules) : rules_(&rules) {}
    // The mould this starter brings in.
    virtual engine::GameObject* mould_object() = 0;
    const OvenRules& rules() const { return *rules_; }
    std::string who() const;

private:
    const OvenRules* rules_;
};

// The door opener: the tap on the closed door.
class OvenDoorOpener : public engine::Component {
public:
    // The open-door and closed-door objects.
    engine::Ref<engine::GameObject> open, close;

    void on_touch_begin() override;

    // The fields every opener has, for the member's describe.
    template <class S>
    static void describe_common(S& s) {
        s.field("open", &OvenDoorOpener::open).field("close", &OvenDoorOpener::close);
    }

protected:
    explicit OvenDoorOpener(const OvenRules& rules) : rules_(&rules) {}
    // The mould that goes in next.
    virtual engine::GameObject* mould_object() = 0;
    // Makes the mould draggable; by default switches its collider on (its drag component is on
    // it already).
    virtual void ready_mould();
    const OvenRules& rules() const { return *rules_; }
    std::string who() const;

private:
    const OvenRules* rules_;
};

// The oven contact: takes the mould over when it enters the oven's trigger area.
class OvenContact : public engine::Component {
public:
    // The open door that carries the closer; the oven whose trigger area the mould enters.
    engine::Ref<engine::GameObject> opened, oven;

    void on_trigger_enter(engine::Collider& other) override;
    // The mould is inside: the open door can be tapped.
    void indicatoron();

    // The fields and operation every contact has, for the member's describe.
    template <class S>
    static void describe_common(S& s) {
        s.field("opened", &OvenContact::opened).field("oven", &OvenContact::oven);
        s.method("indicatoron", &OvenContact::indicatoron);
    }

protected:
    explicit OvenContact(const OvenRules& rules) : rules_(&rules) {}
    // After the common part of a contact: by default moves the mould in with the row's scale.
    virtual void take_in(engine::GameObject& mould);
    // The member's own part of indicatoron.
    virtual void inside() {}
    // Destroys the mould's drag component, moves it to the inside point (then indicatoron) and
    // sets its local scale (none = it keeps its own).
    void move_inside(engine::GameObject& mould, std::optional<float> scale);
    const OvenRules& rules() const { return *rules_; }
    std::string who() const;

private:
    const OvenRules* rules_;
};

// The closer and baker: the tap on the open door closes it and bakes; the bar shows the bake.
class OvenCloser : public engine::Component {
public:
    // The open-door and closed-door objects.
    engine::Ref<engine::GameObject> open, close;
    // Hidden until the step is done.
    engine::Ref<engine::GameObject> nextbutton;
    // The object that holds the progress bar.
    engine::Ref<engine::GameObject> barwork;
    // The bar itself, a UI image whose fill fraction shows the bake.
    engine::Ref<engine::Image> LoadingBar;
    // Fill speed in fractions a second.
    float LoadingTime = kLoadingTime;
    // The bar is running.
    bool barFilled = false;

    // The bar at 0, LoadingTime 0.25, not running.
    void start() override;
    // The bar runs while barFilled; when full it stops and hides.
    void update() override;
    // Closes the door and bakes.
    void on_touch_begin() override;
    // The bake: waits the baking time, then heat off, bar reset, door open, the mould out.
    engine::Routine stopoven();
    // The mould has left (called by name when its move ends).
    virtual void nextcome();
    // Press handler of the next button.
    void nextlevel();

    // The fields and operations every closer has, for the member's describe.
    template <class S>
    static void describe_common(S& s) {
        s.field("open", &OvenCloser::open)
            .field("close", &OvenCloser::close)
            .field("nextbutton", &OvenCloser::nextbutton)
            .field("barwork", &OvenCloser::barwork)
            .field("LoadingBar", &OvenCloser::LoadingBar)
            .field("LoadingTime", &OvenCloser::LoadingTime)
            .field("barFilled", &OvenCloser::barFilled);
        s.method("stopoven", &OvenCloser::stopoven)
            .method("nextcome", &OvenCloser::nextcome)
            .method("nextlevel", &OvenCloser::nextlevel);
    }

protected:
    explicit OvenCloser(const OvenRules& rules) : rules_(&rules) {}
    // Takes the baked mould out; by default the member's "mould" field by the row's exit, then
    // nextcome.
    virtual void take_out();
    // The mould the default take_out moves: the member's object field "mould".
    virtual engine::GameObject* mould_object();
    // Shows the next button (and the praise when the row says so).
    void show_next_button();
    const OvenRules& rules() const { return *rules_; }
    std::string who() const;

private:
    void stop_bar();
    const OvenRules* rules_;
};

}  // namespace baking
