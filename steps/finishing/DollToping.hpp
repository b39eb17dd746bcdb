#pragma once
// The controller of the doll-cake decoration "dolltoping": seven selection buttons open seven
// panels of picture buttons; a chosen picture sends a copy of itself flying from the finger onto
// its part of the doll, where it lands with a hit burst and becomes that part's picture (the
// bottom cake, the dress, the hair, the cream bottle, a decoration, a doll top). The bottle is
// then dragged onto the doll to pour the dress's colour (dolltopingcollision). The next button
// turns the scene into the eating step (eating_step.hpp).
//
//   press a picture → the choice waits (topN) → touch step: a copy per waiting choice, flying
//   1 s in a jump → the apply step of its kind (Del...) → the next selection button unlocks
//
// The panels unlock in a chain: bottom → button 2, dress → 3, hair → 4, a finished pour → 5,
// a decoration → the next button, a doll top → 6.
#include <vector>

#include "platform/core/asset_ref.hpp"
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"

namespace engine {
class GameObject;
}
namespace dolltoping {
struct Choice;
struct Part;
}  // namespace dolltoping

class DollToping : public engine::Component {
public:
    // Never set (all zero): its z is the depth at which the touch is turned into a world point.
    engine::Vec3 screenPoint{};
    // The world point of the last touch step.
    engine::Vec3 offset{};
    // The selection buttons 2 to 6 (the code only makes their buttons interactable).
    engine::Ref<engine::GameObject> selection2button, selection3button, selection4button,
        selection5button, selection6button;
    // The seven panels of picture buttons.
    engine::Ref<engine::GameObject> selection1, selection2, selection3, selection4, selection5,
        selection6, selection7;
    // Templates of the flying copies.
    engine::Ref<engine::GameObject> bottomprefeb, bottelprefeb, dressprefeb, hairprefeb,
        dolldecoprefeb, dolltopprefeb;
    // The pointing hand that shows where to drag the bottle (the bottle's dollbowldrag takes it).
    engine::Ref<engine::GameObject> hand;
    // The tap hint, hidden when eating starts.
    engine::Ref<engine::GameObject> taptap;
    // Pictures by the chosen picture's index.
    std::vector<engine::Picture> bottomsp, bottelsp, dresssp, hairsp, dolldecodsp, dolltopsp,
        dropingsps, bowlSps;
    // Start colours of the cream particle, by toppart.
    std::vector<engine::Color> particalcolor;
    engine::Ref<engine::GameObject> nextbutton;
    // The eating layer, inactive until eating.
    engine::Ref<engine::GameObject> eatworkon;
    // The row of selection buttons.
    engine::Ref<engine::GameObject> selectionpannel;
    // The pouring area (it carries dolltopingcollision); the pictures of its children 1 and 2
    // show while a bottle waits to be poured.
    engine::Ref<engine::GameObject> dropingdye;
    // The colour that fills the dress: a tiled sprite that grows in height.
    engine::Ref<engine::GameObject> fillingimage;
    // A choice of that kind waits for the touch step: bottom, dress, hair, bottle, decoration,
    // doll top.
    bool top1 = false, top2 = false, top3 = false, top4 = false, top5 = false, top6 = false;
    // The chosen indices: bottom, dress, hair, bottle, decoration, doll top.
    int topint = 0, topint1 = 0, topint2 = 0, topint3 = 0, topint4 = 0, topint5 = 0;
    // The cream particle's colour, the filling picture used when the bottle lands, and the
    // colour-bowl picture.
    int toppart = 0, toppartimage = 0, bowlpartimage = 0;

    // ---- values of the scene ----
    // A touch step does nothing unless the touch lies strictly inside this square (world units).
    static constexpr float kTouchLimit = 12;
    // The filling's width; its height grows from 0 while it fills.
    static constexpr float kFillingWidth = 5.29f;

    void start() override;
    // A touch on the controller's own object is a touch step.
    void on_touch_begin() override;

    // ---- the selection buttons: "onclik", then panel N shows and the other six hide ----
    void firstselection();
    void secondselection();
    void thirdselection();
    // Also brings "dollbowlmidle" to (0, 2) at once.
    void fourthselection();
    void fifthselection();
    void sixselection();
    void sevenselection();

    // ---- the picture buttons: record a choice and run the touch step ----
    void Bottommethod(int select);
    void dressMethod(int select);
    void hairMethod(int select);
    // Also hides the next button and shows the pouring area's hint pictures.
    void bottelMethod(int select);
    void dolldecorationmethod(int select);
    void dolltopingmethod(int select);
    // A bottle choice without the touch step.
    void bottelpattern(int select);
    // The index setters a colour button calls with bottelMethod (each runs the touch step).
    void bottelPattern(int select2);
    void dropimagechenge(int select3);
    void bowlimagechange(int select3);
    // The filling takes the chosen bottle's picture (called by dolltopingcollision).
    void ChangeDressTopping();
    // The pour has ended and the bottle has gone aside (called by dolltopingcollision): a bottle
    // that landed during it is made ready now.
    void pour_finished();

    // ---- the apply steps, when a copy lands ----
    void Delbottom();
    void Deldress();
    void Delhair();
    // A bottle that lands while the last one still pours waits for the end of that pour.
    void Delbottel();
    void Deldeco();
    void Deldolltop();

    // ---- eating and the end buttons (eating_step.hpp) ----
    void nextscene();
    void eatagain();
    void replay();
    void home();

    // Makes a selection button pressable (and takes its padlock, the child "locked", away).
    static void unlock(const engine::Ref<engine::GameObject>& button);

    static void describe(engine::Schema<DollToping>& s);

private:
    // Sends a flying copy for every waiting choice, when the touch lies inside the square.
    void touch_step();
    void send(const dolltoping::Choice& c);
    // A landed copy's picture becomes its part's (the apply steps but the bottle's).
    void apply(const dolltoping::Part& p);
    void bottle_extras();
    // A bottle waits to be poured: chosen (the pouring area shows its hint) and not yet poured,
    // or landed and ready to drag.
    bool bottle_waits();
    // The pouring area over the doll, where the hand shows the bottle the way.
    void dye_over_doll();
    void show_panel(int n);
    // The pouring area's place before anything moved it (its y is where the bottle is poured).
    engine::Vec3 dye_home_{};
    bool dye_home_known_ = false;
    // A bottle landed while the last one poured; it is made ready when that pour ends.
    bool bottle_after_pour_ = false;
};
