#pragma once
// The bites of the eating step: each one a copy of the bite mask "Mask" where the finger touched,
// kept under "Container" (so its child count is the number of bites on the cake), with a burst
// of crumbs there. The first bite takes the "Eat-it" sign away; when "Container" holds exactly
// 20 bites the end buttons "replay", "home" and "eateagian" appear; every 100th bite (counted
// across eat-agains) slides the button "reeat" in and starts the count again.
//
// The cake's pictures are drawn outside the masks (mask mode 2), so a bite shows the room behind.
// Bites may overlap and nothing limits their number.
//
// A child can pile up thousands of bites, most of them over cake that is gone already. A bite
// that adds nothing to the hole (all it could cover of the cake's pictures is inside the solid
// middles of other bites still drawn) keeps its place under "Container" but has its SpriteMask
// switched off, so the frame costs what the visible hole costs, not what the pile does.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/asset_ref.hpp"
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"

namespace engine {
class GameObject;
class SpriteMask;
}  // namespace engine

class EatRect : public engine::Component {
public:
    // Bites since the scene started or since the count last reached 100.
    int B = 0;

    // The bites that show the end buttons, the bites that bring "reeat", and where it goes.
    static constexpr int kEndButtonsAt = 20;
    static constexpr int kReeatAt = 100;
    static constexpr float kReeatX = -2.34f;
    static constexpr double kReeatSlide_s = 1;
    // A crumb burst is taken away this long after its bite.
    static constexpr double kCrumbs_s = 1;

    // The bite picture "eating/bite": 144 px square (half of it is 0.5625 world units), nothing
    // drawn beyond the circle that fits in it, and solid within 48 px of its middle (a margin
    // inside its 52 px round body). A mask is culled only by these solid middles, so culling
    // never changes the hole. (tests/dolltoping checks the picture against these.)
    static constexpr float kBiteHalfSize = 0.5625f;
    static constexpr float kSolidFraction = 48.0f / 72.0f;
    // The cells of the coverage grid, world units.
    static constexpr float kCoverCell = 0.05f;

    // Places one bite at the world point (x, y).
    void AddMask(float x, float y);
    // The cake moves (hops) for that long from now: bites taken meanwhile are all drawn, and
    // culling starts again with the cake at rest.
    void cake_moves_for(double seconds);
    // Bites whose masks are drawn now.
    int drawn_bites() const;

    static void describe(engine::Schema<EatRect>& s);

private:
    // Where the bites' solid middles are, for culling masks that add nothing. A copy of the
    // component starts with none.
    struct Cover {
        struct Bite {
            engine::Ref<engine::GameObject> bite;
            engine::Picture picture;
            float alpha_cutoff = 0;
            engine::Vec2 center;
            float half = 0;   // radius of all it could cover (half the picture's size)
            float solid = 0;  // radius of its solid middle
            bool drawn = true;
        };
        struct Area {
            engine::Vec2 min, max;
        };
        // How many drawn bites' solid middles hold each grid cell entirely.
        std::unordered_map<std::uint64_t, std::uint16_t> cells;
        std::vector<Bite> bites;
        // Where the pictures that the masks cut are, with the cake at rest; when one of their
        // sizes is not known, everywhere (has_area false).
        bool has_area = false;
        bool area_known = false;
        std::vector<Area> areas;
        // Game time until which the cake hops.
        double moving_until_s = 0;

        Cover() = default;
        Cover(const Cover&) {}
        Cover& operator=(const Cover&) { return *this; }

        // Takes a new bite in: culls it, or draws it and culls the drawn bites it makes useless.
        void take(engine::GameObject& bite, const engine::SpriteMask& mask);
        // Starts over from the bites still under the container when any has gone (eat again).
        void resync(const engine::GameObject& container);
        void find_area();
        bool in_area(int ix, int iy) const;
        void add_solid(const Bite& b, int delta);
        // All that b could cover of the cake lies in the solid middles of other drawn bites.
        bool covered(const Bite& b) const;
        // Takes the bite's mask away, or gives it back.
        void cull(Bite& b);
        void draw(Bite& b);
    };
    Cover cover_;

    // The object of that name in this eating layer (the tree this component is in), else the
    // first active one in the scene; logged once when there is none.
    // NOTE: the celebration effects of the feedback prefab have a "last_2 (1)" of their own; the
    // crumbs are the eating layer's.
    engine::GameObject* named(std::string_view name) const;
    void slide_reeat_in();
};
