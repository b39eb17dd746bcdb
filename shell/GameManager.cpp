/*
 * Creates the single game-state record on first use and registers one reader per field, so that a
 * diagnostic dump shows live values.
 */
#include "shell/GameManager.hpp"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/globals.hpp"

GameManager& GameManager::Instance() {
    static std::unique_ptr<GameManager> instance;
    // Plain new is used because the constructor is private, out of reach of std::make_unique.
    if (!instance) instance.reset(new GameManager());
    return *instance;
}

namespace {

// The automation door's `globals` prints the record's fields.
template <class T>
void show(const char* name, T GameManager::*field) {
    // The lambda keeps only the member pointer and asks for the record when it is run, so each
    // read gives the value of that moment.
    engine::globals::add(std::string("GameManager.") + name,
                         [field](nlohmann::json& j) { j = GameManager::Instance().*field; });
}

[[maybe_unused]] const bool registered = [] {
    show("selectedBowelFlavour", &GameManager::selectedBowelFlavour);
    show("selectedBowelmould", &GameManager::selectedBowelmould);
    show("shop", &GameManager::shop);
    show("selectedShape", &GameManager::selectedShape);
    show("dollbg", &GameManager::dollbg);
    show("strawberrybg", &GameManager::strawberrybg);
    show("treebg", &GameManager::treebg);
    show("fiilingimage", &GameManager::fiilingimage);
    return true;
}();

}  // namespace
