#pragma once
// The controller of the scene "mixing": dresses the scene for the chosen cake, brings the twelve
// batter items to the table one after the other, makes each one draggable when it has arrived
// and, once the mixing machine has done its work, offers the next button, which leads through
// the loading scene to the moulding scene of the chosen cake.
//
// What happens when an item reaches the bowl, and when the counter moves on, is the bowl's
// (cakeitemdroping); the two make the scene together.
#include <string>

#include "platform/core/asset_ref.hpp"
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "toolkit/step_counters.hpp"

namespace engine {
class GameObject;
}

class cakemixing : public engine::Component {
public:
    // The number of the item expected now (1 to 12; 13 once all are in), which names the item
    // ("item" + number). Process-wide; set to 1 when the scene starts and advanced only by the
    // bowl. NOTE: it is the very variable the drag member Dragcakemixing reads.
    static inline int& counter = toolkit::StepCounters::mixing_counter;
    // The flour spoon, the mixing machine, and the value that means every item is in.
    static constexpr int kFlourSpoon = 1;
    static constexpr int kButter = 5;
    static constexpr int kMachine = 12;
    static constexpr int kAllIn = 13;

    // Shown when all twelve items are in; hidden as authored.
    engine::Ref<engine::GameObject> nextbutton;
    // The wall behind the table and the table top, dressed for the chosen cake.
    engine::Ref<engine::GameObject> bg, table;
    // Backgrounds of the doll, strawberry and tree cakes.
    engine::Picture dollbgsp, strawberybgbgsp, treebgsp;
    // Table tops of the doll, strawberry and tree cakes.
    engine::Picture dolltbsp, strawberytbbgsp, treetbsp;

    // Restarts at item 1 and dresses the scene from GameManager's background flags.
    void start() override;
    // Brings the current item to the table (or, after the last, shows the next button).
    void itemin();
    // Makes the current item draggable; called by name when its bring-in move ends.
    void itemdragstart();
    // Press handler of the next button: the moulding scene of the chosen cake, through the
    // loading scene; nothing while no baked cake has been chosen.
    void nextscene();

    // "item" followed by the number.
    static std::string item_name(int number);

    static void describe(engine::Schema<cakemixing>& s);

private:
    void dress_for_cake();
};
