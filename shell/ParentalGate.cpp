#include "shell/ParentalGate.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/services/os.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_scaler.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "shell/build_settings.hpp"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

engine::Ref<ParentalGate> g_showing;

// The frame of this engine in which a gate was closed by the back key (0 = none yet).
class GateBackKey : public engine::Subsystem {
public:
    explicit GateBackKey(engine::Engine&) {}
    std::uint64_t frame = 0;
};

// The one plain picture every shape of the gate is drawn with, tinted.
constexpr const char* kPlainPicture = "common/white";
constexpr Color kShade{0.18f, 0.1f, 0.16f, 0.6f};
constexpr Color kPanel{1.0f, 0.953f, 0.839f, 1};        // cream #FFF3D6
constexpr Color kPanelEdge{0.914f, 0.722f, 0.447f, 1};  // dough #E9B872
constexpr Color kInk{0.369f, 0.227f, 0.149f, 1};        // chocolate #5E3A26
constexpr Color kAnswer{0.498f, 0.878f, 0.757f, 1};     // mint #7FE0C1
constexpr Color kClose{1.0f, 0.478f, 0.604f, 1};        // strawberry #FF7A9A
constexpr Color kWhite = Color::white();

// The layout is made for 800 × 600 canvas units and always fits inside them.
constexpr Vec2 kReference{800, 600};
constexpr Vec2 kPanelSize{660, 440};

GameObject& element(const std::string& name, GameObject& parent, Vec2 at, Vec2 size,
                    float turn_deg = 0) {
    GameObject& o = engine::Engine::current().create_object(name, &parent.transform());
    auto& r = o.add_component<engine::RectLayout>();
    r.anchored_position = at;
    r.size = size;
    if (turn_deg != 0) o.transform().set_local_euler({0, 0, turn_deg});
    return o;
}

engine::Image& paint(GameObject& o, Color color, bool takes_touch) {
    auto& img = o.add_component<engine::Image>();
    img.picture = engine::Picture::named(kPlainPicture);
    img.color = color;
    img.raycast_target = takes_touch;
    return img;
}

// A bar of colour that lets touches through to what is below it.
void bar(const std::string& name, GameObject& parent, Vec2 at, Vec2 size, Color color,
         float turn_deg = 0) {
    paint(element(name, parent, at, size, turn_deg), color, false);
}

// One digit as seven segments in a cell of w × h units centred on `at`.
void digit(GameObject& parent, int d, Vec2 at, float w, float h, Color color) {
    // Segments a b c d e f g, as bits 0..6.
    static constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                    0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const float t = w * 0.24f;
    const float x = w * 0.5f - t * 0.5f, y = h * 0.5f - t * 0.5f, half = h * 0.5f;
    const struct {
        Vec2 at, size;
    } place[7] = {
        {{0, y}, {w, t}},               // a: top
        {{x, h * 0.25f}, {t, half}},    // b: upper right
        {{x, -h * 0.25f}, {t, half}},   // c: lower right
        {{0, -y}, {w, t}},              // d: bottom
        {{-x, -h * 0.25f}, {t, half}},  // e: lower left
        {{-x, h * 0.25f}, {t, half}},   // f: upper left
        {{0, 0}, {w, t}},               // g: middle
    };
    for (int s = 0; s < 7; ++s)
        if (kSegments[d] & (1u << s))
            bar("segment", parent, at + place[s].at, place[s].size, color);
}

// A whole number drawn as digits, centred on `at`.
void number(GameObject& parent, int n, Vec2 at, float w, float h, Color color) {
    const std::string text = std::to_string(std::max(0, n));
    const float step = w * 1.35f;
    float x = at.x - step * float(text.size() - 1) * 0.5f;
    for (char c : text) {
        digit(parent, c - '0', {x, at.y}, w, h, color);
        x += step;
    }
}

}  // namespace

void ParentalGate::request(std::function<void()> on_passed) {
    if (!on_passed) return;
    if (!shell::BuildSettings::current().parental_gate) {
        on_passed();
        return;
    }
    if (showing()) {
        engine::log::info("ParentalGate: a gate is already up; the new request is ignored");
        return;
    }
    engine::Engine& e = engine::Engine::current();
    GameObject& root = e.create_object("ParentalGate");
    auto& canvas = root.add_component<engine::Canvas>();
    canvas.sort_order = kCanvasOrder;
    canvas.full_screen = true;  // over everything, the banners' strips too
    auto& scaler = root.add_component<engine::CanvasScaler>();
    scaler.reference_resolution = kReference;
    // Scale with the height on screens wider than the layout, else with the width, so that the
    // whole 800 × 600 layout is always on the screen.
    const engine::Screen& screen = e.screen();
    scaler.match = float(screen.width_px) * kReference.y >= float(screen.height_px) * kReference.x
                       ? 1.0f
                       : 0.0f;
    ParentalGate& gate = root.add_component<ParentalGate>();
    gate.on_passed_ = std::move(on_passed);
    gate.build();
    g_showing.reset(&gate);
}

void ParentalGate::request_call(engine::Ref<GameObject> target, std::string method) {
    request([target, method = std::move(method)] {
        GameObject* o = target.get();
        if (!o) {
            engine::log::warn("ParentalGate: the object to call '", method, "' on is gone");
            return;
        }
        if (o->send_message(method) == 0)
            engine::log::warn("ParentalGate: no component of '", o->name(), "' has '", method, "'");
    });
}

void ParentalGate::open_address(std::string address) {
    if (address.empty()) {
        engine::log::warn("ParentalGate: no address to open (see config/build-settings.json)");
        return;
    }
    request([address = std::move(address)] { engine::os::open_address(address); });
}

void ParentalGate::open_store_page(std::string app_id) {
    std::string address = shell::BuildSettings::current().store_page_address(app_id);
    if (address.empty()) return;  // logged by store_page_address
    open_address(std::move(address));
}

ParentalGate* ParentalGate::showing() {
    ParentalGate* g = g_showing.get();
    return g && !g->finished_ && !g->game_object().is_destroyed() ? g : nullptr;
}

bool ParentalGate::holds_back_key() {
    if (showing()) return true;
    engine::Engine* e = engine::Engine::current_or_null();
    const GateBackKey* k = e ? e->find_subsystem<GateBackKey>() : nullptr;
    return k && k->frame != 0 && k->frame == e->time().frame;
}

engine::Button* ParentalGate::choice_button(int index) const {
    return index >= 0 && index < 3 ? buttons_[std::size_t(index)].get() : nullptr;
}

void ParentalGate::build() {
    engine::Engine& e = engine::Engine::current();
    // Sums that young children cannot do in their heads: answers of 11 to 18.
    first = e.random().range(6, 10);
    second = e.random().range(5, 10);
    const int right = answer();
    std::vector<int> wrong;
    for (int d : {-3, -2, -1, 1, 2, 3})
        if (right + d > 0) wrong.push_back(right + d);
    const int slot = e.random().range(0, 3);
    for (int i = 0, w = 0; i < 3; ++i) {
        if (i == slot) {
            choices_[std::size_t(i)] = right;
            continue;
        }
        const int pick = e.random().range(w, int(wrong.size()));
        std::swap(wrong[std::size_t(w)], wrong[std::size_t(pick)]);
        choices_[std::size_t(i)] = wrong[std::size_t(w++)];
    }

    GameObject& root = game_object();
    // The shade covers the whole screen and takes every touch meant for the scene below.
    GameObject& shade = e.create_object("shade", &root.transform());
    auto& cover = shade.add_component<engine::RectLayout>();
    cover.anchor_min = {0, 0};
    cover.anchor_max = {1, 1};
    cover.size = {0, 0};
    paint(shade, kShade, true);

    GameObject& edge = element("panel", root, {0, 0}, kPanelSize + Vec2{16, 16});
    paint(edge, kPanelEdge, true);
    GameObject& panel = element("face", edge, {0, 0}, kPanelSize);
    paint(panel, kPanel, false);

    // The sum: first + second.
    GameObject& sum = element("sum", panel, {0, 95}, {520, 140});
    number(sum, first, {-150, 0}, 56, 100, kInk);
    bar("plus", sum, {0, 0}, {70, 16}, kInk);
    bar("plus", sum, {0, 0}, {16, 70}, kInk);
    number(sum, second, {150, 0}, 56, 100, kInk);

    for (int i = 0; i < 3; ++i) {
        GameObject& b = element("answer" + std::to_string(i), panel,
                                {-200.0f + 200.0f * float(i), -105}, {170, 130});
        paint(b, kAnswer, true);
        auto& button = b.add_component<engine::Button>();
        button.add_call(engine::Ref<GameObject>(root), "choose",
                        engine::Arg::of(choices_[std::size_t(i)]));
        number(b, choices_[std::size_t(i)], {0, 0}, 36, 64, kInk);
        buttons_[std::size_t(i)].reset(&button);
    }

    GameObject& x =
        element("close", edge, {kPanelSize.x * 0.5f - 8, kPanelSize.y * 0.5f - 8}, {84, 84});
    paint(x, kClose, true);
    auto& closer = x.add_component<engine::Button>();
    closer.add_call(engine::Ref<GameObject>(root), "close");
    bar("cross", x, {0, 0}, {58, 14}, kWhite, 45);
    bar("cross", x, {0, 0}, {58, 14}, kWhite, -45);
    close_.reset(&closer);
}

void ParentalGate::choose(int value) {
    if (finished_) return;
    if (value != answer()) engine::log::info("ParentalGate: wrong answer; the gate closes");
    finish(value == answer());
}

void ParentalGate::close() {
    if (finished_) return;
    finish(false);
}

void ParentalGate::update() {
    if (finished_) return;
    engine::Engine& e = engine::Engine::current();
    if (e.subsystem<engine::Input>().back_pressed_this_frame()) {
        e.subsystem<GateBackKey>().frame = e.time().frame;
        finish(false);
    }
}

void ParentalGate::finish(bool passed) {
    finished_ = true;
    std::function<void()> then = std::move(on_passed_);
    on_passed_ = nullptr;
    engine::Engine::current().destroy(game_object());
    if (passed && then) then();
}

void ParentalGate::describe(engine::Schema<ParentalGate>& s) {
    s.method("choose", &ParentalGate::choose);
    s.method("close", &ParentalGate::close);
}

ENGINE_REGISTER(ParentalGate);
