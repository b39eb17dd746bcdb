/*
 * Sets up the moulding scene as a chain of two slides. start dresses the bowl and the mould from
 * the choices kept in GameManager and sends the mould in; each tween then calls the next method by
 * name on this object, first bowlin and then bowlworkstart. With half a second per slide, the bowl
 * becomes usable about one second after the start. A missing mould or bowl breaks the chain at
 * that point.
 */
#include "steps/jelly/jellymain.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/tween/keyed.hpp"
#include "shell/GameManager.hpp"
#include "toolkit/scene_lookup.hpp"

using engine::GameObject;

namespace {

constexpr const char* kBowlDrag = "jellymouldboweldrag";

}  // namespace

// The object path is part of the name, so a warning tells which object in the scene is set up
// wrongly.
std::string jellymain::who() const {
    return "jellymain on '" + engine::json_io::object_path(&game_object()) + "'";
}

void jellymain::start() {
    const GameManager& gm = GameManager::Instance();
    const std::string me = who();
    if (GameObject* layer = bowllayer.get()) {
        if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*layer, "SpriteRenderer", me)) {
            s->set_enabled(true);
            // When no entry is found for the flavour, the layer is still drawn but keeps the
            // picture it had.
            if (const engine::Picture* p =
                    jelly::entry(finallayers, gm.selectedBowelFlavour,
                                 "finallayers (by selectedBowelFlavour)", me))
                s->picture = *p;
        }
    } else {
        toolkit::warn_once("jellymain:bowllayer", me,
                           ": 'bowllayer' is not set; the bowl is empty");
    }
    toolkit::play_sound("iteminsound", me);
    GameObject* m = mould.get();
    if (!m) {
        engine::log::warn(me, ": 'mould' is not set; no mould comes and nothing can be poured");
        // Leaving here also keeps the bowl away, because only the end of the mould's slide leads
        // on to bowlin.
        return;
    }
    engine::keyed::move_to(*m, {.to = kMouldAt,
                                .time = kSlide_s,
                                .ease = engine::Ease::InExpo,
                                .on_complete = "bowlin",
                                .on_complete_target = engine::Ref<GameObject>(game_object())});
    // The slide has only been started at this point, so the mould gets its shape at the beginning
    // of its way in, not on arrival.
    jelly::apply_shape(*m, shapeDetails, gm.selectedBowelmould, gm.selectedBowelFlavour, me);
}

void jellymain::bowlin() {
    GameObject* b = bowel.get();
    if (!b) {
        engine::log::warn(who(), ": 'bowel' is not set; no bowl comes");
        return;
    }
    engine::keyed::move_to(*b, {.to = kBowlAt,
                                .time = kSlide_s,
                                .ease = engine::Ease::InExpo,
                                .on_complete = "bowlworkstart",
                                .on_complete_target = engine::Ref<GameObject>(game_object())});
}

void jellymain::bowlworkstart() {
    const std::string me = who();
    toolkit::play_sound("iteminsound", me);
    GameObject* b = bowel.get();
    if (!b) return;
    // The drag is fetched by its type name and handled as a plain Component, which is enough to
    // enable it and needs no header of its own.
    if (engine::Component* drag = b->get_component(kBowlDrag))
        drag->set_enabled(true);
    else
        toolkit::warn_once("jellymain:drag", me, ": the bowl has no ", kBowlDrag,
                           "; it cannot be dragged");
    // The box comes on even when the drag is missing; the warning above is then the only sign that
    // the bowl will not move.
    toolkit::switch_collider(*b, true, me);
}

void jellymain::nextlevel() {
    engine::Engine::current().load_scene("jellyfreez");
}

void jellymain::describe(engine::Schema<jellymain>& s) {
    s.field("finallayers", &jellymain::finallayers)
        .field("bowllayer", &jellymain::bowllayer)
        .field("bowel", &jellymain::bowel)
        .field("mould", &jellymain::mould)
        .field("shapeDetails", &jellymain::shapeDetails);
    // bowlin and bowlworkstart must keep these names, since the tweens refer to them as strings.
    s.method("bowlin", &jellymain::bowlin)
        .method("bowlworkstart", &jellymain::bowlworkstart)
        .method("nextlevel", &jellymain::nextlevel);
}

ENGINE_REGISTER(jellymain);
