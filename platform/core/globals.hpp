#pragma once
// Process-wide values the game registers (the game-state record, the scene number, static
// counters and flags of the steps), printed together by the automation door.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine::globals {

// Registers a value under a name such as "GameManager.selectedShape"; write fills a JSON value.
void add(std::string name, std::function<void(nlohmann::json&)> write);
// Every registered value as one JSON object.
void dump(nlohmann::json& out);

}  // namespace engine::globals
