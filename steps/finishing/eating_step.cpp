#include "steps/finishing/eating_step.hpp"

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/chain.hpp"
#include "shell/scene_flow.hpp"
#include "steps/finishing/EatRect.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

namespace finishing {

using engine::GameObject;

namespace {

constexpr const char* kWho = "eating";

// The object in the controller's field, or nullptr (logged once) when the field is empty.
GameObject* field_object(const engine::Component& controller, const char* field) {
    GameObject* o = toolkit::object_field(controller, field);
    if (!o)
        toolkit::warn_once(std::string("eating:field:") + field, kWho, ": ", controller.type().name,
                           ".", field, " is not set (or has no such field); skipped");
    return o;
}

// The cake is put at its place and jumps on the spot.
void hop(const EatingRules& rules) {
    if (!rules.hop_object) return;
    GameObject* cake = toolkit::find_named(rules.hop_object, kWho);
    if (!cake) return;
    cake->transform().set_position(rules.hop_place);
    engine::chain(*cake).jump(rules.hop_place, kHopPower, kHopCount, kHop_s);
    // The bites must not take the cake to be where it is while it is in the air.
    for (EatRect* rect : engine::Engine::current().find_objects_of_type<EatRect>(true))
        rect->cake_moves_for(kHop_s);
}

void further_step(const engine::Component& controller, const FurtherStep& step) {
    switch (step.kind) {
        case FurtherStep::Kind::None:
            break;
        case FurtherStep::Kind::SetMask:
            if (GameObject* o = field_object(controller, step.name))
                if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*o, "SpriteRenderer", kWho))
                    s->mask = step.mask;
            break;
        case FurtherStep::Kind::HideByScale:
            if (GameObject* o = toolkit::find_named(step.name, kWho))
                o->transform().set_local_scale({0, 0, 0});
            break;
    }
}

}  // namespace

void EatingStep::nextscene(engine::Component& controller, const EatingRules& rules) {
    if (GameObject* layer = field_object(controller, rules.eating_layer)) layer->set_active(true);
    for (const char* field : rules.hidden)
        if (GameObject* o = field_object(controller, field)) o->set_active(false);
    hop(rules);
    further_step(controller, rules.further);
    toravel_namespace::toravel::particles_1();
    if (GameObject* sign = toolkit::find_named("Eat-it", kWho))
        engine::chain(*sign).move_y(rules.eat_it_y, kEatItSlide_s);
}

void EatingStep::eatagain(const EatingRules& rules) {
    if (GameObject* container = toolkit::find_named("Container", kWho)) {
        // Off the container at once, so that its child count is the bites left even before the
        // end of the frame takes the copies away.
        std::vector<engine::Transform*> bites = container->transform().children();
        for (engine::Transform* bite : bites) {
            bite->set_parent(nullptr, true);
            engine::Engine::current().destroy(bite->game_object());
        }
    }
    hop(rules);
    for (const char* name : kEndButtons)
        if (GameObject* b = toolkit::find_named(name, kWho))
            b->transform().set_local_scale({0, 0, 0});
}

void EatingStep::replay() {
    shell::go_replay();
}

void EatingStep::home() {
    shell::go_home();
}

void EatingStep::nextlevele() {
    engine::Engine::current().load_scene(shell::kSelectionScene);
}

}  // namespace finishing
