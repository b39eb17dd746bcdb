/*
 * Turns the jelly-cake picture records into scene data and back. The three records differ only in
 * whether they have btnSprites, so one reading and one writing template serve them all, and the
 * FieldTraits functions just pass on the record and its name for the error texts. Which keys are
 * allowed is settled per record type at compile time.
 */
#include "steps/finishing/jelly_shape_details.hpp"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Reads the keys of a record object; a key it does not know is reported, the others still read.
template <class Record>
bool read_record(Record& v, const Json& j, FieldContext& ctx, const char* what) {
    // The one case that leaves v untouched.
    if (!j.is_object()) {
        ctx.error(std::string("expected a ") + what + " object");
        return false;
    }
    // Starts from an empty record, so a key missing from the data leaves its field empty rather
    // than keeping an old value, and is no error.
    Record out;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "shapeName") {
            // The read stands before "&& ok", so it still runs after an earlier key has failed.
            ok = FieldTraits<std::string>::read(out.shapeName, *it, ctx) && ok;
        } else if (k == "mainSprites") {
            // BtnShapsDetail has no btnSprites, so for it this branch is dropped and the key is
            // reported as unknown.
            ok = FieldTraits<std::vector<Picture>>::read(out.mainSprites, *it, ctx) && ok;
        } else if constexpr (requires { out.btnSprites; }) {
            if (k == "btnSprites") {
                ok = FieldTraits<std::vector<BtnShapsDetail>>::read(out.btnSprites, *it, ctx) && ok;
                continue;
            }
            ctx.error(std::string(what) + ": unknown key '" + k +
                      "' (it has shapeName, mainSprites, btnSprites)");
            ok = false;
        } else {
            ctx.error(std::string(what) + ": unknown key '" + k +
                      "' (it has shapeName, mainSprites)");
            ok = false;
        }
    }
    // Handed over even when ok is false: v then holds whatever could be read.
    v = std::move(out);
    return ok;
}

template <class Record>
void write_record(const Record& v, Json& out) {
    out = Json::object();
    FieldTraits<std::string>::write(v.shapeName, out["shapeName"]);
    FieldTraits<std::vector<Picture>>::write(v.mainSprites, out["mainSprites"]);
    // Tested in the same way as in read_record, so that what is written can be read back.
    if constexpr (requires { v.btnSprites; })
        FieldTraits<std::vector<BtnShapsDetail>>::write(v.btnSprites, out["btnSprites"]);
}

}  // namespace

bool FieldTraits<BtnShapsDetail>::read(BtnShapsDetail& v, const Json& j, FieldContext& ctx) {
    return read_record(v, j, ctx, "BtnShapsDetail");
}
void FieldTraits<BtnShapsDetail>::write(const BtnShapsDetail& v, Json& out) {
    write_record(v, out);
}
bool FieldTraits<ShapeDetailtop>::read(ShapeDetailtop& v, const Json& j, FieldContext& ctx) {
    return read_record(v, j, ctx, "ShapeDetailtop");
}
void FieldTraits<ShapeDetailtop>::write(const ShapeDetailtop& v, Json& out) {
    write_record(v, out);
}
bool FieldTraits<ShapeDetailtopcareem>::read(ShapeDetailtopcareem& v, const Json& j,
                                             FieldContext& ctx) {
    return read_record(v, j, ctx, "ShapeDetailtopcareem");
}
void FieldTraits<ShapeDetailtopcareem>::write(const ShapeDetailtopcareem& v, Json& out) {
    write_record(v, out);
}

}  // namespace engine
