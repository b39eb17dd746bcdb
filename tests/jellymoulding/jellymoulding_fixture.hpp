#pragma once
// The jelly mould choice, the jelly moulding and the freezer as a player meets them: the game's
// own scene files through the real loader and index, a scripted finger, the headless clock, and
// GameManager set as jelly making and the choice would leave it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/ui/image.hpp"
#include "tests/support/scene_fixture.hpp"

namespace jellymoulding_test {

using namespace engine;
using scene_test::expect_at;

// The flavours and the moulds, by their numbers in GameManager.
inline constexpr std::array<const char*, 4> kFlavours{"strawberry", "orange", "lime", "blueberry"};
inline constexpr std::array<const char*, 3> kMoulds{"round", "heart", "star"};
// Where the scenes put the jelly inside the mould (local), the heart's by the code.
inline constexpr Vec3 kFillingAt{0, -0.45f, 0};
inline constexpr Vec3 kHeartFillingAt{0.03f, 0.67f, 0};

class JellyTest : public scene_test::GameSceneTest {
public:
    static constexpr double kTwoFrames_s = 2 * kFrame_s;

    // What jelly making and the mould choice write.
    static void choose(int mould, int flavour) {
        GameManager& gm = GameManager::Instance();
        gm.selectedBowelmould = mould;
        gm.selectedBowelFlavour = flavour;
    }

    // ---- looking ----
    bool active(std::string_view name) { return obj(name).active_in_hierarchy(); }
    float alpha(std::string_view name) { return sprite(name).color.a; }
    std::string picture(std::string_view name) { return sprite(name).picture.name(); }
    bool moving(std::string_view name) { return keyed::running(obj(name), TweenKind::Move); }
    bool carries(std::string_view name, const char* drag) {
        Component* d = obj(name).get_component(drag);
        return d && d->is_active_and_enabled();
    }
    float angle_z(std::string_view name) { return obj(name).transform().local_euler().z; }

    // Warning lines logged so far, but for the sounds of a scene the player has just gone on to
    // (the tests give silence only to the sounds of the scenes they open).
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& line : logs.lines())
            if (line.level == LogLevel::Warn &&
                line.text.find("is not in the sound pack") == std::string::npos)
                out.push_back(line.text);
        return out;
    }

    // ---- the finger ----
    void tap_at(Vec3 world) {
        EXPECT_TRUE(a.down(world.xy()));
        a.step();
        EXPECT_TRUE(a.up());
        a.step();
    }
    // Picks `what` up and carries it straight onto `onto`, then lifts the finger. Returns whether
    // it was taken (its drag component went while the finger was down).
    bool carry(std::string_view what, std::string_view onto, const char* drag) {
        bool taken = false;
        drag_world(touch_point(what), touch_point(onto), 20, [&] {
            taken = !carries(what, drag);
            return taken;
        });
        return taken;
    }
};

}  // namespace jellymoulding_test
