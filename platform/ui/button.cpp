/*
 * Turns press handlers from scene data or add_call into calls by method name, and runs them when
 * the button is pressed. FieldTraits<ButtonCall> reads an entry, looks the method up on the target
 * to learn its argument kind, and keeps the argument as raw JSON when no component has the method
 * yet. press() checks the button's state and hands over to run_handlers(), which works on copies
 * of both handler lists and passes each named call to run_call(). There the target and method are
 * looked up again, because either may have changed since loading.
 */
#include "platform/ui/button.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace engine {
namespace {

// The argument kind of the first component of obj that has the method.
const MethodInfo* find_method(const GameObject& obj, std::string_view method) {
    // The first match in component order wins, and its argument kind decides how the call's
    // argument is read. Components already marked removed may still be in the list, so they are
    // skipped.
    for (const auto& c : obj.components())
        if (!c->is_removed())
            if (const MethodInfo* m = c->type().method(method)) return m;
    return nullptr;
}

// Reads an argument at press time: objects by name or by path from a root, problems logged.
class PressContext final : public FieldContext {
public:
    PressContext(Engine& e, std::string where) : engine_(e), where_(std::move(where)) {}
    // A path without a slash is looked up by name alone. Otherwise the part before the first slash
    // names a root and the rest is searched below it: "Hud/Panel/Icon" looks for "Panel/Icon"
    // under a root called "Hud".
    GameObject* resolve_object(std::string_view path) override {
        const std::size_t slash = path.find('/');
        if (slash == std::string_view::npos) return engine_.find_any(path);
        const std::string_view root = path.substr(0, slash);
        // Several roots may share a name, so the search goes on to the next one when the rest of
        // the path is not found under this one.
        for (GameObject* o : engine_.objects())
            if (o && !o->is_destroyed() && !o->transform().parent() && o->name() == root)
                if (Transform* t = o->transform().find(path.substr(slash + 1)))
                    return &t->game_object();
        return nullptr;
    }
    void error(std::string message) override { log::warn(where_, ": ", message); }

private:
    Engine& engine_;
    std::string where_;
};

// Splits a read argument into the call's value and its weak object reference.
void keep_arg(ButtonCall& call, Arg arg) {
    // The raw pointer moves into the weak reference and is cleared, so a stored call never holds a
    // pointer to an object that may be freed. The kind stays Object, which tells write() and
    // run_call() to look in arg_object.
    if (arg.kind == Arg::Kind::Object) {
        call.arg_object.reset(arg.obj);
        arg.obj = nullptr;
    }
    call.arg = std::move(arg);
}

}  // namespace

// ---- scene data of a press handler ----

bool FieldTraits<ButtonCall>::read(ButtonCall& v, const Json& j, FieldContext& ctx) {
    // Starting from defaults keeps an earlier value's argument or reference from surviving a
    // second read.
    v = {};
    if (!j.is_object()) {
        ctx.error(R"(a press handler is { "target": "@object", "method": "name", "arg": value })");
        return false;
    }
    // An unknown key is reported but does not make the read fail.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "arg")
            ctx.error("a press handler has no key '" + it.key() + "'");
    auto method = j.find("method");
    if (method == j.end() || !method->is_string() ||
        method->get_ref<const std::string&>().empty()) {
        ctx.error("a press handler needs a \"method\" name");
        return false;
    }
    v.method = method->get<std::string>();
    auto target = j.find("target");
    if (target == j.end()) {
        ctx.error("the press handler '" + v.method + "' needs a \"target\" object");
        return false;
    }
    if (!FieldTraits<Ref<GameObject>>::read(v.target, *target, ctx)) return false;
    if (!v.target) {
        ctx.error("the press handler '" + v.method + "' has no target object");
        return false;
    }
    // A missing "arg" and an explicit null take the same path from here on. The null value is
    // static so that the reference below stays valid.
    static const Json kNoArg;
    auto arg_it = j.find("arg");
    const Json& arg = arg_it == j.end() ? kNoArg : *arg_it;
    const MethodInfo* m = find_method(*v.target, v.method);
    if (!m) {
        // Its component may come later (added at run time); the argument is read at the press.
        if (!arg.is_null()) v.unread_arg = std::make_shared<const Json>(arg);
        ctx.error("no component of '" + json_io::object_path(v.target.get()) +
                  "' has an operation '" + v.method + "' (looked for again when pressed)");
        // This counts as a successful read: target and method are set, and run_call() repeats the
        // lookup at the press.
        return true;
    }
    // The call is kept with an argument of kind None, so a later write() leaves "arg" out.
    if (m->arg == Arg::Kind::None && !arg.is_null()) {
        ctx.error("'" + v.method + "' takes no argument; the argument is ignored");
        return true;
    }
    Arg a;
    if (!Arg::from_json(a, arg, ctx, m->arg)) {
        ctx.error("'" + v.method + "' takes " + Arg::kind_name(m->arg));
        return false;
    }
    keep_arg(v, std::move(a));
    return true;
}

// Mirrors read(): a call without an argument gets no "arg" key, and an object argument is written
// from arg_object because keep_arg() cleared the raw pointer.
void FieldTraits<ButtonCall>::write(const ButtonCall& v, Json& out) {
    out = Json::object();
    FieldTraits<Ref<GameObject>>::write(v.target, out["target"]);
    out["method"] = v.method;
    // This must come before the switch: while the raw JSON is unread, v.arg still has kind None
    // and the argument would be lost.
    if (v.unread_arg) {
        out["arg"] = *v.unread_arg;
        return;
    }
    switch (v.arg.kind) {
        case Arg::Kind::None:
            break;
        case Arg::Kind::Int:
            out["arg"] = v.arg.i;
            break;
        case Arg::Kind::Float:
            out["arg"] = v.arg.f;
            break;
        case Arg::Kind::Bool:
            out["arg"] = v.arg.b;
            break;
        case Arg::Kind::String:
            out["arg"] = v.arg.s;
            break;
        case Arg::Kind::Object:
            FieldTraits<Ref<GameObject>>::write(v.arg_object, out["arg"]);
            break;
    }
}

// Both references go through the copy map. An argument still held as raw JSON stays as written.
void FieldTraits<ButtonCall>::remap(ButtonCall& v, const CopyMap& map) {
    FieldTraits<Ref<GameObject>>::remap(v.target, map);
    FieldTraits<Ref<GameObject>>::remap(v.arg_object, map);
}

// ---- Button ----

Button::Button(const Button& o)
    : Component(o),
      interactable(o.interactable),
      normal_color(o.normal_color),
      pressed_color(o.pressed_color),
      disabled_color(o.disabled_color),
      on_press(o.on_press) {}

// An empty function is dropped here, since calling one in run_handlers() would throw
// std::bad_function_call.
void Button::add_listener(std::function<void()> fn) {
    if (fn) listeners_.push_back(std::move(fn));
}

void Button::remove_all_listeners() {
    listeners_.clear();
}

// Neither the target nor the method is checked here; run_call() does that at the press and logs
// what is missing.
void Button::add_call(Ref<GameObject> target, std::string method, Arg arg) {
    ButtonCall call;
    call.target = target;
    call.method = std::move(method);
    keep_arg(call, std::move(arg));
    on_press.push_back(std::move(call));
}

void Button::clear_calls() {
    on_press.clear();
}

// Not being interactable wins over being held, so a button switched off in mid-press shows
// disabled_color at once.
Color Button::tint() const {
    if (!interactable) return disabled_color;
    return held_ ? pressed_color : normal_color;
}

void Button::press() {
    // The log names interactable first; "switched off" is left for a disabled component or an
    // inactive object.
    if (!pressable()) {
        log::info("press: the button of '", json_io::object_path(&game_object()), "' is ",
                  !interactable ? "not interactable" : "switched off", "; nothing happens");
        return;
    }
    run_handlers();
}

// Changes made by a handler count from the next run: if the first of three calls clears the list,
// the other two still run.
void Button::run_handlers() {
    // Copies: a handler may change the lists (or clear them) while they run.
    // Nothing below touches this button again: a handler may even free it.
    std::vector<ButtonCall> calls = on_press;
    std::vector<std::function<void()>> callbacks = listeners_;
    // The text is built before any handler runs because it needs the button's object, which a
    // handler may free.
    const std::string where = "button '" + json_io::object_path(&game_object()) + "'";
    for (ButtonCall& c : calls) run_call(c, where);
    for (auto& fn : callbacks) fn();
}

// Static, with the button's description passed in as text, so that it needs no button, which an
// earlier handler may have freed.
void Button::run_call(ButtonCall& call, const std::string& where) {
    GameObject* target = call.target.get();
    // The reference can still give an object that is already marked destroyed, so both states are
    // tested.
    if (!target || target->is_destroyed()) {
        log::warn(where, ": the target of the press handler '", call.method, "' is gone");
        return;
    }
    const MethodInfo* m = find_method(*target, call.method);
    if (!m) {
        log::warn(where, ": no component of '", json_io::object_path(target),
                  "' has an operation '", call.method, "'");
        return;
    }
    // The method was unknown at load time; now that it is found, its kind is known and the raw
    // JSON can be converted. An argument that does not fit ends this call only.
    if (call.unread_arg) {
        PressContext ctx(Engine::current(), where + " (" + call.method + ")");
        Arg a;
        if (!Arg::from_json(a, *call.unread_arg, ctx, m->arg)) {
            log::warn(where, ": the argument of '", call.method, "' does not fit; it takes ",
                      Arg::kind_name(m->arg));
            return;
        }
        // `call` is an entry of run_handlers()'s copy, so on_press itself keeps the raw JSON.
        keep_arg(call, std::move(a));
        call.unread_arg.reset();
    }
    // The raw object pointer is filled in only for this send, from the weak reference. If the
    // object is gone, the call is skipped instead of being sent with a null object.
    Arg a = call.arg;
    if (a.kind == Arg::Kind::Object) {
        a.obj = call.arg_object.get();
        if (!a.obj) {
            log::warn(where, ": the object argument of '", call.method, "' is gone");
            return;
        }
    }
    // `m` served to check that a receiver exists and to type the argument; the send itself goes by
    // name.
    target->send_message(call.method, a);
}

// listeners_ and held_ are not described here, so the C++ callbacks and a press in progress are
// not scene fields.
void Button::describe(Schema<Button>& s) {
    s.field("interactable", &Button::interactable);
    s.field("normal_color", &Button::normal_color);
    s.field("pressed_color", &Button::pressed_color);
    s.field("disabled_color", &Button::disabled_color);
    s.field("on_press", &Button::on_press);
    s.method("press", &Button::press);
    s.method("set_interactable", &Button::set_interactable);
}

ENGINE_REGISTER(Button);

}  // namespace engine
