/*
 * Dresses a jelly mould from a list of shape records, and converts those records from and to scene
 * JSON. apply_shape picks one record by mould number, then one filling picture inside it by
 * flavour number. Both picks go through the bounds-checked entry template, which calls
 * warn_missing_entry and gives nullptr on a miss, so a bad number leaves the matching part as it
 * was.
 */
#include "toolkit/jelly_shape.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/game_object.hpp"
#include "toolkit/scene_lookup.hpp"

namespace jelly {

void warn_missing_entry(std::string_view what, int index, std::size_t size, std::string_view who) {
    // The key joins caller, list and index: indexes 3 and 4 missing from one list give two
    // warnings per scene, and repeats of either stay quiet.
    toolkit::warn_once(
        "jelly:entry:" + std::string(who) + ":" + std::string(what) + ":" + std::to_string(index),
        who, ": ", what, " has no entry ", index, " (it has ", size,
        "); that part keeps what the scene shows");
}

void apply_shape(engine::GameObject& shape_object, const std::vector<ShapeDetail>& shapes,
                 int mould, int flavour, std::string_view who) {
    const ShapeDetail* shape = entry(shapes, mould, "shapeDetails (by selectedBowelmould)", who);
    if (!shape) return;
    if (auto* s = toolkit::part_of<engine::SpriteRenderer>(shape_object, "SpriteRenderer", who))
        s->picture = shape->shapeSprite;
    engine::SpriteRenderer* filling = shape->fillingRender.get();
    // The mould's own picture is already set by now; only the flavour and heart steps are given
    // up.
    if (!filling) {
        toolkit::warn_once("jelly:filling:" + std::string(who), who, ": shape ", mould,
                           " has no fillingRender; the jelly inside is left as it is");
        return;
    }
    if (const engine::Picture* p =
            entry(shape->fillingSprite, flavour, "fillingSprite (by selectedBowelFlavour)", who))
        filling->picture = *p;
    // Reached even when the flavour had no picture, since that miss does not return early.
    if (mould == kHeartMould) filling->transform().set_local_position(kHeartFillingAt);
}

}  // namespace jelly

namespace engine {

bool FieldTraits<ShapeDetail>::read(ShapeDetail& v, const Json& j, FieldContext& ctx) {
    // Starts from defaults, so a key absent from the JSON does not keep a value v held before.
    v = {};
    if (!j.is_object()) {
        ctx.error(
            R"(a shape is { "shapeName", "shapeSprite", "fillingRender", "fillingSprite", "filingPos" })");
        return false;
    }
    // Each read stands to the left of "&& ok", so it still runs after an earlier field has failed;
    // one failure keeps the result false to the end.
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "shapeName")
            ok = FieldTraits<std::string>::read(v.shapeName, *it, ctx) && ok;
        else if (k == "shapeSprite")
            ok = FieldTraits<Picture>::read(v.shapeSprite, *it, ctx) && ok;
        else if (k == "fillingRender")
            ok = FieldTraits<Ref<SpriteRenderer>>::read(v.fillingRender, *it, ctx) && ok;
        else if (k == "fillingSprite")
            ok = FieldTraits<std::vector<Picture>>::read(v.fillingSprite, *it, ctx) && ok;
        else if (k == "filingPos")
            ok = FieldTraits<Vec2>::read(v.filingPos, *it, ctx) && ok;
        else
            ctx.error("a shape has no key '" + k + "'");
    }
    return ok;
}

void FieldTraits<ShapeDetail>::write(const ShapeDetail& v, Json& out) {
    out = Json::object();
    FieldTraits<std::string>::write(v.shapeName, out["shapeName"]);
    FieldTraits<Picture>::write(v.shapeSprite, out["shapeSprite"]);
    FieldTraits<Ref<SpriteRenderer>>::write(v.fillingRender, out["fillingRender"]);
    FieldTraits<std::vector<Picture>>::write(v.fillingSprite, out["fillingSprite"]);
    FieldTraits<Vec2>::write(v.filingPos, out["filingPos"]);
}

void FieldTraits<ShapeDetail>::remap(ShapeDetail& v, const CopyMap& map) {
    // The one field that refers to a scene object, and so the one that the copy map has to
    // redirect.
    FieldTraits<Ref<SpriteRenderer>>::remap(v.fillingRender, map);
}

}  // namespace engine
