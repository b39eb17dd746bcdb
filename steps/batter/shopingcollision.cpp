/*
 * Takes bought items one at a time: a trigger entry accepts the item whose number is due, two
 * moves carry it into the cart, and the completion callback updates the board, advances the
 * counters in Shoping and starts the next item. Separately, start measures where the item picture
 * sits on the board, and update projects that spot back to the screen, since the picture is placed
 * in pixels and the board in world units.
 */
#include "steps/batter/shopingcollision.hpp"

#include <cmath>
#include <cstddef>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/chain.hpp"
#include "platform/ui/rect_layout.hpp"
#include "shell/GameManager.hpp"
#include "steps/batter/Shoping.hpp"
#include "toolkit/drag/shopdrag.hpp"
#include "toolkit/toravel.hpp"

using toravel_namespace::toravel;

namespace {

// A bought item is drawn at this order, between the cart's back and its front.
constexpr int kInCartOrder = 22;
constexpr double kDropS = 1.0;
constexpr double kSettleDelayS = 0.2;
// Where bought items fly before they drop into the cart (y), world units.
constexpr float kAboveCartY = -1.54f;
// The first shelf: where items fly (x) and the area they come to rest in.
constexpr float kFirstAboveX = -1.06f;
constexpr float kFirstRestMinX = -1.87f, kFirstRestMaxX = -0.5f;
constexpr float kFirstRestMinY = -2.8f, kFirstRestMaxY = -2.5f;
// The second shelf, once the cart has moved on.
constexpr float kSecondAboveX = 5.0f;
constexpr float kSecondRestMinX = 5.0f, kSecondRestMaxX = 5.5f;
constexpr float kSecondRestMinY = -3.0f, kSecondRestMaxY = -2.5f;
// The pan to the second shelf.
constexpr float kSecondCartX = 5.95f, kCartY = -3.2f;
constexpr float kSecondBoardX = 9.15f, kBoardY = -4.19f;
const engine::Vec3 kSecondCamera{7, 0, -10};
constexpr double kPanS = 2.0;
// The board's item picture is moved only when it is off by more than this.
constexpr float kSamePlacePx = 0.01f;

}  // namespace

void shopingcollision::start() {
    engine::Image* image = boardcurentitem.get();
    engine::GameObject* b = board.get();
    engine::Camera* cam = engine::Camera::main();
    // If any of these is missing, the follow flag stays false and update leaves the picture alone.
    if (!image || !b || !cam) return;
    auto* layout = image->game_object().get_component<engine::RectLayout>();
    if (!layout) return;
    layout->rect();  // lays the element out, so that its Transform is where it is drawn
    const engine::Vec3 px = image->transform().position();
    // The pixel position is converted to world units before the board's position is subtracted, so
    // the offset stays valid when the board or the camera moves.
    const engine::Vec3 world = cam->screen_to_world({px.x, px.y, 0});
    image_on_board_ = world.xy() - b->transform().position().xy();
    image_follows_board_ = true;
}

void shopingcollision::update() {
    if (!image_follows_board_) return;
    engine::Image* image = boardcurentitem.get();
    engine::GameObject* b = board.get();
    engine::Camera* cam = engine::Camera::main();
    if (!image || !b || !cam || !image->is_active_and_enabled()) return;
    // With an offset of (1, 0.5), a board at (9.15, -4.19) puts the picture at world (10.15,
    // -3.69), which is then projected through the camera's current view.
    const engine::Vec3 on_board = b->transform().position() + engine::Vec3(image_on_board_);
    const engine::Vec3 px = cam->world_to_screen(on_board);
    engine::Transform& t = image->transform();
    const engine::Vec3 now = t.position();
    if (std::fabs(now.x - px.x) > kSamePlacePx || std::fabs(now.y - px.y) > kSamePlacePx)
        t.set_position({px.x, px.y, now.z});
}

void shopingcollision::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& item = other.game_object();
    if (item.name() != "item" + std::to_string(Shoping::itemcounter)) return;
    engine::GameObject* cart = shopingcart.get();
    if (!cart) {
        engine::log::warn("shopingcollision: no shopingcart is set; '", item.name(),
                          "' is not taken");
        return;
    }

    // Without its drag member and collider the item can neither be pulled back out nor enter the
    // trigger again while it falls, so it is counted once.
    item.remove_component<shopdrag>();
    item.remove_component<engine::BoxCollider>();
    if (auto* sprite = item.get_component<engine::SpriteRenderer>()) sprite->order = kInCartOrder;
    item.transform().set_parent(&cart->transform(), true);

    // Read before the counter advances: with ten items on the first shelf, item 10 still uses the
    // first drop area and item 11 is the first to use the second.
    const bool first_shelf = Shoping::itemcounter <= Shoping::kFirstShelfItems;
    engine::chain(item).move({first_shelf ? kFirstAboveX : kSecondAboveX, kAboveCartY}, kDropS);

    engine::Random& random = engine::Engine::current().random();
    const float x = first_shelf ? random.range(kFirstRestMinX, kFirstRestMaxX)
                                : random.range(kSecondRestMinX, kSecondRestMaxX);
    const float y = first_shelf ? random.range(kFirstRestMinY, kFirstRestMaxY)
                                : random.range(kSecondRestMinY, kSecondRestMaxY);
    // This component may be gone when the move ends; the handle then yields null and the landing
    // is skipped.
    engine::Ref<shopingcollision> self(this);
    engine::chain(item).move({x, y}, kDropS).delay(kSettleDelayS).on_complete([self] {
        if (shopingcollision* s = self.get()) s->item_landed();
    });
}

void shopingcollision::item_landed() {
    toravel::hit(game_object());

    const std::size_t index = static_cast<std::size_t>(Shoping::boardItemIndex);
    // Past the end of boarditemstext the board keeps its last pictures, while the counters below
    // still advance, so a short list does not hold up the shop.
    if (Shoping::boardItemIndex >= 0 && index < boarditemstext.size()) {
        if (index >= boarditems.size())
            engine::log::warn("shopingcollision: boarditems has no picture ", index,
                              " (boarditemstext has ", boarditemstext.size(),
                              "); the board keeps its item picture");
        else if (engine::Image* image = boardcurentitem.get())
            image->picture = boarditems[index];
        if (engine::GameObject* text = boardcurentitemtext.get()) {
            if (auto* sprite = text->get_component<engine::SpriteRenderer>())
                sprite->picture = boarditemstext[index];
        }
    }
    Shoping::boardItemIndex += 1;
    Shoping::itemcounter += 1;

    // Landing item 17 makes the counter 18, which ends the shop; the shelf block below runs then
    // too.
    if (Shoping::itemcounter > Shoping::kItemCount) {
        if (engine::GameObject* next = nextbuton.get())
            next->set_active(true);
        else
            engine::log::warn("shopingcollision: no nextbuton is set; the shop has no way on");
        levelComplete();
        toravel::particles_1();
        GameManager::Instance().shop = 1;
    }

    // True from the tenth landing onward (counter 11). Later landings repeat the block, but its
    // targets are absolute, so nothing moves further.
    if (Shoping::itemcounter > Shoping::kFirstShelfItems) {
        if (engine::GameObject* cart = shopingcart.get())
            engine::chain(*cart).move({kSecondCartX, kCartY}, kPanS);
        if (engine::GameObject* b = board.get()) {
            // The board jumps at once, while the cart and camera take two seconds; keeping its z
            // leaves its depth unchanged.
            const float z = b->transform().position().z;
            b->transform().set_position({kSecondBoardX, kBoardY, z});
        }
        if (engine::GameObject* cam = cameramove.get())
            engine::chain(*cam).move(kSecondCamera, kPanS);
    }

    Shoping::itemdrag();
}

void shopingcollision::levelComplete() {
    if (board) toravel::sprite_off(board);
    if (boardcurentitemtext) toravel::sprite_off(boardcurentitemtext);
    // Disabling the image also stops the following, because update returns while it is not
    // enabled.
    if (engine::Image* image = boardcurentitem.get()) image->set_enabled(false);
}

void shopingcollision::describe(engine::Schema<shopingcollision>& s) {
    s.field("boarditems", &shopingcollision::boarditems);
    s.field("boarditemstext", &shopingcollision::boarditemstext);
    s.field("boardcurentitem", &shopingcollision::boardcurentitem);
    s.field("boardcurentitemtext", &shopingcollision::boardcurentitemtext);
    s.field("shopingcart", &shopingcollision::shopingcart);
    s.field("cameramove", &shopingcollision::cameramove);
    s.field("board", &shopingcollision::board);
    s.field("nextbuton", &shopingcollision::nextbuton);
    s.method("levelComplete", &shopingcollision::levelComplete);
}

ENGINE_REGISTER(shopingcollision);
