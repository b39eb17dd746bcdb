#include "steps/finishing/CompleteCheck.hpp"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/globals.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/chain.hpp"
#include "platform/tween/keyed.hpp"
#include "steps/finishing/DragDrop2D.hpp"
#include "toolkit/away.hpp"
#include "toolkit/drag/dollbowldrag.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

using engine::GameObject;
using engine::Vec3;
using toravel_namespace::toravel;

bool CompleteCheck::cake1 = false;
bool CompleteCheck::cake2 = true;
bool CompleteCheck::cake3 = true;

ENGINE_REGISTER(CompleteCheck);

namespace {

constexpr const char* kWho = "CompleteCheck";

// Where the creamed layers wait to be stacked, where the used tools go (world units), and when.
constexpr Vec3 kCake1Waits{1.29f, -3.55f, 0};
constexpr Vec3 kCake2Waits{1.2f, -3.61f, 0};
constexpr Vec3 kToolAway{5, -5.13f, 0};
constexpr double kAfterCompletion_s = 1;
// The wipe that takes the first layer's strokes away.
constexpr float kLineDrawerX = 2.01f;
constexpr double kLineDrawer_s = 0.5;
// The doll's body, in the frame of its parent, and how long it takes to get there.
constexpr Vec3 kBodyPlace{-0.58f, 2.33f, 0};
constexpr double kBodyRise_s = 3;
// The finished cake slides down to this height; then the knife comes in.
constexpr float kFinalCakeY = -2;
constexpr double kFinalCakeSlide_s = 0.5;
constexpr Vec3 kKnifeWaits{-1.4f, -4, 0};

// The flags were set back for the scene running now (per Engine; a new scene sets them again).
class CreamingLayers : public engine::Subsystem {
public:
    explicit CreamingLayers(engine::Engine&) {}
    bool set_for_this_scene = false;
    void on_scene_unloading() override { set_for_this_scene = false; }
};

const bool registered [[maybe_unused]] = [] {
    engine::globals::add("CompleteCheck.cake1",
                         [](nlohmann::json& out) { out = CompleteCheck::cake1; });
    engine::globals::add("CompleteCheck.cake2",
                         [](nlohmann::json& out) { out = CompleteCheck::cake2; });
    engine::globals::add("CompleteCheck.cake3",
                         [](nlohmann::json& out) { out = CompleteCheck::cake3; });
    return true;
}();

GameObject* named(std::string_view name) {
    return toolkit::find_named(name, kWho);
}

void show(const engine::Ref<GameObject>& obj, bool on, const char* field) {
    if (obj)
        obj->set_active(on);
    else
        toolkit::warn_once(std::string("CompleteCheck:") + field, kWho, ": '", field,
                           "' is not set; nothing is shown or hidden");
}

// The cream picture shows whole: no mask any more.
void unmask(GameObject& cream) {
    if (auto* s = toolkit::part_of<engine::SpriteRenderer>(cream, "SpriteRenderer", kWho))
        s->mask = static_cast<int>(engine::MaskInteraction::None);
}

// A keyed move in the game's in-expo; duration 0 arrives at once when the delay has run out.
void move_to(GameObject& obj, Vec3 to, double time_s, double delay_s, bool local = false,
             const char* then = "", GameObject* then_on = nullptr) {
    engine::keyed::move_to(obj, {.to = to,
                                 .time = time_s,
                                 .delay = delay_s,
                                 .ease = engine::Ease::InExpo,
                                 .local = local,
                                 .on_complete = then,
                                 .on_complete_target = engine::Ref<GameObject>(then_on)});
}

// The layer waits to be stacked: it jumps to its place a second later and can be dragged.
void offer_layer(GameObject& layer, Vec3 waits) {
    move_to(layer, waits, 0, kAfterCompletion_s);
    if (!layer.get_component<dollbowldrag>()) layer.add_component<dollbowldrag>();
}

// Takes the tool out of the player's hand: its drag component and its box collider go, both
// switched off at once so that it does not follow the finger in this frame.
GameObject* stop_tool(std::string_view name) {
    GameObject* tool = named(name);
    if (!tool) return nullptr;
    tool->remove_component<DragDrop2D>();
    tool->remove_component<engine::BoxCollider>();
    return tool;
}

}  // namespace

void CompleteCheck::reset_layers() {
    cake1 = false;
    cake2 = true;
    cake3 = true;
}

void CompleteCheck::awake() {
    CreamingLayers& layers = engine::Engine::current().subsystem<CreamingLayers>();
    if (layers.set_for_this_scene) return;
    reset_layers();
    layers.set_for_this_scene = true;
}

void CompleteCheck::on_trigger_enter_2d(engine::Collider2D& other) {
    // Only this layer's check points count: a check point left over from a layer done before,
    // or anything else that meets the nozzle, is no part of this layer's cream.
    if (!completeCheckGO) {
        toolkit::warn_once("CompleteCheck:completeCheckGO:" + game_object().name(), kWho, " on '",
                           engine::json_io::object_path(&game_object()),
                           "': 'completeCheckGO' is not set; the layer cannot be creamed");
        return;
    }
    if (!other.transform().is_child_of(completeCheckGO->transform())) return;
    // Each check point counts once.
    other.set_enabled(false);
    ++triggeredObjs;
    if (triggeredObjs != completeCheckGO->transform().child_count() - 2) return;
    complete_layer();
}

void CompleteCheck::complete_layer() {
    bool completed = true;
    if (!cake1)
        layer_one();
    else if (!cake2)
        layer_two();
    else if (!cake3)
        layer_three();
    else
        completed = false;  // every layer is creamed: only the counter starts again
    triggeredObjs = 0;
    if (completed) isTaskCompleted = true;
}

void CompleteCheck::layer_one() {
    if (GameObject* drawer = named("LineDrawer"))
        engine::keyed::move_to(
            *drawer, {.x = kLineDrawerX, .time = kLineDrawer_s, .ease = engine::Ease::Linear});
    if (GameObject* cream = named("careem0")) unmask(*cream);
    toravel::hit(game_object());
    toolkit::play_sound("subtask", kWho);
    if (GameObject* layer = named("cake1")) offer_layer(*layer, kCake1Waits);
    stop_tool("ToolParent");
    cake1 = true;
    cake2 = false;
    cake3 = true;
    show(cakeonespoon, false, "cakeonespoon");
    show(caketwospoon, true, "caketwospoon");
}

void CompleteCheck::layer_two() {
    GameObject* cream = named("careem1");
    if (cream) unmask(*cream);
    toravel::hit(game_object());
    toolkit::play_sound("subtask", kWho);
    if (GameObject* layer = named("cake2")) offer_layer(*layer, kCake2Waits);
    if (cream && finalcake) cream->transform().set_parent(&finalcake->transform(), true);
    cake2 = true;
    if (GameObject* tool = stop_tool("ToolParent2"))
        move_to(*tool, toolkit::away_point(*tool, kToolAway), 0, kAfterCompletion_s);
    cake3 = false;
    show(cakethreespoon, true, "cakethreespoon");
    show(caketwospoon, false, "caketwospoon");
    if (cake3cream)
        cake3cream->transform().set_local_scale({1, 1, 1});
    else
        toolkit::warn_once("CompleteCheck:cake3cream", kWho,
                           ": 'cake3cream' is not set; the third layer's cream stays hidden");
}

void CompleteCheck::layer_three() {
    if (GameObject* cream = named("cakecrean1")) {
        unmask(*cream);
        if (finalcake) cream->transform().set_parent(&finalcake->transform(), true);
    }
    toravel::particles_2();
    toolkit::play_sound("subtask", kWho);
    // The body's place is in the frame of what carries it (the final cake, which slides on).
    if (GameObject* body = named("body"))
        move_to(*body, kBodyPlace, kBodyRise_s, kAfterCompletion_s, /*local=*/true);
    cake3 = true;
    if (GameObject* tool = stop_tool("ToolParent3"))
        move_to(*tool, toolkit::away_point(*tool, kToolAway), 0, kAfterCompletion_s, false,
                "finalcakemove", &game_object());
}

void CompleteCheck::finalcakemove() {
    if (!finalcake) {
        toolkit::warn_once("CompleteCheck:finalcake", kWho,
                           ": 'finalcake' is not set; the knife cannot come");
        return;
    }
    engine::chain(*finalcake).move_y(kFinalCakeY, kFinalCakeSlide_s).on_complete([] {
        if (GameObject* knife = named("kinife"))
            move_to(*knife, kKnifeWaits, 0, kAfterCompletion_s);
        toolkit::play_sound("iteminsound", kWho);
    });
}

void CompleteCheck::describe(engine::Schema<CompleteCheck>& s) {
    s.field("triggeredObjs", &CompleteCheck::triggeredObjs)
        .field("completeCheckGO", &CompleteCheck::completeCheckGO)
        .field("cakeonespoon", &CompleteCheck::cakeonespoon)
        .field("caketwospoon", &CompleteCheck::caketwospoon)
        .field("cakethreespoon", &CompleteCheck::cakethreespoon)
        .field("cake3cream", &CompleteCheck::cake3cream)
        .field("finalcake", &CompleteCheck::finalcake)
        .field("isTaskCompleted", &CompleteCheck::isTaskCompleted);
    s.method("finalcakemove", &CompleteCheck::finalcakemove);
}
