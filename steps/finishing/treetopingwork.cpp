/*
 * Handles the shape choice of the tree cake and passes sprinkles and eating on to the shared
 * steps. A press stores the number in topint and raises top1; own_choices turns that pending
 * choice into a flying copy, and the copy's landing calls Delbottom, which dresses the tree.
 * sprinkleson then swaps the shape group for the sprinkle group. topint stays shared across the
 * flight, while top1 only marks a choice not yet taken up.
 */
#include "steps/finishing/treetopingwork.hpp"

#include "platform/core/engine.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/chain.hpp"
#include "platform/ui/button.hpp"
#include "steps/finishing/eating_step.hpp"
#include "toolkit/flying_copy.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

using engine::GameObject;
using engine::Ref;

ENGINE_REGISTER(treetopingwork);

namespace {
constexpr const char* kWho = "treetopingwork";
}

void treetopingwork::cakeshapemethod(int select) {
    // The number is stored before the flag and the touch step, because own_choices reads topint as
    // soon as it finds top1 raised.
    topint = select;
    top1 = true;
    if (GameObject* n = nextbutton.get())
        n->set_active(true);
    else
        toolkit::warn_once("treetopingwork:nextbutton", kWho, ": 'nextbutton' is not set");
    touch_step();
}

void treetopingwork::own_choices(bool inside_square) {
    // A choice made while the touch lies outside the square is not lost: top1 stays up and a later
    // call can take it.
    if (!top1 || !inside_square) return;
    GameObject* original = cakeshapeprefeb.get();
    if (!original) {
        toolkit::warn_once("treetopingwork:cakeshapeprefeb", kWho,
                           ": 'cakeshapeprefeb' is not set; the shape choice waits");
        return;
    }
    // Lowered before the range check, so a bad number is dropped after one try, whereas a missing
    // template above leaves the choice pending.
    top1 = false;
    // The negative test comes first because the cast would turn -1 into a huge index. With 3
    // pictures, 0 to 2 pass and 3 is refused.
    if (topint < 0 || std::size_t(topint) >= shapesp.size()) {
        toolkit::warn_once("treetopingwork:shapesp:" + std::to_string(topint), kWho, ": shapesp[",
                           topint, "] is outside its ", shapesp.size(), " pictures; no shape");
        return;
    }
    GameObject& copy = toolkit::make_flying_copy(*original, offset, shapesp[std::size_t(topint)],
                                                 kShapeCopyOrder, kWho);
    GameObject* tree = toolkit::find_named("shapetree", kWho);
    // Without a tree the copy flies to where it already is, and Delbottom then finds no tree and
    // returns.
    const engine::Vec3 to = tree ? tree->transform().position() : copy.transform().position();
    // The callback holds a Ref instead of a bare this, so a landing after the controller is gone
    // does nothing.
    toolkit::fly_copy(copy, to, /*grows=*/true, [self = Ref<treetopingwork>(this)] {
        if (treetopingwork* me = self.get()) me->Delbottom();
    });
}

void treetopingwork::Delbottom() {
    GameObject* tree = toolkit::find_named("shapetree", kWho);
    if (!tree) return;
    if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*tree, "SpriteRenderer", kWho)) {
        // The range is tested again because Delbottom is also registered by name and can run
        // without own_choices. topint is read at landing, so it is the latest choice that shows.
        if (topint >= 0 && std::size_t(topint) < shapesp.size())
            s->picture = shapesp[std::size_t(topint)];
        // Full white at full alpha draws the picture in its own colours, whatever tint or
        // transparency the tree had before.
        s->color = {1, 1, 1, 1};
        s->order = kShapeOrder;
    }
    tree->transform().set_local_scale({1, 1, 1});
    if (GameObject* cake = toolkit::find_named("dummycalke", kWho))
        tree->transform().set_parent(&cake->transform(), true);
    toolkit::play_sound("subtask", kWho);
    toravel_namespace::toravel::hit(game_object());
}

void treetopingwork::sprinkleson() {
    // The loop goes over pointers to the handles, which avoids copying them; an unset handle is
    // skipped without a warning.
    for (const Ref<GameObject>* off : {&treework, &lastselection, &next2button})
        if (GameObject* o = off->get()) o->set_active(false);
    if (GameObject* on = sprinklesworkstart.get())
        on->set_active(true);
    else
        toolkit::warn_once("treetopingwork:sprinklesworkstart", kWho,
                           ": 'sprinklesworkstart' is not set; the sprinkles cannot start");
}

// ---- eating ----

void treetopingwork::nextscene() {
    finishing::EatingStep::nextscene(*this, finishing::treetopingwork_eating);
}
void treetopingwork::eatagain() {
    finishing::EatingStep::eatagain(finishing::treetopingwork_eating);
}
void treetopingwork::replay() {
    finishing::EatingStep::replay();
}
void treetopingwork::home() {
    finishing::EatingStep::home();
}
void treetopingwork::nextlevele() {
    finishing::EatingStep::nextlevele();
}

void treetopingwork::describe(engine::Schema<treetopingwork>& s) {
    describe_sprinkles(s, finishing::treetopingwork_sprinkles);
    s.field("cakeshapeprefeb", &treetopingwork::cakeshapeprefeb)
        .field("shapesp", &treetopingwork::shapesp)
        .field("topint", &treetopingwork::topint)
        .field("top1", &treetopingwork::top1)
        .field("nextbutton", &treetopingwork::nextbutton)
        .field("next2button", &treetopingwork::next2button)
        .field("treework", &treetopingwork::treework)
        .field("lasteselection2", &treetopingwork::lasteselection2)
        .field("sprinklesworkstart", &treetopingwork::sprinklesworkstart);
    s.method("cakeshapemethod", &treetopingwork::cakeshapemethod)
        .method("Delbottom", &treetopingwork::Delbottom)
        .method("sprinkleson", &treetopingwork::sprinkleson)
        .method("nextscene", &treetopingwork::nextscene)
        .method("eatagain", &treetopingwork::eatagain)
        .method("replay", &treetopingwork::replay)
        .method("home", &treetopingwork::home)
        .method("nextlevele", &treetopingwork::nextlevele);
}
