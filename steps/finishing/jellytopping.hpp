#pragma once
// The controller of the jelly-cake decoration "jellycaketopping". The jelly that came out of the
// freezer stands on a plate; three panels offer, in order, a jelly shape, a cream to lay on top
// and sprinkles. What the shape and cream panels show depends on the mould and the flavour
// chosen earlier (GameManager): each mould has its own set of shape pictures and of cream
// pictures (jelly_shape_details.hpp). A chosen picture flies from the finger onto the jelly and
// replaces the jelly's or the cream's picture; the sprinkles are the shared sprinkle step
// (sprinkle_step.hpp); the next button starts the eating (eating_step.hpp).
//
//   shapes (any number; the first unlocks the cream panel's button) → creams (any number; the
//   first unlocks the sprinkle panel's button) → thirdselection → sprinkles (each pour ends with
//   the panel row and the next button shown) → nextscene: eating → home / replay / eatagain
#include <vector>

#include "platform/core/handle.hpp"
#include "platform/ui/image.hpp"
#include "steps/finishing/eating_step.hpp"
#include "steps/finishing/jelly_shape_details.hpp"
#include "steps/finishing/sprinkle_step.hpp"

namespace finishing {

// The controller's fields whose objects go when eating starts.
inline constexpr const char* kJellyToppingHidden[] = {"nextbutton", "selectionpannel", "selection1",
                                                      "selection2", "selection3"};

// The jelly hops on its plate; the pouring bottle goes when eating starts.
inline constexpr EatingRules jellytopping_eating{
    .eating_layer = "eatworkon",
    .hidden = kJellyToppingHidden,
    .hop_object = "jellycake",
    .hop_place = {0.09f, -1.05f, 0},
    .eat_it_y = -3.19f,
    .further = {.kind = FurtherStep::Kind::HideByScale, .name = "splashbottle8"},
};

}  // namespace finishing

class jellytopping : public finishing::SprinkleStep {
public:
    // The shape, cream and sprinkle panels.
    engine::Ref<engine::GameObject> selection1, selection2, selection3;
    // The objects of the buttons that open panels 2 and 3 (pressable after the first shape and
    // the first cream).
    engine::Ref<engine::GameObject> selection2button, selection3button;
    // The row of panel buttons.
    engine::Ref<engine::GameObject> selectionpannel;
    // Templates of the flying shape and cream.
    engine::Ref<engine::GameObject> cakeshapeprefeb, cakecreamprefeb;
    // The jelly shown before any shape is chosen.
    engine::Ref<engine::GameObject> dummycake;
    // The shape pictures (only the first entry is used), the shape panel's button pictures and
    // its main image.
    std::vector<ShapeDetailtop> custumShapeDetails;
    std::vector<engine::Ref<engine::Image>> btns;
    engine::Ref<engine::Image> mainrender;
    // The same for the cream panel.
    std::vector<ShapeDetailtopcareem> custumcareemShapeDetails;
    std::vector<engine::Ref<engine::Image>> careembtns;
    engine::Ref<engine::Image> careemmainrender;
    // A shape / a cream choice waits for the touch step; the chosen shape and cream.
    bool top1 = false, top2 = false;
    int topint = 0, topint1 = 0;

    // The flying shape or cream: drawn on top, grows to (1, 1, 1) with out-back while it hops
    // onto the jelly.
    static constexpr int kCopyOrder = 100;
    // The drawing orders of the chosen shape and of the cream on it.
    static constexpr int kShapeOrder = 8;
    static constexpr int kCreamOrder = 17;

    jellytopping() : SprinkleStep(finishing::jellytopping_sprinkles) {}

    // Fills the panels and the jelly from the mould and the flavour chosen earlier, as the scene
    // is made: the first picture drawn already shows them.
    void awake() override;

    // ---- press handlers of the panel row ----
    // The shape panel (the row's first button).
    void firstselection();
    // The cream panel.
    void secondselection();
    // The sprinkle panel; the row goes until the pour is over.
    void thirdselection();

    // Press handlers of a shape and of a cream button.
    void cakeshapemethod(int select);
    void jellycreamingmethod(int select);
    // The shape / the cream has landed: the jelly takes its picture.
    void Delbottom();
    void Deldress();

    // ---- eating and the end buttons (eating_step.hpp) ----
    void nextscene();
    void eatagain();
    void replay();
    void home();

    static void describe(engine::Schema<jellytopping>& s);

protected:
    void own_choices(bool inside_square) override;
    void own_pour_end() override;

private:
    // Mould M's pictures in a panel's set (nullptr, logged once, when the set has none).
    template <class Details>
    const std::vector<engine::Picture>* panel_pictures(const std::vector<Details>& details,
                                                       const char* field);
    // The picture at index i of mould M's set in a panel, or an empty picture (logged once).
    template <class Details>
    engine::Picture picture_at(const std::vector<Details>& details, const char* field, int i);
    // Sends a copy of the template with the picture from the finger onto the landing object.
    void send_copy(engine::GameObject& original, engine::Picture picture, const char* lands_on,
                   void (jellytopping::*landed)());
};
