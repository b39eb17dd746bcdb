/*
 * Runs the mixing bowl, which takes the item numbered cakemixing::counter, works it in and asks
 * the controller for the next. A contact in on_trigger_enter puts the item in place and turns it;
 * the end of that turn calls dropitemmatrerial by name, and the end of the pour calls
 * stopitemmeterial, which clears up and goes to advance(). Eggs and the machine leave this path at
 * dropitemmatrerial for the routine eggbreak, which clears up and advances by itself. Flour goes
 * round twice, counted by counterflour. The bowl's own collider is off while an item is worked in,
 * so two items do not overlap.
 */
#include "steps/batter/cakeitemdroping.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/keyed.hpp"
#include "steps/batter/cakemixing.hpp"
#include "toolkit/away.hpp"
#include "toolkit/drag/dragcakemixing.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

namespace {

constexpr const char* kWho = "cakeitemdroping";

// The items by number ("item" + number).
constexpr int kFlour = 1;
constexpr int kSugar = 2;
constexpr int kCream = 3;
constexpr int kBakingPowder = 4;
constexpr int kButter = 5;
constexpr int kSalt = 6;
constexpr int kWater = 10;
constexpr int kMilk = 11;
constexpr int kMachine = 12;
// The eggs must stay consecutive from 7: eggbreak uses number - 7 as the index into kEggLanding,
// so a further egg needs a further landing point there.
bool is_egg(int number) {
    return number >= 7 && number <= 9;
}

// Where an accepted item is put (world units).
constexpr Vec3 kPourSpot{0.6f, 2.84f, 0};
constexpr Vec3 kButterSpot{-0.19f, 0.62f, 0};
constexpr Vec3 kEggSpot{1.7f, -1.4f, 0};
constexpr Vec3 kBakingPowderSpot{0.5f, 2, 0};
constexpr Vec3 kJugSpot{-1.28f, -0.5f, 0};
constexpr Vec3 kMachineSpot{0.02f, 0.49f, 0};
// The butter slides down to here before it is in the bowl.
constexpr Vec3 kButterDown{0, 0, 0};
// After the first spoonful the spoon waits here for its second scoop.
constexpr Vec3 kSpoonWaits{2.26f, 2.96f, 0};
// Above the bowl, where a cracked egg opens and the machine lifts out of the batter.
constexpr Vec3 kAboveBowl{0.11f, 1.209915f, 0};
// Landing points of eggs 7, 8 and 9 in the bowl, and their drawing order there.
constexpr Vec3 kEggLanding[] = {{-1.82f, -2.17f, 0}, {-0.26f, -2.26f, 0}, {-0.77f, -1.95f, 0}};
constexpr int kLandedEggOrder = 13;
// Out of view.
constexpr Vec3 kAway{10, 10, 0};
constexpr Vec3 kMachineAway{10, -5, 0};

// Angles (degrees about z) and durations.
constexpr float kPourTilt = 140;
constexpr float kSpoonTilt = 30;
constexpr float kMachineTilt = 30;
constexpr float kJugAwayTilt = 99;
constexpr double kTilt_s = 0.5;
constexpr double kEggSettle_s = 1;
constexpr double kClear_s = 0.5;
constexpr double kSpoonful_s = 2;
constexpr float kFirstSpoonful = 0.6f;
// Counted after eggbreak's opening half second, so the machine runs for 9.5 s in all.
constexpr double kMachineRuns_s = 9;
constexpr double kWaterGrow_s = 2;
constexpr double kWaterDelay_s = 0.1;

// The containers that tip over the bowl and pour one layer: the shared story of sugar, cream,
// baking powder, salt and milk, their differences as data.
struct Pour {
    int item;
    const char* particles;
    const char* sound;
    Ref<GameObject> cakeitemdroping::*layer;
    // The layer's name as text, for the log line when the layer is not set.
    const char* layer_field;
    double grow_s;
    // The growth starts this long after the particles and the sound, and the pour ends after both
    // times: baking powder takes 0.77 + 2 = 2.77 s.
    double grow_delay_s;
    // Delays of the tilt back and of the move out of view, after the pour.
    double back_delay_s;
    // Counted from the end of the pour, like the tilt back. Cream turns upright from 0.5 to 1 s
    // and leaves from 1 to 1.5 s; with both delays at 0 the two moves run together.
    double away_delay_s;
};
constexpr Pour kPours[] = {
    {kSugar, "sugarp", "flourdroping", &cakeitemdroping::sugarlayer, "sugarlayer", 2, 0, 0, 0},
    {kCream, "careemp", "Liquiddroping", &cakeitemdroping::careemlayer, "careemlayer", 5, 0, 0.5,
     1},
    {kBakingPowder, "bakingp", "flourdroping", &cakeitemdroping::bakingpowderlayer,
     "bakingpowderlayer", 2, 0.77, 0, 0},
    {kSalt, "saltp", "flourdroping", &cakeitemdroping::bowlsaltlayer, "bowlsaltlayer", 3, 0.6, 0,
     0},
    {kMilk, "milkp", "Liquiddroping", &cakeitemdroping::bowlmilklayer, "bowlmilklayer", 3, 0.6, 0,
     0},
};
// Gives nullptr for the items that have a branch of their own (flour, butter, eggs, water,
// machine); the callers rely on this to tell them from the simple pours.
const Pour* pour_of(int item) {
    for (const Pour& p : kPours)
        if (p.item == item) return &p;
    return nullptr;
}

// ---- small things done on named objects; a missing one is logged once and skipped ----

GameObject* named(std::string_view name) {
    return toolkit::find_named(name, kWho);
}

void play_sound(std::string_view name) {
    toolkit::play_sound(name, kWho);
}

void stop_sound(std::string_view name) {
    toolkit::stop_sound(name, kWho);
}

void play_effect(std::string_view name) {
    if (GameObject* o = named(name))
        if (auto* p = toolkit::part_of<engine::ParticleSystem>(*o, "ParticleSystem", kWho))
            p->play();
}

void stop_effect(std::string_view name) {
    if (GameObject* o = named(name))
        if (auto* p = toolkit::part_of<engine::ParticleSystem>(*o, "ParticleSystem", kWho))
            p->stop();
}

void show_picture(GameObject& obj, engine::Picture picture) {
    if (auto* s = toolkit::part_of<engine::SpriteRenderer>(obj, "SpriteRenderer", kWho))
        s->picture = picture;
}

// Switches the object's frame animation on (playing from its first frame) or off (holding the
// frame shown).
void switch_animator(GameObject& obj, bool on) {
    auto* a = toolkit::part_of<engine::FrameAnimation>(obj, "FrameAnimation", kWho);
    if (!a) return;
    a->set_enabled(on);
    // An animation that is already running is left alone, so switching it on twice does not start
    // it again.
    if (on && !a->is_playing()) a->play();
}

// Scale also serves as visibility in this step: 0 hides an object and 1 shows it. The object stays
// active meanwhile, so a later search by name still finds it.
void set_scale(GameObject& obj, float s) {
    obj.transform().set_local_scale({s, s, s});
}

// Keyed tweens of this step: in-expo, completion by name on the bowl.
struct Anim {
    double time_s;
    double delay_s = 0;
    // Method called on the bowl when the tween ends; it must be spelled as describe() registers
    // it. Empty for a tween that nothing waits for.
    const char* then = "";
};

// The completion goes to the bowl and not to the moving object, because the methods named in
// `then` belong to the bowl's component. The same holds for move and grow.
void tilt(GameObject& obj, float degrees, Anim a, GameObject& bowl) {
    engine::keyed::rotate_to(obj, {.to = {0, 0, degrees},
                                   .time = a.time_s,
                                   .delay = a.delay_s,
                                   .ease = engine::Ease::InExpo,
                                   .on_complete = a.then,
                                   .on_complete_target = Ref<GameObject>(bowl)});
}

void move(GameObject& obj, Vec3 to, Anim a, GameObject& bowl) {
    engine::keyed::move_to(obj, {.to = to,
                                 .time = a.time_s,
                                 .delay = a.delay_s,
                                 .ease = engine::Ease::InExpo,
                                 .on_complete = a.then,
                                 .on_complete_target = Ref<GameObject>(bowl)});
}

void grow(GameObject& obj, float to, Anim a, GameObject& bowl) {
    engine::keyed::scale_to(obj, {.to = {to, to, to},
                                  .time = a.time_s,
                                  .delay = a.delay_s,
                                  .ease = engine::Ease::InExpo,
                                  .on_complete = a.then,
                                  .on_complete_target = Ref<GameObject>(bowl)});
}

}  // namespace

void cakeitemdroping::start() {
    // 1 during the first spoonful, 2 during the second, 3 from then on. stopitemmeterial advances
    // from 3 upwards, so after the flour one pour is enough for an item.
    counterflour = 1;
}

// Looks the item up afresh from the counter, since the stages run in separate callbacks and keep
// no pointer between them. `who` names the calling stage in the log, which gets one line per item
// name.
GameObject* cakeitemdroping::current_item(const char* who) {
    const std::string name = cakemixing::item_name(cakemixing::counter);
    GameObject* item = engine::Engine::current().find(name);
    if (!item)
        toolkit::warn_once("cakeitemdroping:item:" + name, kWho, "::", who,
                           ": the scene has no active object named '", name, "'; skipped");
    return item;
}

// The bowl's gate: off from the contact until the item is done. A stage that ends an item must
// turn it on again, or the next item is not noticed.
void cakeitemdroping::switch_own_collider(bool on) {
    toolkit::switch_collider(game_object(), on, kWho);
}

void cakeitemdroping::on_trigger_enter(engine::Collider& other) {
    const int n = cakemixing::counter;
    GameObject& item = other.game_object();
    // Other colliders may touch the bowl too, such as an item that is still on its way out; the
    // counter decides which one is taken.
    if (item.name() != cakemixing::item_name(n)) return;
    // The scale of spoonlayer tells how full the spoon is. The first spoonful shrinks it to 0, so
    // the spoon is refused until it has been filled again. With no layer set this cannot be told,
    // and the spoon is taken as it is.
    if (n == kFlour) {
        if (!spoonlayer)
            toolkit::warn_once("cakeitemdroping:spoonlayer", kWho,
                               ": 'spoonlayer' is not set; the spoon is taken full or empty");
        else if (spoonlayer->transform().local_scale().x == 0)
            return;  // an empty spoon: scoop flour from the bag first
    }
    GameObject& bowl = game_object();

    // Closed before the item is moved, so that the jump to its place cannot count as a second
    // contact and start the pour twice.
    switch_own_collider(false);
    // Without its drag component the item can no longer be pulled away while the tweens move it.
    // The spoon gets a new one after the first spoonful.
    if (auto* drag = item.get_component<Dragcakemixing>()) item.remove_component(*drag);
    // The place for the general case; water, the machine and baking powder are moved on to their
    // own spots further down.
    item.transform().set_position(n == kButter ? kButterSpot : is_egg(n) ? kEggSpot : kPourSpot);

    float angle = kPourTilt;
    double tilt_s = kTilt_s;
    if (n == kFlour) {
        angle = kSpoonTilt;
    } else if (n == kButter) {
        angle = 0;
    } else if (is_egg(n)) {
        // An egg that stayed a child of the plate would be carried off with it when eggbreak sends
        // the plate out of view. The world position is kept, so the egg does not jump from
        // kEggSpot.
        item.transform().set_parent(nullptr, true);  // off the plate
        angle = 0;
        tilt_s = kEggSettle_s;
    } else if (n == kWater) {
        item.transform().set_position(kJugSpot);
        play_sound("itemrotatesound");
        angle = 0;
    } else if (n == kMachine) {
        item.transform().set_position(kMachineSpot);
        play_sound("itemrotatesound");
        angle = kMachineTilt;
    } else {
        play_sound("itemrotatesound");
        if (n == kBakingPowder) item.transform().set_position(kBakingPowderSpot);
    }
    // The turn is made even when the angle is 0 (butter, eggs, water), because its end is what
    // calls the next stage. For an egg it is also the pause of 1 s before it cracks.
    tilt(item, angle, {.time_s = tilt_s, .then = "dropitemmatrerial"}, bowl);
}

// Second stage, called by name when the item has finished turning. Each branch must lead to
// stopitemmeterial or start eggbreak, since nothing else moves the counter on.
void cakeitemdroping::dropitemmatrerial() {
    const int n = cakemixing::counter;
    GameObject* item = current_item("dropitemmatrerial");
    if (!item) return;
    GameObject& bowl = game_object();
    // A layer that grows and then ends the pour; without the layer the pour still ends.
    auto grow_layer = [&](const Ref<GameObject>& layer, const char* field, float to, Anim a) {
        if (layer) {
            grow(*layer, to, a, bowl);
            return;
        }
        toolkit::warn_once(std::string("cakeitemdroping:") + field, kWho, ": '", field,
                           "' is not set; the pour ends without a layer");
        // Stands in for the missing tween with a timer of the same length: salt without its layer
        // still ends after 0.6 + 3 = 3.6 s. An empty name means that nobody waits, so nothing is
        // scheduled.
        if (*a.then) invoke(a.then, a.delay_s + a.time_s);
    };

    if (n == kFlour) {
        play_effect("flourp");
        play_sound("flourdroping");
        // The spoon empties in the same 2 s in which the bowl fills. It names no follow-up because
        // the bowl's layer already calls stopitemmeterial; a second call would count one spoonful
        // twice.
        if (spoonlayer) grow(*spoonlayer, 0, {.time_s = kSpoonful_s}, bowl);
        // The layer grows to 0.6 with the first spoonful and from there to full size with the
        // second.
        grow_layer(bowlflourlayer, "bowlflourlayer", counterflour == 1 ? kFirstSpoonful : 1,
                   {.time_s = kSpoonful_s, .then = "stopitemmeterial"});
    } else if (const Pour* p = pour_of(n)) {
        // The milk is the one item of the table that changes its picture to pour, so it is handled
        // here and not by a column.
        if (n == kMilk) show_picture(*item, milkdrop);
        play_effect(p->particles);
        play_sound(p->sound);
        grow_layer(this->*(p->layer), p->layer_field, 1,
                   {.time_s = p->grow_s, .delay_s = p->grow_delay_s, .then = "stopitemmeterial"});
    } else if (n == kButter) {
        // Butter has no layer to grow. Its slide of 0.5 s into the bowl takes the place of the
        // pour, and stopitemmeterial then swaps the pieces.
        move(*item, kButterDown, {.time_s = kClear_s, .then = "stopitemmeterial"}, bowl);
    } else if (is_egg(n)) {
        switch_animator(*item, true);  // it cracks
        item->transform().set_parent(nullptr, true);
        // A routine, because the egg goes through several pictures at set times, which a single
        // completion call cannot express.
        start_routine(eggbreak());
    } else if (n == kWater) {
        play_sound("Liquiddroping");
        show_picture(*item, waterfalling);
        grow_layer(waterlayer, "waterlayer", 1,
                   {.time_s = kWaterGrow_s, .delay_s = kWaterDelay_s, .then = "stopitemmeterial"});
    } else if (n == kMachine) {
        switch_animator(*item, true);
        play_sound("machinesound");
        if (GameObject* batter = named("finalmixture")) {
            // The batter is in the scene from before at another scale; full size makes it visible
            // as its animation starts.
            set_scale(*batter, 1);
            switch_animator(*batter, true);
        }
        start_routine(eggbreak());
        for (int hidden : {8, 9, 10})
            if (GameObject* o = engine::Engine::current().find(cakemixing::item_name(hidden)))
                set_scale(*o, 0);
    }
}

// Third stage, at the end of a pour, and so twice for the flour. The item may be gone by now: the
// bowl is still opened and the counter still moves, and just the item's own way out is skipped.
void cakeitemdroping::stopitemmeterial() {
    toravel_namespace::toravel::hit(game_object());
    play_sound("subtask");
    const int n = cakemixing::counter;
    GameObject& bowl = game_object();
    GameObject* item = engine::Engine::current().find(cakemixing::item_name(n));

    if (n == kFlour) {
        after_flour_spoonful();
    } else if (const Pour* p = pour_of(n)) {
        stop_effect(p->particles);
        stop_sound(p->sound);
        // Opening the bowl with the used item still above it is harmless to the order, as
        // advance() moves the counter at the end of this same call and the item's name no longer
        // matches.
        switch_own_collider(true);
        if (item) {
            tilt(*item, 0, {.time_s = kClear_s, .delay_s = p->back_delay_s}, bowl);
            move(*item, toolkit::away_point(*item, kAway),
                 {.time_s = kClear_s, .delay_s = p->away_delay_s}, bowl);
        }
    } else if (n == kButter) {
        switch_own_collider(true);
        // The four pieces of the block are hidden and their four counterparts in the bowl shown in
        // the same step, so the butter seems to have dropped in.
        for (int i = 1; i <= 4; ++i) {
            if (GameObject* piece = named("but" + std::to_string(i))) set_scale(*piece, 0);
            if (GameObject* in_bowl = named("PanButterPanle_" + std::to_string(i)))
                set_scale(*in_bowl, 1);
        }
        play_sound("Eggdrop");
        if (GameObject* tray = named("tray"))
            move(*tray, toolkit::away_point(*tray, kAway), {.time_s = kClear_s}, bowl);
    } else if (n == kWater) {
        stop_sound("Liquiddroping");
        if (item) show_picture(*item, waterone);
        switch_own_collider(true);
        if (item) {
            // Unlike the poured items the jug does not turn back to upright; it tips to 99 degrees
            // while it leaves, both within 0.5 s.
            tilt(*item, kJugAwayTilt, {.time_s = kClear_s}, bowl);
            move(*item, toolkit::away_point(*item, kAway), {.time_s = kClear_s}, bowl);
        }
    }
    // Eggs and the machine are finished by eggbreak, not here.

    if (counterflour >= 3) advance();
}

// Ends one spoonful: the first sends the spoon back for more, the second clears spoon and bag
// away. The spoon and the bag are tested separately, so the count goes on without them.
void cakeitemdroping::after_flour_spoonful() {
    stop_effect("flourp");
    stop_sound("flourdroping");
    GameObject& bowl = game_object();
    GameObject* spoon = engine::Engine::current().find(cakemixing::item_name(kFlour));
    GameObject* bag = named("flourbag");
    if (counterflour == 1) {
        // Back to the bag for the second scoop.
        if (spoon) {
            // The contact with the bowl took the drag component off; the spoon needs one again to
            // be carried to the bag. The test avoids adding a second.
            if (!spoon->get_component<Dragcakemixing>()) spoon->add_component<Dragcakemixing>();
        }
        if (bag) toolkit::switch_collider(*bag, true, kWho);
        if (spoon) switch_animator(*spoon, true);
        // The bowl stays closed after the first spoonful, whereas the second opens it for the
        // sugar.
        switch_own_collider(false);
        if (spoon) {
            move(*spoon, kSpoonWaits, {.time_s = kClear_s}, bowl);
            tilt(*spoon, 0, {.time_s = kClear_s}, bowl);
        }
    } else if (counterflour == 2) {
        if (bag) move(*bag, toolkit::away_point(*bag, kAway), {.time_s = kClear_s}, bowl);
        if (spoon) move(*spoon, toolkit::away_point(*spoon, kAway), {.time_s = kClear_s}, bowl);
        switch_own_collider(true);
    }
    // Raised before stopitemmeterial tests it: after the first spoonful it is 2 and the flour
    // stays the current item, after the second it is 3 and the same call advances.
    counterflour += 1;
}

void cakeitemdroping::advance() {
    // Moved before itemin() is called, so the bowl already expects the new item's name when the
    // controller acts. It moves even if no controller is found.
    cakemixing::counter += 1;
    cakemixing* controller =
        gotocakemixingmain ? gotocakemixingmain->get_component<cakemixing>() : nullptr;
    if (!controller) {
        toolkit::warn_once("cakeitemdroping:controller", kWho,
                           ": 'gotocakemixingmain' carries no cakemixing; no next item comes");
        return;
    }
    controller->itemin();
}

// Finishes the eggs and the machine in place of stopitemmeterial. It must reach advance() once per
// item, at the very end, because the current item's number is in use until then.
engine::Routine cakeitemdroping::eggbreak() {
    // Gives the animation that dropitemmatrerial has just switched on half a second to be seen.
    co_await engine::wait(0.5);
    const int n = cakemixing::counter;
    if (!is_egg(n) && n != kMachine) {
        // Only the eggs and the machine end this way; anything else would skip an item.
        engine::log::warn(kWho, "::eggbreak: item ", n, " is neither an egg nor the machine; ",
                          "nothing is done");
        co_return;
    }
    // Held as a Ref and tested after the waits, since the object may go away while the routine
    // sleeps.
    Ref<GameObject> item(current_item("eggbreak"));
    GameObject& bowl = game_object();

    if (is_egg(n)) {
        if (item) {
            // Switched off before the picture is set, so that the frame animation does not compete
            // with it.
            switch_animator(*item, false);
            show_picture(*item, breakedegg);
            move(*item, kAboveBowl, {.time_s = kClear_s, .delay_s = 0.2}, bowl);
        }
        // The move above takes 0.2 + 0.5 = 0.7 s, so the open egg hangs over the bowl for another
        // 0.4 s before it falls.
        co_await engine::wait(1.1);
        if (item) show_picture(*item, eggfaling);
        co_await engine::wait(0.1);
        if (item) show_picture(*item, eggfaling2);
        co_await engine::wait(0.05);
        play_sound("Eggdrop");
        play_sound("subtask");
        if (item) {
            show_picture(*item, bowlegg);
            // Egg 7 takes the first landing point, 8 the second and 9 the third. The jump comes
            // together with the picture of the egg in the bowl, so no flight between the two
            // places is drawn.
            item->transform().set_position(kEggLanding[n - 7]);
            toolkit::set_order(*item, kLandedEggOrder, kWho);
        }
    } else {
        co_await engine::wait(kMachineRuns_s);
        if (item) switch_animator(*item, false);
        stop_sound("machinesound");
        if (item) move(*item, kAboveBowl, {.time_s = kClear_s, .delay_s = 0.2}, bowl);
        // The machine has been above the bowl for 0.4 s when the batter stops moving.
        co_await engine::wait(1.1);
        if (GameObject* batter = named("finalmixture")) switch_animator(*batter, false);
        co_await engine::wait(0.1);
        // The water and the milk have gone into the batter.
        if (waterlayer)
            if (auto* s = waterlayer->get_component<engine::SpriteRenderer>())
                s->color = engine::Color::clear();
        if (GameObject* milk = named("bowl_milk"))
            if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*milk, "SpriteRenderer", kWho))
                s->color = engine::Color::clear();
        if (item)
            move(*item, toolkit::away_point(*item, kMachineAway),
                 {.time_s = kClear_s, .delay_s = 0.2}, bowl);
    }

    if (GameObject* plate = named("plate"))
        move(*plate, toolkit::away_point(*plate, kAway), {.time_s = kClear_s}, bowl);
    // Opened before advance(), so that the bowl can already notice the next item when the
    // controller brings it.
    switch_own_collider(true);
    advance();
}

void cakeitemdroping::describe(engine::Schema<cakeitemdroping>& s) {
    s.field("bowlflourlayer", &cakeitemdroping::bowlflourlayer)
        .field("sugarlayer", &cakeitemdroping::sugarlayer)
        .field("careemlayer", &cakeitemdroping::careemlayer)
        .field("bakingpowderlayer", &cakeitemdroping::bakingpowderlayer)
        .field("bowlsaltlayer", &cakeitemdroping::bowlsaltlayer)
        .field("waterlayer", &cakeitemdroping::waterlayer)
        .field("bowlmilklayer", &cakeitemdroping::bowlmilklayer)
        .field("spoonlayer", &cakeitemdroping::spoonlayer)
        .field("breakedegg", &cakeitemdroping::breakedegg)
        .field("eggfaling", &cakeitemdroping::eggfaling)
        .field("eggfaling2", &cakeitemdroping::eggfaling2)
        .field("bowlegg", &cakeitemdroping::bowlegg)
        .field("waterfalling", &cakeitemdroping::waterfalling)
        .field("waterone", &cakeitemdroping::waterone)
        .field("milkdrop", &cakeitemdroping::milkdrop)
        .field("gotocakemixingmain", &cakeitemdroping::gotocakemixingmain)
        .field("counterflour", &cakeitemdroping::counterflour);
    // The tweens and invoke() find these methods by their text, so a name changed here must be
    // changed in each `then` as well, odd spelling included.
    s.method("dropitemmatrerial", &cakeitemdroping::dropitemmatrerial)
        .method("stopitemmeterial", &cakeitemdroping::stopitemmeterial)
        .method("eggbreak", &cakeitemdroping::eggbreak);
}

ENGINE_REGISTER(cakeitemdroping);
