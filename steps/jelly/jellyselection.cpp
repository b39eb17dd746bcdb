/*
 * Three press handlers, registered by name, each pass a fixed mould index (0, 1 or 2) to one
 * function, which stores it in the shared GameManager and then asks for scene number 5 through the
 * loading scene.
 */
#include "steps/jelly/jellyselection.hpp"

#include "shell/GameManager.hpp"
#include "shell/scene_flow.hpp"

void jellyselection::choose(int mould) {
    // Written in the same press, before the loading scene runs.
    GameManager::Instance().selectedBowelmould = mould;
    shell::load_via_loading_scene(kMouldingNumber);
}

void jellyselection::Loadlevelone() {
    choose(0);
}

void jellyselection::Loadleveltwo() {
    choose(1);
}

void jellyselection::Loadlevelthree() {
    choose(2);
}

void jellyselection::describe(engine::Schema<jellyselection>& s) {
    s.method("Loadlevelone", &jellyselection::Loadlevelone)
        .method("Loadleveltwo", &jellyselection::Loadleveltwo)
        .method("Loadlevelthree", &jellyselection::Loadlevelthree);
}

ENGINE_REGISTER(jellyselection);
