#include "shell/ParentalGate.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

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

// What outlasts one gate, per engine: the back key's frame, the pause, the tally.
class GateRecord : public engine::Subsystem {
public:
    explicit GateRecord(engine::Engine&) {}
    // The frame in which a gate was closed by the back key (0 = none yet).
    std::uint64_t back_key_frame = 0;
    // No gate opens before this time (unscaled game seconds).
    double paused_until_s = 0;
    ParentalGate::Tally tally;
};

double now_s(engine::Engine& e) {
    return e.time().unscaled_time_s;
}

// The pictures of the gate (assets/art/gate, drawn by tools/art/gate_art.py), all tinted.
constexpr const char* kPlainPicture = "common/white";
constexpr const char* kDiscPicture = "gate/disc";
constexpr const char* kKeyPicture = "gate/key";
constexpr const char* kClosePicture = "gate/close";

constexpr Color kShade{0.18f, 0.1f, 0.16f, 0.6f};
constexpr Color kPanel{1.0f, 0.953f, 0.839f, 1};        // cream #FFF3D6
constexpr Color kPanelEdge{0.914f, 0.722f, 0.447f, 1};  // dough #E9B872
constexpr Color kInk{0.369f, 0.227f, 0.149f, 1};        // chocolate #5E3A26
constexpr Color kKey{0.498f, 0.878f, 0.757f, 1};        // mint #7FE0C1
constexpr Color kSlot{1.0f, 0.973f, 0.933f, 1};         // kitchen #FFF8EE
constexpr Color kNextSlot{1.0f, 0.839f, 0.898f, 1};     // blush #FFD6E5
constexpr Color kWhite = Color::white();
// The words of the question, one colour each: strawberry, jelly green, lilac.
constexpr Color kWordColours[ParentalGate::kDigits] = {
    {1.0f, 0.31f, 0.475f, 1}, {0.235f, 0.765f, 0.627f, 1}, {0.722f, 0.612f, 1.0f, 1}};

// The glyphs: stroke letters and digits on a cell 100 units high plus a margin all round for the
// outline and the shadow (the widths are those of tools/art/gate_art.py).
constexpr float kCellHeight = 100;
constexpr float kGlyphMargin = 14;
constexpr float kLetterGap = 8;  // between the letters of a word, cell units
struct Glyph {
    char c;
    float width;
};
constexpr Glyph kLetters[] = {{'E', 64}, {'F', 60}, {'G', 76},  {'H', 70}, {'I', 28},
                              {'N', 72}, {'O', 82}, {'R', 68},  {'S', 64}, {'T', 68},
                              {'U', 72}, {'V', 74}, {'W', 100}, {'X', 70}, {'Z', 66}};
constexpr float kDigitWidths[10] = {66, 48, 66, 66, 68, 66, 66, 64, 66, 66};
constexpr std::string_view kWords[10] = {"ZERO", "ONE", "TWO",   "THREE", "FOUR",
                                         "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};

float letter_width(char c) {
    for (const Glyph& g : kLetters)
        if (g.c == c) return g.width;
    return 0;
}

// The layout is made for 800 × 600 canvas units and always fits inside them: the canvas scales
// so that those are on the screen, so every key is at least 104 of the 600 units high, more
// than a fingertip (1.4 of the scene's 10 world units) on any screen.
constexpr Vec2 kReference{800, 600};
constexpr Vec2 kPanelSize{760, 560};
constexpr float kPanelEdge_units = 8;
constexpr float kPanelRadius = 36;
constexpr Vec2 kCloseSize{92, 92};
constexpr Vec2 kCloseAt{kPanelSize.x * 0.5f - 50, kPanelSize.y * 0.5f - 50};
constexpr float kWordsY = 146;
constexpr float kWordPitch = 252;  // between the words' middles; the slots stand under them
constexpr float kLetterHeight = 54;
constexpr float kSlotY = 52;
constexpr Vec2 kSlotSize{96, 88};
constexpr float kSlotDigitHeight = 56;
constexpr Vec2 kKeySize{116, 104};
constexpr float kKeyPitch = 132;
constexpr float kKeyRowsY[2] = {-72, -192};
constexpr float kKeyDigitHeight = 62;
// The keys, as on a phone: 1 to 5 above, 6 to 9 and 0 below.
constexpr int kKeyOrder[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

GameObject& element(const std::string& name, GameObject& parent, Vec2 at, Vec2 size,
                    float turn_deg = 0) {
    GameObject& o = engine::Engine::current().create_object(name, &parent.transform());
    auto& r = o.add_component<engine::RectLayout>();
    r.anchored_position = at;
    r.size = size;
    if (turn_deg != 0) o.transform().set_local_euler({0, 0, turn_deg});
    return o;
}

engine::Image& paint(GameObject& o, const char* picture, Color color, bool takes_touch) {
    auto& img = o.add_component<engine::Image>();
    img.picture = engine::Picture::named(picture);
    img.color = color;
    img.raycast_target = takes_touch;
    return img;
}

// A rounded rectangle that lets touches through: two crossed bars and a disc in each corner.
void rounded(const std::string& name, GameObject& parent, Vec2 at, Vec2 size, float radius,
             Color color) {
    GameObject& box = element(name, parent, at, size);
    const float d = radius * 2;
    paint(element("bar", box, {0, 0}, {size.x, size.y - d}), kPlainPicture, color, false);
    paint(element("bar", box, {0, 0}, {size.x - d, size.y}), kPlainPicture, color, false);
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            paint(element("corner", box,
                          {sx * (size.x * 0.5f - radius), sy * (size.y * 0.5f - radius)}, {d, d}),
                  kDiscPicture, color, false);
}

// One glyph picture, `height` units for the cell's 100, its middle at `at`.
void glyph(GameObject& parent, const std::string& picture, float width, Vec2 at, float height,
           Color color, float turn_deg = 0) {
    const float k = height / kCellHeight;
    GameObject& o =
        element("glyph", parent, at,
                {(width + 2 * kGlyphMargin) * k, (kCellHeight + 2 * kGlyphMargin) * k}, turn_deg);
    paint(o, picture.c_str(), color, false).preserve_aspect = true;
}

void digit_glyph(GameObject& parent, int d, Vec2 at, float height, Color color) {
    glyph(parent, "gate/digit-" + std::to_string(d), kDigitWidths[d], at, height, color);
}

// A word in capital shape letters centred on `at`, the letters tilted a little in turn, as the
// game's title is.
void word(GameObject& parent, std::string_view text, Vec2 at, float height, Color color) {
    const float k = height / kCellHeight;
    float width = 0;
    for (char c : text) width += letter_width(c);
    width += kLetterGap * float(text.size() - 1);
    float x = at.x - width * k * 0.5f;
    int n = 0;
    for (char c : text) {
        const float w = letter_width(c);
        const std::string picture = "gate/letter-" + std::string(1, char(c - 'A' + 'a'));
        glyph(parent, picture, w, {x + w * k * 0.5f, at.y}, height, color, n % 2 ? 3.0f : -3.0f);
        x += (w + kLetterGap) * k;
        ++n;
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
    GateRecord& record = e.subsystem<GateRecord>();
    if (const double left = record.paused_until_s - now_s(e); left > 0) {
        ++record.tally.refused;
        engine::log::info("ParentalGate: a wrong answer came a moment ago; no gate for another ",
                          left, " s, the request is refused");
        return;
    }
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
    ++record.tally.shown;
    engine::log::info("ParentalGate: shown");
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
    const GateRecord* r = e ? e->find_subsystem<GateRecord>() : nullptr;
    return r && r->back_key_frame != 0 && r->back_key_frame == e->time().frame;
}

double ParentalGate::pause_left_s() {
    engine::Engine* e = engine::Engine::current_or_null();
    const GateRecord* r = e ? e->find_subsystem<GateRecord>() : nullptr;
    return r ? std::max(0.0, r->paused_until_s - now_s(*e)) : 0.0;
}

ParentalGate::Tally ParentalGate::tally() {
    engine::Engine* e = engine::Engine::current_or_null();
    const GateRecord* r = e ? e->find_subsystem<GateRecord>() : nullptr;
    return r ? r->tally : Tally{};
}

engine::Button* ParentalGate::key_button(int digit) const {
    return digit >= 0 && digit < 10 ? keys_[std::size_t(digit)].get() : nullptr;
}

void ParentalGate::build() {
    engine::Engine& e = engine::Engine::current();
    for (int& d : digits_) d = e.random().range(0, 10);

    GameObject& root = game_object();
    // The shade covers the whole screen and takes every touch meant for the scene below.
    GameObject& shade = e.create_object("shade", &root.transform());
    auto& cover = shade.add_component<engine::RectLayout>();
    cover.anchor_min = {0, 0};
    cover.anchor_max = {1, 1};
    cover.size = {0, 0};
    paint(shade, kPlainPicture, kShade, true);

    GameObject& panel = element("panel", root, {0, 0}, kPanelSize);
    rounded("edge", panel, {0, 0}, kPanelSize + Vec2{2, 2} * kPanelEdge_units,
            kPanelRadius + kPanelEdge_units, kPanelEdge);
    rounded("face", panel, {0, 0}, kPanelSize, kPanelRadius, kPanel);

    // The question, and under each word the slot its digit is typed into.
    GameObject& question = element("question", panel, {0, 0}, kPanelSize);
    for (int i = 0; i < kDigits; ++i) {
        const float x = kWordPitch * float(i - 1);
        word(question, kWords[digits_[std::size_t(i)]], {x, kWordsY}, kLetterHeight,
             kWordColours[i]);
        GameObject& slot = element("slot" + std::to_string(i), question, {x, kSlotY}, kSlotSize);
        paint(slot, kKeyPicture, i == 0 ? kNextSlot : kSlot, false);
        paint(element("dot", slot, {0, 0}, {18, 18}), kDiscPicture, kPanelEdge, false);
        slots_[std::size_t(i)].reset(&slot);
    }

    for (int k = 0; k < 10; ++k) {
        const int d = kKeyOrder[k];
        const Vec2 at{kKeyPitch * float(k % 5 - 2), kKeyRowsY[k / 5]};
        GameObject& o = element("key" + std::to_string(d), panel, at, kKeySize);
        paint(o, kKeyPicture, kKey, true);
        auto& button = o.add_component<engine::Button>();
        button.add_call(engine::Ref<GameObject>(root), "press_digit", engine::Arg::of(d));
        digit_glyph(o, d, {0, 4}, kKeyDigitHeight, kInk);
        keys_[std::size_t(d)].reset(&button);
    }

    GameObject& x = element("close", panel, kCloseAt, kCloseSize);
    paint(x, kClosePicture, kWhite, true);
    auto& closer = x.add_component<engine::Button>();
    closer.add_call(engine::Ref<GameObject>(root), "close");
    close_.reset(&closer);
}

void ParentalGate::show_typed(int slot, int digit) {
    GameObject* o = slots_[std::size_t(slot)].get();
    if (!o) return;
    if (auto* img = o->get_component<engine::Image>()) img->color = kSlot;
    for (engine::Transform* c : o->transform().children()) c->game_object().set_active(false);
    digit_glyph(*o, digit, {0, 2}, kSlotDigitHeight, kWordColours[slot]);
    if (slot + 1 < kDigits)
        if (GameObject* next = slots_[std::size_t(slot + 1)].get())
            if (auto* img = next->get_component<engine::Image>()) img->color = kNextSlot;
}

void ParentalGate::press_digit(int digit) {
    if (finished_) return;
    if (digit < 0 || digit > 9) {
        engine::log::warn("ParentalGate: ", digit, " is not a digit; the key press is ignored");
        return;
    }
    show_typed(int(typed_.size()), digit);
    typed_.push_back(digit);
    if (typed_.size() < std::size_t(kDigits)) return;
    engine::Engine& e = engine::Engine::current();
    GateRecord& record = e.subsystem<GateRecord>();
    const bool right = std::equal(typed_.begin(), typed_.end(), digits_.begin());
    if (right) {
        ++record.tally.passed;
        engine::log::info("ParentalGate: passed");
    } else {
        ++record.tally.wrong;
        record.paused_until_s = now_s(e) + kPauseAfterWrong_s;
        engine::log::info("ParentalGate: wrong answer; the gate closes and no gate opens for ",
                          kPauseAfterWrong_s, " s");
    }
    finish(right);
}

void ParentalGate::close() {
    if (finished_) return;
    ++engine::Engine::current().subsystem<GateRecord>().tally.closed;
    finish(false);
}

void ParentalGate::update() {
    if (finished_) return;
    engine::Engine& e = engine::Engine::current();
    if (e.subsystem<engine::Input>().back_pressed_this_frame()) {
        e.subsystem<GateRecord>().back_key_frame = e.time().frame;
        close();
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
    s.method("press_digit", &ParentalGate::press_digit);
    s.method("close", &ParentalGate::close);
}

ENGINE_REGISTER(ParentalGate);
