#pragma once
// The built-in simulated mediation service of the desktop and browser builds: banners,
// interstitials and rewarded videos of our own, drawn as simple overlays, so that every ad path
// of the game can be seen, played and tested without an outside network.
//
//   SimulatedAdsSettings s{.interstitial_ready_s = 4};
//   engine.subsystem<Mediation>().install(std::make_unique<SimulatedAds>(
//       engine, s, [](const std::string& app) { /* the store page, behind the gate */ }));
//
// - Each kind is ready the set time after the service starts, and again the set time after each
//   showing has closed; a banner view shows banner_ready_s after its load(). `never_ready` keeps
//   everything from ever being ready; `fail` makes every load fail (a rewarded load reports
//   rewarded_event::Error to the handler, then tries again after the same time).
// - The interstitial covers the screen with a card advertising a made-up game and a countdown;
//   its close button shows after kInterstitialClose_s. The rewarded video plays kVideo_s with a
//   visible countdown and a filling bar; at its end the reward is reported and the close button
//   shows. Events: Opened when it shows, Rewarded at the end of the video, Closed when it goes
//   (closed, or its scene left before the end: then without a reward).
// - Neither full-screen kind shows over the first screen of the game (the scene of build index
//   0): asking there is refused with a log line (a rewarded video also reports Error).
// - The overlays take every touch while they are up and belong to the scene they were shown in;
//   the banner stays across scene loads. Tapping an ad (the banner, the card) calls on_ad_tap
//   with the advertised game's id; the game sends that through its parental gate.
// - Sizes are density-independent pixels: the overlays' canvases are 360 units on the screen's
//   shorter side.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.hpp"
#include "platform/services/mediation.hpp"
#include "platform/ui/button.hpp"

namespace engine {

struct SimulatedAdsSettings {
    // Seconds until each kind is ready (after start, after each showing, after each load).
    double banner_ready_s = 2;
    double interstitial_ready_s = 4;
    double rewarded_ready_s = 6;
    // Nothing ever becomes ready.
    bool never_ready = false;
    // Every load fails.
    bool fail = false;
};

// The full-screen overlay of an interstitial or a rewarded video (built by SimulatedAds).
class SimulatedAdOverlay : public Component {
public:
    enum class Kind { Interstitial, Rewarded };

    Kind kind() const { return kind_; }
    // The close button can be pressed now.
    bool closable() const;
    // Seconds until it can be closed (0 once it can).
    double remaining_s() const;
    // The close button (inactive until closable) and the ad's own tap area.
    Button* close_button() const { return close_.get(); }
    Button* ad_button() const { return ad_.get(); }
    // Closes the overlay if it can be closed now (the close button's handler).
    void close();

    // The countdown, the video's bar and bob, and the close button when its time has come.
    void update() override;
    // Going with its scene before it was closed counts as closed (a video without its reward).
    void on_destroy() override;

    // The by-name close for the button and the automation door.
    static void describe(Schema<SimulatedAdOverlay>& s);

private:
    friend class SimulatedAds;
    struct Hooks {
        std::function<void()> on_finished_video;   // the countdown of a video reached 0
        std::function<void(bool closed)> on_gone;  // closed by the button, or its scene went
        std::function<void()> on_ad_tap;
    };
    void build(Kind kind, double shown_s, double closable_after_s, Hooks hooks);
    void show_count(int seconds);

    Kind kind_ = Kind::Interstitial;
    Hooks hooks_;
    double shown_s_ = 0;
    double closable_after_s_ = 0;
    int shown_count_ = -1;
    bool finished_video_ = false;
    bool gone_ = false;
    Ref<Button> close_;
    Ref<Button> ad_;
    Ref<GameObject> count_;
    Ref<GameObject> progress_;
    Ref<GameObject> bobbing_;
    float bob_base_y_ = 0;
};

class SimulatedAds : public MediationService {
public:
    // When the interstitial's close button shows, seconds after it appeared.
    static constexpr double kInterstitialClose_s = 3;
    // How long the rewarded video plays; its close button shows at the end.
    static constexpr double kVideo_s = 5;
    // The overlays' and the banner's canvas orders: above the scenes, below the parental gate.
    static constexpr int kOverlayCanvasOrder = 29000;
    static constexpr int kBannerCanvasOrder = 28000;
    // The made-up game the simulated ads advertise.
    static constexpr const char* kAdvertisedApp = "com.example.sprinkleparade";

    SimulatedAds(Engine& engine, SimulatedAdsSettings settings,
                 std::function<void(const std::string& app_id)> on_ad_tap = {});
    ~SimulatedAds() override;

    void set_build_configuration(const MediationBuildConfiguration& config) override;
    std::shared_ptr<BannerView> create_banner_view(BannerSize size, int position_flags) override;
    void show_banner(int alignment_flags, int offset_x, int offset_y) override;
    bool interstitial_loaded() const override;
    void show_interstitial() override;
    bool rewarded_loaded() const override;
    void show_rewarded() override;
    void set_rewarded_handler(RewardedHandler handler) override;
    void poll() override;

    const SimulatedAdsSettings& settings() const;
    // The overlay up now, or nullptr.
    SimulatedAdOverlay* overlay() const;
    // The banner strip of a view made by this service (nullptr when it is not on the screen).
    static GameObject* banner_strip(const BannerView& view);
    // Width and height a banner of that size gets on the current screen, in canvas units
    // (density-independent pixels).
    Vec2 banner_size_units(BannerSize size) const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace engine
