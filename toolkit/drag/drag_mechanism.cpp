/*
 * Moves a touched object with the finger and puts it back on release, with a DragRules row
 * choosing the extras. Touch begin fixes screenPoint and offset, which each move reuses, and sets
 * held_, without which move and end do nothing. The start position goes into objlocalposition
 * through remember(), before the first frame, at a touch or both, and touch end restores it. The
 * virtual hooks let a member add its own steps after the shared ones.
 */
#include "toolkit/drag/drag_mechanism.hpp"

#include <algorithm>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/chain.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/spoon_flags.hpp"

namespace toolkit {

using engine::GameObject;
using engine::Vec3;

namespace {
// What the log lines call the member.
std::string who_of(const engine::Component& c) {
    return c.type().name + " on '" + engine::json_io::object_path(&c.game_object()) + "'";
}
}  // namespace

void hide_hand_by_tint(GameObject& hand, std::string_view who) {
    if (auto* s = part_of<engine::SpriteRenderer>(hand, "SpriteRenderer", who))
        s->color = engine::Color{0, 0, 0, 0};
    if (auto* a = hand.get_component<engine::FrameAnimation>()) a->set_enabled(false);
}

void DragMechanism::remember() {
    objlocalposition =
        rules_->frame == DragFrame::Local ? transform().local_position() : transform().position();
    remembered();
}

void DragMechanism::start() {
    // FirstTouch rows leave this to on_touch_begin.
    if (rules_->remember != Remember::FirstTouch) remember();
}

engine::Camera* DragMechanism::camera() const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam)
        warn_once("drag:no-camera", who_of(*this),
                  ": the scene has no main camera; the object cannot be dragged");
    return cam;
}

Vec3 DragMechanism::finger_world(const engine::Camera& cam) const {
    engine::Vec2 px = engine::Engine::current().subsystem<engine::Input>().pointer_position();
    // The finger gives only x and y; the depth kept from the touch begin holds the object at its
    // distance from the camera.
    return cam.screen_to_world({px.x, px.y, screenPoint.z});
}

bool DragMechanism::current_item_exists() const {
    if (!rules_->item_counter) return true;
    // With the counter at 3, this looks for "item3".
    return engine::Engine::current().find("item" + std::to_string(*rules_->item_counter)) !=
           nullptr;
}

void DragMechanism::on_touch_begin() {
    engine::Camera* cam = camera();
    if (!cam) return;
    Vec3 position = transform().position();
    // Must come before finger_world, which reads screenPoint.z.
    screenPoint = cam->world_to_screen(position);
    // Object at x 5, finger at x 4.5: offset 0.5, so a finger at x 7 puts the object at 7.5.
    offset = position - finger_world(*cam);
    held_.on = true;

    const DragRules& r = *rules_;
    switch (r.remember) {
        case Remember::BeforeFirstFrame:
            break;
        case Remember::BeforeFirstFrameAndEveryTouch:
            remember();
            break;
        case Remember::FirstTouch:
            // A flag that is already true keeps the first position; with no flag at all, nothing
            // is remembered.
            if (bool* done = first_touch_flag(); done && !*done) {
                remember();
                *done = true;
            }
            break;
    }

    bool item_exists = current_item_exists();
    // held_ is already on, so the object still follows the finger; only the extras and picked()
    // are skipped.
    if (r.item_gate == ItemGate::AllPickupExtras && !item_exists) return;

    GameObject& self = game_object();
    std::string who = who_of(*this);
    // For Dragcakemixing this gives 20, which the next step replaces with 30 if the current item
    // exists.
    if (r.order_while_present.object &&
        engine::Engine::current().find(r.order_while_present.object))
        set_order(self, r.order_while_present.order, who);
    if (r.held_order && (r.item_gate != ItemGate::HeldOrder || item_exists)) {
        auto* sprite = part_of<engine::SpriteRenderer>(self, "SpriteRenderer", who);
        // With held_order 30 and raising only, an order of 12 becomes 30 while 40 stays.
        if (sprite && (!r.held_order_raises_only || sprite->order < *r.held_order))
            sprite->order = *r.held_order;
    }
    if (r.pick_sound) play_sound(r.pick_sound, who);
    if (r.stop_chained_tweens) engine::chain_kill(self);
    if (r.stop_frame_animation)
        if (auto* a = self.get_component<engine::FrameAnimation>()) a->stop();
    if (r.collider_on_named)
        if (GameObject* target = find_named(r.collider_on_named, who))
            switch_collider(*target, true, who);
    if (r.hide_hand2)
        if (GameObject* hand = find_named("hand2", who)) hide_hand_by_tint(*hand, who);
    if (r.spoon) SpoonFlags::isSpooneDrag = true;
    if (r.last_sibling) transform().set_as_last_sibling();
    picked();
}

void DragMechanism::on_touch_move() {
    if (!held_.on) return;
    engine::Camera* cam = camera();
    if (!cam) return;
    transform().set_position(finger_world(*cam) + offset);
    if (rules_->spoon) keep_spoon_on_rim();
}

void DragMechanism::keep_spoon_on_rim() {
    if (!SpoonFlags::isspoonenter || game_object().name() != "spoon") return;
    Vec3 p = transform().position();
    // Replaces the position the finger just gave: x 2.0 becomes 1.57, and y and z are fixed.
    transform().set_position({std::clamp(p.x, kRimLeftX, kRimRightX), kRimY, 0});
    set_order(game_object(), kStirringOrder, who_of(*this));
}

void DragMechanism::on_touch_end() {
    if (!held_.on) return;
    held_.on = false;
    const DragRules& r = *rules_;
    // While the current item is missing, the object stays where it was dropped.
    if (current_item_exists()) {
        if (r.frame == DragFrame::Local)
            transform().set_local_position(objlocalposition);
        else
            transform().set_position(objlocalposition);
    }
    if (r.released_order) set_order(game_object(), *r.released_order, who_of(*this));
    if (r.spoon && !SpoonFlags::isspoonenter) SpoonFlags::isSpooneDrag = false;
    released();
}

}  // namespace toolkit
