#include "steps/batter/cakemixing.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/keyed.hpp"
#include "shell/GameManager.hpp"
#include "shell/scene_flow.hpp"
#include "toolkit/drag/dragcakemixing.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr const char* kWho = "cakemixing";

// Every bring-in move: half a second, in-expo, no delay.
constexpr double kBringIn_s = 0.5;
// Where the items wait on the table to be dragged (world units).
constexpr Vec3 kSpoonSpot{2.5f, -3.15f, 0};
constexpr Vec3 kFlourbagSpot{1.81f, 0.06f, 0};
constexpr Vec3 kPlateSpot{2.26f, -0.79f, 0};
constexpr Vec3 kMachineSpot{-0.03f, 3.3f, 0};
constexpr Vec3 kItemSpot{2.56f, -0.53f, 0};
// The strawberry and tree backgrounds sit higher than the doll's authored place.
constexpr Vec3 kStrawberryBgPlace{0, 1.6f, 0};
constexpr Vec3 kTreeBgPlace{0, 1.23f, 0};
// The scene numbers of the three moulding scenes, by GameManager.selectedShape 1, 2, 3.
constexpr int kMouldingNumber[] = {2, 3, 4};

bool is_egg(int number) {
    return number >= 7 && number <= 9;
}

void show_picture(const engine::Ref<GameObject>& obj, engine::Picture picture, const char* field) {
    if (!obj) {
        toolkit::warn_once(std::string("cakemixing:") + field, kWho, ": '", field,
                           "' is not set; the scene keeps its authored look");
        return;
    }
    if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*obj, "SpriteRenderer", kWho))
        s->picture = picture;
}

}  // namespace

std::string cakemixing::item_name(int number) {
    return "item" + std::to_string(number);
}

void cakemixing::start() {
    counter = kFlourSpoon;
    itemin();
    dress_for_cake();
}

void cakemixing::dress_for_cake() {
    const GameManager& gm = GameManager::Instance();
    if (gm.dollbg) {
        show_picture(bg, dollbgsp, "bg");
        show_picture(table, dolltbsp, "table");
    } else if (gm.strawberrybg) {
        show_picture(bg, strawberybgbgsp, "bg");
        show_picture(table, strawberytbbgsp, "table");
        if (bg) bg->transform().set_position(kStrawberryBgPlace);
    } else if (gm.treebg) {
        show_picture(bg, treebgsp, "bg");
        show_picture(table, treetbsp, "table");
        if (bg) bg->transform().set_position(kTreeBgPlace);
    }
}

void cakemixing::itemin() {
    if (counter == kAllIn) {
        if (nextbutton)
            nextbutton->set_active(true);
        else
            engine::log::warn(kWho, ": 'nextbutton' is not set; the scene cannot be left");
        toravel_namespace::toravel::particles_3();
        return;
    }
    engine::Engine& e = engine::Engine::current();
    // The move of the thing that arrives last calls itemdragstart on this controller.
    auto bring = [this](GameObject& obj, Vec3 to, bool then_draggable) {
        engine::keyed::move_to(obj, {.to = to,
                                     .time = kBringIn_s,
                                     .ease = engine::Ease::InExpo,
                                     .on_complete = then_draggable ? "itemdragstart" : "",
                                     .on_complete_target = engine::Ref<GameObject>(game_object())});
    };
    if (counter == kFlourSpoon) {
        if (GameObject* spoon = toolkit::find_named(item_name(counter), kWho))
            bring(*spoon, kSpoonSpot, false);
        if (GameObject* bag = toolkit::find_named("flourbag", kWho))
            bring(*bag, kFlourbagSpot, true);
        return;
    }
    // A missing item ends the chain for its number without a word: nothing comes, nothing can
    // be dragged.
    GameObject* item = e.find(item_name(counter));
    if (!item) return;
    if (is_egg(counter)) {
        if (GameObject* plate = toolkit::find_named("plate", kWho)) bring(*plate, kPlateSpot, true);
    } else if (counter == kMachine) {
        bring(*item, kMachineSpot, true);
    } else {
        bring(*item, kItemSpot, true);
    }
}

void cakemixing::itemdragstart() {
    toolkit::play_sound("iteminsound", kWho);
    if (counter > kMachine) return;
    GameObject* item = engine::Engine::current().find(item_name(counter));
    if (counter == kButter)
        // The butter is lifted off its tray, which stays on the table.
        if (GameObject* tray = toolkit::find_named("tray", kWho))
            tray->transform().set_parent(nullptr, true);
    if (!item) return;
    // NOTE: a second call for the same item (a stray by-name call) must not stack drag members.
    if (!item->get_component<Dragcakemixing>()) item->add_component<Dragcakemixing>();
}

void cakemixing::nextscene() {
    const int shape = GameManager::Instance().selectedShape;
    if (shape < 1 || shape > 3) {
        engine::log::info(kWho, ": no baked cake chosen (selectedShape ", shape,
                          "); the next button does nothing");
        return;
    }
    shell::load_via_loading_scene(kMouldingNumber[shape - 1]);
}

void cakemixing::describe(engine::Schema<cakemixing>& s) {
    s.field("nextbutton", &cakemixing::nextbutton)
        .field("bg", &cakemixing::bg)
        .field("table", &cakemixing::table)
        .field("dollbgsp", &cakemixing::dollbgsp)
        .field("strawberybgbgsp", &cakemixing::strawberybgbgsp)
        .field("treebgsp", &cakemixing::treebgsp)
        .field("dolltbsp", &cakemixing::dolltbsp)
        .field("strawberytbbgsp", &cakemixing::strawberytbbgsp)
        .field("treetbsp", &cakemixing::treetbsp);
    s.method("itemin", &cakemixing::itemin)
        .method("itemdragstart", &cakemixing::itemdragstart)
        .method("nextscene", &cakemixing::nextscene);
}

ENGINE_REGISTER(cakemixing);
