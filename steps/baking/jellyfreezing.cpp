/*
 * Prepares the filled mould for the freezer and sends it in. start first dresses the parts from
 * the choices kept in GameManager, then runs a flattening tween beside the shared slide-in. Both
 * tweens report to the same arrival operation, so the arrival handling must bear being run twice.
 */
#include "steps/baking/jellyfreezing.hpp"

#include "platform/core/game_object.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/keyed.hpp"
#include "shell/GameManager.hpp"
#include "toolkit/scene_lookup.hpp"

using engine::GameObject;

namespace {

// The object's picture := list[index]; a missing object or entry leaves it as it is.
void dress_part(const engine::Ref<GameObject>& part, const char* field,
                const std::vector<engine::Picture>& list, const char* list_name, int index,
                const std::string& who) {
    // Each part is handled alone, so one unset reference does not stop the others from being
    // dressed.
    GameObject* o = part.get();
    if (!o) {
        toolkit::warn_once(std::string("jellyfreezing:") + field, who, ": '", field,
                           "' is not set; it keeps its picture");
        return;
    }
    if (const engine::Picture* p = jelly::entry(list, index, list_name, who))
        if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*o, "SpriteRenderer", who))
            s->picture = *p;
}

}  // namespace

void jellyfreezing::dress() {
    const GameManager& gm = GameManager::Instance();
    // One mould number picks the rim, the body and the shape record, so the three lists must keep
    // the same order.
    const int m = gm.selectedBowelmould;
    const std::string me = who();
    dress_part(mouldouter, "mouldouter", mouldoutersp, "mouldoutersp (by selectedBowelmould)", m,
               me);
    dress_part(mould, "mould", mouldsp, "mouldsp (by selectedBowelmould)", m, me);
    if (GameObject* shape = mouldin.get())
        jelly::apply_shape(*shape, shapeDetails, m, gm.selectedBowelFlavour, me);
    else
        toolkit::warn_once("jellyfreezing:mouldin", me,
                           ": 'mouldin' is not set; the mould shows no shape");
}

void jellyfreezing::start() {
    dress();
    // A missing mould is skipped silently here because OvenStarter::start logs it.
    if (GameObject* m = mould.get())
        engine::keyed::scale_by(*m, {.to = kFlatten,
                                     .time = kFlatten_s,
                                     .ease = engine::Ease::Linear,
                                     .on_complete = rules().starter.arrival_op,
                                     .on_complete_target = engine::Ref<GameObject>(game_object())});
    OvenStarter::start();
}

// Uses the same row as the closer, so both ways on lead to the same scene.
void jellyfreezing::nextlevel() {
    baking::go_next(baking::jelly_freezer);
}

void jellyfreezing::describe(engine::Schema<jellyfreezing>& s) {
    describe_common(s, baking::jelly_freezer);
    s.field("mould", &jellyfreezing::mould)
        .field("mouldouter", &jellyfreezing::mouldouter)
        .field("mouldin", &jellyfreezing::mouldin)
        .field("shapeDetails", &jellyfreezing::shapeDetails)
        .field("mouldsp", &jellyfreezing::mouldsp)
        .field("mouldoutersp", &jellyfreezing::mouldoutersp);
    s.method("nextlevel", &jellyfreezing::nextlevel);
}

ENGINE_REGISTER(jellyfreezing);
