#pragma once
// The controller of a one-mould scene (the strawberry and the tree cake): slides the bowl of
// batter in, then the mould below it, and leads on to the oven from the next button. The pour
// itself is the mould's (the members of cake_pour.hpp). Each scene's controller is a small class
// over it with its row of OneMouldSceneRules, registered under its own name from its own file.
//
//   start-up   the bowl slides to bowl_home (no sound), then drawpaste is called by name;
//   drawpaste  "iteminsound", the object named "mould" slides to mould_at, and the row's drag
//              component (if any) is added to the bowl: it can be dragged only from now on;
//   nextlevel  (the next button's press handler) the row's next scene, loaded directly.
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"

namespace engine {
class GameObject;
}

namespace shaping {

struct OneMouldSceneRules {
    // Where the bowl and the mould slide to (world units) and how long each slide takes (in-expo).
    engine::Vec3 bowl_home{};
    engine::Vec3 mould_at{};
    double slide_s = 0.5;
    // The drag component (registered name) that drawpaste adds to the bowl; nullptr = none (the
    // scene data gives the bowl its own from the start).
    const char* adds_drag = nullptr;
    // The scene that nextlevel loads, not through the loading scene.
    const char* next_scene = nullptr;
};

// ---- the table ----

inline constexpr OneMouldSceneRules strawberymoulding_rules{
    .bowl_home = {1.4f, 0.8f, 0},
    .mould_at = {0.02f, -2.35f, 0},
    .adds_drag = nullptr,
    .next_scene = "strawberybaking",
};

inline constexpr OneMouldSceneRules treemoulding_rules{
    .bowl_home = {0.33f, 3, 0},
    .mould_at = {0.15f, -3.11f, 0},
    .adds_drag = "dollbowldrag",
    .next_scene = "treebaking",
};

class OneMouldScene : public engine::Component {
public:
    // The bowl of batter (the object the controller slides in and, by its row, makes draggable).
    engine::Ref<engine::GameObject> dollbowl;

    // Slides the bowl in.
    void start() override;
    // The bowl has arrived: the mould slides in (and the bowl may become draggable); called by
    // name when the bowl's slide ends.
    void drawpaste();
    // Press handler of the next button: on to the oven.
    void nextlevel();

    const OneMouldSceneRules& rules() const { return *rules_; }

    // The fields and operations every controller has, for its describe.
    template <class S>
    static void describe_scene(S& s) {
        s.field("dollbowl", &OneMouldScene::dollbowl);
        s.method("drawpaste", &OneMouldScene::drawpaste)
            .method("nextlevel", &OneMouldScene::nextlevel);
    }

protected:
    explicit OneMouldScene(const OneMouldSceneRules& rules) : rules_(&rules) {}

private:
    const OneMouldSceneRules* rules_;
};

}  // namespace shaping
