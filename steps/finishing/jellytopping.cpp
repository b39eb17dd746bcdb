/*
 * Dresses the jelly cake with pictures chosen by the mould and flavour held in GameManager. On
 * awake it fills the shape and cream panels and the plain jelly. A press on a choice only stores
 * its number and raises a flag; own_choices, told that the touch is inside the square, uses the
 * flag up and sends a flying copy, and the copy's landing handler puts the same choice on the cake
 * in the scene. The eating handlers pass on to the shared eating step with this controller's row.
 */
#include "steps/finishing/jellytopping.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/chain.hpp"
#include "platform/ui/button.hpp"
#include "shell/GameManager.hpp"
#include "toolkit/flying_copy.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

using engine::GameObject;
using engine::Picture;
using engine::Ref;

ENGINE_REGISTER(jellytopping);

namespace {

constexpr const char* kWho = "jellytopping";

// Asked for afresh at each call, so no copy of the mould is kept here that could go stale.
int mould() {
    return GameManager::Instance().selectedBowelmould;
}

// The field name serves only the log and its once-only key; a missing object is reported and the
// other panels still switch.
void show(const Ref<GameObject>& o, bool on, const char* field) {
    if (GameObject* obj = o.get())
        obj->set_active(on);
    else
        toolkit::warn_once(std::string("jellytopping:") + field, kWho, ": '", field,
                           "' is not set");
}

// Only ever turns the button on; nothing here locks it again.
void make_pressable(const Ref<GameObject>& o, const char* field) {
    GameObject* obj = o.get();
    if (!obj) {
        toolkit::warn_once(std::string("jellytopping:") + field, kWho, ": '", field,
                           "' is not set");
        return;
    }
    if (auto* b = toolkit::part_of<engine::Button>(*obj, "Button", kWho)) b->set_interactable(true);
}

// A missing image is passed over without a log line, unlike the objects above.
void set_image(const Ref<engine::Image>& image, Picture picture) {
    if (engine::Image* i = image.get()) i->picture = picture;
}

}  // namespace

// Only the first entry of details is used, and its btnSprites are indexed by mould: with three
// moulds, mould 2 gives btnSprites[2].mainSprites and mould 3 gives null. The result points into
// details, so it holds only while that list is unchanged.
template <class Details>
const std::vector<Picture>* jellytopping::panel_pictures(const std::vector<Details>& details,
                                                         const char* field) {
    const int m = mould();
    if (details.empty()) {
        toolkit::warn_once(std::string("jellytopping:empty:") + field, kWho, ": '", field,
                           "' has no entry; its panel keeps the scene's pictures");
        return nullptr;
    }
    if (m < 0 || std::size_t(m) >= details[0].btnSprites.size()) {
        toolkit::warn_once(std::string("jellytopping:mould:") + field, kWho, ": mould ", m,
                           " is outside the ", details[0].btnSprites.size(), " moulds of '", field,
                           "'; its panel keeps the scene's pictures");
        return nullptr;
    }
    return &details[0].btnSprites[std::size_t(m)].mainSprites;
}

// An empty picture stands for "none"; callers that test for it leave the picture already shown in
// place.
template <class Details>
Picture jellytopping::picture_at(const std::vector<Details>& details, const char* field, int i) {
    const std::vector<Picture>* pictures = panel_pictures(details, field);
    if (!pictures) return {};
    if (i < 0 || std::size_t(i) >= pictures->size()) {
        // The index is part of the key, so each wrong number is reported once for itself.
        toolkit::warn_once(std::string("jellytopping:index:") + field + std::to_string(i), kWho,
                           ": picture ", i, " is outside the ", pictures->size(), " of mould ",
                           mould(), " in '", field, "'");
        return {};
    }
    return (*pictures)[std::size_t(i)];
}

// NOTE: not in start: the frame that loads the scene is drawn before any start runs, and would
// show the scene's own pictures (another mould's jelly) for that frame.
void jellytopping::awake() {
    const int m = mould();
    // The shape panel, and the jelly as it came out of the freezer.
    if (const std::vector<Picture>* shapes =
            panel_pictures(custumShapeDetails, "custumShapeDetails")) {
        // A non-null result has already shown that there is a first entry and that m is not
        // negative, so only the length of mainSprites is left to check.
        const std::vector<Picture>& mains = custumShapeDetails[0].mainSprites;
        if (std::size_t(m) < mains.size()) set_image(mainrender, mains[std::size_t(m)]);
        // The shorter list sets the end: with five buttons and three pictures, buttons 0 to 2 are
        // filled and the others keep the scene's pictures.
        for (std::size_t k = 0; k < btns.size() && k < shapes->size(); ++k)
            set_image(btns[k], (*shapes)[k]);
        // The flavour indexes the same list as the shape buttons, so flavour 1 shows the picture
        // of button 1; the two orders must agree.
        const Picture jelly = picture_at(custumShapeDetails, "custumShapeDetails",
                                         GameManager::Instance().selectedBowelFlavour);
        if (GameObject* cake = dummycake.get(); cake && jelly)
            if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*cake, "SpriteRenderer", kWho))
                s->picture = jelly;
    }
    // Stands apart from the shapes, so missing shape data does not keep the creams from being
    // filled in.
    if (const std::vector<Picture>* creams =
            panel_pictures(custumcareemShapeDetails, "custumcareemShapeDetails")) {
        const std::vector<Picture>& mains = custumcareemShapeDetails[0].mainSprites;
        if (std::size_t(m) < mains.size()) set_image(careemmainrender, mains[std::size_t(m)]);
        for (std::size_t k = 0; k < careembtns.size() && k < creams->size(); ++k)
            set_image(careembtns[k], (*creams)[k]);
    }
}

// ---- the panels ----

void jellytopping::firstselection() {
    // The three panels take turns: each handler opens its own and closes the other two.
    show(selection1, true, "selection1");
    show(selection2, false, "selection2");
    show(selection3, false, "selection3");
}

void jellytopping::secondselection() {
    show(selection2, true, "selection2");
    show(selection1, false, "selection1");
    show(selection3, false, "selection3");
}

void jellytopping::thirdselection() {
    show(selection3, true, "selection3");
    show(selection1, false, "selection1");
    show(selection2, false, "selection2");
    // The third choice also puts away selectionpannel, which own_pour_end brings back when the
    // pour is over.
    show(selectionpannel, false, "selectionpannel");
}

// ---- the shapes and the creams ----

void jellytopping::cakeshapemethod(int select) {
    // The number is kept, not just used once: own_choices takes the copy's picture from it and
    // Delbottom the picture that stays on the cake.
    topint = select;
    top1 = true;
    touch_step();
}

// The same for the creams, with a number and flag of their own, so a cream choice does not disturb
// the shape's.
void jellytopping::jellycreamingmethod(int select) {
    topint1 = select;
    top2 = true;
    touch_step();
}

// Outside the square nothing is used up, so a waiting choice stays for a later call. The two flags
// are tested separately, and one call can serve both.
void jellytopping::own_choices(bool inside_square) {
    if (!inside_square) return;
    if (top1) {
        make_pressable(selection2button, "selection2button");
        // Cleared before the copy is made, so one press sends at most one copy, however often this
        // is called, and a missing original is not tried again.
        top1 = false;
        if (GameObject* original = cakeshapeprefeb.get())
            send_copy(*original, picture_at(custumShapeDetails, "custumShapeDetails", topint),
                      "shape1origin", &jellytopping::Delbottom);
        else
            toolkit::warn_once("jellytopping:cakeshapeprefeb", kWho,
                               ": 'cakeshapeprefeb' is not set; no shape flies");
    }
    if (top2) {
        // The button to the next step opens as the cream sets off, without waiting for it to land.
        make_pressable(selection3button, "selection3button");
        top2 = false;
        if (GameObject* original = cakecreamprefeb.get())
            send_copy(*original,
                      picture_at(custumcareemShapeDetails, "custumcareemShapeDetails", topint1),
                      "shape1originup", &jellytopping::Deldress);
        else
            toolkit::warn_once("jellytopping:cakecreamprefeb", kWho,
                               ": 'cakecreamprefeb' is not set; no cream flies");
    }
}

// Shared by shape and cream: the caller gives the name of the object to land on and the member
// function to run at the landing.
void jellytopping::send_copy(GameObject& original, Picture picture, const char* lands_on,
                             void (jellytopping::*landed)()) {
    GameObject& copy = toolkit::make_flying_copy(original, offset, picture, kCopyOrder, kWho);
    GameObject* target = toolkit::find_named(lands_on, kWho);
    // With no target the copy's goal is its own place, so the flight is still started and carries
    // its landing handler.
    const engine::Vec3 to = target ? target->transform().position() : copy.transform().position();
    // The handler holds a Ref and not a bare pointer, since the component may be gone before the
    // copy lands.
    toolkit::fly_copy(copy, to, /*grows=*/true, [self = Ref<jellytopping>(this), landed] {
        if (jellytopping* me = self.get()) (me->*landed)();
    });
}

void jellytopping::Delbottom() {
    if (GameObject* shape = toolkit::find_named("shape1origin", kWho)) {
        if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*shape, "SpriteRenderer", kWho)) {
            // An empty result leaves the old picture, while the colour, order and scale below are
            // set all the same.
            if (Picture p = picture_at(custumShapeDetails, "custumShapeDetails", topint))
                s->picture = p;
            // Opaque white shows the picture in its own colours, whatever tint or transparency the
            // sprite had.
            s->color = {1, 1, 1, 1};
            s->order = kShapeOrder;
        }
        shape->transform().set_local_scale({1, 1, 1});
    }
    if (GameObject* jelly = toolkit::find_named("jellycake", kWho))
        if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*jelly, "SpriteRenderer", kWho))
            s->color = {0, 0, 0, 0};
    toravel_namespace::toravel::hit(game_object());
    toolkit::play_sound("subtask", kWho);
}

void jellytopping::Deldress() {
    // The burst and the sound come before the search, so they play even when the cream object is
    // missing.
    toravel_namespace::toravel::hit(game_object());
    toolkit::play_sound("subtask", kWho);
    GameObject* cream = toolkit::find_named("shape1originup", kWho);
    if (!cream) return;
    if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*cream, "SpriteRenderer", kWho)) {
        if (Picture p = picture_at(custumcareemShapeDetails, "custumcareemShapeDetails", topint1))
            s->picture = p;
        s->order = kCreamOrder;
    }
    cream->transform().set_local_scale({1, 1, 1});
}

// ---- the end of a sprinkle pour ----

void jellytopping::own_pour_end() {
    // Back to the choice of steps with the three step panels closed, so the next one is opened by
    // a fresh press.
    show(selectionpannel, true, "selectionpannel");
    show(selection1, false, "selection1");
    show(selection2, false, "selection2");
    show(selection3, false, "selection3");
}

// ---- eating ----

void jellytopping::nextscene() {
    // Passes itself along because the row names its objects by field, and these are looked up on
    // the controller.
    finishing::EatingStep::nextscene(*this, finishing::jellytopping_eating);
}
// Needs no controller: the bites, the cake and the end buttons are found by their names in the
// scene.
void jellytopping::eatagain() {
    finishing::EatingStep::eatagain(finishing::jellytopping_eating);
}
void jellytopping::replay() {
    finishing::EatingStep::replay();
}
void jellytopping::home() {
    finishing::EatingStep::home();
}

// Makes the members reachable by name. The strings are what scene data and lookups by field name
// match, so their spelling has to stay even if a member is renamed.
void jellytopping::describe(engine::Schema<jellytopping>& s) {
    describe_sprinkles(s, finishing::jellytopping_sprinkles);
    s.field("selection1", &jellytopping::selection1)
        .field("selection2", &jellytopping::selection2)
        .field("selection3", &jellytopping::selection3)
        .field("selection2button", &jellytopping::selection2button)
        .field("selection3button", &jellytopping::selection3button)
        .field("selectionpannel", &jellytopping::selectionpannel)
        .field("cakeshapeprefeb", &jellytopping::cakeshapeprefeb)
        .field("cakecreamprefeb", &jellytopping::cakecreamprefeb)
        .field("dummycake", &jellytopping::dummycake)
        .field("custumShapeDetails", &jellytopping::custumShapeDetails)
        .field("btns", &jellytopping::btns)
        .field("mainrender", &jellytopping::mainrender)
        .field("custumcareemShapeDetails", &jellytopping::custumcareemShapeDetails)
        .field("careembtns", &jellytopping::careembtns)
        .field("careemmainrender", &jellytopping::careemmainrender)
        .field("top1", &jellytopping::top1)
        .field("top2", &jellytopping::top2)
        .field("topint", &jellytopping::topint)
        .field("topint1", &jellytopping::topint1);
    // The landing handlers are listed too, although send_copy reaches them by member pointer and
    // not by these names.
    s.method("firstselection", &jellytopping::firstselection)
        .method("secondselection", &jellytopping::secondselection)
        .method("thirdselection", &jellytopping::thirdselection)
        .method("cakeshapemethod", &jellytopping::cakeshapemethod)
        .method("jellycreamingmethod", &jellytopping::jellycreamingmethod)
        .method("Delbottom", &jellytopping::Delbottom)
        .method("Deldress", &jellytopping::Deldress)
        .method("nextscene", &jellytopping::nextscene)
        .method("eatagain", &jellytopping::eatagain)
        .method("replay", &jellytopping::replay)
        .method("home", &jellytopping::home);
}
