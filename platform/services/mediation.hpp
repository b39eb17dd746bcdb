#pragma once
// The advertising mediation service: banners, interstitials and rewarded videos from outside ad
// networks, behind one interface. The game's ad wrapper (ads/MediationAds) and rewarded buttons
// talk only to this; a real network's SDK plugs in behind it, and the desktop and browser builds
// use the built-in simulated service (simulated_ads.hpp).
//
//   MediationService* ads = engine.subsystem<Mediation>().service();   // nullptr: none installed
//   auto banner = ads->create_banner_view(BannerSize::Standard,
//                                         banner_position::Bottom | banner_position::HCenter);
//   banner->load();                         // shown by the service once it has loaded
//   if (ads->interstitial_loaded()) ads->show_interstitial();
//
// Everything runs on the main thread: a service delivers its events (the rewarded-video events
// below) only from poll(), which the Mediation subsystem calls once per frame.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.hpp"

namespace engine {

// The banner sizes the services offer (the numbers are the wrapper's scene-data values).
enum class BannerSize : int {
    Standard = 0,         // 320 x 50
    Large = 1,            // 320 x 100
    Smart = 2,            // the screen's width, 50 high (90 on tall screens)
    Adaptive = 3,         // the screen's width, a height the service picks for it
    MediumRectangle = 4,  // 300 x 250
};

// Where a banner goes: one horizontal and one vertical flag, or-ed together.
namespace banner_position {
inline constexpr int Left = 1;
inline constexpr int HCenter = 2;
inline constexpr int Right = 4;
inline constexpr int Top = 8;
inline constexpr int VCenter = 16;
inline constexpr int Bottom = 32;
}  // namespace banner_position

// The rewarded-video event codes.
namespace rewarded_event {
inline constexpr int Opened = 1001;
inline constexpr int Closed = 1002;
inline constexpr int Rewarded = 2001;
inline constexpr int Error = -1;
}  // namespace rewarded_event

// What the game asks of the service when it starts.
struct MediationBuildConfiguration {
    // Banners of BannerSize::Adaptive get a height fitted to the screen's width.
    bool adaptive_banners = false;
};

// Receives every rewarded-video event: its code and, for errors, a description (else empty).
using RewardedHandler = std::function<void(int code, const std::string& error)>;

// One banner placement made by create_banner_view.
class BannerView {
public:
    virtual ~BannerView() = default;
    // Asks for an ad; the service shows the banner once one has arrived.
    virtual void load() = 0;
    // Takes the banner off the screen (a later load() brings it back).
    virtual void hide() = 0;
    // Takes it off for good; every later call does nothing.
    virtual void destroy() = 0;
    // An ad has arrived.
    virtual bool loaded() const = 0;
    // It is on the screen now.
    virtual bool visible() const = 0;
    virtual BannerSize size() const = 0;
    // The banner_position flags it was made with.
    virtual int position_flags() const = 0;
};

class MediationService {
public:
    virtual ~MediationService() = default;

    virtual void set_build_configuration(const MediationBuildConfiguration& config) = 0;

    // A banner view of that size at that place (banner_position flags); nothing shows until
    // load().
    virtual std::shared_ptr<BannerView> create_banner_view(BannerSize size, int position_flags) = 0;
    // Shows the service's banner at the alignment (banner_position flags), moved by the offsets
    // (density-independent pixels, towards the middle of the screen from the aligned edges).
    virtual void show_banner(int alignment_flags, int offset_x, int offset_y) = 0;

    virtual bool interstitial_loaded() const = 0;
    // Shows the loaded interstitial; nothing (logged) when none is loaded.
    virtual void show_interstitial() = 0;

    virtual bool rewarded_loaded() const = 0;
    // Shows the loaded rewarded video; its events go to the rewarded handler.
    virtual void show_rewarded() = 0;
    // Replaces the handler of every rewarded-video event.
    virtual void set_rewarded_handler(RewardedHandler handler) = 0;

    // Called once per frame on the main thread; due events are delivered from here.
    virtual void poll() {}
};

// The mediation service of an engine: none until one is installed.
class Mediation : public Subsystem {
public:
    explicit Mediation(Engine& engine);
    ~Mediation() override;

    // Uses `service` from now on (the previous one, if any, goes).
    void install(std::unique_ptr<MediationService> service);
    // The installed service, or nullptr.
    MediationService* service() const { return service_.get(); }

    void run(Phase phase) override;

private:
    std::unique_ptr<MediationService> service_;
};

}  // namespace engine
