#pragma once
// The pot of jelly making: its trigger area takes the water jug, then a flavour bottle, then the
// spoon, and drives those three steps (the stove between them is firestart's).
//
//   water    "water_pouring" enters: the jug tips, its stream runs, the pot's water grows; the
//            jug leaves and the flavour bottles are offered (coloringoncan);
//   flavour  a "…_color" bottle enters: its number is the flavour (GameManager); it tips over
//            the pot and pours, its jelly layer grows, it goes back; then the bottles are put
//            away and the stove switch is offered (coloringoff);
//   stirring "spoon" held in the pot stirs: the layer's stirring animation runs while it is
//            held there; at the layer's picture "3" the fire goes out, the spoon leaves and the
//            scene "jellyselection" follows (taskcompleted).
//
// What the player may do next lies in the scene (which bottles carry an enabled drag, which
// boxes are on, whether the panel shows, whether the spoon still has its drag): the component
// keeps only the flavour number.
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "toolkit/spoon_flags.hpp"

namespace engine {
class GameObject;
class Collider;
class FrameAnimation;
}  // namespace engine

class jellymakingcollision : public engine::Component {
public:
    // The jug's stream (its picture grows at the pour and shrinks after it).
    engine::Ref<engine::GameObject> jugwater;
    // The water in the pot.
    engine::Ref<engine::GameObject> bowlwater;
    // The jug that is tipped back and sent away after the pour.
    engine::Ref<engine::GameObject> jugg;
    // The jelly layer in the pot of each flavour, by flavour number; each stirs with its frame
    // animation, whose picture "3" ends the stirring.
    std::vector<engine::Ref<engine::GameObject>> bowlItemLayers;
    // The spoon's pictures inside and outside the pot.
    engine::Picture spponspritein, spponspriteout;
    // The panel of flavour bottles (hidden until the water is in).
    engine::Ref<engine::GameObject> coloringon;
    // The flavour chosen (set at run time).
    int activeLayer = 0;

    // NOTE: process-wide, shared with the spoon's drag (toolkit/spoon_flags.hpp); set back when
    // the pot starts and when the stirring ends.
    // The spoon has been in the pot.
    static inline bool& isspoonenter = toolkit::SpoonFlags::isspoonenter;
    // The spoon is being held.
    static inline bool& isSpooneDrag = toolkit::SpoonFlags::isSpooneDrag;

    // Both spoon flags false.
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    // The spoon in the pot: stirs while held.
    void on_trigger_stay(engine::Collider& other) override;
    // The spoon out of the pot: the stirring stops.
    void on_trigger_exit(engine::Collider& other) override;
    // The water is in and the jug gone: the bottles can be picked up; called by name.
    void coloringoncan();
    // A bottle is back: the bottles are put away and the stove switch is offered; called by name.
    void coloringoff();
    // The spoon has left: on to "jellyselection"; called by name.
    void taskcompleted();
    // Does nothing (a leftover handler the scene may still name).
    void nextscene() {}

    static void describe(engine::Schema<jellymakingcollision>& s);

private:
    void pour_water(engine::GameObject& jug);
    void pour_flavour(engine::GameObject& bottle);
    void water_poured();
    void spoon_in(engine::GameObject& spoon);
    void stir(engine::GameObject& spoon);
    void stirring_done(engine::GameObject& spoon);
    // The layer of the chosen flavour, or nullptr (logged once).
    engine::GameObject* active_layer() const;
    // Its stirring animation, or nullptr (logged once).
    engine::FrameAnimation* stirring() const;
    // Switches every flavour bottle's drag and box on or off.
    void offer_bottles(bool on);
    std::string who() const;
};
