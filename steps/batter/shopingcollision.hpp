#pragma once
// The shopping cart's trigger area: takes the current item, drops it into the cart, updates the
// board, pans to the second shelf after the tenth item and finishes the shop after the
// seventeenth.
#include <vector>

#include "platform/core/asset_ref.hpp"
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/image.hpp"

class shopingcollision : public engine::Component {
public:
    // Picture of the item to buy next, by board index (items 2 to 17).
    std::vector<engine::Picture> boarditems;
    // The written name of that item, by board index; its length bounds the board updates.
    std::vector<engine::Picture> boarditemstext;
    // The board's item picture.
    engine::Ref<engine::Image> boardcurentitem;
    // The board's name picture (a sprite).
    engine::Ref<engine::GameObject> boardcurentitemtext;
    // The cart; bought items become its children.
    engine::Ref<engine::GameObject> shopingcart;
    // The camera (or its carrier) that pans to the second shelf.
    engine::Ref<engine::GameObject> cameramove;
    // The board (a sprite).
    engine::Ref<engine::GameObject> board;
    // The next button, hidden until the shop is complete.
    engine::Ref<engine::GameObject> nextbuton;

    // Notes where the board's item picture sits on the board.
    void start() override;
    // Keeps the board's item picture (drawn over the screen) on the board (in the world) while
    // the board jumps and the camera pans to the second shelf.
    void update() override;
    // Accepts the current item ("item" + Shoping.itemcounter) and ignores every other.
    void on_trigger_enter(engine::Collider& other) override;
    // Hides the board: its picture, the name picture and the item image.
    void levelComplete();

    static void describe(engine::Schema<shopingcollision>& s);

private:
    // The item has dropped into the cart: feedback, board, counters, and the next item.
    void item_landed();

    // From the board's pivot to the pivot of its item picture, world units.
    engine::Vec2 image_on_board_{};
    bool image_follows_board_ = false;
};
