#pragma once
// The component registry: one small table per component type with its name, its fields (for the
// scene loader, copies and the automation door) and its operations callable by name.
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/asset_ref.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"

namespace engine {

using Json = nlohmann::json;
class Component;
class GameObject;
class Routine;

// What a field reader may ask of the scene loader while it reads a value.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // "@name" or "@parent/child" (path from a root; a bare name searches the whole file).
    virtual GameObject* resolve_object(std::string_view path) = 0;
    virtual void error(std::string message) = 0;
    virtual void check_picture(Picture) {}
    virtual void check_clip(Clip) {}
};

// From originals to their copies, for references inside a copied object tree.
struct CopyMap {
    std::unordered_map<const void*, void*> to_copy;
    template <class T>
    T* find(T* original) const {
        auto it = to_copy.find(static_cast<const void*>(original));
        return it == to_copy.end() ? nullptr : static_cast<T*>(it->second);
    }
};

// Small JSON helpers so that headers need only the forward declaration of Json.
namespace json_io {
const std::string* as_string(const Json& j);
bool is_null(const Json& j);
bool is_array(const Json& j);
std::size_t size(const Json& j);
const Json& at(const Json& j, std::size_t i);
void set_string(Json& out, std::string_view s);
void set_null(Json& out);
void set_array(Json& out);     // an empty array
Json& push_back(Json& array);  // turns out into an array if it is not one
std::string dump(const Json& j);
std::string object_path(const GameObject* obj);  // "root/child" for messages and dumps
std::string object_ref(const GameObject* obj);   // "@root/child": a field's reference in a dump
}  // namespace json_io

// How one C++ type of field is read from scene data, written for dumps and remapped in copies.
template <class T, class Enable = void>
struct FieldTraits;

#define ENGINE_DECLARE_FIELD_TRAITS(T)                            \
    template <>                                                   \
    struct FieldTraits<T> {                                       \
        static bool read(T& v, const Json& j, FieldContext& ctx); \
        static void write(const T& v, Json& out);                 \
        static void remap(T&, const CopyMap&) {}                  \
    }
ENGINE_DECLARE_FIELD_TRAITS(int);
ENGINE_DECLARE_FIELD_TRAITS(float);
ENGINE_DECLARE_FIELD_TRAITS(double);
ENGINE_DECLARE_FIELD_TRAITS(bool);
ENGINE_DECLARE_FIELD_TRAITS(std::string);
ENGINE_DECLARE_FIELD_TRAITS(Vec2);
ENGINE_DECLARE_FIELD_TRAITS(Vec3);
ENGINE_DECLARE_FIELD_TRAITS(Color);
ENGINE_DECLARE_FIELD_TRAITS(Picture);
ENGINE_DECLARE_FIELD_TRAITS(Clip);
#undef ENGINE_DECLARE_FIELD_TRAITS

template <>
struct FieldTraits<Ref<GameObject>> {
    static bool read(Ref<GameObject>& v, const Json& j, FieldContext& ctx);
    static void write(const Ref<GameObject>& v, Json& out);
    static void remap(Ref<GameObject>& v, const CopyMap& map);
};

// Declared here, defined in game_object.hpp (needs the complete GameObject).
template <class C>
Component* find_component_of(GameObject& obj);

// A reference to a component: written in scene data as the path of the object that carries it.
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static bool read(Ref<C>& v, const Json& j, FieldContext& ctx) {
        Ref<GameObject> obj;
        if (!FieldTraits<Ref<GameObject>>::read(obj, j, ctx)) return false;
        if (!obj) {
            v.reset();
            return true;
        }
        Component* c = find_component_of<C>(*obj);
        if (!c) {
            ctx.error("object '" + json_io::object_path(obj.get()) +
                      "' has no component of the referenced kind");
            return false;
        }
        v.reset(static_cast<C*>(c));
        return true;
    }
    static void write(const Ref<C>& v, Json& out);
    static void remap(Ref<C>& v, const CopyMap& map) {
        if (C* c = map.find(v.get())) v.reset(c);
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool read(std::vector<T>& v, const Json& j, FieldContext& ctx) {
        if (!json_io::is_array(j)) {
            ctx.error("expected a list");
            return false;
        }
        std::vector<T> out(json_io::size(j));
        bool ok = true;
        for (std::size_t i = 0; i < out.size(); ++i)
            ok = FieldTraits<T>::read(out[i], json_io::at(j, i), ctx) && ok;
        v = std::move(out);
        return ok;
    }
    static void write(const std::vector<T>& v, Json& out) {
        json_io::set_array(out);
        for (const T& x : v) FieldTraits<T>::write(x, json_io::push_back(out));
    }
    static void remap(std::vector<T>& v, const CopyMap& map) {
        for (T& x : v) FieldTraits<T>::remap(x, map);
    }
};

// Enumerations are stored as their integer value.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool read(E& v, const Json& j, FieldContext& ctx) {
        int i = static_cast<int>(v);
        if (!FieldTraits<int>::read(i, j, ctx)) return false;
        v = static_cast<E>(i);
        return true;
    }
    static void write(const E& v, Json& out) { FieldTraits<int>::write(static_cast<int>(v), out); }
    static void remap(E&, const CopyMap&) {}
};

// The argument of a call by name: none, or one int, float, bool, string or object.
struct Arg {
    enum class Kind { None, Int, Float, Bool, String, Object } kind = Kind::None;
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    GameObject* obj = nullptr;

    static Arg none() { return {}; }
    static Arg of(int v) { return {.kind = Kind::Int, .i = v, .f = float(v)}; }
    static Arg of(float v) { return {.kind = Kind::Float, .i = int(v), .f = v}; }
    static Arg of(bool v) { return {.kind = Kind::Bool, .b = v}; }
    static Arg of(std::string v) { return {.kind = Kind::String, .s = std::move(v)}; }
    static Arg of(const char* v) { return of(std::string(v)); }
    static Arg of(GameObject& v) { return {.kind = Kind::Object, .obj = &v}; }
    // "an integer", "a string", … for messages.
    static const char* kind_name(Kind k);
    // From scene data: null → none, numbers, booleans, strings, "@path" objects.
    static bool from_json(Arg& out, const Json& j, FieldContext& ctx, Kind wanted);
};

// A field by name. Plain function pointers rather than std::function: a game has thousands of
// fields, and each std::function would be a class of its own (a third of the browser's program
// was those). Only `locate` is made for each described type; the rest for each field type.
struct FieldInfo {
    std::string name;

    bool read(Component& c, const Json& j, FieldContext& ctx) const {
        return read_at(locate(c, *this), j, ctx);
    }
    void write(const Component& c, Json& out) const { write_at(locate(c, *this), out); }
    void remap(Component& c, const CopyMap& map) const { remap_at(locate(c, *this), map); }

    // The field in a component of the described type (its member pointer is kept in `member`).
    void* (*locate)(const Component&, const FieldInfo&) = nullptr;
    bool (*read_at)(void* field, const Json&, FieldContext&) = nullptr;
    void (*write_at)(const void* field, Json&) = nullptr;
    void (*remap_at)(void* field, const CopyMap&) = nullptr;
    alignas(std::max_align_t) unsigned char member[2 * sizeof(void*)] = {};
};

struct MethodInfo {
    std::string name;
    Arg::Kind arg = Arg::Kind::None;
    // Returns false (and calls nothing) when the argument does not fit.
    std::function<bool(Component&, const Arg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index cpp_type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // The type has its own per-frame update (types without one are not visited every frame).
    bool has_update = true;

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
};

namespace detail {
void start_routine_for(Component& c, Routine&& r);
bool arg_to(const Arg& a, int& out);
bool arg_to(const Arg& a, float& out);
bool arg_to(const Arg& a, bool& out);
bool arg_to(const Arg& a, std::string& out);
bool arg_to(const Arg& a, GameObject*& out);
template <class A>
constexpr Arg::Kind arg_kind() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, int>)
        return Arg::Kind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return Arg::Kind::Float;
    else if constexpr (std::is_same_v<D, bool>)
        return Arg::Kind::Bool;
    else if constexpr (std::is_same_v<D, std::string>)
        return Arg::Kind::String;
    else if constexpr (std::is_same_v<D, GameObject> || std::is_same_v<D, GameObject*>)
        return Arg::Kind::Object;
    else
        static_assert(sizeof(A) == 0, "by-name operations take int, float, bool, string or object");
}
}  // namespace detail

// What a component type's `describe` fills in.
template <class T>
class Schema {
public:
    explicit Schema(TypeInfo& info) : info_(info) {}

    // A field the scene data may set, by name.
    template <class M, class B>
    requires std::is_base_of_v<B, T> Schema& field(std::string name, M B::*member) {
        using Member = M B::*;
        static_assert(sizeof(Member) <= sizeof(FieldInfo::member));
        FieldInfo f{
            .name = std::move(name),
            .locate = [](const Component& c, const FieldInfo& info) -> void* {
                Member m;
                std::memcpy(&m, info.member, sizeof m);
                // NOTE: write() reads through the same pointer; only read and remap,
                // which are given a mutable component, change the field.
                return const_cast<M*>(&(static_cast<const T&>(c).*m));
            },
            .read_at =
                [](void* at, const Json& j, FieldContext& ctx) {
                    return FieldTraits<M>::read(*static_cast<M*>(at), j, ctx);
                },
            .write_at = [](const void* at,
                           Json& out) { FieldTraits<M>::write(*static_cast<const M*>(at), out); },
            .remap_at =
                [](void* at, const CopyMap& map) {
                    FieldTraits<M>::remap(*static_cast<M*>(at), map);
                }};
        std::memcpy(f.member, &member, sizeof member);
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An operation callable by name: void() or void(one argument); a Routine result is started.
    template <class R, class B, class... A>
    requires std::is_base_of_v<B, T> &&
        (sizeof...(A) <= 1) Schema& method(std::string name, R (B::*fn)(A...)) {
        MethodInfo m{.name = std::move(name)};
        if constexpr (sizeof...(A) == 1) m.arg = (detail::arg_kind<A>(), ...);
        m.call = [fn](Component& c, const Arg& a) -> bool {
            T& self = static_cast<T&>(c);
            if constexpr (sizeof...(A) == 0) {
                finish(c, [&] { return (self.*fn)(); });
                return true;
            } else {
                return call_one<A...>(c, self, fn, a);
            }
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

private:
    template <class F>
    static void finish(Component& c, F&& f) {
        using R = decltype(f());
        if constexpr (std::is_void_v<R>) {
            f();
        } else {
            detail::start_routine_for(c, f());
        }
    }
    template <class A, class R, class B>
    static bool call_one(Component& c, T& self, R (B::*fn)(A), const Arg& a) {
        using D = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<D, GameObject>) {
            GameObject* o = nullptr;
            if (!detail::arg_to(a, o) || !o) return false;
            finish(c, [&] { return (self.*fn)(*o); });
        } else {
            D v{};
            if (!detail::arg_to(a, v)) return false;
            finish(c, [&] { return (self.*fn)(v); });
        }
        return true;
    }

    TypeInfo& info_;
};

// Fields and operations of a component type; T::describe(Schema<T>&) fills them in.
class Registry {
public:
    template <class T>
    static bool add(std::string name) {
        TypeInfo& info = make(std::move(name), typeid(T));
        info.create = [] { return std::unique_ptr<Component>(new T()); };
        // `&T::update` names Component's own (empty) update unless T or a base between overrides
        // it.
        info.has_update = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        info.clone = [](const Component& c) {
            if constexpr (std::is_copy_constructible_v<T>)
                return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
            else
                return std::unique_ptr<Component>(new T());
        };
        if constexpr (requires(Schema<T> & s) { T::describe(s); }) {
            Schema<T> s(info);
            T::describe(s);
        }
        return true;
    }
    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(std::type_index type);
    template <class T>
    static const TypeInfo* of() {
        static const TypeInfo* cached = nullptr;
        if (!cached) cached = find(typeid(T));
        return cached;
    }
    static std::vector<const TypeInfo*> all();

private:
    static TypeInfo& make(std::string name, std::type_index type);
};

// NOTE: a base class shares its fields with derived types through a templated
// `template <class S> static void describe(S& s)`, which the derived describe calls first.

// Registers a component type under its class name, from its own .cpp file.
#define ENGINE_REGISTER(T) \
    static const bool engine_registered_##T [[maybe_unused]] = ::engine::Registry::add<T>(#T)
// Registers a component type under a given name (for types inside a namespace).
#define ENGINE_REGISTER_AS(T, NAME, ID) \
    static const bool engine_registered_##ID [[maybe_unused]] = ::engine::Registry::add<T>(NAME)

}  // namespace engine
