#pragma once
// The picture sets of the jelly-cake decoration, as the scene data fills them in: for each
// mould, the pictures of a panel's buttons and the panel's main image. Plain data records, read
// from scene data as objects:
//
//   { "shapeName": "shapes",
//     "mainSprites": ["jellytoping/title-round", ...],             one per mould
//     "btnSprites": [ { "shapeName": "round",
//                       "mainSprites": ["jellytoping/jelly-round-strawberry", ...] }, ... ] }
//
// NOTE: the three records belong together (one is made of the other), so they share a file.
#include <string>
#include <vector>

#include "platform/core/asset_ref.hpp"
#include "platform/core/registry.hpp"

// The pictures of one mould's panel, in button order.
struct BtnShapsDetail {
    // A label for the scene author; the game does not read it.
    std::string shapeName;
    std::vector<engine::Picture> mainSprites;
};

// The jelly-shape panel: its main image and its button pictures, each indexed by mould.
struct ShapeDetailtop {
    std::string shapeName;
    std::vector<engine::Picture> mainSprites;
    std::vector<BtnShapsDetail> btnSprites;
};

// The cream panel, of the same make as the shape panel.
struct ShapeDetailtopcareem {
    std::string shapeName;
    std::vector<engine::Picture> mainSprites;
    std::vector<BtnShapsDetail> btnSprites;
};

namespace engine {

template <>
struct FieldTraits<BtnShapsDetail> {
    static bool read(BtnShapsDetail& v, const Json& j, FieldContext& ctx);
    static void write(const BtnShapsDetail& v, Json& out);
    static void remap(BtnShapsDetail&, const CopyMap&) {}
};
template <>
struct FieldTraits<ShapeDetailtop> {
    static bool read(ShapeDetailtop& v, const Json& j, FieldContext& ctx);
    static void write(const ShapeDetailtop& v, Json& out);
    static void remap(ShapeDetailtop&, const CopyMap&) {}
};
template <>
struct FieldTraits<ShapeDetailtopcareem> {
    static bool read(ShapeDetailtopcareem& v, const Json& j, FieldContext& ctx);
    static void write(const ShapeDetailtopcareem& v, Json& out);
    static void remap(ShapeDetailtopcareem&, const CopyMap&) {}
};

}  // namespace engine
