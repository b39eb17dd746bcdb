/*
 * Shows banners and interstitials through the mediation service, which is set up on first use. The
 * banner path runs from start to LoadBanner, which turns the scene's alignment and size values
 * into service flags and replaces the current view. The interstitial path first asks
 * InternetConnectivity for a ping, and its callback leads to CheckInterstitialAndPlay. There a
 * loaded network interstitial comes first, and the house-ad manager is the substitute. One
 * instance is kept across scene loads.
 */
#include "ads/MediationAds.hpp"

#include <exception>
#include <string>

#include "ads/InternetConnectivity.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/network.hpp"
#include "platform/services/simulated_ads.hpp"
#include "shell/ParentalGate.hpp"
#include "shell/build_settings.hpp"

engine::Ref<MediationAds> MediationAds::Instance;

namespace {

// The house-ad manager of the advertising layer, found by its registered name.
engine::Component* house_ad_manager() {
    // Null entries and inactive objects are skipped, and the first enabled match wins. The match
    // is by type name, so this code needs no header of that class, but renaming the registered
    // type would make the search return null.
    for (engine::GameObject* o : engine::Engine::current().objects())
        if (o && o->active_in_hierarchy())
            for (const auto& c : o->components())
                if (c->type().name == "CP_AdsManager" && c->is_active_and_enabled()) return c.get();
    return nullptr;
}

}  // namespace

engine::MediationService& MediationAds::service() {
    engine::Engine& e = engine::Engine::current();
    engine::Mediation& mediation = e.subsystem<engine::Mediation>();
    // The simulated service is installed only when no service is present, so one installed earlier
    // stays in use. Later calls find it in the subsystem and skip this block.
    if (!mediation.service()) {
        const auto& b = shell::BuildSettings::current().simulated_ads;
        engine::SimulatedAdsSettings s{.banner_ready_s = b.banner_ready_s,
                                       .interstitial_ready_s = b.interstitial_ready_s,
                                       .rewarded_ready_s = b.rewarded_ready_s,
                                       .never_ready = b.never_ready,
                                       .fail = b.fail};
        mediation.install(std::make_unique<engine::SimulatedAds>(
            e, s, [](const std::string& app_id) { ParentalGate::open_store_page(app_id); }));
    }
    return *mediation.service();
}

int MediationAds::vertical_flag(Vertical v) {
    switch (v) {
        case Vertical::Top:
            return engine::banner_position::Top;
        case Vertical::Bottom:
            return engine::banner_position::Bottom;
        case Vertical::VerticalCenter:
            return engine::banner_position::VCenter;
    }
    // Reached when the stored number matches no enumerator. LoadBanner tests for a value below 0,
    // so -1 must never be a real position flag.
    return -1;
}

int MediationAds::horizontal_flag(Horizontal h) {
    switch (h) {
        case Horizontal::HorizontalCenter:
            return engine::banner_position::HCenter;
        case Horizontal::Left:
            return engine::banner_position::Left;
        case Horizontal::Right:
            return engine::banner_position::Right;
    }
    return -1;
}

engine::BannerSize MediationAds::service_size(BannerSize s) {
    switch (s) {
        case BannerSize::Standard:
            return engine::BannerSize::Standard;
        case BannerSize::Large:
            return engine::BannerSize::Large;
        case BannerSize::Smart:
            return engine::BannerSize::Smart;
        case BannerSize::Adaptive:
            return engine::BannerSize::Adaptive;
        case BannerSize::MediumRectangle:
            return engine::BannerSize::MediumRectangle;
    }
    return engine::BannerSize::Standard;
}

void MediationAds::awake() {
    // Runs before the duplicate test and before start loads a banner, so the service exists and is
    // configured by the time the first view is created.
    service().set_build_configuration({.adaptive_banners = true});
    engine::Engine& e = engine::Engine::current();
    if (!Instance) {
        Instance.reset(this);
    } else if (Instance.get() != this) {
        // A second instance takes its whole game object with it, including other components on it.
        // The return keeps that object from being marked to survive scene loads.
        e.destroy(game_object());
        return;
    }
    e.dont_destroy_on_load(game_object());
}

void MediationAds::start() {
    ShowTopBanner();
}

void MediationAds::ShowTopBanner() {
    LoadBanner();
}

void MediationAds::LoadBanner() {
    // The old view is destroyed before a new one is made, so repeated calls don't leave several
    // banners behind.
    if (bannerAdView) {
        bannerAdView->destroy();
        bannerAdView.reset();
    }
    int v = vertical_flag(VerticalAlignment), h = horizontal_flag(HorizontalAlignment);
    // Each axis is repaired on its own. With a vertical value of 7 and Left, v is -1 and becomes
    // Bottom while h stays Left, so the banner goes to the bottom left.
    if (v < 0 || h < 0) {
        engine::log::warn("MediationAds: VerticalAlignment ", int(VerticalAlignment),
                          " / HorizontalAlignment ", int(HorizontalAlignment),
                          " is not a place; the banner goes to the bottom centre");
        v = v < 0 ? engine::banner_position::Bottom : v;
        h = h < 0 ? engine::banner_position::HCenter : h;
    }
    // The upper bound relies on MediumRectangle being the last enumerator. This test only logs;
    // service_size supplies the standard size.
    if (int(bannerSize) < 0 || int(bannerSize) > int(BannerSize::MediumRectangle))
        engine::log::warn("MediationAds: bannerSize ", int(bannerSize),
                          " is not a banner size; a standard banner is used");
    bannerAdView = service().create_banner_view(service_size(bannerSize), v | h);
    if (bannerAdView) bannerAdView->load();
}

void MediationAds::HideBanner() {
    // The view is kept, only hidden; the next LoadBanner destroys it and creates another.
    if (bannerAdView) bannerAdView->hide();
}

void MediationAds::ShowRectBanner() {
    // Goes straight to the service without touching bannerAdView, so HideBanner and LoadBanner do
    // not act on this banner through that field.
    service().show_banner(engine::banner_position::Right, 300, 250);
}

void MediationAds::ShowInterstitialAd() {
    // With no network the request ends here, without starting a ping or falling back to a house
    // ad.
    if (!engine::network::reachable()) return;
    InternetConnectivity* check = InternetConnectivity::_instance.get();
    if (!check) {
        engine::log::info("MediationAds: no InternetConnectivity; no interstitial this time");
        return;
    }
    // The answer can arrive after this component is gone, so the callback holds a Ref and tests it
    // instead of capturing this.
    engine::Ref<MediationAds> self(this);
    check->CheckInternetConnection([self](bool available, int ping) {
        if (MediationAds* ads = self.get()) ads->CheckInterstitialAndPlay(available, ping);
    });
}

void MediationAds::CheckInterstitialAndPlay(bool isAvailable, int /*ping*/) {
    if (!isAvailable) return;
    try {
        // Tested again because the connection may have dropped while the ping was running.
        if (!engine::network::reachable()) return;
        engine::MediationService& ads = service();
        if (ads.interstitial_loaded()) {
            ads.show_interstitial();
        } else if (engine::Component* house = house_ad_manager()) {
            // Called by its registered method name, since only the base component type is known
            // here.
            house->call("ShowInterstitial");
        } else {
            engine::log::info(
                "MediationAds: no interstitial is loaded and there is no house-ad "
                "manager");
        }
    } catch (const std::exception& ex) {
        // An exception from the service or the house-ad manager ends here as a log line, so it
        // does not travel back through the callback into the ping routine.
        engine::log::debug("MediationAds: ", ex.what());
    }
}

void MediationAds::describe(engine::Schema<MediationAds>& s) {
    s.field("bannerSize", &MediationAds::bannerSize);
    s.field("VerticalAlignment", &MediationAds::VerticalAlignment);
    s.field("HorizontalAlignment", &MediationAds::HorizontalAlignment);
    s.method("ShowTopBanner", &MediationAds::ShowTopBanner);
    s.method("LoadBanner", &MediationAds::LoadBanner);
    s.method("HideBanner", &MediationAds::HideBanner);
    s.method("ShowRectBanner", &MediationAds::ShowRectBanner);
    s.method("ShowInterstitialAd", &MediationAds::ShowInterstitialAd);
}

ENGINE_REGISTER(MediationAds);
