// Playing the shop through the automation door: the real scene, the real loader, a scripted
// finger, fixed 60 frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "platform/audio/audio_source.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "tests/shop/shop_fixture.hpp"

namespace shop_test {
namespace {

constexpr float kEps = 1e-4f;

// Lines that the shop's own components wrote.
int shop_lines(const log::Capture& logs) {
    return int(std::count_if(logs.lines().begin(), logs.lines().end(), [](const LogLine& l) {
        return l.text.find("Shoping") != std::string::npos ||
               l.text.find("shopingcollision") != std::string::npos ||
               l.text.find("toravel") != std::string::npos;
    }));
}

TEST_F(ShopFixture, OnlyTheCurrentItemBobsAndCanBePickedUp) {
    open_shop();
    // The cart rolls in for 2 s before anything is offered.
    ASSERT_TRUE(a.wait(1.9));
    EXPECT_FALSE(offered(1));
    wait_for_first_item();
    for (int n = 2; n <= Shoping::kItemCount; ++n) EXPECT_FALSE(offered(n)) << item(n);
    EXPECT_EQ(obj("item1").get_component<BoxCollider>()->size, Vec3(2, 2, 2));

    // Over one second item 1 bobs half a unit up and back; item 5 stays where it stands.
    const float y1 = pos("item1").y, y5 = pos("item5").y;
    float top1 = y1, low1 = y1, top5 = y5, low5 = y5;
    for (int i = 0; i < 60; ++i) {
        a.step();
        top1 = std::max(top1, pos("item1").y), low1 = std::min(low1, pos("item1").y);
        top5 = std::max(top5, pos("item5").y), low5 = std::min(low5, pos("item5").y);
    }
    EXPECT_NEAR(top1, y1 + 0.5f, 0.02f);
    EXPECT_NEAR(low1, y1, 0.02f);
    EXPECT_EQ(top5, y5);
    EXPECT_EQ(low5, y5);

    // A later item does not move when dragged, even right into the cart.
    const Vec3 at5 = pos("item5");
    ASSERT_TRUE(a.drag("item5", "cartbasket", 0.5));
    ASSERT_TRUE(a.wait(2.5));
    EXPECT_EQ(pos("item5"), at5);
    EXPECT_EQ(Shoping::itemcounter, 1);
    EXPECT_EQ(obj("item5").transform().parent(), nullptr);
}

TEST_F(ShopFixture, ItemDroppedOutsideTheCartGoesBackToItsShelfAndCanStillBeBought) {
    open_shop();
    const Vec3 shelf = pos("item1");
    wait_for_first_item();
    // Down on item 1, along the floor far from the cart, and let go.
    ASSERT_TRUE(a.down(pos("item1").xy()));
    a.step();
    // Picked up: the pick-up sound, and it is held above everything on the shelves.
    if (pack_) {
        EXPECT_TRUE(obj("itempicksound").get_component<AudioSource>()->is_playing());
    }
    EXPECT_EQ(obj("item1").get_component<SpriteRenderer>()->order, 30);
    for (Vec2 p : {Vec2{-5.5f, 0.0f}, Vec2{-6.0f, -3.5f}}) {
        ASSERT_TRUE(a.move(p));
        a.step();
        EXPECT_NEAR(pos("item1").x, p.x, kEps);
        EXPECT_NEAR(pos("item1").y, p.y, kEps);
    }
    ASSERT_TRUE(a.up());
    a.step();
    EXPECT_NEAR(pos("item1").x, shelf.x, kEps);
    EXPECT_NEAR(pos("item1").y, shelf.y, kEps);
    EXPECT_EQ(Shoping::itemcounter, 1);
    // Picking it up stopped its bob; it stays on the shelf and is still the one to buy.
    ASSERT_TRUE(a.wait(1.0));
    EXPECT_NEAR(pos("item1").y, shelf.y, kEps);
    EXPECT_TRUE(buy(1));
}

TEST_F(ShopFixture, ScriptedPlayerBuysAllSeventeenAndGoesOnToMixing) {
    log::Capture logs;
    open_shop();
    wait_for_first_item();
    auto* board_image = obj("boarditem").get_component<Image>();
    for (int n = 1; n <= Shoping::kItemCount; ++n) {
        SCOPED_TRACE(item(n));
        const std::string shelf_picture = picture_of(item(n));
        ASSERT_TRUE(buy(n));
        // The frame it lands in: where it rests, and the board shows the next item.
        const Vec3 rest = pos(item(n));
        if (n <= Shoping::kFirstShelfItems) {
            EXPECT_GE(rest.x, -1.87f - kEps);
            EXPECT_LE(rest.x, -0.5f + kEps);
            EXPECT_GE(rest.y, -2.8f - kEps);
            EXPECT_LE(rest.y, -2.5f + kEps);
        } else {
            EXPECT_GE(rest.x, 5.0f - kEps);
            EXPECT_LE(rest.x, 5.5f + kEps);
            EXPECT_GE(rest.y, -3.0f - kEps);
            EXPECT_LE(rest.y, -2.5f + kEps);
        }
        EXPECT_EQ(obj(item(n)).transform().parent(), &obj("shopingcart").transform());
        EXPECT_EQ(obj(item(n)).get_component<SpriteRenderer>()->order, 22);
        EXPECT_FALSE(obj(item(n)).has<BoxCollider>());
        EXPECT_EQ(Shoping::boardItemIndex, n);
        if (n < Shoping::kItemCount) {
            const std::string next = picture_of(item(n + 1));
            EXPECT_EQ(board_image->picture.name(), next);
            EXPECT_EQ(picture_of("boardtext"), "shop/name-" + next.substr(5));
            EXPECT_TRUE(offered(n + 1));
            EXPECT_EQ(GameManager::Instance().shop, 0);
            EXPECT_FALSE(obj("nextbuton").active_self());
        } else {
            // The last one leaves the board as it was.
            EXPECT_EQ(board_image->picture.name(), shelf_picture);
        }
    }
    EXPECT_EQ(Shoping::itemcounter, 18);
    EXPECT_EQ(GameManager::Instance().shop, 1);
    EXPECT_TRUE(obj("nextbuton").active_in_hierarchy());
    EXPECT_FALSE(obj("board").get_component<SpriteRenderer>()->enabled());
    EXPECT_FALSE(obj("boardtext").get_component<SpriteRenderer>()->enabled());
    EXPECT_FALSE(board_image->enabled());
    EXPECT_TRUE(obj("particles_set_1").get_component<ParticleSystem>()->is_playing());
    EXPECT_EQ(shop_lines(logs), 0) << logs.lines().back().text;

    ASSERT_TRUE(a.wait(1.0));
    ASSERT_TRUE(a.tap("nextbuton"));
    EXPECT_EQ(a.scene(), "mixing");
}

TEST_F(ShopFixture, AfterTheTenthItemCameraAndCartPanWithinTwoSeconds) {
    open_shop();
    wait_for_first_item();
    for (int n = 1; n <= 9; ++n) ASSERT_TRUE(buy(n)) << n;
    ASSERT_TRUE(a.wait(1.0));
    EXPECT_EQ(pos("Main Camera"), Vec3(0, 0, -10));
    EXPECT_NEAR(pos("shopingcart").x, -1.06f, kEps);

    // The board's item picture (drawn over the screen) sits on the board (in the world).
    auto* image = obj("boarditem").get_component<RectLayout>();
    auto on_board = [&] {
        return image->screen_rect().center() - Camera::main()->world_to_screen(pos("board")).xy();
    };
    const Vec2 on_board_at_start = on_board();

    ASSERT_TRUE(buy(10));
    // The frame the tenth lands in: the board jumps, the camera and the cart set off.
    EXPECT_NEAR(pos("board").x, 9.15f, kEps);
    EXPECT_NEAR(pos("board").y, -4.19f, kEps);
    EXPECT_NEAR(pos("Main Camera").x, 0, kEps);
    EXPECT_TRUE(offered(11));
    // The camera glides; the picture stays on the board (a frame behind at most).
    for (int frame = 1; frame <= 120; ++frame) {
        a.step();
        const Vec2 off = on_board() - on_board_at_start;
        EXPECT_LT(std::max(std::fabs(off.x), std::fabs(off.y)), 10.0f) << "frame " << frame;
        if (frame == 60) {
            EXPECT_GT(pos("Main Camera").x, 1.0f);
            EXPECT_LT(pos("Main Camera").x, 6.9f);
        }
    }
    EXPECT_NEAR(pos("Main Camera").x, 7, kEps);
    EXPECT_NEAR(pos("Main Camera").y, 0, kEps);
    EXPECT_NEAR(pos("Main Camera").z, -10, kEps);
    EXPECT_NEAR(pos("shopingcart").x, 5.95f, kEps);
    EXPECT_NEAR(pos("shopingcart").y, -3.2f, kEps);
    // The items bought so far rode along in the cart.
    EXPECT_GE(pos("item1").x, 5.95f - 0.81f - kEps);
    EXPECT_LE(pos("item1").x, 5.95f + 0.56f + kEps);
}

TEST_F(ShopFixture, ReenteringTheShopStartsAgainAtItemOne) {
    open_shop();
    wait_for_first_item();
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(buy(n)) << n;
    ASSERT_EQ(Shoping::itemcounter, 4);

    open_shop();
    a.step();
    EXPECT_EQ(Shoping::itemcounter, 1);
    EXPECT_EQ(Shoping::boardItemIndex, 0);
    EXPECT_LT(pos("shopingcart").x, -10.0f);
    EXPECT_FALSE(offered(1));
    wait_for_first_item();
    EXPECT_FALSE(offered(4));
    EXPECT_EQ(picture_of("boardtext"), "shop/name-flour");
    EXPECT_TRUE(buy(1));
    EXPECT_EQ(picture_of("boardtext"), "shop/name-" + picture_of("item2").substr(5));
}

TEST_F(ShopFixture, SkipButtonShowsOnlyAfterAnEarlierCompletion) {
    // Leaving half way leaves no skip button for next time.
    open_shop();
    wait_for_first_item();
    for (int n = 1; n <= 2; ++n) ASSERT_TRUE(buy(n)) << n;
    open_shop();
    a.step();
    EXPECT_FALSE(obj("skipbutton").active_self());
    EXPECT_EQ(GameManager::Instance().shop, 0);

    // A later visit after a completion in this process shows it at once; it leads on.
    GameManager::Instance().shop = 1;
    open_shop();
    a.step();
    EXPECT_TRUE(obj("skipbutton").active_in_hierarchy());
    EXPECT_FALSE(obj("nextbuton").active_self());
    ASSERT_TRUE(a.tap("skipbutton"));
    EXPECT_EQ(a.scene(), "mixing");
}

TEST_F(ShopFixture, RewardLeavesForMixingAtOnceWhateverTheState) {
    open_shop();
    wait_for_first_item();
    // Item 1 on its way down into the cart.
    ASSERT_TRUE(a.drag("item1", "cartbasket", 0.5));
    ASSERT_EQ(Shoping::itemcounter, 1);
    ASSERT_TRUE(a.call("@Shoping", "nextlevel"));
    a.step();
    EXPECT_EQ(a.scene(), "mixing");
}

// A child's finger between the moves: taps anywhere, drags of any item to anywhere, quick
// scribbles. The scripted player still buys all seventeen and leaves through the next button.
TEST_F(ShopFixture, RandomTapsAndDragsBetweenTheMovesStillFinish) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        log::Capture logs;
        std::mt19937 rng(seed);
        auto coin = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(rng);
        };
        // A point on the screen, wherever the camera is.
        auto anywhere = [&] {
            const float cx = pos("Main Camera").x;
            return Vec2{coin(cx - 8.8f, cx + 8.8f), coin(-4.9f, 4.9f)};
        };
        GameManager::Instance().shop = 0;
        open_shop();
        a.step();  // the controller starts: item 1 is the one to buy
        ASSERT_EQ(Shoping::itemcounter, 1);
        int moves = 0;
        while (Shoping::itemcounter <= Shoping::kItemCount && moves++ < 200) {
            for (int k = int(rng() % 4); k > 0; --k) {
                switch (rng() % 4) {
                    case 0:
                        ASSERT_TRUE(a.down(anywhere()));
                        a.step();
                        ASSERT_TRUE(a.up());
                        a.step();
                        break;
                    case 1:
                        ASSERT_TRUE(
                            a.drag(item(1 + int(rng() % 17)), anywhere(), coin(0.05f, 0.6f)));
                        break;
                    case 2:
                        if (Shoping::itemcounter <= Shoping::kItemCount) {
                            ASSERT_TRUE(a.drag(item(Shoping::itemcounter), anywhere(), 0.3));
                        }
                        break;
                    default:
                        ASSERT_TRUE(a.down(anywhere()));
                        for (int i = 0; i < 5; ++i) {
                            ASSERT_TRUE(a.move(anywhere()));
                            a.step();
                        }
                        ASSERT_TRUE(a.up());
                        a.step();
                        break;
                }
            }
            const int n = Shoping::itemcounter;
            if (n > Shoping::kItemCount) break;
            // The player's own move, once the item is offered (the cart may still be rolling in,
            // or the last item still dropping).
            if (!run_until([&] { return offered(n); }, 3.0)) continue;
            ASSERT_TRUE(a.drag(item(n), "cartbasket", 0.5));
            run_until([&] { return Shoping::itemcounter > n; }, 3.0);
        }
        EXPECT_EQ(Shoping::itemcounter, 18);
        EXPECT_EQ(GameManager::Instance().shop, 1);
        EXPECT_EQ(shop_lines(logs), 0);
        ASSERT_TRUE(a.tap("nextbuton"));
        EXPECT_EQ(a.scene(), "mixing");
    }
}

}  // namespace
}  // namespace shop_test
