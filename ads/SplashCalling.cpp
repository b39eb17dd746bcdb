#include "ads/SplashCalling.hpp"

#include "ads/CP_AdsManager.hpp"
#include "ads/FetchAdsData.hpp"
#include "ads/SplashAdsManager.hpp"

void SplashCalling::start() {
    if (ask()) set_enabled(false);
}

void SplashCalling::update() {
    if (ask()) set_enabled(false);
}

bool SplashCalling::ask() {
    if (SplashAdsManager::totalSplashLinks < 1) {
        // Nothing to show yet; once the splash catalogue has been read there never will be.
        return FetchAdsData::splash_list_final();
    }
    SplashAdsManager* manager = SplashAdsManager::cp.get();
    if (!manager || !manager->is_active_and_enabled()) {
        CP_AdsManager::log_diagnostic("SplashCalling: no splash manager in this scene");
        return true;
    }
    if (!manager->busy()) manager->ShowSplash();
    return true;
}

ENGINE_REGISTER(SplashCalling);
