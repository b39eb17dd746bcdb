#pragma once
// Pictures and sound clips are named in scene data ("shop/cart"); at run time they are small
// interned ids, cheap to store, copy and compare.
#include <string>
#include <string_view>

namespace engine {

namespace detail {
int intern_name(int table, std::string_view name);
const std::string& interned_name(int table, int id);
}  // namespace detail

template <int Table>
class NamedAsset {
public:
    NamedAsset() = default;
    static NamedAsset named(std::string_view name) {
        NamedAsset a;
        if (!name.empty()) a.id_ = detail::intern_name(Table, name);
        return a;
    }
    int id() const { return id_; }
    const std::string& name() const { return detail::interned_name(Table, id_); }
    explicit operator bool() const { return id_ >= 0; }
    bool operator==(const NamedAsset&) const = default;

private:
    int id_ = -1;
};

// A picture of the atlas, by its path name without extension.
using Picture = NamedAsset<0>;
// A sound clip of the sound bank, by its path name without extension.
using Clip = NamedAsset<1>;

}  // namespace engine
