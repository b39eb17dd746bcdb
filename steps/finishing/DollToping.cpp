/*
 * Turns the player's choices for the doll cake into changes of the scene. A choice method stores a
 * picture index and raises a flag; touch_step then makes a picture copy at the pointer for each
 * raised flag, and the copy flies to its place on the doll. On arrival a landing method changes
 * the real part, reading the stored index again. Two sets of data drive this, kChoices for sending
 * and the Part constants for landing. The bottle differs: its landing makes it draggable towards
 * the pouring area, and while an earlier pour is running that step is put off until pour_finished
 * is called.
 */
#include "steps/finishing/DollToping.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/chain.hpp"
#include "platform/tween/keyed.hpp"
#include "platform/ui/button.hpp"
#include "shell/GameManager.hpp"
#include "steps/finishing/dolltopingcollision.hpp"
#include "steps/finishing/eating_step.hpp"
#include "toolkit/away.hpp"
#include "toolkit/drag/dollbowldrag.hpp"
#include "toolkit/flying_copy.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

using engine::GameObject;
using engine::Picture;
using engine::Ref;
using engine::Vec3;
using toravel_namespace::toravel;

namespace dolltoping {

// One kind of choice: where its index and flag live, what flies, where it lands and what the
// landing does. The rows run in the order top1 … top6.
struct Choice {
    const char* kind;
    int DollToping::*index;
    // Raised by the choice method and lowered by send. It stays up while the pointer is out of
    // range or the prefab is not set, so the choice is tried again at the next touch step.
    bool DollToping::*flag;
    Ref<GameObject> DollToping::*prefab;
    const char* prefab_field;
    std::vector<Picture> DollToping::*pictures;
    const char* pictures_field;
    // The drawing order of the flying copy only; the landed part gets its own from Part::order or
    // kBottleOrder. The bottom cake, for example, flies at 100 and lands at 8.
    int copy_order;
    // The scene name of the object whose position is the goal of the flight.
    const char* lands_on;
    void (DollToping::*apply)();
    // The selection button made pressable when the copy is sent; none for the bottle, whose
    // button 5 waits for the pour.
    Ref<GameObject> DollToping::*unlocks;
    // True for the decoration alone: it brings back the next button that bottelMethod hides.
    bool shows_next;
};

// The row order matters twice: kBottle and kDollTop below pick their rows by number, and
// touch_step sends in this order when several flags are up.
const Choice kChoices[] = {
    {"bottom", &DollToping::topint, &DollToping::top1, &DollToping::bottomprefeb, "bottomprefeb",
     &DollToping::bottomsp, "bottomsp", 100, "bottomcake", &DollToping::Delbottom,
     &DollToping::selection2button, false},
    {"dress", &DollToping::topint1, &DollToping::top2, &DollToping::dressprefeb, "dressprefeb",
     &DollToping::dresssp, "dresssp", 20, "dress", &DollToping::Deldress,
     &DollToping::selection3button, false},
    {"hair", &DollToping::topint2, &DollToping::top3, &DollToping::hairprefeb, "hairprefeb",
     &DollToping::hairsp, "hairsp", 20, "hair", &DollToping::Delhair, &DollToping::selection4button,
     false},
    {"bottle", &DollToping::topint3, &DollToping::top4, &DollToping::bottelprefeb, "bottelprefeb",
     &DollToping::bottelsp, "bottelsp", 100, "bottledrop", &DollToping::Delbottel, nullptr, false},
    {"decoration", &DollToping::topint4, &DollToping::top5, &DollToping::dolldecoprefeb,
     "dolldecoprefeb", &DollToping::dolldecodsp, "dolldecodsp", 18, "dolldecoration",
     &DollToping::Deldeco, nullptr, true},
    {"doll top", &DollToping::topint5, &DollToping::top6, &DollToping::dolltopprefeb,
     "dolltopprefeb", &DollToping::dolltopsp, "dolltopsp", 18, "dolltop", &DollToping::Deldolltop,
     &DollToping::selection6button, false},
};
// These two must stay references into the table, because send recognises its special cases by
// comparing addresses. A copy of the row would never match. When rows are moved or inserted, the
// numbers 3 and 5 have to follow.
const Choice& kBottle = kChoices[3];
const Choice& kDollTop = kChoices[5];

// What a landing does to its part of the doll (all but the bottle).
struct Part {
    const char* part;
    std::vector<Picture> DollToping::*pictures;
    const char* pictures_field;
    // Read when the copy lands, not when it leaves. If dress 2 is chosen and then dress 5 while
    // the first copy is still flying, both landings set dresssp[5].
    int DollToping::*index;
    int order;
    // Made fully opaque white (the bottom cake starts see-through).
    bool opaque = false;
    // Left empty, the part keeps the scale it has; only the bottom cake does so.
    std::optional<Vec3> scale;
    // The plain stand-in shown before a choice, and how it is hidden.
    const char* dummy = nullptr;
    enum class Hide { None, Tint, Scale } hide = Hide::None;
};

const Part kBottom{.part = "bottomcake",
                   .pictures = &DollToping::bottomsp,
                   .pictures_field = "bottomsp",
                   .index = &DollToping::topint,
                   .order = 8,
                   .opaque = true,
                   .dummy = "bottomcakedummy",
                   .hide = Part::Hide::Tint};
const Part kDress{.part = "dress",
                  .pictures = &DollToping::dresssp,
                  .pictures_field = "dresssp",
                  .index = &DollToping::topint1,
                  .order = 19,
                  .scale = Vec3{1, 1, 1},
                  .dummy = "dressdummy",
                  .hide = Part::Hide::Scale};
const Part kHair{.part = "hair",
                 .pictures = &DollToping::hairsp,
                 .pictures_field = "hairsp",
                 .index = &DollToping::topint2,
                 .order = 19,
                 .scale = Vec3{1, 1, 1},
                 .dummy = "hairdummy",
                 .hide = Part::Hide::Scale};
const Part kDeco{.part = "dolldecoration",
                 .pictures = &DollToping::dolldecodsp,
                 .pictures_field = "dolldecodsp",
                 .index = &DollToping::topint4,
                 .order = 18,
                 .scale = Vec3{1, 0.9f, 1}};
const Part kTop{.part = "dolltop",
                .pictures = &DollToping::dolltopsp,
                .pictures_field = "dolltopsp",
                .index = &DollToping::topint5,
                .order = 20,
                .scale = Vec3{1, 0.9f, 1}};

}  // namespace dolltoping

namespace {

using dolltoping::Choice;
using dolltoping::Part;

constexpr const char* kWho = "DollToping";

// The pouring area goes out of view for a doll top, in 0.5 s.
constexpr Vec3 kDyeAway{10, 10, 0};
constexpr double kDyeAway_s = 0.5;
// Where the colour-bowl holder stands while the bottle panel is open.
constexpr float kBowlHolderX = 0, kBowlHolderY = 2;
// The bottle waits here to be dragged, upright.
constexpr Vec3 kBottleWaits{1.02f, -3.66f, 0};
// The hand shows the way from the bottle to the pouring area, once a second, over and over.
constexpr Vec3 kHandFrom{1.72f, -3.39f, 0};
constexpr Vec3 kHandTo{1.01f, 1.79f, 0};
constexpr double kHandLoop_s = 1;
// The drawing order of a landed bottle, waiting to be dragged.
constexpr int kBottleOrder = 25;
constexpr const char* kBottleTag = "bottel";

// Callers must expect null and skip the step that needed the object; the ones here all check,
// directly or through set_tint.
GameObject* named(std::string_view name) {
    return toolkit::find_named(name, kWho);
}

engine::SpriteRenderer* sprite_of(GameObject& o) {
    return toolkit::part_of<engine::SpriteRenderer>(o, "SpriteRenderer", kWho);
}

void click() {
    toolkit::play_sound("onclik", kWho);
}

// pictures[index], or nothing (logged once) when the index is outside the list.
std::optional<Picture> picture_at(const std::vector<Picture>& pictures, int index,
                                  const char* field) {
    // With 3 pictures the indexes 0 to 2 pass, while -1 and 3 give nothing; an empty list refuses
    // every index.
    if (index >= 0 && std::size_t(index) < pictures.size()) return pictures[std::size_t(index)];
    // The key holds both the field and the index, so a second bad index of the same list is still
    // reported.
    toolkit::warn_once(std::string("DollToping:index:") + field + ":" + std::to_string(index), kWho,
                       ": ", field, "[", index, "] is outside its ", pictures.size(),
                       " pictures; nothing is changed");
    return std::nullopt;
}

// Takes null so that the result of a lookup can be passed straight in, as bottle_extras does.
void set_tint(GameObject* o, engine::Color c) {
    if (!o) return;
    if (auto* s = sprite_of(*o)) s->color = c;
}

void set_size(GameObject* o, engine::Vec2 size) {
    if (!o) return;
    if (auto* s = sprite_of(*o)) s->size = size;
}

void under_doll(GameObject& part) {
    if (GameObject* doll = named("doll")) part.transform().set_parent(&doll->transform(), true);
}

// The landing feedback: the hit burst at the controller, the sub-task sound.
void landed(GameObject& controller) {
    toravel::hit(controller);
    toolkit::play_sound("subtask", kWho);
}

}  // namespace

// ---- start and the selection buttons ----

void DollToping::start() {
    // The authored place has to be noted here, before a doll top moves the area away, since
    // dye_over_doll later takes its height from it.
    if (GameObject* dye = dropingdye.get()) {
        dye_home_ = dye->transform().position();
        dye_home_known_ = true;
    }
    // The tap hint breathes while it waits.
    if (taptap) toravel::pop_up(taptap);
}

// The number n counts from 1 while the array counts from 0: n = 4 shows panels[3] and hides the
// other six. A panel that is not set is logged and passed over, so the rest still switch.
void DollToping::show_panel(int n) {
    click();
    const Ref<GameObject>* panels[] = {&selection1, &selection2, &selection3, &selection4,
                                       &selection5, &selection6, &selection7};
    for (int i = 0; i < 7; ++i) {
        if (GameObject* p = panels[i]->get())
            p->set_active(i + 1 == n);
        else
            toolkit::warn_once("DollToping:panel:" + std::to_string(i + 1), kWho, ": selection",
                               i + 1, " is not set");
    }
}

void DollToping::firstselection() {
    show_panel(1);
}
void DollToping::secondselection() {
    show_panel(2);
}
void DollToping::thirdselection() {
    show_panel(3);
}
void DollToping::fourthselection() {
    show_panel(4);
    if (GameObject* holder = named("dollbowlmidle"))
        engine::keyed::move_to(
            *holder, {.to = {kBowlHolderX, kBowlHolderY}, .time = 0, .ease = engine::Ease::InExpo});
}
void DollToping::fifthselection() {
    show_panel(5);
}
void DollToping::sixselection() {
    show_panel(6);
}
void DollToping::sevenselection() {
    show_panel(7);
}

// Makes the button pressable and hides its child "locked". The two steps are independent, so a
// button without a padlock child is still unlocked, and unlocking twice changes nothing more.
void DollToping::unlock(const Ref<GameObject>& button) {
    GameObject* b = button.get();
    if (!b) {
        toolkit::warn_once("DollToping:unlock", kWho,
                           ": a selection button to unlock is not set; it stays locked");
        return;
    }
    if (auto* ui = toolkit::part_of<engine::Button>(*b, "Button", kWho)) ui->set_interactable(true);
    if (engine::Transform* padlock = b->transform().find("locked"))
        padlock->game_object().set_active(false);
}

// ---- the choices ----

void DollToping::Bottommethod(int select) {
    // The index and the flag must both be set before touch_step, which may send the copy within
    // that very call. If the pointer is out of range, the flag stays up and a later touch sends
    // the choice. The other choice methods that call touch_step rely on the same order.
    topint = select;
    top1 = true;
    click();
    touch_step();
}

void DollToping::dressMethod(int select) {
    topint1 = select;
    top2 = true;
    click();
    touch_step();
}

void DollToping::hairMethod(int select) {
    topint2 = select;
    top3 = true;
    touch_step();
    click();
}

void DollToping::bottelMethod(int select) {
    topint3 = select;
    top4 = true;
    click();
    // The next button stays hidden from here until a decoration is sent, which shows it again
    // through shows_next.
    if (nextbutton) nextbutton->set_active(false);
    // Enabling these two sprites also marks the bottle as waiting: bottle_waits looks at them, so
    // from now on a doll top does not send the pouring area away.
    if (GameObject* dye = dropingdye.get())
        for (int i : {1, 2})
            if (engine::Transform* child = dye->transform().child(i))
                if (auto* s = sprite_of(child->game_object())) s->set_enabled(true);
    touch_step();
}

void DollToping::dolldecorationmethod(int select) {
    topint4 = select;
    top5 = true;
    click();
    touch_step();
}

void DollToping::dolltopingmethod(int select) {
    topint5 = select;
    top6 = true;
    click();
    touch_step();
}

// Chooses a bottle without the click, the hint or hiding the next button. It does not call
// touch_step either, so the copy leaves at the next touch step, whichever method or touch causes
// it.
void DollToping::bottelpattern(int select) {
    topint3 = select;
    top4 = true;
}

// Differs from bottelpattern only in the capital letter, but sets something else: toppart, the
// index into particalcolor for the cream. Delbottel reads it when the bottle is made ready, so a
// value set while the copy is flying still counts.
void DollToping::bottelPattern(int select2) {
    toppart = select2;
    touch_step();
}

// The index into dropingsps for the filling, read in Delbottel like toppart.
void DollToping::dropimagechenge(int select3) {
    toppartimage = select3;
    touch_step();
}

// The index into bowlSps for the bowl's picture, also read in Delbottel.
void DollToping::bowlimagechange(int select3) {
    bowlpartimage = select3;
    touch_step();
}

// Changes the picture of the filling, not of the dress. It uses the bottle's index topint3,
// whereas Delbottel picks from the same list with toppartimage.
void DollToping::ChangeDressTopping() {
    GameObject* fill = fillingimage.get();
    if (!fill) return;
    if (auto pic = picture_at(dropingsps, topint3, "dropingsps"))
        if (auto* s = sprite_of(*fill)) s->picture = *pic;
}

// ---- the touch step ----

void DollToping::on_touch_begin() {
    touch_step();
}

void DollToping::touch_step() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        toolkit::warn_once("DollToping:camera", kWho, ": the scene has no main camera");
        return;
    }
    // The pointer gives only x and y; screenPoint.z supplies the depth for the conversion. The
    // result is kept in offset, which is a world point and not a difference, and send starts the
    // copies there.
    engine::Vec2 px = engine::Engine::current().subsystem<engine::Input>().pointer_position();
    offset = cam->screen_to_world({px.x, px.y, screenPoint.z});
    // NOTE: written so that a NaN point is outside too.
    const bool inside = offset.x > -kTouchLimit && offset.x < kTouchLimit &&
                        offset.y > -kTouchLimit && offset.y < kTouchLimit;
    // The limits themselves count as outside. Nothing is cleared here, so raised flags survive a
    // touch out of range.
    if (!inside) return;
    // One touch step can send several copies when more than one flag is up, all from the same
    // point.
    for (const Choice& c : dolltoping::kChoices)
        if (this->*c.flag) send(c);
}

void DollToping::send(const Choice& c) {
    GameObject* original = (this->*c.prefab).get();
    if (!original) {
        toolkit::warn_once(std::string("DollToping:prefab:") + c.prefab_field, kWho, ": ",
                           c.prefab_field, " is not set; the ", c.kind, " choice waits");
        return;
    }
    std::optional<Picture> picture =
        picture_at(this->*c.pictures, this->*c.index, c.pictures_field);
    // A bad index drops the choice, so it is not tried again on each touch. A missing prefab above
    // is handled the other way: its flag stays up and the choice waits.
    if (!picture) {
        this->*c.flag = false;
        return;
    }
    // NOTE: a doll top tidies the pouring area away, but not while a bottle waits to be poured
    // there: the child would be left with a bottle and nowhere to pour it.
    if (&c == &dolltoping::kDollTop && !bottle_waits())
        if (GameObject* dye = dropingdye.get())
            engine::keyed::move_to(*dye, {.to = toolkit::away_point(*dye, kDyeAway),
                                          .time = kDyeAway_s,
                                          .ease = engine::Ease::InExpo});

    GameObject& copy = toolkit::make_flying_copy(*original, offset, *picture, c.copy_order, kWho);
    under_doll(copy);
    // Must come before the target's position is read below. It moves "bottledrop" to kBottleWaits,
    // and the copy has to fly there and not to wherever the last bottle was left.
    if (&c == &dolltoping::kBottle) bottle_extras();

    GameObject* target = named(c.lands_on);
    // Without a target the copy's own position serves as the goal, so the flight is still started
    // with its landing step.
    const Vec3 to = target ? target->transform().position() : copy.transform().position();
    // The landing runs later, when this controller may be gone. The lambda therefore holds a Ref
    // and checks it on arrival instead of keeping a bare this.
    toolkit::fly_copy(copy, to, /*grows=*/true, [self = Ref<DollToping>(this), apply = c.apply] {
        if (DollToping* d = self.get()) (d->*apply)();
    });

    // Lowered once the copy is on its way, so one choice sends one copy and the next touch does
    // not repeat it.
    this->*c.flag = false;
    if (c.unlocks) unlock(this->*c.unlocks);
    if (c.shows_next) {
        if (nextbutton)
            nextbutton->set_active(true);
        else
            toolkit::warn_once("DollToping:nextbutton", kWho, ": 'nextbutton' is not set");
    }
}

// Tells send whether the pouring area is still needed. A bottle chosen through bottelpattern may
// show neither sign while its copy is flying, so a doll top can move the area away in that time;
// Delbottel brings it back on landing.
bool DollToping::bottle_waits() {
    // The area's hint shows from the bottle's choice to the end of its pour.
    if (GameObject* dye = dropingdye.get())
        for (int i : {1, 2})
            if (engine::Transform* child = dye->transform().child(i))
                if (auto* s = child->game_object().get_component<engine::SpriteRenderer>())
                    if (s->enabled()) return true;
    // A bottle chosen without the hint (bottelpattern) waits once it has landed.
    if (GameObject* bottle = named("bottledrop"))
        if (auto* drag = bottle->get_component<dollbowldrag>()) return drag->enabled();
    return false;
}

void DollToping::dye_over_doll() {
    GameObject* dye = dropingdye.get();
    if (!dye) return;
    // NOTE: back at the height it was authored at, not merely at x 0: a doll top sends the area
    // up out of view, and a bottle chosen after that must still be pourable.
    const Vec3 at = dye->transform().position();
    // An area authored at (3, 2, 0) and now standing at (10, 10, 0) goes to (0, 2, 0): x is
    // centred, y comes from start and z is kept. If start found no area, the present height is
    // used.
    const float y = dye_home_known_ ? dye_home_.y : at.y;
    engine::keyed::move_to(*dye, {.to = {0, y, at.z}, .time = 0});
}

// Prepares the pouring place while the copy is still flying: area and bottle in position, hand
// moving, and the traces of the last pour removed. The pictures and the cream colour follow in
// Delbottel.
void DollToping::bottle_extras() {
    dye_over_doll();
    if (GameObject* bottle = named("bottledrop")) {
        engine::keyed::rotate_to(*bottle, {.to = {0, 0, 0}, .time = 0});
        bottle->transform().set_position(kBottleWaits);
    }
    if (GameObject* h = hand.get()) {
        // Placed at the start before the looping move is set up, so that the hand's way begins at
        // the bottle.
        h->transform().set_position(kHandFrom);
        h->set_active(true);
        engine::keyed::move_to(*h, {.to = kHandTo,
                                    .time = kHandLoop_s,
                                    .ease = engine::Ease::Linear,
                                    .loop = engine::Loop::Restart});
    }
    if (GameObject* cream = named("careemp"))
        if (auto* p = toolkit::part_of<engine::ParticleSystem>(*cream, "ParticleSystem", kWho))
            p->stop();
    GameObject* fill = fillingimage.get();
    if (fill)
        if (auto* a = toolkit::part_of<engine::FrameAnimation>(*fill, "FrameAnimation", kWho)) {
            a->set_enabled(false);
            a->stop();
        }
    // Height 0 and alpha 0 together hide the old filling, and the bowl's colour picture is made
    // transparent too. Delbottel gives both new pictures but does not touch their tint, so they
    // are still see-through when the bottle is ready.
    set_size(fill, {kFillingWidth, 0});
    set_tint(named("bowl clr-1"), {1, 1, 1, 0});
    set_tint(fill, {1, 1, 1, 0});
}

// ---- the apply steps ----

void DollToping::apply(const Part& p) {
    // Without the part object nothing else happens, not even the burst and the sound.
    GameObject* part = named(p.part);
    if (!part) return;
    if (auto* s = sprite_of(*part)) {
        if (auto pic = picture_at(this->*p.pictures, this->*p.index, p.pictures_field))
            s->picture = *pic;
        if (p.opaque) s->color = {1, 1, 1, 1};
        s->order = p.order;
    }
    if (p.scale) part->transform().set_local_scale(*p.scale);
    if (p.dummy)
        if (GameObject* dummy = named(p.dummy)) {
            if (p.hide == Part::Hide::Tint) set_tint(dummy, {0, 0, 0, 0});
            if (p.hide == Part::Hide::Scale) dummy->transform().set_local_scale({0, 0, 0});
        }
    landed(game_object());
    // The real part joins the doll here, as the flying copy did in send.
    under_doll(*part);
}

void DollToping::Delbottom() {
    apply(dolltoping::kBottom);
}
void DollToping::Deldress() {
    apply(dolltoping::kDress);
}
void DollToping::Delhair() {
    apply(dolltoping::kHair);
}
// Call this when the pour has ended and the area no longer reports pouring. It does nothing unless
// a bottle landed during that pour.
void DollToping::pour_finished() {
    // The flag is cleared before Delbottel runs, not after it. If the area still reports pouring,
    // Delbottel raises the flag again, and clearing it afterwards would lose that bottle.
    if (!std::exchange(bottle_after_pour_, false)) return;
    // The bottle object is shared by all bottle choices, and the pour that just ended may have
    // left it elsewhere. It goes back to the waiting place before it is made draggable.
    if (GameObject* bottle = named("bottledrop")) bottle->transform().set_position(kBottleWaits);
    Delbottel();
}

void DollToping::Deldeco() {
    apply(dolltoping::kDeco);
}
void DollToping::Deldolltop() {
    apply(dolltoping::kTop);
}

// The landing step of the bottle. It works on the bottle, the area, the bowl, the cream and the
// filling, each skipped on its own when missing, and unlike the other landings it plays neither
// burst nor sound.
void DollToping::Delbottel() {
    // NOTE: the pour takes the bottle's drag member and collider away and hides the bottle when
    // it ends; made ready now, this bottle would be lost then.
    if (GameObject* dye = dropingdye.get())
        if (auto* area = dye->get_component<dolltopingcollision>(); area && area->pouring()) {
            // Only the wish is stored, not the choice. When pour_finished calls this method again,
            // it reads the indexes as they are then, so the latest choice wins.
            bottle_after_pour_ = true;
            return;
        }
    // Everything that makes the bottle usable is set anew for each one, because the pour before it
    // took the drag member and the collider away.
    if (GameObject* bottle = named("bottledrop")) {
        if (auto* s = sprite_of(*bottle)) {
            if (auto pic = picture_at(bottelsp, topint3, "bottelsp")) s->picture = *pic;
            s->order = kBottleOrder;
        }
        bottle->transform().set_local_scale({1, 1, 1});
        if (auto* drag = bottle->get_component<dollbowldrag>())
            drag->set_enabled(true);
        else
            toolkit::warn_once("DollToping:bottle-drag", kWho,
                               ": \"bottledrop\" has no dollbowldrag; it cannot be dragged");
        toolkit::switch_collider(*bottle, true, kWho);
        bottle->tag = kBottleTag;
    }
    // Whatever sent the pouring area away while the copy flew, the bottle is poured there now.
    dye_over_doll();
    if (GameObject* bowl = named("bowl clr-1"))
        if (auto pic = picture_at(bowlSps, bowlpartimage, "bowlSps"))
            if (auto* s = sprite_of(*bowl)) s->picture = *pic;
    if (GameObject* cream = named("careemp")) {
        if (auto* p = toolkit::part_of<engine::ParticleSystem>(*cream, "ParticleSystem", kWho)) {
            // For 4 colours toppart may be 0 to 3. Any other value leaves the particle system's
            // start colour as it was.
            if (toppart >= 0 && std::size_t(toppart) < particalcolor.size())
                p->start_color = particalcolor[std::size_t(toppart)];
            else
                toolkit::warn_once("DollToping:particalcolor:" + std::to_string(toppart), kWho,
                                   ": particalcolor[", toppart, "] is outside its ",
                                   particalcolor.size(), " colours; the cream keeps its colour");
        }
        cream->transform().set_local_scale({1, 1, 1});
    }
    GameObject* fill = fillingimage.get();
    // bottle_extras already did this when the copy was sent, but a pour that was running then may
    // have changed the height since.
    set_size(fill, {kFillingWidth, 0});
    // When the GameManager flag is set, the filling keeps the picture it has, for instance one set
    // by ChangeDressTopping.
    if (fill && !GameManager::Instance().fiilingimage)
        if (auto pic = picture_at(dropingsps, toppartimage, "dropingsps"))
            if (auto* s = sprite_of(*fill)) s->picture = *pic;
}

// ---- eating ----

void DollToping::nextscene() {
    // The eating part is handed to EatingStep. This call and eatagain pass the same
    // DollToping_eating, and only this one also passes the controller.
    finishing::EatingStep::nextscene(*this, finishing::DollToping_eating);
}
void DollToping::eatagain() {
    finishing::EatingStep::eatagain(finishing::DollToping_eating);
}
void DollToping::replay() {
    finishing::EatingStep::replay();
}
void DollToping::home() {
    finishing::EatingStep::home();
}

void DollToping::describe(engine::Schema<DollToping>& s) {
    // The strings are the names under which the fields are registered, so they must stay as they
    // are, odd spellings included, even if a C++ member is renamed. The remembered home of the
    // pouring area and bottle_after_pour_ are left out: they are working state, set while the
    // scene runs.
    s.field("screenPoint", &DollToping::screenPoint)
        .field("offset", &DollToping::offset)
        .field("selection2button", &DollToping::selection2button)
        .field("selection3button", &DollToping::selection3button)
        .field("selection4button", &DollToping::selection4button)
        .field("selection5button", &DollToping::selection5button)
        .field("selection6button", &DollToping::selection6button)
        .field("selection1", &DollToping::selection1)
        .field("selection2", &DollToping::selection2)
        .field("selection3", &DollToping::selection3)
        .field("selection4", &DollToping::selection4)
        .field("selection5", &DollToping::selection5)
        .field("selection6", &DollToping::selection6)
        .field("selection7", &DollToping::selection7)
        .field("bottomprefeb", &DollToping::bottomprefeb)
        .field("bottelprefeb", &DollToping::bottelprefeb)
        .field("dressprefeb", &DollToping::dressprefeb)
        .field("hairprefeb", &DollToping::hairprefeb)
        .field("dolldecoprefeb", &DollToping::dolldecoprefeb)
        .field("dolltopprefeb", &DollToping::dolltopprefeb)
        .field("hand", &DollToping::hand)
        .field("taptap", &DollToping::taptap)
        .field("bottomsp", &DollToping::bottomsp)
        .field("bottelsp", &DollToping::bottelsp)
        .field("dresssp", &DollToping::dresssp)
        .field("hairsp", &DollToping::hairsp)
        .field("dolldecodsp", &DollToping::dolldecodsp)
        .field("dolltopsp", &DollToping::dolltopsp)
        .field("dropingsps", &DollToping::dropingsps)
        .field("bowlSps", &DollToping::bowlSps)
        .field("particalcolor", &DollToping::particalcolor)
        .field("nextbutton", &DollToping::nextbutton)
        .field("eatworkon", &DollToping::eatworkon)
        .field("selectionpannel", &DollToping::selectionpannel)
        .field("dropingdye", &DollToping::dropingdye)
        .field("fillingimage", &DollToping::fillingimage)
        .field("top1", &DollToping::top1)
        .field("top2", &DollToping::top2)
        .field("top3", &DollToping::top3)
        .field("top4", &DollToping::top4)
        .field("top5", &DollToping::top5)
        .field("top6", &DollToping::top6)
        .field("topint", &DollToping::topint)
        .field("topint1", &DollToping::topint1)
        .field("topint2", &DollToping::topint2)
        .field("topint3", &DollToping::topint3)
        .field("topint4", &DollToping::topint4)
        .field("topint5", &DollToping::topint5)
        .field("toppart", &DollToping::toppart)
        .field("toppartimage", &DollToping::toppartimage)
        .field("bowlpartimage", &DollToping::bowlpartimage);
    // Names are told apart by case here: bottelpattern picks the bottle, bottelPattern the cream
    // colour. pour_finished is not registered, so it is called directly from C++ and not by name.
    s.method("firstselection", &DollToping::firstselection)
        .method("secondselection", &DollToping::secondselection)
        .method("thirdselection", &DollToping::thirdselection)
        .method("fourthselection", &DollToping::fourthselection)
        .method("fifthselection", &DollToping::fifthselection)
        .method("sixselection", &DollToping::sixselection)
        .method("sevenselection", &DollToping::sevenselection)
        .method("Bottommethod", &DollToping::Bottommethod)
        .method("dressMethod", &DollToping::dressMethod)
        .method("hairMethod", &DollToping::hairMethod)
        .method("bottelMethod", &DollToping::bottelMethod)
        .method("dolldecorationmethod", &DollToping::dolldecorationmethod)
        .method("dolltopingmethod", &DollToping::dolltopingmethod)
        .method("bottelpattern", &DollToping::bottelpattern)
        .method("bottelPattern", &DollToping::bottelPattern)
        .method("dropimagechenge", &DollToping::dropimagechenge)
        .method("bowlimagechange", &DollToping::bowlimagechange)
        .method("ChangeDressTopping", &DollToping::ChangeDressTopping)
        .method("Delbottom", &DollToping::Delbottom)
        .method("Deldress", &DollToping::Deldress)
        .method("Delhair", &DollToping::Delhair)
        .method("Delbottel", &DollToping::Delbottel)
        .method("Deldeco", &DollToping::Deldeco)
        .method("Deldolltop", &DollToping::Deldolltop)
        .method("nextscene", &DollToping::nextscene)
        .method("eatagain", &DollToping::eatagain)
        .method("replay", &DollToping::replay)
        .method("home", &DollToping::home);
}

ENGINE_REGISTER(DollToping);
