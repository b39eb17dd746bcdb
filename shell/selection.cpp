#include "shell/selection.hpp"

#include "platform/core/engine.hpp"
#include "shell/GameManager.hpp"
#include "shell/scene_flow.hpp"

void selection::start() {
    GameManager& gm = GameManager::Instance();
    gm.dollbg = false;
    gm.strawberrybg = false;
    gm.treebg = false;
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
