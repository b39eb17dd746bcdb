/*
 * Converts JSON values to typed component fields and back, and keeps the process-wide table of
 * component types. A field reader checks the JSON kind and, for numbers, the range; on failure it
 * reports through the FieldContext and returns false. Arg::from_json reuses these readers for the
 * argument of a call by name, and the arg_to functions later fit that stored argument to the
 * parameter of the method. Registration goes through Registry::make into one store, which the
 * lookups read, so a type must be registered before it can be found.
 */
#include "platform/core/registry.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/game_object.hpp"

namespace engine {

namespace json_io {
// The pointer refers to the string inside j, so it is good only while j lives and is not changed.
const std::string* as_string(const Json& j) {
    return j.is_string() ? &j.get_ref<const std::string&>() : nullptr;
}
bool is_null(const Json& j) {
    return j.is_null();
}
bool is_array(const Json& j) {
    return j.is_array();
}
// For a value that is not a list or object this is not a length: null gives 0, and a string or
// number gives 1.
std::size_t size(const Json& j) {
    return j.size();
}
// There is no bounds check here, so i must be below size(j).
const Json& at(const Json& j, std::size_t i) {
    return j[i];
}
void set_string(Json& out, std::string_view s) {
    out = std::string(s);
}
void set_null(Json& out) {
    out = nullptr;
}
void set_array(Json& out) {
    out = Json::array();
}
// The returned null element is for the caller to fill before the next push_back, which may move
// the elements and leave this reference dangling.
Json& push_back(Json& array) {
    if (!array.is_array()) array = Json::array();
    array.push_back(nullptr);
    return array.back();
}
// Writes a single line. Invalid UTF-8 in a string becomes the replacement character, where the
// default handler would throw.
std::string dump(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}
std::string object_path(const GameObject* obj) {
    if (!obj) return "(none)";
    std::string path = obj->name();
    // Each parent's name goes in front, so c under b under a grows from "c" to "b/c" to "a/b/c".
    for (const Transform* p = obj->transform().parent(); p; p = p->parent())
        path = p->game_object().name() + "/" + path;
    return path;
}
std::string object_ref(const GameObject* obj) {
    // A named string, not a temporary after the literal: g++ 12 at -O3 warns falsely of an
    // overlapping copy (-Wrestrict) in "@" + object_path(obj).
    const std::string path = object_path(obj);
    return "@" + path;
}
}  // namespace json_io

namespace {
std::string kind_of(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}
bool want_number(const Json& j, FieldContext& ctx, double& out) {
    if (!j.is_number()) {
        ctx.error("expected a number, got " + kind_of(j));
        return false;
    }
    out = j.get<double>();
    // NaN has to stop here: comparisons with it are false, so the range tests in the callers would
    // let it pass.
    if (!std::isfinite(out)) {
        ctx.error("expected a finite number");
        return false;
    }
    return true;
}
// A number that also fits a float (1e300 would silently become infinity).
bool want_float(const Json& j, FieldContext& ctx, float& out) {
    double d;
    if (!want_number(j, ctx, d)) return false;
    if (std::fabs(d) > 3.4028234663852886e38) {
        ctx.error("number out of range for a float");
        return false;
    }
    out = float(d);
    return true;
}
// Fills only as many entries of out as the list has, so the caller's defaults stand for the rest;
// out needs room for max_n. Entries before a bad one are already written, so callers read into a
// local array and copy it on success.
bool read_floats(const Json& j, FieldContext& ctx, float* out, int min_n, int max_n) {
    if (!j.is_array() || int(j.size()) < min_n || int(j.size()) > max_n) {
        ctx.error("expected a list of " + std::to_string(min_n) +
                  (min_n == max_n ? "" : " to " + std::to_string(max_n)) + " numbers");
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!want_float(j[i], ctx, out[i])) return false;
    return true;
}
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool FieldTraits<int>::read(int& v, const Json& j, FieldContext& ctx) {
    double d;
    if (!want_number(j, ctx, d)) return false;
    // Tested before rounding, because the result must fit an int. 2147483647.4 is therefore
    // refused, although it would round to a value that fits. Halves round away from zero: 2.5
    // becomes 3 and -2.5 becomes -3.
    if (d < -2147483648.0 || d > 2147483647.0) {
        ctx.error("number out of range for an integer");
        return false;
    }
    v = static_cast<int>(std::lround(d));
    return true;
}
void FieldTraits<int>::write(const int& v, Json& out) {
    out = v;
}

bool FieldTraits<float>::read(float& v, const Json& j, FieldContext& ctx) {
    return want_float(j, ctx, v);
}
void FieldTraits<float>::write(const float& v, Json& out) {
    out = v;
}

bool FieldTraits<double>::read(double& v, const Json& j, FieldContext& ctx) {
    return want_number(j, ctx, v);
}
void FieldTraits<double>::write(const double& v, Json& out) {
    out = v;
}

bool FieldTraits<bool>::read(bool& v, const Json& j, FieldContext& ctx) {
    if (j.is_boolean()) {
        v = j.get<bool>();
        return true;
    }
    // Only the integers 0 and 1 stand for a boolean; 1.0 is a floating number in JSON and is
    // refused.
    if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1)) {
        v = j.get<long long>() == 1;
        return true;
    }
    ctx.error("expected true or false, got " + kind_of(j));
    return false;
}
void FieldTraits<bool>::write(const bool& v, Json& out) {
    out = v;
}

bool FieldTraits<std::string>::read(std::string& v, const Json& j, FieldContext& ctx) {
    if (!j.is_string()) {
        ctx.error("expected a string, got " + kind_of(j));
        return false;
    }
    v = j.get<std::string>();
    return true;
}
void FieldTraits<std::string>::write(const std::string& v, Json& out) {
    out = v;
}

bool FieldTraits<Vec2>::read(Vec2& v, const Json& j, FieldContext& ctx) {
    float f[2];
    if (!read_floats(j, ctx, f, 2, 2)) return false;
    v = {f[0], f[1]};
    return true;
}
void FieldTraits<Vec2>::write(const Vec2& v, Json& out) {
    out = Json::array({v.x, v.y});
}

bool FieldTraits<Vec3>::read(Vec3& v, const Json& j, FieldContext& ctx) {
    // The third entry stays 0 when the list has two numbers: [1, 2] reads as (1, 2, 0).
    float f[3] = {0, 0, 0};
    if (!read_floats(j, ctx, f, 2, 3)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}
void FieldTraits<Vec3>::write(const Vec3& v, Json& out) {
    out = Json::array({v.x, v.y, v.z});
}

bool FieldTraits<Color>::read(Color& v, const Json& j, FieldContext& ctx) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            // Takes two digits a turn, with i + 1 skipping the '#'. "#FF8000" gives 255, 128 and 0
            // over 255, or about 1, 0.5 and 0; at i = 4 the string is used up and alpha keeps its
            // 1. A character that is not a hex digit leaves the loop for the error below.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
                if (hi < 0 || lo < 0) break;
                c[i / 2] = float(hi * 16 + lo) / 255.0f;
                if (i + 3 >= s.size()) {
                    v = {c[0], c[1], c[2], c[3]};
                    return true;
                }
            }
        }
        ctx.error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        return false;
    }
    // List components are taken as they are, neither divided by 255 nor clamped. Three numbers
    // leave alpha at 1.
    float f[4] = {1, 1, 1, 1};
    if (!read_floats(j, ctx, f, 3, 4)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}
void FieldTraits<Color>::write(const Color& v, Json& out) {
    out = Json::array({v.r, v.g, v.b, v.a});
}

bool FieldTraits<Picture>::read(Picture& v, const Json& j, FieldContext& ctx) {
    if (j.is_null()) {
        v = {};
        return true;
    }
    if (!j.is_string()) {
        ctx.error("expected a picture name, got " + kind_of(j));
        return false;
    }
    v = Picture::named(j.get_ref<const std::string&>());
    // The check returns nothing, so whatever it finds cannot fail this read; v keeps the named
    // picture.
    if (v) ctx.check_picture(v);
    return true;
}
void FieldTraits<Picture>::write(const Picture& v, Json& out) {
    if (v)
        out = v.name();
    else
        out = nullptr;
}

bool FieldTraits<Clip>::read(Clip& v, const Json& j, FieldContext& ctx) {
    if (j.is_null()) {
        v = {};
        return true;
    }
    if (!j.is_string()) {
        ctx.error("expected a sound name, got " + kind_of(j));
        return false;
    }
    v = Clip::named(j.get_ref<const std::string&>());
    if (v) ctx.check_clip(v);
    return true;
}
void FieldTraits<Clip>::write(const Clip& v, Json& out) {
    if (v)
        out = v.name();
    else
        out = nullptr;
}

bool FieldTraits<Ref<GameObject>>::read(Ref<GameObject>& v, const Json& j, FieldContext& ctx) {
    // An empty string means no object, just as null does. It must be caught before the '@' test,
    // which would report it as an error.
    if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
        v.reset();
        return true;
    }
    if (!j.is_string() || j.get_ref<const std::string&>()[0] != '@') {
        ctx.error("expected an object reference \"@name\", got " + kind_of(j));
        return false;
    }
    const std::string& s = j.get_ref<const std::string&>();
    // The resolver gets the path without its '@': "@root/child" is looked up as "root/child".
    GameObject* obj = ctx.resolve_object(std::string_view(s).substr(1));
    if (!obj) {
        ctx.error("unresolved reference '" + s + "'");
        return false;
    }
    v.reset(obj);
    return true;
}
void FieldTraits<Ref<GameObject>>::write(const Ref<GameObject>& v, Json& out) {
    // A reference whose object has been destroyed reads as empty, so it is written as null.
    if (GameObject* o = v.get())
        out = json_io::object_ref(o);
    else
        out = nullptr;
}
void FieldTraits<Ref<GameObject>>::remap(Ref<GameObject>& v, const CopyMap& map) {
    // An object outside the copied tree is not in the map, so the copy's reference keeps pointing
    // at the original.
    if (GameObject* o = map.find(v.get())) v.reset(o);
}

const char* Arg::kind_name(Kind k) {
    switch (k) {
        case Kind::None:
            return "no argument";
        case Kind::Int:
            return "an integer";
        case Kind::Float:
            return "a number";
        case Kind::Bool:
            return "true or false";
        case Kind::String:
            return "a string";
        case Kind::Object:
            return "an object";
    }
    return "?";
}

bool Arg::from_json(Arg& out, const Json& j, FieldContext& ctx, Kind wanted) {
    out = {};
    // Null for a wanted argument fails without a message to ctx, unlike a value of the wrong kind.
    // On every failure out is left as no argument.
    if (j.is_null()) return wanted == Kind::None;
    switch (wanted) {
        case Kind::None:
            return true;  // an argument nobody takes is dropped
        case Kind::Int: {
            int v = 0;
            if (!FieldTraits<int>::read(v, j, ctx)) return false;
            out = of(v);
            return true;
        }
        case Kind::Float: {
            float v = 0;
            if (!FieldTraits<float>::read(v, j, ctx)) return false;
            out = of(v);
            return true;
        }
        case Kind::Bool: {
            bool v = false;
            if (!FieldTraits<bool>::read(v, j, ctx)) return false;
            out = of(v);
            return true;
        }
        case Kind::String: {
            std::string v;
            // Whole numbers are accepted as text, so 5 becomes "5"; 5.5 goes to the string reader
            // and is reported.
            if (j.is_number_integer())
                v = std::to_string(j.get<long long>());
            else if (!FieldTraits<std::string>::read(v, j, ctx))
                return false;
            out = of(std::move(v));
            return true;
        }
        case Kind::Object: {
            Ref<GameObject> r;
            // The reader succeeds with an empty reference for an empty string, but a call needs a
            // real object, hence the extra test of r.
            if (!FieldTraits<Ref<GameObject>>::read(r, j, ctx) || !r) return false;
            out = of(*r);
            return true;
        }
    }
    return false;
}

namespace detail {
bool arg_to(const Arg& a, int& out) {
    if (a.kind == Arg::Kind::Int) return out = a.i, true;
    // Rounds a.f and does not use a.i, which Arg::of(float) cut towards zero: 2.5 gives 3 here,
    // while a.i holds 2.
    if (a.kind == Arg::Kind::Float) return out = int(std::lround(a.f)), true;
    if (a.kind == Arg::Kind::Bool) return out = a.b, true;
    return false;
}
bool arg_to(const Arg& a, float& out) {
    if (a.kind == Arg::Kind::Float) return out = a.f, true;
    if (a.kind == Arg::Kind::Int) return out = float(a.i), true;
    return false;
}
bool arg_to(const Arg& a, bool& out) {
    if (a.kind == Arg::Kind::Bool) return out = a.b, true;
    // Any integer except 0 counts as true, which is wider than the JSON reader's 0 and 1.
    if (a.kind == Arg::Kind::Int) return out = a.i != 0, true;
    return false;
}
bool arg_to(const Arg& a, std::string& out) {
    if (a.kind == Arg::Kind::String) return out = a.s, true;
    if (a.kind == Arg::Kind::Int) return out = std::to_string(a.i), true;
    return false;
}
bool arg_to(const Arg& a, GameObject*& out) {
    // A null object is refused even when the kind matches, so success means out can be
    // dereferenced.
    if (a.kind == Arg::Kind::Object) return out = a.obj, out != nullptr;
    return false;
}
}  // namespace detail

// Scans in the order of registration and returns the first match. The pointer leads into the
// vector, so adding a field may invalidate it.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

namespace {
// The types vector owns the entries and the maps only point at them. Holding each through a
// unique_ptr keeps its address fixed as the vector grows, which the pointers cached by
// Registry::of rely on.
struct Store {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*> by_name;
    std::unordered_map<std::type_index, TypeInfo*> by_type;
};
Store& store() {
    // Created on first use, because the registering statics of different .cpp files run in no
    // fixed order before main and the first of them needs a ready store.
    static Store s;
    return s;
}
}  // namespace

TypeInfo& Registry::make(std::string name, std::type_index type) {
    Store& s = store();
    // A C++ type gets one entry: a second registration returns the first, and the new name is
    // ignored.
    if (auto it = s.by_type.find(type); it != s.by_type.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cpp_type = type;
    TypeInfo* raw = info.get();
    s.types.push_back(std::move(info));
    // When two types share a name, the later one takes it over here, while both can still be found
    // by C++ type.
    s.by_name[raw->name] = raw;
    s.by_type.emplace(type, raw);
    return *raw;
}
const TypeInfo* Registry::find(std::string_view name) {
    auto& m = store().by_name;
    // The map is keyed by std::string, so the view is copied into one for the lookup.
    auto it = m.find(std::string(name));
    return it == m.end() ? nullptr : it->second;
}
const TypeInfo* Registry::find(std::type_index type) {
    auto& m = store().by_type;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}
std::vector<const TypeInfo*> Registry::all() {
    std::vector<const TypeInfo*> out;
    // Follows the order of registration, which between .cpp files is not fixed, so callers should
    // not depend on it.
    for (auto& t : store().types) out.push_back(t.get());
    return out;
}

}  // namespace engine
