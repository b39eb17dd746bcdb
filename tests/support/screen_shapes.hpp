#pragma once
// The screen shapes of the devices children play on, landscape, and the strips a banner keeps,
// for the tests that look at every scene on all of them.
#include <array>

namespace shapes {

struct Shape {
    const char* name;
    int width_px, height_px;
};

// 4:3 and 16:10 tablets, 16:9, 19.5:9 and 20:9 phones.
inline constexpr std::array<Shape, 5> kLandscape{{{"4:3", 1024, 768},
                                                  {"16:10", 1280, 800},
                                                  {"16:9", 1280, 720},
                                                  {"19.5:9", 1560, 720},
                                                  {"20:9", 1600, 720}}};

// No banner, a banner keeping a strip at the bottom (where the game puts it) and one at the top,
// as high as the tallest adaptive banner.
struct Strip {
    const char* name;
    int top_px, bottom_px;
};
inline constexpr std::array<Strip, 3> kStrips{
    {{"no banner", 0, 0}, {"a banner below", 0, 90}, {"a banner above", 90, 0}}};

// Every scene of the game, by its name.
inline constexpr std::array<const char*, 23> kScenes{"splash",
                                                     "Main MenuE",
                                                     "selection",
                                                     "LoadingScene",
                                                     "Shop",
                                                     "mixing",
                                                     "DollMoulding",
                                                     "dollbaking",
                                                     "dollcakecreaming",
                                                     "dolltoping",
                                                     "strawberycakemoulding",
                                                     "strawberybaking",
                                                     "strawberycakecutting",
                                                     "strawberycreaming",
                                                     "strawberytopping",
                                                     "treecakemoulding",
                                                     "treebaking",
                                                     "treetoping",
                                                     "jellycakemaking",
                                                     "jellyselection",
                                                     "jellycakemoulding",
                                                     "jellyfreez",
                                                     "jellycaketopping"};

}  // namespace shapes
