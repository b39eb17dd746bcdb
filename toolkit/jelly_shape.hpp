#pragma once
// The jelly mould's shape, shared by the jelly moulding and the freezer: the shape records the
// scene data holds (one per mould, in the order round, heart, star) and the one routine that
// dresses a mould from them with the player's mould and flavour (GameManager).
//
//   apply_shape(mould, shapeDetails, gm.selectedBowelmould, gm.selectedBowelFlavour, who);
//     1. the shape object's picture   := shapeDetails[m].shapeSprite
//     2. the filling's picture        := shapeDetails[m].fillingSprite[f]
//     3. the heart (m = 1) only: the filling's local position := (0.03, 0.67, 0); the round and
//        the star keep their filling where the scene placed it.
//
// A mould or flavour number that the lists do not have (a record written wrong, a flavour never
// chosen) is logged and that part keeps what the scene shows.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset_ref.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"
#include "platform/core/registry.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace engine {
class GameObject;
}

// One mould shape, as the scene author fills it in.
struct ShapeDetail {
    // The entry's label for the scene author; nothing reads it.
    std::string shapeName;
    // The mould's own picture for this shape.
    engine::Picture shapeSprite;
    // The picture inside the mould that shows the jelly filling.
    engine::Ref<engine::SpriteRenderer> fillingRender;
    // The filling of this shape in each flavour, by flavour number.
    std::vector<engine::Picture> fillingSprite;
    // A position for the scene author; nothing reads it.
    engine::Vec2 filingPos{};
};

namespace jelly {

// The mould number whose filling is moved, and where to (local to the filling's parent).
inline constexpr int kHeartMould = 1;
inline constexpr engine::Vec3 kHeartFillingAt{0.03f, 0.67f, 0};

// Dresses the mould: `shape_object` takes the shape's picture, the shape's filling takes the
// flavour's picture (and its heart place). `who` names the caller in the log.
void apply_shape(engine::GameObject& shape_object, const std::vector<ShapeDetail>& shapes,
                 int mould, int flavour, std::string_view who);

// The entry `index` of a per-mould or per-flavour list, or nullptr (logged once under `what`)
// when the list has no such entry.
template <class T>
const T* entry(const std::vector<T>& list, int index, std::string_view what, std::string_view who);

}  // namespace jelly

namespace engine {

// A shape record in scene data:
//   { "shapeName": "heart", "shapeSprite": "jellymoulding/mould-heart",
//     "fillingRender": "@mouldinner", "fillingSprite": ["...", ...], "filingPos": [0, 0] }
template <>
struct FieldTraits<ShapeDetail> {
    static bool read(ShapeDetail& v, const Json& j, FieldContext& ctx);
    static void write(const ShapeDetail& v, Json& out);
    static void remap(ShapeDetail& v, const CopyMap& map);
};

}  // namespace engine

// ---- template definitions ----

namespace jelly {

void warn_missing_entry(std::string_view what, int index, std::size_t size, std::string_view who);

template <class T>
const T* entry(const std::vector<T>& list, int index, std::string_view what, std::string_view who) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size())
        return &list[static_cast<std::size_t>(index)];
    warn_missing_entry(what, index, list.size(), who);
    return nullptr;
}

}  // namespace jelly
