#pragma once
// The game's wrapper around the ad mediation service: one instance for the whole run (a later
// copy destroys itself). It places the banner when it starts and shows an interstitial each time
// the loading scene asks, after the connection check; when the service has no interstitial ready
// the house interstitial (CP_AdsManager) is offered instead.
//
// The service is the engine's Mediation service; when none is installed the wrapper starts the
// built-in simulated one, timed by the build settings' "simulated_ads", whose ad taps open the
// store page behind the parental gate.
#include <memory>

#include "platform/core/component.hpp"
#include "platform/services/mediation.hpp"

class MediationAds : public engine::Component {
public:
    // The banner sizes of the scene data, in the service's order.
    enum class BannerSize : int {
        Standard = 0,
        Large = 1,
        Smart = 2,
        Adaptive = 3,
        MediumRectangle = 4,
    };
    // The banner's place on each axis (scene-data values).
    enum class Vertical : int { Top = 0, Bottom = 1, VerticalCenter = 2 };
    enum class Horizontal : int { HorizontalCenter = 0, Left = 1, Right = 2 };

    // The single instance.
    static engine::Ref<MediationAds> Instance;

    // The banner asked for at start (scene data).
    BannerSize bannerSize = BannerSize::Standard;
    Vertical VerticalAlignment = Vertical::Bottom;
    Horizontal HorizontalAlignment = Horizontal::HorizontalCenter;
    // The banner view made last, or none.
    std::shared_ptr<engine::BannerView> bannerAdView;

    // Configures the service, becomes the instance (or destroys this copy), survives loads.
    void awake() override;
    // Places the banner.
    void start() override;

    // The banner of the run: LoadBanner.
    void ShowTopBanner();
    // Replaces the banner view with a new one of the set size and place, and loads it.
    void LoadBanner();
    // Takes the banner off the screen (for user-interface controls).
    void HideBanner();
    // The service's banner at the right (flag 4) with offsets 300 and 250.
    void ShowRectBanner();
    // Called by the loading scene: with a network, checks the connection and then plays an
    // interstitial; without one, nothing.
    void ShowInterstitialAd();
    // The connection check's answer: the service's interstitial if loaded, else the house one.
    void CheckInterstitialAndPlay(bool isAvailable, int ping);

    // The service's position flags for the alignments (-1 for a value out of range).
    static int vertical_flag(Vertical v);
    static int horizontal_flag(Horizontal h);
    // The service's banner size for the wrapper's (Standard for a value out of range).
    static engine::BannerSize service_size(BannerSize s);

    // This engine's mediation service, starting the built-in simulated one when none is
    // installed.
    static engine::MediationService& service();

    // Fields and by-name operations for the scene data and button wiring.
    static void describe(engine::Schema<MediationAds>& s);
};
