#pragma once
// The mixing bowl ("bowl0"): takes the current item when it is dropped in, tilts it to pour,
// grows the matching layer inside with particles and a sound, clears the item away and asks the
// scene controller (cakemixing) for the next one. Flour takes two spoonfuls; the eggs and the
// mixing machine are finished by the routine eggbreak.
//
//   accepted → tilt (in-expo) → dropitemmatrerial → layer grows → stopitemmeterial → next item
//
// The bowl's collider is its trigger area; it is off while the bowl is busy.
#include "platform/core/asset_ref.hpp"
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/routine.hpp"

namespace engine {
class GameObject;
class Collider;
}  // namespace engine

class cakeitemdroping : public engine::Component {
public:
    // The layers inside the bowl that grow from scale 0 as flour, sugar, cream, baking powder,
    // salt, water and milk are poured.
    engine::Ref<engine::GameObject> bowlflourlayer, sugarlayer, careemlayer, bakingpowderlayer,
        bowlsaltlayer, waterlayer, bowlmilklayer;
    // The flour heap on the spoon; its x scale says whether the spoon carries flour.
    engine::Ref<engine::GameObject> spoonlayer;
    // An egg cracked open, the two frames of its content falling, the content in the bowl.
    engine::Picture breakedegg, eggfaling, eggfaling2, bowlegg;
    // The water jug pouring, and at rest.
    engine::Picture waterfalling, waterone;
    // The milk carton pouring.
    engine::Picture milkdrop;
    // The object that carries the scene controller cakemixing.
    engine::Ref<engine::GameObject> gotocakemixingmain;
    // The flour spoonful expected now: 1, then 2; 3 once the flour is in.
    int counterflour = 1;

    void start() override;
    // Accepts the current item ("item" + cakemixing.counter) and starts its pour.
    void on_trigger_enter(engine::Collider& other) override;
    // The pour itself; called by name when the pouring tilt ends.
    void dropitemmatrerial();
    // After a pour: the hit burst, the clearing away, and the next item; called by name when a
    // layer has grown (for the butter, when its move ends).
    void stopitemmeterial();
    // The eggs (items 7 to 9) and the mixing machine (item 12): cracking and dropping an egg, or
    // running the machine for nine seconds; then the next item.
    engine::Routine eggbreak();

    static void describe(engine::Schema<cakeitemdroping>& s);

private:
    void after_flour_spoonful();
    void advance();
    void switch_own_collider(bool on);
    // The item now expected, or nullptr (logged once) when the scene has none.
    engine::GameObject* current_item(const char* who);
};
