#pragma once
// The one drag mechanism of the eleven drag members: follow the finger at the offset where the
// object was grabbed, keep the depth, and go back to the remembered start position when the
// finger lifts. Each member is a small class over it with its row of DragRules (drag_rules.hpp)
// and, where it has them, its own fields and extras.
//
//   touch begin: screenPoint := main camera's world_to_screen(world position);
//                offset := world position - screen_to_world(finger x, finger y, screenPoint.z);
//                the row's extras (remember the start, drawing order, sound, ...).
//   touch move:  world position := screen_to_world(finger x, finger y, screenPoint.z) + offset;
//                the spoon rule for the spoon members.
//   touch end:   back to objlocalposition at once, in the frame it was remembered in; the row's
//                release extras.
//
// A step that takes the object over removes the drag component while the finger is down, so
// the object neither follows any further nor goes back.
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "toolkit/drag/drag_rules.hpp"

namespace engine {
class Camera;
}

namespace toolkit {

class DragMechanism : public engine::Component {
public:
    // The object's screen point at the touch begin; its depth (z) is what is used.
    engine::Vec3 screenPoint{};
    // World offset from the finger's world point to the object, taken at the touch begin.
    engine::Vec3 offset{};
    // The remembered start position (local or world, by the member's row).
    engine::Vec3 objlocalposition{};

    void start() override;
    void on_touch_begin() override;
    void on_touch_move() override;
    void on_touch_end() override;

    // Between a touch begin and its end.
    bool held() const { return held_.on; }
    const DragRules& rules() const { return *rules_; }

    // The rim line of the pot that a spoon in the pot keeps to (world units), and its order.
    static constexpr float kRimLeftX = -0.57f;
    static constexpr float kRimRightX = 1.57f;
    static constexpr float kRimY = 1.74f;
    static constexpr int kStirringOrder = 15;

    // The fields every member has, for its describe.
    template <class S>
    static void describe_common(S& s) {
        s.field("screenPoint", &DragMechanism::screenPoint)
            .field("offset", &DragMechanism::offset)
            .field("objlocalposition", &DragMechanism::objlocalposition);
    }

protected:
    explicit DragMechanism(const DragRules& rules) : rules_(&rules) {}

    // The member's own pick-up extras, after the row's.
    virtual void picked() {}
    // The member's own release extras, after the row's.
    virtual void released() {}
    // Right after the start position has been remembered.
    virtual void remembered() {}
    // The member's "remembered at the first touch" flag (Remember::FirstTouch rows).
    virtual bool* first_touch_flag() { return nullptr; }

private:
    // A copy starts idle.
    struct Held {
        bool on = false;
        Held() = default;
        Held(const Held&) {}
        Held& operator=(const Held&) { return *this; }
    };

    void remember();
    // The main camera; nullptr (logged once) when the scene has none.
    engine::Camera* camera() const;
    // The world point under the finger at the depth of screenPoint.
    engine::Vec3 finger_world(const engine::Camera& cam) const;
    // The object named "item" + the row's counter exists (true when the row has no counter).
    bool current_item_exists() const;
    void keep_spoon_on_rim();

    const DragRules* rules_;
    Held held_;
};

// Hides a pointing hand the way the oven and freezer scenes do: tint fully transparent black
// and its frame animation switched off.
void hide_hand_by_tint(engine::GameObject& hand, std::string_view who);

}  // namespace toolkit
