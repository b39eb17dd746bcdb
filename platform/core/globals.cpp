/*
 * Keeps a table of named writer functions and runs them at each dump, so values are read fresh.
 */
#include "platform/core/globals.hpp"

#include <map>
#include <nlohmann/json.hpp>

namespace engine::globals {
namespace {
std::map<std::string, std::function<void(nlohmann::json&)>>& table() {
    static std::map<std::string, std::function<void(nlohmann::json&)>> t;
    return t;
}
}  // namespace

void add(std::string name, std::function<void(nlohmann::json&)> write) {
    // Registering a name again replaces its earlier writer.
    table()[std::move(name)] = std::move(write);
}

void dump(nlohmann::json& out) {
    out = nlohmann::json::object();
    for (auto& [name, write] : table()) write(out[name]);
}

}  // namespace engine::globals
