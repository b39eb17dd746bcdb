#pragma once
// The house splash: a picture of one advertised game in a user-interface object of the scene
// (`SplashObject`), changed every "SplashRefreshTime" seconds — a slide show through the splash
// games that FetchAdsData read from the catalogue. Each tick shows the picture fetched during the
// interval before and fetches the next game's; a tap opens the shown game's store page behind
// the parental gate.
//
// A manager lives in its scene; the lists and counters are process-wide, so a new scene with a
// manager goes on from where the last one was. Games found installed meanwhile are dropped.
#include <string>
#include <string_view>
#include <vector>

#include "ads/repeated_warnings.hpp"
#include "platform/core/asset_ref.hpp"
#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"

namespace engine {
class Image;
}

class SplashAdsManager : public engine::Component {
public:
    // ---- scene data ----
    // The user-interface object whose image shows the splash.
    engine::Ref<engine::GameObject> SplashObject;

    // ---- process-wide state ----
    // The manager created last.
    static engine::Ref<SplashAdsManager> cp;
    // Index of the splash game whose picture was asked for last.
    static int SplashlinkNumber;
    // Index of the splash game on show (what a tap opens).
    static int SplashShownID;
    // A picture downloaded and not shown yet (empty: none).
    static engine::Picture LoadedSplash;
    // True while a splash is on show.
    static bool SplashShowed;
    // 1 once the first splash picture has arrived.
    static int SplashFirstTime;
    // Number of splash games.
    static int totalSplashLinks;
    // Package identifiers and picture addresses of the splash games.
    static std::vector<std::string> splashPackages;
    static std::vector<std::string> splashLinks;

    // The slide show's tick: shows the waiting picture, asks for the next one and comes again
    // after "SplashRefreshTime" seconds. A tick that finds no new picture keeps the one on show.
    void ShowSplash();
    // Steps on to the next splash game and fetches its picture.
    void RequestSplash();
    // Drops the splash game at index from the lists and fetches the next.
    void UpdateSplashList(int index);
    // Fetches a splash picture into LoadedSplash; the first one of this scene shows at once.
    engine::Routine SplashImageLoading(std::string address);
    // Whether a picture waits to be shown.
    bool SplashIsLoaded() const;
    // Shows SplashObject.
    void ShowSplashVisual();
    // Whether a splash is on show.
    bool SplashShowing() const { return SplashShowed; }
    // The splash's tap: the shown game's store page (behind the parental gate).
    void ClickSplash();
    // Hides SplashObject and stops the slide show.
    void HideSplash();
    // Whether the package is installed on this device (false, logged, when the query fails).
    static bool IsAppInstalled(std::string_view package);

    // Whether this manager has its slide show going (a picture on show, a tick pending or a
    // picture on its way).
    bool busy() const;

    void awake() override;
    void on_destroy() override;

    static void describe(engine::Schema<SplashAdsManager>& s);

private:
    engine::Image* splash_image() const;
    void set_splash_visible(bool on);

    bool loading_ = false;  // a splash picture download is running
    int failures_ = 0;      // downloads failed in a row while nothing was on show
    // Repeated diagnostics (pictures that failed, one a game) and query failures.
    static void write_diagnostic(const std::string& line);  // CP_AdsManager::log_diagnostic
    RepeatedWarnings warnings_{"SplashAdsManager", &SplashAdsManager::write_diagnostic};
    RepeatedWarnings query_warnings_{"SplashAdsManager"};
    void summarise_warnings();
    engine::Picture shown_;  // the runtime picture on this scene's SplashObject
};
