#include "shell/selection.hpp"

#include <string_view>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "shell/GameManager.hpp"
#include "shell/scene_flow.hpp"

namespace {

// Greys the card and ghosts the cake on it: the card stays a solid tile, the cake is a promise.
void lock_look(engine::GameObject& card) {
    if (auto* button = card.get_component<engine::Button>())
        button->disabled_color = {0.8f, 0.8f, 0.8f, 1};
    for (engine::Transform* child : card.transform().children())
        if (auto* image = child->game_object().get_component<engine::Image>())
            image->color.a *= 0.35f;
}

}  // namespace

void selection::start() {
    GameManager& gm = GameManager::Instance();
    gm.dollbg = false;
    gm.strawberrybg = false;
    gm.treebg = false;
    // A cake this build cannot make to the last bite keeps its card, faded, and takes no press:
    // no child goes shopping for a cake that would stop half way.
    const engine::Engine& e = engine::Engine::current();
    // Each cake's card is the object "<cake>button".
    for (std::string_view cake : shell::kCakes) {
        std::optional<std::string> missing = shell::missing_cake_scene(e, cake);
        if (!missing) continue;
        engine::GameObject* o = engine::find_object(std::string(cake) + "button");
        auto* button = o ? o->get_component<engine::Button>() : nullptr;
        if (!button) continue;
        button->set_interactable(false);
        lock_look(*o);
        engine::log::info("selection: the ", cake, " cake is not in this build yet (no scene '",
                          *missing, "'); its card is locked");
    }
}

void selection::selectedshape(int sceneInd) {
    GameManager& gm = GameManager::Instance();
    gm.selectedShape = sceneInd;
    if (sceneInd == 3)
        gm.treebg = true;
    else if (sceneInd == 2)
        gm.strawberrybg = true;
    else if (sceneInd == 1)
        gm.dollbg = true;
    shell::load_via_loading_scene(0);
    shell::play_click();
}

void selection::Loadlevel(int) {
    shell::load_via_loading_scene(1);
    shell::play_click();
}

void selection::LoadMain() {
    engine::Engine::current().load_scene(shell::kMainMenuScene);
}

void selection::describe(engine::Schema<selection>& s) {
    s.method("selectedshape", &selection::selectedshape);
    s.method("Loadlevel", &selection::Loadlevel);
    s.method("LoadMain", &selection::LoadMain);
}

ENGINE_REGISTER(selection);
