// The scene "Shop" as data: seventeen items in the order of buying, a board whose lists follow
// the shelves, buttons wired to the controller, and a layout that every phone screen shows.
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/box_collider.hpp"
#include "platform/physics/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "steps/batter/shopingcollision.hpp"
#include "tests/shop/shop_fixture.hpp"

namespace shop_test {
namespace {

// "shop/flour" → "flour".
std::string base_name(const std::string& picture) {
    return picture.substr(picture.rfind('/') + 1);
}

TEST_F(ShopFixture, BoardListsFollowTheShelvesInTheOrderOfBuying) {
    open_shop();
    for (int n = 1; n <= Shoping::kItemCount; ++n) {
        SCOPED_TRACE(item(n));
        auto* box = obj(item(n)).get_component<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->is_trigger);
        EXPECT_EQ(picture_of(item(n)).rfind("shop/", 0), 0u) << picture_of(item(n));
    }
    auto* cart = obj("cartbasket").get_component<shopingcollision>();
    ASSERT_NE(cart, nullptr);
    ASSERT_EQ(cart->boarditems.size(), 16u);
    ASSERT_EQ(cart->boarditemstext.size(), 16u);
    // Entry k shows item k + 2; the board is authored showing item 1.
    for (int k = 0; k < 16; ++k) {
        const std::string shelf = picture_of(item(k + 2));
        EXPECT_EQ(cart->boarditems[k].name(), shelf) << k;
        EXPECT_EQ(cart->boarditemstext[k].name(), "shop/name-" + base_name(shelf)) << k;
    }
    EXPECT_EQ(cart->boardcurentitem->picture.name(), picture_of("item1"));
    EXPECT_EQ(picture_of("boardtext"), "shop/name-" + base_name(picture_of("item1")));
    EXPECT_EQ(cart->cameramove.get(), &obj("Main Camera"));
    EXPECT_EQ(cart->shopingcart.get(), &obj("shopingcart"));

    // Both buttons start hidden and lead on through the shop controller.
    for (const char* name : {"nextbuton", "skipbutton"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(obj(name).active_self());
        auto* button = obj(name).get_component<Button>();
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(button->on_press.size(), 1u);
        EXPECT_EQ(button->on_press[0].method, "nextlevel");
        ASSERT_TRUE(button->on_press[0].target);
        EXPECT_TRUE(button->on_press[0].target->has<Shoping>());
    }
    EXPECT_NE(e.find("itempicksound"), nullptr);
}

// Every item, its bob and the whole background fit the screens from 4:3 to 20:9; the cart starts
// out of sight; no shelf item, even with the offered 2 x 2 box and its bob, reaches down into the
// cart's trigger area as the cart rolls past.
TEST_F(ShopFixture, LayoutFitsEveryScreenAndKeepsTheShelvesClearOfTheCart) {
    if (!pack_) GTEST_SKIP() << "the runtime pack has not been built";
    open_shop();
    const float half_h = Camera::main()->size;
    ASSERT_FLOAT_EQ(half_h, 5);
    const float narrow = half_h * 4 / 3, wide = half_h * 20 / 9;
    const WorldBox trigger = obj("cartbasket").get_component<BoxCollider>()->world_box();
    for (int n = 1; n <= Shoping::kItemCount; ++n) {
        SCOPED_TRACE(item(n));
        const float camera_x = n <= Shoping::kFirstShelfItems ? 0.0f : 7.0f;
        Vec2 lo, hi;
        ASSERT_TRUE(obj(item(n)).get_component<SpriteRenderer>()->world_bounds(lo, hi));
        EXPECT_GE(lo.x, camera_x - narrow);
        EXPECT_LE(hi.x, camera_x + narrow);
        EXPECT_GE(lo.y, -half_h);
        EXPECT_LE(hi.y + 0.5f, half_h);
        EXPECT_GT(pos(item(n)).y - 1.0f, trigger.max.y);
    }
    // The two halves of the background meet and together cover both views.
    Vec2 left_lo, left_hi, right_lo, right_hi;
    ASSERT_TRUE(
        obj("background-left").get_component<SpriteRenderer>()->world_bounds(left_lo, left_hi));
    ASSERT_TRUE(
        obj("background-right").get_component<SpriteRenderer>()->world_bounds(right_lo, right_hi));
    EXPECT_GE(left_hi.x, right_lo.x);
    EXPECT_LE(left_lo.x, 0 - wide);
    EXPECT_GE(right_hi.x, 7 + wide);
    for (float y : {left_lo.y, right_lo.y}) EXPECT_LE(y, -half_h);
    for (float y : {left_hi.y, right_hi.y}) EXPECT_GE(y, half_h);
    Vec2 cart_lo, cart_hi;
    ASSERT_TRUE(obj("shopingcart").get_component<SpriteRenderer>()->world_bounds(cart_lo, cart_hi));
    EXPECT_LT(cart_hi.x, -wide);
}

}  // namespace
}  // namespace shop_test
