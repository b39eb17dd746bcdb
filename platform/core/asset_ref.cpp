/*
 * Keeps one table of names per asset kind and gives each new name the next free position as its
 * id; looking up a known name returns the id it already has.
 */
#include "platform/core/asset_ref.hpp"

#include <unordered_map>
#include <vector>

namespace engine::detail {
namespace {
struct Table {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
Table& table(int t) {
    static Table tables[2];
    return tables[t];
}
}  // namespace

int intern_name(int t, std::string_view name) {
    Table& tab = table(t);
    auto it = tab.ids.find(std::string(name));
    if (it != tab.ids.end()) return it->second;
    int id = static_cast<int>(tab.names.size());
    tab.names.emplace_back(name);
    tab.ids.emplace(tab.names.back(), id);
    return id;
}

const std::string& interned_name(int t, int id) {
    static const std::string empty;
    Table& tab = table(t);
    // An unset asset's id is -1, which gives an empty name here.
    if (id < 0 || id >= static_cast<int>(tab.names.size())) return empty;
    return tab.names[id];
}

}  // namespace engine::detail
