/*
 * Runs a one-mould scene as a chain of calls by name: the end of the bowl's slide in start calls
 * drawpaste, which brings the mould and may add the drag component. Positions, timing and names
 * come from the row behind rules_.
 */
#include "steps/shaping/one_mould_scene.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/keyed.hpp"
#include "toolkit/scene_lookup.hpp"

namespace shaping {

using engine::GameObject;

void OneMouldScene::start() {
    const OneMouldSceneRules& r = *rules_;
    // Without a bowl there is no tween, so its end cannot call drawpaste and the mould does not
    // slide in either.
    if (!dollbowl) {
        engine::log::warn(type().name,
                          ": 'dollbowl' is not set; no bowl comes and nothing can be poured");
        return;
    }
    engine::keyed::move_to(*dollbowl,
                           {.to = r.bowl_home,
                            .time = r.slide_s,
                            .ease = engine::Ease::InExpo,
                            .on_complete = "drawpaste",
                            .on_complete_target = engine::Ref<GameObject>(game_object())});
}

void OneMouldScene::drawpaste() {
    const OneMouldSceneRules& r = *rules_;
    const std::string& who = type().name;
    toolkit::play_sound("iteminsound", who);
    if (GameObject* mould = toolkit::find_named("mould", who))
        engine::keyed::move_to(*mould,
                               {.to = r.mould_at, .time = r.slide_s, .ease = engine::Ease::InExpo});
    // The mould's slide has begun by now, so a row without a drag component, such as
    // strawberymoulding's, still gets its mould.
    if (!r.adds_drag || !dollbowl) return;
    // NOTE: one drag component at most: with two, the mould would take one off and the other
    // would keep the bowl following the finger through the pour.
    if (dollbowl->get_component(r.adds_drag)) return;
    if (const engine::TypeInfo* drag = engine::Registry::find(r.adds_drag))
        dollbowl->add_component(*drag);
    else
        toolkit::warn_once(std::string("onemould:drag:") + r.adds_drag, who, ": no component '",
                           r.adds_drag, "' is registered; the bowl cannot be dragged");
}

void OneMouldScene::nextlevel() {
    // A row without a next scene makes the press do nothing.
    if (rules_->next_scene) engine::Engine::current().load_scene(rules_->next_scene);
}

}  // namespace shaping
