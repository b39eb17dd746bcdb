// The scene "strawberytopping" as a player meets it: the real scene file, a finger on the real
// jars and buttons, the headless clock. The cream jars and what they leave on the cake, the end
// of the jars, and the sprinkles: the buttons off while a pour runs, the eleven places kept from
// pour to pour, the bottle beside the cake afterwards, and a touch outside the square.
#include <set>
#include <string>
#include <vector>

#include "tests/strawberrytoping/strawberrytoping_fixture.hpp"

namespace strawberrytoping_test {
namespace {

using Jars = StrawberryTopingTest;

TEST_F(Jars, APourTurnsTheTopToThatJarsCreamAndSendsTheJarBack) {
    std::vector<Vec3> home;
    for (const char* jar : kJars) home.push_back(pos(jar));
    EXPECT_FALSE(obj("selection2buton").active_self());

    struct Row {
        int jar;
        const char* stream;
        const char* top;
    };
    // The same jar twice: the pour runs again and leaves the same top.
    for (const Row r :
         {Row{1, "stream2", "strawberrytoping/top-2"}, Row{3, "stream4", "strawberrytoping/top-4"},
          Row{1, "stream2", "strawberrytoping/top-2"}}) {
        const std::string jar = kJars[r.jar];
        SCOPED_TRACE(jar);
        const double taken = drag_jar_in(jar);
        ASSERT_GT(taken, 0) << "the cake did not take the jar";
        for (const char* j : kJars) EXPECT_FALSE(collider_on(j)) << j << " during the pour";
        // Another jar cannot be picked up meanwhile.
        const char* other = r.jar == 0 ? "jar2" : "jar1";
        const Vec3 other_at = pos(other);
        drag_world(other_at, touch_point("strawberycake"), 10);
        expect_at(pos(other), other_at, "the other jar stayed on the shelf");

        ASSERT_TRUE(wait_until([&] { return emitting(r.stream); }, 1));
        EXPECT_NEAR(now() - taken, 0.5, 2 * kFrame_s) << "the tip takes 0.5 s";
        expect_at(pos(jar), {0.13f, 4.62f, 0}, "the jar pours from above the cake");
        EXPECT_NEAR(obj(jar).transform().euler().z, 80, 0.5f);
        EXPECT_TRUE(sound_playing("Liquiddroping"));
        // The jar's cream spreads over the top picture by picture while it runs, then the top is
        // that jar's.
        std::vector<std::pair<std::string, double>> shown;  // each picture, from when
        ASSERT_TRUE(wait_until(
            [&] {
                const std::string p = sprite("upersprite").picture.name();
                if (shown.empty() || shown.back().first != p) shown.emplace_back(p, now());
                return !emitting(r.stream);
            },
            3));
        EXPECT_NEAR(now() - taken, 2.5, 2 * kFrame_s) << "the cream runs 2 s";
        const double poured = shown.front().second;
        std::vector<std::pair<std::string, double>> want;
        for (int step = 1; step <= 4; ++step)
            want.emplace_back(std::string(r.top) + "-spread-" + std::to_string(step),
                              poured + 0.5 * (step - 1));
        want.emplace_back(r.top, poured + 2);
        ASSERT_EQ(shown.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(shown[i].first, want[i].first);
            EXPECT_NEAR(shown[i].second, want[i].second, 2 * kFrame_s) << shown[i].first;
        }
        EXPECT_FALSE(sound_playing("Liquiddroping"));
        ASSERT_TRUE(wait_until([&] { return collider_on(jar); }, 1));
        // Back where it was picked up, upright, under the others, and draggable again.
        expect_at(pos(jar), home[std::size_t(r.jar)], "back on the shelf");
        EXPECT_NEAR(obj(jar).transform().euler().z, 0, 0.01f);
        EXPECT_EQ(sprite(jar).order, 5);
        auto* drag = obj(jar).get_component<strawberybowldrag>();
        ASSERT_NE(drag, nullptr);
        EXPECT_EQ(drag->index, r.jar);
        for (const char* j : kJars) EXPECT_TRUE(collider_on(j)) << j << " after the pour";
        EXPECT_TRUE(obj("selection2buton").active_self());
        EXPECT_EQ(sprite("upersprite").picture.name(), r.top) << "the top keeps the cream";
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Opened with the jars at rest, and while a second jar pours: that pour still ends, but the
// button of the sprinkles panel does not come back over the panel.
TEST_F(Jars, OnceTheSprinklesAreOpenAJarOnTheCakeDoesNothing) {
    for (const bool pouring : {false, true}) {
        SCOPED_TRACE(pouring ? "while a jar pours" : "with the jars at rest");
        if (pouring) {
            open("strawberytopping");
            pour_jar("jar1");
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_GT(drag_jar_in("jar2"), 0) << "the cake did not take jar2";
            ASSERT_TRUE(a.press("selection2buton"));
        } else {
            open_sprinkles();
        }
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(obj("selection2").active_self());
        EXPECT_FALSE(obj("selection2buton").active_self());
        EXPECT_FALSE(obj("jars").active_self()) << "the jars have gone";
        EXPECT_FALSE(collider_on("strawberycake"));
        a.wait(3.5);
        EXPECT_FALSE(obj("selection2buton").active_self()) << "the jars are finished with";
        const std::string top = sprite("upersprite").picture.name();
        EXPECT_EQ(top, pouring ? "strawberrytoping/top-2" : "strawberrytoping/top-1");

        // Were a jar still there, the cake would not take it: it goes back to the shelf.
        obj("jars").set_active(true);
        a.step();
        const Vec3 home = pos("jar3");
        EXPECT_LT(drag_jar_in("jar3"), 0);
        a.wait(3);
        expect_at(pos("jar3"), home, "back on the shelf");
        EXPECT_EQ(sprite("upersprite").picture.name(), top);
        EXPECT_FALSE(emitting("stream3"));
    }
}

using Sprinkles = StrawberryTopingTest;

TEST_F(Sprinkles, APourRainsElevenSprinklesAndTheNextPourLightsTheSamePlaces) {
    open_sprinkles();
    ASSERT_FALSE(HasFatalFailure());
    const Vec3 pour_spot = pos("splashbottle8strawbery");
    EXPECT_FALSE(obj("nextbutton").active_self());

    struct Row {
        const char* button;
        const char* bottle;
        const char* rain;
        const char* picture;
    };
    std::vector<std::string> first_lit;
    for (const Row r : {Row{"sprinklebutton3", "strawberrytoping/bottle-3", "rain3",
                            "strawberrytoping/sprinkle-3"},
                        Row{"sprinklebutton1", "strawberrytoping/bottle-1", "rain1",
                            "strawberrytoping/sprinkle-1"}}) {
        SCOPED_TRACE(r.button);
        ASSERT_TRUE(a.press(r.button));
        const double pressed = now();
        for (const char* b : kSprinkleButtons) EXPECT_FALSE(interactable(b)) << b;
        std::vector<GameObject*> copies = flying("bottelprefeb");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0]->get_component<SpriteRenderer>()->picture.name(), r.bottle);
        EXPECT_EQ(copies[0]->get_component<SpriteRenderer>()->order, 200);
        EXPECT_TRUE(lit_sprinkles().empty()) << "the old sprinkles vanish at once";
        EXPECT_EQ(local_scale("splashbottle8strawbery").x, 0) << "the pouring bottle hides";

        // The copy lands on the pouring bottle above the cake, which tips and pours.
        ASSERT_TRUE(wait_until([&] { return emitting(r.rain); }, 1.5));
        EXPECT_NEAR(now() - pressed, 1, 2 * kFrame_s);
        expect_at(pos("splashbottle8strawbery"), pour_spot, "pours from above the cake");
        EXPECT_EQ(sprite("splashbottle8strawbery").picture.name(), r.bottle);
        EXPECT_EQ(sprite("splashbottle8strawbery").order, 16);
        EXPECT_NEAR(obj("splashbottle8strawbery").transform().euler().z, 130, 0.5f);
        EXPECT_EQ(local_scale("splashbottle8strawbery").x, 1);
        for (const char* b : kSprinkleButtons) EXPECT_FALSE(interactable(b)) << b;

        // Eleven draws; the places fade in with the kind's picture.
        const std::vector<Ref<GameObject>>& drawn = controller().customsprinkles;
        ASSERT_GE(drawn.size(), 11u);
        std::set<std::string> first11;
        for (std::size_t i = 0; i < 11; ++i) first11.insert(drawn[i]->name());
        a.wait(3 - 2 * kFrame_s);
        const std::vector<std::string> lit = lit_sprinkles();
        EXPECT_EQ(std::set<std::string>(lit.begin(), lit.end()), first11);
        for (const std::string& name : lit) {
            EXPECT_EQ(sprite(name).picture.name(), r.picture) << name;
            EXPECT_NEAR(sprite(name).color.a, 1, 0.02f) << name;
        }
        if (first_lit.empty()) {
            first_lit = lit;
            EXPECT_FALSE(obj("nextbutton").active_self()) << "not before the 3 s";
        } else {
            EXPECT_EQ(lit, first_lit) << "the second pour lights the first pour's places";
        }

        // 3 s after the landing: the bottle stands beside the cake, the next button shows.
        ASSERT_TRUE(wait_until([&] { return !emitting(r.rain); }, 0.5));
        EXPECT_NEAR(now() - pressed, 4, 2 * kFrame_s);
        expect_at(pos("splashbottle8strawbery"), {2.94f, -2.587f, 0}, "beside the cake");
        EXPECT_NEAR(obj("splashbottle8strawbery").transform().euler().z, 0, 0.01f);
        EXPECT_EQ(sprite("splashbottle8strawbery").order, 50);
        EXPECT_TRUE(sound_playing("subtask"));
        EXPECT_TRUE(obj("nextbutton").active_self());
        for (const char* b : kSprinkleButtons) EXPECT_TRUE(pressable(b)) << b;
    }
    EXPECT_EQ(controller().customsprinkles.size(), 22u) << "the list is never cleared";
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A bottle choice whose touch lies outside the ±12 square waits; the next touch step sends it.
TEST_F(Sprinkles, ATouchOutsideTheSquareLeavesTheBottleWaiting) {
    open_sprinkles();
    ASSERT_FALSE(HasFatalFailure());
    // The finger was last far to the left of the screen (x < -12 in the world).
    a.down_px({-2000, 360});
    a.step();
    ASSERT_TRUE(a.up());
    a.step();
    ASSERT_TRUE(a.call("strawberytopping", "particalmethod", Arg::of(1)));
    ASSERT_TRUE(a.call("strawberytopping", "sprinklesmethod", Arg::of(1)));
    a.step();
    EXPECT_LT(controller().offset.x, -12);
    EXPECT_TRUE(controller().top3);
    EXPECT_TRUE(flying("bottelprefeb").empty());
    for (const char* b : kSprinkleButtons) EXPECT_FALSE(interactable(b)) << b;
    a.wait(2);
    EXPECT_FALSE(emitting("rain2")) << "nothing pours while the choice waits";

    // A touch on the scene itself (no button or jar there) is the next touch step.
    const Vec2 spot{-3.5f, 3.6f};
    ASSERT_TRUE(a.down(spot));
    a.step();
    ASSERT_TRUE(a.up());
    EXPECT_FALSE(controller().top3);
    ASSERT_EQ(flying("bottelprefeb").size(), 1u);
    EXPECT_NEAR(flying("bottelprefeb")[0]->transform().position().x, spot.x, 0.05f);
    ASSERT_TRUE(wait_until([&] { return emitting("rain2"); }, 1.5));
    EXPECT_EQ(sprite("splashbottle8strawbery").picture.name(), "strawberrytoping/bottle-2");
}

}  // namespace
}  // namespace strawberrytoping_test
