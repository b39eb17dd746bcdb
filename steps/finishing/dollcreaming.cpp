/*
 * Opens and closes a scene: start tweens a tool to its place, and nextleevel loads the next scene
 * by number. The two share no state and can be changed apart.
 */
#include "steps/finishing/dollcreaming.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/keyed.hpp"
#include "shell/scene_flow.hpp"
#include "toolkit/scene_lookup.hpp"

ENGINE_REGISTER(dollcreaming);

namespace {
constexpr const char* kWho = "dollcreaming";
// The tool's place at rest, and its way in.
constexpr engine::Vec3 kToolPlace{0, 0, 0};
constexpr double kToolIn_s = 1;
constexpr double kToolDelay_s = 0.3;
// The doll-cake decoration's scene number.
constexpr int kDecorationNumber = 6;
}  // namespace

// The sound plays at once, also without a tool; the tool sets off 0.3 s later and is at rest after
// 0.3 + 1 = 1.3 s.
void dollcreaming::start() {
    if (creamingtool)
        engine::keyed::move_to(*creamingtool, {.to = kToolPlace,
                                               .time = kToolIn_s,
                                               .delay = kToolDelay_s,
                                               .ease = engine::Ease::InExpo});
    else
        engine::log::warn(kWho, ": 'creamingtool' is not set; no tool comes in");
    toolkit::play_sound("iteminsound", kWho);
}

void dollcreaming::nextleevel() {
    shell::load_via_loading_scene(kDecorationNumber);
}

void dollcreaming::describe(engine::Schema<dollcreaming>& s) {
    s.field("creamingtool", &dollcreaming::creamingtool);
    s.method("nextleevel", &dollcreaming::nextleevel);
}
