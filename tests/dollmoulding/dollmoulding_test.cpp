// The doll-cake moulding as a player meets it: the bowl slides in out of reach, three pours with
// their timings, the batter in the bowl going down, one mould in view at a time, the bowl out of
// the player's hands at the end, the next button straight to the oven; and the scene's scripted
// player, also after a minute of random touches.
#include <cstdint>
#include <string>

#include "autoplay/scene_player.hpp"
#include "platform/tween/ease.hpp"
#include "tests/dollmoulding/dollmoulding_fixture.hpp"

namespace dollmoulding_test {
namespace {

using Moulding = DollMouldingTest;

// A finger on the bowl while it slides in: the bowl is not draggable yet, so the whole touch
// (down during the slide, moving over the mould's place, up after the mould has arrived) moves
// nothing and pours nothing.
TEST_F(Moulding, ATouchDuringTheSlideInDoesNothing) {
    EXPECT_FALSE(draggable());
    to(0.45);
    const Vec3 grabbed = touch_point("bowl0");
    ASSERT_LT(grabbed.x, -1) << "the bowl is still on its way";
    EXPECT_TRUE(a.down(grabbed.xy()));
    const Vec3 finger_to = kFirstMouldAt;
    const double lift = 1.1;
    to(0.5 - kTwoFrames_s);
    EXPECT_FALSE(draggable()) << "not before the slide has ended";
    while (now() < lift) {
        const float k = float((now() - 0.45) / (lift - 0.45));
        EXPECT_TRUE(a.move((grabbed + (finger_to - grabbed) * k).xy()));
        tick();
        if (now() > 0.5 + kTwoFrames_s) {
            EXPECT_TRUE(draggable()) << "draggable once the bowl is home";
            expect_at(pos("bowl0"), kBowlHome, "the bowl does not follow that finger");
        }
    }
    EXPECT_TRUE(a.up());
    tick();
    expect_at(pos("bowl0"), kBowlHome, "the bowl stays home");
    expect_at(pos("mould1"), kFirstMouldAt, "the first mould has slid in below the bowl");
    EXPECT_FALSE(emitting("panepastepartical"));
    EXPECT_EQ(local_scale("cup1paste").x, 0);
    EXPECT_TRUE(draggable());
}

TEST_F(Moulding, ThreePoursOnTimeThenTheNextButtonStraightToTheOven) {
    struct Pour {
        const char* mould;
        const char* paste;
        bool fades;           // else it grows
        Vec3 start_scale;     // of a fading batter picture
        double full_after_s;  // from the contact
        float bowl_batter;    // the bowl's batter after this pour
        const char* next;     // the mould that slides in after it
        Vec3 next_at;
    };
    const Pour pours[] = {
        {"mould1", "cup1paste", false, {}, 2.6, 0.95f, "mould2", {-0.56f, -2.88f, 0}},
        {"mould2", "cup2paste", true, {0.8f, 0.8f, 0}, 3.1, 0.90f, "mould3", {-0.56f, -3.41f, 0}},
        {"mould3", "cup3paste", true, {1, 1, 0}, 3.1, 0.85f, nullptr, {}},
    };
    auto filled = [&](const Pour& r) {
        return r.fades ? sprite(r.paste).color.a : local_scale(r.paste).x;
    };
    const double tolerance_s = 2.5 * kFrame_s;
    for (const Pour& r : pours) {
        SCOPED_TRACE(r.mould);
        ASSERT_TRUE(until([&] { return draggable() && standing(r.mould); }, 10));
        const Vec3 place = pos(r.mould);
        const auto stream_on = watch([this] { return emitting("panepastepartical"); });
        const std::optional<double> contact = pour_into(r.mould);
        ASSERT_TRUE(contact) << "the mould did not take the bowl";
        const double c = *contact;
        EXPECT_TRUE(sound_playing("itemrotatesound"));
        const auto stream_off =
            watch([this, stream_on] { return stream_on->at && !emitting("panepastepartical"); });
        const auto praised = watch([this] { return sound_playing("subtask"); });
        const auto hit = watch([this, place] {
            return obj("Hit_03").get_component<ParticleSystem>()->is_playing() &&
                   distance(pos("Hit_03"), place) < 1e-3f;
        });
        const auto home = watch([this] { return distance(pos("bowl0"), kBowlHome) < 1e-3f; });
        const auto draggable_again = watch([this] { return draggable(); });
        // Gone: come to rest on its way towards kAway, past the largest view.
        const auto away = watch([this, &r, last = Vec3{}]() mutable {
            const Vec3 p = pos(r.mould);
            const bool still = distance(p, last) < 1e-4f;
            last = p;
            const Vec2 half = toolkit::kLargestHalfView;
            return still && (std::fabs(p.x) > half.x || std::fabs(p.y) > half.y);
        });
        const auto arrived =
            watch([this, &r] { return r.next && distance(pos(r.next), r.next_at) < 1e-3f; });

        // The tilt: 70 degrees in a tenth of a second; then the stream runs and the batter comes.
        to(c + 0.1 + kTwoFrames_s);
        EXPECT_NEAR(tilt_deg(), 70, 0.01);
        EXPECT_TRUE(sound_playing("Liquiddroping"));
        if (r.fades) {
            EXPECT_EQ(sprite(r.paste).color.a, 0);
            expect_at(local_scale(r.paste), r.start_scale, "the batter picture's start scale");
        }
        // Halfway: in-expo growth, or the fade with the chained style's own curve.
        const double fill_s = 2, full = c + r.full_after_s;
        to(full - fill_s / 2);
        EXPECT_NEAR(filled(r), ease(r.fades ? Ease::OutQuad : Ease::InExpo, 0.5f), 0.03);
        if (r.fades) expect_at(local_scale(r.paste), r.start_scale, "fading, not growing");
        expect_at(local_scale("bowlpaste"), {r.bowl_batter, r.bowl_batter, 0.95f},
                  "the batter left in the bowl");

        // Full: the hit burst on the mould; the bowl home 1.3 s later, the mould gone 1.8 s
        // later, the next mould in place 2.6 s later.
        to(full + 2.6 + kTwoFrames_s);
        EXPECT_EQ(filled(r), 1);
        ASSERT_TRUE(stream_on->at && stream_off->at && praised->at && hit->at && home->at &&
                    away->at);
        EXPECT_NEAR(*stream_on->at - c, 0.1, tolerance_s);
        EXPECT_NEAR(*stream_off->at - c, r.full_after_s, tolerance_s);
        EXPECT_EQ(*praised->at, *stream_off->at) << "the sub-task sound as the pour ends";
        EXPECT_EQ(*hit->at, *stream_off->at) << "the hit burst on the mould as the pour ends";
        EXPECT_NEAR(*home->at - full, 1.3, tolerance_s);
        EXPECT_NEAR(tilt_deg(), 0, 0.01);
        EXPECT_NEAR(*away->at - full, 1.8 + kFrame_s, tolerance_s) << "(seen still a frame later)";
        expect_sent_away(r.mould, kAway, "the full mould has gone");
        if (r.next) {
            ASSERT_TRUE(draggable_again->at && arrived->at);
            EXPECT_EQ(*draggable_again->at, *home->at) << "draggable as soon as it is home";
            EXPECT_NEAR(*arrived->at - full, 2.6, tolerance_s);
        } else {
            EXPECT_FALSE(draggable_again->at) << "no drag component after the last mould";
        }
    }

    // After the third mould: the next button, and a bowl nobody can pick up again.
    EXPECT_TRUE(obj("nextbu").active_in_hierarchy());
    EXPECT_FALSE(draggable());
    drag_world(touch_point("bowl0"), {-0.56f, -3.41f, 0});
    expect_at(pos("bowl0"), kBowlHome, "the bowl stays where it is");
    a.wait(0.5);
    EXPECT_FALSE(emitting("panepastepartical"));
    EXPECT_NEAR(local_scale("bowlpaste").x, 0.85f, 1e-5f);

    EXPECT_LE(most_in_view, 1) << "only one mould in view at a time";
    EXPECT_TRUE(errors().empty()) << errors().front();
    LoadingScene::SceneNumber = 42;
    EXPECT_TRUE(a.tap("nextbu"));
    EXPECT_EQ(scene(), "dollbaking");
    EXPECT_EQ(LoadingScene::SceneNumber, 42) << "straight there, not through the loading scene";
}

// A bowl dropped beside the mould goes home; anything but "bowl0" in the mould is ignored, even
// a thing that carries the bowl's drag component.
TEST_F(Moulding, MissesAndStrangersPourNothing) {
    ASSERT_TRUE(until([&] { return draggable() && standing("mould1"); }, 5));
    drag_world(touch_point("bowl0"), {-6, 2.5f, 0});
    expect_at(pos("bowl0"), kBowlHome, "back home after a miss");
    EXPECT_TRUE(draggable());

    struct Stranger {
        const char* name;
        bool with_drag;
    };
    for (Stranger s : {Stranger{"spoon", false}, Stranger{"bowl1", true}}) {
        SCOPED_TRACE(s.name);
        GameObject& thing = e.create_object(s.name);
        thing.transform().set_position({8, 3, 0});
        thing.add_component<BoxCollider>();
        if (s.with_drag) thing.add_component(*Registry::find("dollbowldrag"));
        tick();
        const Vec3 in_mould = pos("mould1");
        thing.transform().set_position(in_mould);
        for (int i = 0; i < 30; ++i) tick();
        expect_at(thing.transform().position(), in_mould, "the stranger is not taken");
        EXPECT_EQ(s.with_drag, thing.get_component("dollbowldrag") != nullptr);
        expect_at(pos("bowl0"), kBowlHome, "the bowl is not taken either");
        EXPECT_TRUE(draggable());
        EXPECT_FALSE(emitting("panepastepartical"));
        EXPECT_EQ(local_scale("cup1paste").x, 0);
        e.destroy(thing);
        tick();
    }
    // The real bowl still pours.
    EXPECT_TRUE(pour_into("mould1"));
}

// A quick child pours again the moment the bowl is back, while the full mould is still leaving:
// the full mould takes nothing more, and the second mould comes in once.
TEST_F(Moulding, AFullMouldTakesNoSecondPourOnItsWayOut) {
    ASSERT_TRUE(until([&] { return draggable() && standing("mould1"); }, 5));
    ASSERT_TRUE(pour_into("mould1"));
    ASSERT_TRUE(until([&] { return draggable(); }, 10));
    ASSERT_GT(pos("mould1").x, -9) << "the full mould has not left yet";
    EXPECT_FALSE(pour_into("mould1"));
    EXPECT_NEAR(local_scale("bowlpaste").x, 0.95f, 1e-4f)
        << "the bowl's batter did not go down again";
    EXPECT_FALSE(emitting("panepastepartical"));
    ASSERT_TRUE(until([&] { return standing("mould2") && standing("mould1"); }, 5));
    expect_sent_away("mould1", {-10, -10, 0}, "the full mould has gone");
    expect_at(pos("mould2"), {-0.56f, -2.88f, 0}, "the second mould is in");
    EXPECT_TRUE(pour_into("mould2")) << "the next mould still takes the bowl";
}

TEST_F(Moulding, ItsPlayerPoursAllThreeAndGoesToTheOven) {
    autoplay::Player p(e);
    EXPECT_EQ(autoplay::play_current_scene(a, p, 120), "dollbaking");
    EXPECT_EQ(logs.count(LogLevel::Warn), 0) << logs.lines().front().text;
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A restless child first: taps anywhere and drags of the bowl and the moulds for a simulated
// minute (a pour may happen, or several, or the next button may be hit). The player then finishes
// from wherever the scene is.
TEST_F(Moulding, AfterAMinuteOfRandomTouchesThePlayerStillFinishes) {
    for (std::uint64_t seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        open("DollMoulding");
        logs.clear();
        Random monkey(seed);
        const char* things[] = {"bowl0", "bowl0", "mould1", "mould2", "mould3", "mould4"};
        const double end = now() + 60;
        while (now() < end && scene() == "DollMoulding") {
            const Vec2 anywhere{monkey.range(-9.0f, 9.0f), monkey.range(-5.0f, 5.0f)};
            GameObject* thing = a.find(things[monkey.range(0, int(std::size(things)))]);
            if (monkey.value() < 0.5f || !thing) {
                EXPECT_TRUE(a.down(anywhere));
                a.step_frames(std::uint64_t(monkey.range(1, 20)));
                EXPECT_TRUE(a.up());
                a.step();
            } else {
                // A thing off the screen cannot be touched: the drag is refused, nothing happens.
                (void)a.drag(thing->name(), anywhere, monkey.range(0.05f, 0.8f));
            }
            a.wait(monkey.range(0.0f, 0.5f));
        }
        autoplay::Player p(e);
        const std::string reached =
            scene() == "DollMoulding" ? autoplay::play_current_scene(a, p, 120) : scene();
        EXPECT_EQ(reached, "dollbaking");
        EXPECT_TRUE(errors().empty()) << errors().front();
    }
}

}  // namespace
}  // namespace dollmoulding_test
