/*
 * Adds the jelly's own hand tint and growing back to the shared closer, which runs the freeze and
 * then calls take_out.
 */
#include "steps/baking/jellovendorcloser.hpp"

#include "platform/core/game_object.hpp"
#include "platform/tween/keyed.hpp"
#include "toolkit/drag/drag_mechanism.hpp"
#include "toolkit/scene_lookup.hpp"

void jellovendorcloser::on_touch_begin() {
    OvenCloser::on_touch_begin();
    if (engine::GameObject* hand = toolkit::find_named("hand3", who()))
        toolkit::hide_hand_by_tint(*hand, who());
}

// The base call starts the move and has already warned if the mould is missing.
void jellovendorcloser::take_out() {
    OvenCloser::take_out();
    engine::GameObject* m = mould.get();
    if (!m) return;
    const baking::Move& exit = rules().closer.exit;
    // Shares the move's time and delay, so both end together and nextcome is called twice.
    engine::keyed::scale_by(*m,
                            {.to = kGrowBack,
                             .time = exit.time_s,
                             .delay = exit.delay_s,
                             .ease = exit.ease,
                             .on_complete = "nextcome",
                             .on_complete_target = engine::Ref<engine::GameObject>(game_object())});
}

void jellovendorcloser::describe(engine::Schema<jellovendorcloser>& s) {
    describe_common(s);
    // The base closer looks the mould up under this field name, so the string must stay "mould".
    s.field("mould", &jellovendorcloser::mould)
        .field("moudjellyuper", &jellovendorcloser::moudjellyuper);
}

ENGINE_REGISTER(jellovendorcloser);
