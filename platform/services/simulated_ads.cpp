#include "platform/services/simulated_ads.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_scaler.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"

namespace engine {
namespace {

// The overlays are laid out in density-independent pixels: 360 units on the shorter side.
constexpr float kShortSideUnits = 360;

// The same brown as kChocolate at 82% opacity, so the game stays faintly visible behind a
// full-screen ad.
constexpr Color kShade{0.369f, 0.227f, 0.149f, 0.82f};      // chocolate #5E3A26
constexpr Color kCream{1.0f, 0.953f, 0.839f, 1};            // #FFF3D6
constexpr Color kDough{0.914f, 0.722f, 0.447f, 1};          // #E9B872
constexpr Color kChocolate{0.369f, 0.227f, 0.149f, 1};      // #5E3A26
constexpr Color kMilkChocolate{0.545f, 0.353f, 0.235f, 1};  // #8B5A3C
constexpr Color kSky{0.741f, 0.906f, 1.0f, 1};              // #BDE7FF
constexpr Color kMintLight{0.788f, 0.949f, 0.851f, 1};      // #C9F2D9
constexpr Color kMint{0.235f, 0.765f, 0.627f, 1};           // #3CC3A0
constexpr Color kPink{1.0f, 0.478f, 0.604f, 1};             // #FF7A9A
constexpr Color kStrawberry{1.0f, 0.310f, 0.475f, 1};       // #FF4F79
constexpr Color kOrange{1.0f, 0.702f, 0.278f, 1};           // #FFB347
constexpr Color kPlate{0.843f, 0.871f, 0.902f, 1};          // #D7DEE6
constexpr Color kWhite = Color::white();
constexpr Color kGlass{1, 1, 1, 0.6f};

// Every deadline and countdown here is read from this one clock, in seconds, so the values can be
// compared and subtracted directly.
double now_s(Engine& e) {
    return e.time().unscaled_time_s;
}

// Full-screen ads are refused while this holds; banners do not ask.
bool first_screen(Engine& e) {
    return e.active_scene().build_index == 0;
}

// The canvas scale that makes the shorter side of the screen kShortSideUnits units.
struct CanvasFit {
    // 1 when the screen is landscape or square, 0 when it is portrait, so that the canvas scales
    // by its shorter side.
    float match = 1;
    Vec2 units{640, 360};
};
// Pixels per canvas unit: a 1080 x 1920 screen gives 1080 / 360 = 3. The lower bound of 1 pixel
// keeps the result above zero on an empty screen.
float fit_scale(const Screen& s) {
    return float(std::max(1, std::min(s.width_px, s.height_px))) / kShortSideUnits;
}
// The whole screen in canvas units. 1920 x 1080 has scale 3, so it gives 640 x 360 with match 1;
// 1080 x 1920 gives 360 x 640 with match 0.
CanvasFit fit_screen(const Screen& s) {
    const float w = float(std::max(1, s.width_px)), h = float(std::max(1, s.height_px));
    const float scale = std::min(w, h) / kShortSideUnits;
    return {w >= h ? 1.0f : 0.0f, {w / scale, h / scale}};
}

// The engine owns the root it returns, so callers keep at most a Ref to it and remove it through
// Engine::destroy().
GameObject& canvas_root(Engine& e, const std::string& name, int order) {
    GameObject& root = e.create_object(name);
    auto& canvas = root.add_component<Canvas>();
    canvas.sort_order = order;
    canvas.full_screen = true;  // the ads lie over the strips they keep
    auto& scaler = root.add_component<CanvasScaler>();
    scaler.reference_resolution = {kShortSideUnits, kShortSideUnits};
    scaler.match = fit_screen(e.screen()).match;
    return root;
}

// Creates the child in the current engine, which must exist. `at` and `size` are in canvas units,
// and `turn_deg` turns the rect about its z axis.
GameObject& element(const std::string& name, GameObject& parent, Vec2 at, Vec2 size,
                    float turn_deg = 0) {
    GameObject& o = Engine::current().create_object(name, &parent.transform());
    auto& r = o.add_component<RectLayout>();
    r.anchored_position = at;
    r.size = size;
    if (turn_deg != 0) o.transform().set_local_euler({0, 0, turn_deg});
    return o;
}

// A plain rect of one colour (an Image without a picture).
Image& paint(GameObject& o, Color color, bool takes_touch = false) {
    // Touch is off unless asked for, so decoration never takes a tap meant for the button or card
    // it lies on.
    auto& img = o.add_component<Image>();
    img.color = color;
    img.raycast_target = takes_touch;
    return img;
}

void bar(const std::string& name, GameObject& parent, Vec2 at, Vec2 size, Color color,
         float turn_deg = 0) {
    paint(element(name, parent, at, size, turn_deg), color);
}

// Seven segments a..g as bits 0..6, drawn in a w x h cell centred on `at`.
void segments(GameObject& parent, unsigned mask, Vec2 at, float w, float h, Color color) {
    // Strokes are 26% of the cell's width. x and y are the centre lines of the outer strokes,
    // pulled in by half a stroke so the glyph fills the cell exactly: a 14 x 24 cell has t = 3.64,
    // x = 5.18 and y = 10.18.
    const float t = w * 0.26f;
    const float x = w * 0.5f - t * 0.5f, y = h * 0.5f - t * 0.5f, half = h * 0.5f;
    // The order must match the mask bits, since the loop uses the bit number as the index.
    const struct {
        Vec2 at, size;
    } place[7] = {
        {{0, y}, {w, t}},               // a
        {{x, h * 0.25f}, {t, half}},    // b
        {{x, -h * 0.25f}, {t, half}},   // c
        {{0, -y}, {w, t}},              // d
        {{-x, -h * 0.25f}, {t, half}},  // e
        {{-x, h * 0.25f}, {t, half}},   // f
        {{0, 0}, {w, t}},               // g
    };
    for (int s = 0; s < 7; ++s)
        if (mask & (1u << s)) bar("segment", parent, at + place[s].at, place[s].size, color);
}

// Indexed by the digit itself, so the index must stay within 0 to 9; show_count() caps it before
// the lookup.
constexpr unsigned kDigits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr unsigned kLetterA = 0x77;
constexpr unsigned kLetterD = 0x5E;

// The little "AD" badge that tells an adult this is an advertisement.
void ad_badge(GameObject& parent, Vec2 at) {
    GameObject& badge = element("adbadge", parent, at, {34, 20});
    paint(badge, kOrange);
    segments(badge, kLetterA, {-7, 0}, 9, 13, kChocolate);
    segments(badge, kLetterD, {7, 0}, 9, 13, kChocolate);
}

// The advertised game's picture: a pink cake with cream and a cherry on a plate, in a box of
// `size` units centred on `at`.
GameObject& cake_picture(GameObject& parent, Vec2 at, Vec2 size, Color sky) {
    GameObject& box = element("adpicture", parent, at, size);
    paint(box, sky);
    // One hundredth of the shorter side, so the cake keeps its proportions in a box of any shape:
    // a 440 x 216 box gives u = 2.16 and a cake 151.2 units square.
    const float u = std::min(size.x, size.y) / 100.0f;
    // The cake's parts hang from one child so that they move together. SimulatedAdOverlay::build()
    // finds that child by this exact name to make it bob.
    GameObject& cake = element("ad cake", box, {0, -4 * u}, {70 * u, 70 * u});
    bar("ad plate", cake, {0, -28 * u}, {80 * u, 8 * u}, kPlate);
    bar("ad sponge", cake, {0, -10 * u}, {60 * u, 28 * u}, kPink);
    bar("ad filling", cake, {0, -10 * u}, {60 * u, 5 * u}, kCream);
    bar("ad cream", cake, {0, 7 * u}, {64 * u, 9 * u}, kCream);
    bar("ad cherry", cake, {0, 18 * u}, {11 * u, 11 * u}, kStrawberry, 45);
    return box;
}

// A square button with a white cross.
Button& make_close_button(GameObject& parent, Vec2 at, float size) {
    // Only the square takes touches; the two crossed bars let them through. The caller attaches
    // the action.
    GameObject& x = element("close", parent, at, {size, size});
    paint(x, kPink, true);
    auto& b = x.add_component<Button>();
    bar("cross", x, {0, 0}, {size * 0.7f, size * 0.17f}, kWhite, 45);
    bar("cross", x, {0, 0}, {size * 0.7f, size * 0.17f}, kWhite, -45);
    return b;
}

}  // namespace

// ---- the shared state of a service and its overlays and banners ----------------------------

struct SimulatedAds::Core {
    // Held by reference, so the engine must outlive whatever keeps a Core alive.
    Engine& engine;
    SimulatedAdsSettings settings;
    std::function<void(const std::string&)> on_ad_tap;
    MediationBuildConfiguration config;
    RewardedHandler handler;
    // A rewarded_event code and an error text, which is empty for everything but Error. Queuing
    // keeps the handler from running in the middle of an overlay's update or close.
    std::vector<std::pair<int, std::string>> events;  // delivered at the next poll
    // Clock times, not durations: the ad counts as loaded once now_s() reaches them.
    double interstitial_ready_at_s = 0;
    double rewarded_ready_at_s = 0;
    // Set while a full-screen ad is up. Both kinds share it, so neither can open over the other.
    Ref<SimulatedAdOverlay> overlay;
    // Weak, because the caller owns the views; create_banner_view() drops the expired entries.
    std::vector<std::weak_ptr<BannerView>> views;
    // The newest view created, which is the one show_banner() acts on.
    std::weak_ptr<BannerView> last_view;

    Core(Engine& e, SimulatedAdsSettings s, std::function<void(const std::string&)> tap)
        : engine(e), settings(s), on_ad_tap(std::move(tap)) {
        // Both waits start at construction: with interstitial_ready_s = 5, the first interstitial
        // is ready five seconds from now.
        const double t = now_s(e);
        interstitial_ready_at_s = t + settings.interstitial_ready_s;
        rewarded_ready_at_s = t + settings.rewarded_ready_s;
    }

    // While an overlay is up this is false for both kinds, whatever their times say.
    bool ready(double at_s) const {
        return !settings.never_ready && !settings.fail && !overlay && now_s(engine) >= at_s;
    }
    void tap_ad() {
        log::info("simulated ads: the ad was tapped");
        if (on_ad_tap) on_ad_tap(kAdvertisedApp);
    }
};

// ---- banners --------------------------------------------------------------------------------

namespace {

// load() only sets a deadline; poll() notices that it has passed and shows the banner. destroy()
// is final: later loads are ignored. The objects belong to the engine and are reached through
// Refs, which is why each use checks for null.
class SimulatedBannerView : public BannerView {
public:
    SimulatedBannerView(std::weak_ptr<SimulatedAds::Core> core, BannerSize size, int flags)
        : core_(std::move(core)), size_(size), flags_(flags) {}
    ~SimulatedBannerView() override { take_off(); }

    // Calling it again restarts the wait and makes loaded() false until the new load finishes. A
    // strip already on screen stays there meanwhile.
    void load() override {
        auto core = core_.lock();
        if (destroyed_ || !core) return;
        loading_ = true;
        loaded_ = false;
        ready_at_s_ = now_s(core->engine) + core->settings.banner_ready_s;
        failure_reported_ = false;
    }
    void hide() override {
        // Cancels a load in progress, because poll() would otherwise show the banner when it
        // finished. loaded_ is left alone, so show_banner() can bring a loaded banner back without
        // a new load.
        loading_ = false;
        if (GameObject* s = strip_.get()) s->set_active(false);
        // Must follow set_active(): it looks at whether the strip is active to decide if the
        // screen space is given back.
        keep_strip();
    }
    void destroy() override {
        destroyed_ = true;
        loading_ = loaded_ = false;
        take_off();
    }
    bool loaded() const override { return loaded_; }
    bool visible() const override {
        GameObject* s = strip_.get();
        return s && s->active_in_hierarchy();
    }
    BannerSize size() const override { return size_; }
    int position_flags() const override { return flags_; }

    GameObject* strip() const { return strip_.get(); }

    // Loads finish here, once per frame.
    void poll(SimulatedAds::Core& core) {
        // Done even when nothing is loading, because the reservation is in pixels and has to
        // follow a change of screen size.
        keep_strip();
        if (!loading_ || destroyed_) return;
        if (core.settings.never_ready || now_s(core.engine) < ready_at_s_) return;
        if (core.settings.fail) {
            // loading_ stays true after a failure, so this point is reached on every poll; the
            // flag limits the log to one line per load().
            if (!failure_reported_)
                log::info("simulated ads: the banner failed to load (simulated failure)");
            failure_reported_ = true;
            return;
        }
        loading_ = false;
        loaded_ = true;
        show(core);
    }

    // Places the banner again: the flags of an axis that has one replace the view's, and the
    // offsets move it towards the middle; it always stays on the screen.
    void place(int flags, Vec2 offset) {
        // Each axis changes only if the new flags mention it: a view at Bottom | HCenter given Top
        // alone becomes Top | HCenter. Zero flags keep both axes, but the offset is replaced every
        // time.
        if (flags & (banner_position::Left | banner_position::HCenter | banner_position::Right))
            flags_ = (flags_ & ~(banner_position::Left | banner_position::HCenter |
                                 banner_position::Right)) |
                     (flags &
                      (banner_position::Left | banner_position::HCenter | banner_position::Right));
        if (flags & (banner_position::Top | banner_position::VCenter | banner_position::Bottom))
            flags_ = (flags_ & ~(banner_position::Top | banner_position::VCenter |
                                 banner_position::Bottom)) |
                     (flags &
                      (banner_position::Top | banner_position::VCenter | banner_position::Bottom));
        offset_ = offset;
        if (GameObject* s = strip_.get()) layout(*s);
    }

    // Builds the objects the first time and afterwards only reactivates them and lays them out
    // again.
    void show(SimulatedAds::Core& core) {
        if (GameObject* s = strip_.get()) {
            s->set_active(true);
            layout(*s);
            return;
        }
        Engine& e = core.engine;
        GameObject& root = canvas_root(e, "SimulatedBanner", SimulatedAds::kBannerCanvasOrder);
        // The banner belongs to its view, not to the current scene, so it is kept across scene
        // loads until take_off() destroys it.
        e.dont_destroy_on_load(root);
        root_.reset(&root);
        // The size is worked out once, when the strip is built; layout() later reads it back from
        // the strip.
        const Vec2 size = banner_units(e, core.config, size_);
        GameObject& strip = element("strip", root, {0, 0}, size);
        paint(strip, kDough, true);
        // Four units smaller than the strip, which leaves a two-unit border of the strip's colour
        // all round.
        GameObject& face = element("face", strip, {0, 0}, size - Vec2{4, 4});
        paint(face, kMintLight);
        const float h = size.y - 4;
        ad_badge(face, {-size.x * 0.5f + 22, h * 0.5f - 13});
        // The 40 units leave room for the badge. In a 320 x 50 banner h is 46 and the picture's
        // centre is at -95, so its left edge is near -120, just clear of the badge, which ends at
        // -121.
        const float picture_x = -size.x * 0.5f + 2 + h * 0.5f + 40;
        cake_picture(face, {picture_x, 0}, {h * 1.1f, h - 6}, kSky);
        // The game's name and its line, as a reader would see them: two soft bars.
        const float text_x = picture_x + h * 0.55f + 10;
        // What is left between the picture and the arrow. A 320 x 50 banner gets about 157 units;
        // in a 300 x 250 one the sum is about -293, so the bound makes both text bars zero wide
        // instead of negative.
        const float text_w = std::max(0.0f, size.x * 0.5f - h * 1.1f - text_x - 12);
        GameObject& name =
            element("title", face, {text_x + text_w * 0.4f, h * 0.16f}, {text_w * 0.8f, h * 0.2f});
        paint(name, kPink);
        GameObject& line =
            element("line", face, {text_x + text_w * 0.3f, -h * 0.18f}, {text_w * 0.6f, h * 0.12f});
        paint(line, kMint);
        // A "get it" arrow on the right: a mint tab with a white chevron.
        GameObject& get = element("get", face, {size.x * 0.5f - h * 0.6f, 0}, {h * 0.9f, h * 0.7f});
        paint(get, kMint);
        bar("chevron", get, {-h * 0.06f, h * 0.09f}, {h * 0.3f, h * 0.09f}, kWhite, -40);
        bar("chevron", get, {-h * 0.06f, -h * 0.09f}, {h * 0.3f, h * 0.09f}, kWhite, 40);
        auto& button = strip.add_component<Button>();
        // The listener captures the Core weakly and not the view, so it neither keeps the
        // service's state alive nor depends on the view's lifetime.
        std::weak_ptr<SimulatedAds::Core> weak = core_;
        button.add_listener([weak] {
            if (auto c = weak.lock()) c->tap_ad();
        });
        strip_.reset(&strip);
        // The rest of the kept strip, beside the banner: a plain band that takes the touches there
        // (what lies under it is out of the scene's view).
        GameObject& band = element("band", root, {0, 0}, {0, size.y});
        // Puts the band behind the strip, so the banner is drawn over it and gets its own taps.
        band.transform().set_as_first_sibling();
        paint(band, kCream, true);
        band_.reset(&band);
        // band_ must be set before this, since layout() places the band too, and keep_strip() must
        // come after it, since it reads the position set here.
        layout(strip);
        keep_strip();
        log::info("simulated ads: banner shown");
    }

    static Vec2 banner_units(Engine& e, const MediationBuildConfiguration& config,
                             BannerSize size) {
        const Vec2 screen = fit_screen(e.screen()).units;
        // In canvas units: a 640 x 360 landscape screen gets 32, a 360 x 640 portrait one gets 50.
        const float smart_h = screen.y <= 400 ? 32.0f : screen.y <= 720 ? 50.0f : 90.0f;
        switch (size) {
            case BannerSize::Standard:
                return {320, 50};
            case BannerSize::Large:
                return {320, 100};
            case BannerSize::Smart:
                return {screen.x, smart_h};
            case BannerSize::Adaptive: {
                if (!config.adaptive_banners) return {screen.x, smart_h};
                // A width-based height, then capped at 15% of the screen's height. 360 x 640 gives
                // round(56.25) = 56, under the cap of 96; 640 x 360 gives 100, clamped to 90, then
                // cut to the cap of 54.
                const float h = std::clamp(std::round(screen.x / 6.4f), 50.0f, 90.0f);
                return {screen.x, std::max(32.0f, std::min(h, std::round(screen.y * 0.15f)))};
            }
            case BannerSize::MediumRectangle:
                return {300, 250};
        }
        return {320, 50};
    }

private:
    void layout(GameObject& strip) {
        auto* r = strip.get_component<RectLayout>();
        if (!r) return;
        const Vec2 screen = fit_screen(Engine::current().screen()).units;
        const Vec2 size = r->size;
        // With no flags the banner sits at the bottom centre. Later tests win, so Right beats
        // Left, and Bottom beats both Top and VCenter.
        float fx = 0.5f, fy = 0;
        float dx = offset_.x, dy = offset_.y;
        if (flags_ & banner_position::Left) fx = 0;
        // The sign is turned so that a positive offset moves the banner inwards from the right
        // edge; Top does the same below.
        if (flags_ & banner_position::Right) fx = 1, dx = -dx;
        if (flags_ & banner_position::Top) fy = 1, dy = -dy;
        if (flags_ & banner_position::VCenter) fy = 0.5f;
        if (flags_ & banner_position::Bottom) fy = 0;
        // Anchors and pivot share one point, so a position of zero means flush with the chosen
        // edge. keep_strip() relies on this to recognise a banner at the edge.
        r->anchor_min = r->anchor_max = r->pivot = {fx, fy};
        // Keep the whole banner on the screen whatever the offsets say.
        const float lo_x = -fx * (screen.x - size.x), hi_x = (1 - fx) * (screen.x - size.x);
        const float lo_y = -fy * (screen.y - size.y), hi_y = (1 - fy) * (screen.y - size.y);
        // A 320-wide banner centred on a 360-wide screen may move 20 units either way, so an
        // offset of 30 becomes 20. A banner larger than the screen would swap the two bounds, and
        // std::clamp needs them in order, hence the min and max.
        r->anchored_position = {std::clamp(dx, std::min(lo_x, hi_x), std::max(lo_x, hi_x)),
                                std::clamp(dy, std::min(lo_y, hi_y), std::max(lo_y, hi_y))};
        if (GameObject* b = band_.get()) {
            if (auto* br = b->get_component<RectLayout>()) {
                // The anchors span the whole width at the banner's own edge, and the zero width
                // below adds nothing to that span.
                br->anchor_min = {0, fy};
                br->anchor_max = {1, fy};
                br->pivot = {0.5f, fy};
                br->anchored_position = {0, 0};
                br->size = {0, size.y};
            }
        }
    }

    // A banner shown flat against the top or the bottom edge keeps its strip of the screen, so
    // that the scene is fitted above or below it and the banner covers nothing of the game. A
    // banner elsewhere (the middle, or moved off the edge) lies over the scene.
    void keep_strip() {
        Engine* e = Engine::current_or_null();
        if (!e) return;
        int top = 0, bottom = 0;
        GameObject* s = strip_.get();
        auto* r = s ? s->get_component<RectLayout>() : nullptr;
        const bool at_edge = !(flags_ & banner_position::VCenter) &&
                             (flags_ & (banner_position::Top | banner_position::Bottom)) &&
                             size_ != BannerSize::MediumRectangle;
        // Half a unit of tolerance still counts as flat against the edge; a larger offset makes
        // the banner float and reserve nothing.
        if (r && s->active_in_hierarchy() && at_edge && std::fabs(r->anchored_position.y) < 0.5f) {
            const float scale = fit_scale(e->screen());
            // Converts units to whole pixels, rounded up so the reserved strip is never thinner
            // than the banner: 50 units on a screen with a shorter side of 1000 pixels are 138.9,
            // so 139 are kept.
            const int px = int(std::ceil(r->size.y * scale));
            (flags_ & banner_position::Top ? top : bottom) = px;
        }
        if (GameObject* b = band_.get()) {
            // The band is shown only while space is reserved; under a floating banner it would
            // cover the game.
            const bool on = top + bottom > 0;
            if (b->active_self() != on) b->set_active(on);
        }
        // Called with zeros as well, which is how a hidden or moved banner gives its space back.
        e->screen().reserve(this, top, bottom);
    }
    // Runs from both destroy() and the destructor. The Refs are cleared at the end, so a second
    // run finds nothing to destroy, and it copes with an engine that is already gone.
    void take_off() {
        GameObject* root = root_.get();
        Engine* e = Engine::current_or_null();
        if (root && e) e->destroy(*root);
        if (e) e->screen().reserve(this, 0, 0);
        root_.reset();
        strip_.reset();
        band_.reset();
    }

    std::weak_ptr<SimulatedAds::Core> core_;
    BannerSize size_;
    int flags_;
    Vec2 offset_{};
    bool loading_ = false;
    bool loaded_ = false;
    bool destroyed_ = false;
    bool failure_reported_ = false;
    double ready_at_s_ = 0;
    Ref<GameObject> root_;
    Ref<GameObject> strip_;
    Ref<GameObject> band_;
};

}  // namespace

// ---- the full-screen overlay ----------------------------------------------------------------

bool SimulatedAdOverlay::closable() const {
    return !gone_ && remaining_s() <= 0;
}

// Never negative: it stays at 0 once the time is up, which is what closable() tests.
double SimulatedAdOverlay::remaining_s() const {
    const double left = closable_after_s_ - (now_s(Engine::current()) - shown_s_);
    return left > 0 ? left : 0;
}

// Ignored until the countdown is over, whoever calls it. gone_ is set before the object is
// destroyed, so on_destroy() does not report the same end twice.
void SimulatedAdOverlay::close() {
    if (!closable()) return;
    gone_ = true;
    if (hooks_.on_gone) hooks_.on_gone(true);
    Engine::current().destroy(game_object());
}

// Handles an overlay removed by anything other than close(). The hook still runs, with false, so
// the service frees its overlay slot and starts the next wait.
void SimulatedAdOverlay::on_destroy() {
    if (gone_) return;
    gone_ = true;
    if (hooks_.on_gone) hooks_.on_gone(false);
}

void SimulatedAdOverlay::show_count(int seconds) {
    // update() asks every frame, but the segments are rebuilt only when the number changes.
    if (seconds == shown_count_) return;
    shown_count_ = seconds;
    GameObject* holder = count_.get();
    if (!holder) return;
    for (Transform* t : holder->transform().children()) Engine::current().destroy(t->game_object());
    // There is room for one digit, so anything above 9 shows as 9 until the count comes down to
    // it.
    if (seconds > 0) segments(*holder, kDigits[std::min(seconds, 9)], {0, 0}, 14, 24, kWhite);
    holder->set_active(seconds > 0);
}

void SimulatedAdOverlay::update() {
    if (gone_) return;
    const double elapsed = now_s(Engine::current()) - shown_s_;
    // Rounds up, so 4.8 seconds left shows 5 and the count vanishes only at the deadline. The tiny
    // subtraction stops rounding noise just above a whole number from showing one second too many.
    show_count(int(std::ceil(closable_after_s_ - elapsed - 1e-9)));
    if (kind_ == Kind::Rewarded) {
        // The video: its cake bobs gently.
        if (GameObject* cake = bobbing_.get())
            if (auto* r = cake->get_component<RectLayout>())
                r->anchored_position.y = bob_base_y_ + 6 * float(std::sin(elapsed * 5.2));
        if (GameObject* p = progress_.get())
            if (auto* img = p->get_component<Image>())
                img->fill = float(std::clamp(elapsed / closable_after_s_, 0.0, 1.0));
        if (!finished_video_ && elapsed >= closable_after_s_) {
            // Set before the hook runs, so the finish is reported once although the condition
            // stays true on every later frame.
            finished_video_ = true;
            if (hooks_.on_finished_video) hooks_.on_finished_video();
        }
    }
    if (Button* c = close_.get(); c && elapsed >= closable_after_s_)
        c->game_object().set_active(true);
}

// Call once, right after adding the component to a canvas root: it stores the timing and hooks,
// then creates the whole picture under that root.
void SimulatedAdOverlay::build(Kind kind, double shown_s, double closable_after_s, Hooks hooks) {
    kind_ = kind;
    shown_s_ = shown_s;
    closable_after_s_ = closable_after_s;
    hooks_ = std::move(hooks);
    Engine& e = Engine::current();
    GameObject& root = game_object();
    const Vec2 screen = fit_screen(e.screen()).units;

    // The shade covers the screen and takes every touch meant for the game below.
    GameObject& shade = e.create_object("shade", &root.transform());
    auto& cover = shade.add_component<RectLayout>();
    cover.anchor_min = {0, 0};
    cover.anchor_max = {1, 1};
    cover.size = {0, 0};
    paint(shade, kShade, true);

    // At most 480 x 300, with at least 20 units free on each side: 640 x 360 gives the full 480 x
    // 300, and 360 x 640 gives 320 x 300.
    const Vec2 card_size{std::min(480.0f, screen.x - 40), std::min(300.0f, screen.y - 40)};
    GameObject& card = element("card", root, {0, 0}, card_size + Vec2{8, 8});
    paint(card, kind == Kind::Interstitial ? kDough : kMilkChocolate, true);
    GameObject& face = element("face", card, {0, 0}, card_size);
    const float top = card_size.y * 0.5f, right = card_size.x * 0.5f;

    if (kind == Kind::Interstitial) {
        paint(face, kCream);
        cake_picture(face, {0, 12}, card_size - Vec2{40, 84}, kSky);
        // The "get it" tab along the bottom.
        GameObject& get = element("get", face, {0, -top + 28}, {160, 36});
        paint(get, kMint);
        bar("chevron", get, {-2, 5}, {16, 5}, kWhite, -40);
        bar("chevron", get, {-2, -5}, {16, 5}, kWhite, 40);
        // The whole card is the tap target, not just the tab. show_interstitial() attaches the
        // action afterwards; a rewarded video has no such button.
        auto& tap = card.add_component<Button>();
        ad_.reset(&tap);
    } else {
        // A film: the picture between two rows of sprocket holes, a bar that fills as it plays.
        paint(face, kChocolate);
        for (float y : {top - 12, -top + 12})
            for (float x = -right + 16; x < right - 8; x += 28)
                bar("hole", face, {x, y}, {14, 10}, kGlass);
        GameObject& film = cake_picture(face, {0, 6}, card_size - Vec2{40, 86}, kSky);
        if (Transform* cake = film.transform().find("ad cake")) {
            bobbing_.reset(&cake->game_object());
            // The resting height. update() adds the swing to this value and not to the current
            // position, so the cake cannot drift.
            bob_base_y_ = cake->game_object().get_component<RectLayout>()->anchored_position.y;
        }
        GameObject& track = element("track", face, {0, -top + 34}, {card_size.x - 60, 10});
        paint(track, kMilkChocolate);
        GameObject& fill = element("progress", track, {0, 0}, {card_size.x - 60, 10});
        Image& img = paint(fill, kOrange);
        img.fill = 0;
        progress_.reset(&fill);
    }
    // Sixteen units lower on a video, to clear the upper row of holes.
    ad_badge(face, {-right + 26, top - 16 - (kind == Kind::Rewarded ? 16 : 0)});

    // The countdown in a dark round corner, then the close button in its place.
    const Vec2 corner{right - 6, top - 6};
    GameObject& count = element("countdown", card, corner, {38, 38});
    paint(count, kChocolate);
    count_.reset(&count);
    Button& x = make_close_button(card, corner, 44);
    // The target is found by name, so this string must match the one registered in describe().
    x.add_call(Ref<GameObject>(root), "close");
    x.game_object().set_active(false);
    close_.reset(&x);
    // Sets the first digit and progress at once instead of a frame later; it needs count_ and
    // close_ to be set already.
    update();
}

void SimulatedAdOverlay::describe(Schema<SimulatedAdOverlay>& s) {
    s.method("close", &SimulatedAdOverlay::close);
}

ENGINE_REGISTER(SimulatedAdOverlay);

// ---- the service ----------------------------------------------------------------------------

SimulatedAds::SimulatedAds(Engine& engine, SimulatedAdsSettings settings,
                           std::function<void(const std::string&)> on_ad_tap)
    : core_(std::make_shared<Core>(engine, settings, std::move(on_ad_tap))) {
    log::info("simulated ads: interstitial in ", settings.interstitial_ready_s,
              " s, rewarded video in ", settings.rewarded_ready_s, " s",
              settings.never_ready ? " (never ready)" : "",
              settings.fail ? " (every load fails)" : "");
}

SimulatedAds::~SimulatedAds() {
    if (SimulatedAdOverlay* o = core_->overlay.get()) {
        // The hooks go first: the Core is still alive here, so on_gone would otherwise lock it and
        // start a new wait or queue events for a service that is ending.
        o->hooks_ = {};
        if (Engine* e = Engine::current_or_null()) e->destroy(o->game_object());
    }
}

const SimulatedAdsSettings& SimulatedAds::settings() const {
    return core_->settings;
}

void SimulatedAds::set_build_configuration(const MediationBuildConfiguration& config) {
    // Used when a banner's size is next worked out; a strip already built keeps its size.
    core_->config = config;
}

// The caller must keep the returned pointer, because the service holds the view only weakly and
// its destructor takes the banner off the screen. Nothing appears until load() is called.
std::shared_ptr<BannerView> SimulatedAds::create_banner_view(BannerSize size, int position_flags) {
    auto view = std::make_shared<SimulatedBannerView>(core_, size, position_flags);
    std::erase_if(core_->views, [](const std::weak_ptr<BannerView>& v) { return v.expired(); });
    core_->views.push_back(view);
    core_->last_view = view;
    return view;
}

void SimulatedAds::show_banner(int alignment_flags, int offset_x, int offset_y) {
    // The static cast is valid because last_view is only ever set from create_banner_view(), which
    // makes this type.
    auto view = std::static_pointer_cast<SimulatedBannerView>(core_->last_view.lock());
    if (!view) {
        log::info("simulated ads: no banner view to show");
        return;
    }
    // Done before the loaded check, so a placement given during a load is remembered and used when
    // poll() shows the banner.
    view->place(alignment_flags, {float(offset_x), float(offset_y)});
    if (view->loaded()) view->show(*core_);
}

bool SimulatedAds::interstitial_loaded() const {
    return core_->ready(core_->interstitial_ready_at_s);
}

bool SimulatedAds::rewarded_loaded() const {
    return core_->ready(core_->rewarded_ready_at_s);
}

void SimulatedAds::show_interstitial() {
    Core& c = *core_;
    if (!interstitial_loaded()) {
        log::info("simulated ads: no interstitial is loaded");
        return;
    }
    // Refusing here leaves the ready time alone, so the interstitial stays loaded for the next
    // screen.
    if (first_screen(c.engine)) {
        log::info("simulated ads: no interstitial over the first screen");
        return;
    }
    GameObject& root = canvas_root(c.engine, "SimulatedInterstitial", kOverlayCanvasOrder);
    auto& overlay = root.add_component<SimulatedAdOverlay>();
    std::weak_ptr<Core> weak = core_;
    SimulatedAdOverlay::Hooks hooks;
    // Closed or destroyed makes no difference here: either way the slot is freed and the wait
    // counts from the moment the ad went, not from when it was shown.
    hooks.on_gone = [weak](bool) {
        if (auto core = weak.lock()) {
            core->overlay.reset();
            core->interstitial_ready_at_s =
                now_s(core->engine) + core->settings.interstitial_ready_s;
        }
    };
    overlay.build(SimulatedAdOverlay::Kind::Interstitial, now_s(c.engine), kInterstitialClose_s,
                  std::move(hooks));
    // Has to follow build(), which creates the button.
    if (Button* tap = overlay.ad_button())
        tap->add_listener([weak] {
            if (auto core = weak.lock()) core->tap_ad();
        });
    // From here on ready() is false for both kinds until on_gone clears it.
    c.overlay.reset(&overlay);
    log::info("simulated ads: interstitial shown");
}

void SimulatedAds::show_rewarded() {
    Core& c = *core_;
    if (!rewarded_loaded()) {
        log::info("simulated ads: no rewarded video is loaded");
        return;
    }
    if (first_screen(c.engine)) {
        log::info("simulated ads: no rewarded video over the first screen");
        // Unlike the case above where no video is loaded, this refusal is also reported to the
        // handler, at the next poll.
        c.events.emplace_back(rewarded_event::Error, "not shown over the first screen");
        return;
    }
    GameObject& root = canvas_root(c.engine, "SimulatedRewardedVideo", kOverlayCanvasOrder);
    auto& overlay = root.add_component<SimulatedAdOverlay>();
    std::weak_ptr<Core> weak = core_;
    SimulatedAdOverlay::Hooks hooks;
    hooks.on_finished_video = [weak] {
        if (auto core = weak.lock()) core->events.emplace_back(rewarded_event::Rewarded, "");
    };
    hooks.on_gone = [weak](bool) {
        if (auto core = weak.lock()) {
            core->overlay.reset();
            core->rewarded_ready_at_s = now_s(core->engine) + core->settings.rewarded_ready_s;
            // Queued however the overlay ended, so Closed alone does not mean the reward was
            // earned; that is the separate Rewarded event.
            core->events.emplace_back(rewarded_event::Closed, "");
        }
    };
    overlay.build(SimulatedAdOverlay::Kind::Rewarded, now_s(c.engine), kVideo_s, std::move(hooks));
    c.overlay.reset(&overlay);
    c.events.emplace_back(rewarded_event::Opened, "");
    log::info("simulated ads: rewarded video shown");
}

void SimulatedAds::set_rewarded_handler(RewardedHandler handler) {
    core_->handler = std::move(handler);
}

void SimulatedAds::poll() {
    Core& c = *core_;
    const double t = now_s(c.engine);
    // never_ready wins over fail: such loads stay pending and report no failure.
    if (c.settings.fail && !c.settings.never_ready) {
        // A failed load is tried again after the same time.
        if (t >= c.interstitial_ready_at_s) {
            log::info("simulated ads: the interstitial failed to load (simulated failure)");
            // At least half a second apart, so a configured wait of zero does not log a failure on
            // every poll.
            c.interstitial_ready_at_s = t + std::max(c.settings.interstitial_ready_s, 0.5);
        }
        if (t >= c.rewarded_ready_at_s) {
            c.events.emplace_back(rewarded_event::Error, "no ad to show (simulated failure)");
            c.rewarded_ready_at_s = t + std::max(c.settings.rewarded_ready_s, 0.5);
        }
    }
    // Views are polled before the handler runs, so a handler that creates a banner view cannot
    // change this list while it is being walked.
    for (auto& weak : c.views)
        if (auto view = weak.lock()) static_cast<SimulatedBannerView&>(*view).poll(c);
    // The handler may ask for more (show again, add events): it gets a list of its own.
    std::vector<std::pair<int, std::string>> due = std::move(c.events);
    // A moved-from vector may hold anything, so it is emptied explicitly. Events the handler adds
    // below wait for the next poll.
    c.events.clear();
    // Events go out in the order they were queued; with no handler set they are dropped.
    for (const auto& [code, error] : due)
        if (c.handler) c.handler(code, error);
}

SimulatedAdOverlay* SimulatedAds::overlay() const {
    return core_->overlay.get();
}

GameObject* SimulatedAds::banner_strip(const BannerView& view) {
    // Gives null for a view of some other class, which then counts as having no strip, just like a
    // hidden banner.
    auto* v = dynamic_cast<const SimulatedBannerView*>(&view);
    GameObject* s = v ? v->strip() : nullptr;
    return s && s->active_in_hierarchy() ? s : nullptr;
}

Vec2 SimulatedAds::banner_size_units(BannerSize size) const {
    // The same calculation show() uses, so the size can be known before a banner is built.
    return SimulatedBannerView::banner_units(core_->engine, core_->config, size);
}

}  // namespace engine
