#pragma once
// The house-ad manager: the house interstitial (a full-screen panel with an advertised game's
// picture on its colour, a close control and a tap-to-install action), the house banner and the
// rate-us dialog. One instance lives for the whole run (`cp`); a later copy destroys its object.
//
// Its object is a canvas laid out as the scene data promises:
//   child 0  the rate-us dialog (also `rateUsDB`)
//   child 1  the banner area: an Image (the banner picture) with a Button → ClickBanner
//   child 2  the interstitial panel: an Image (the background colour), whose child 0 is the Image
//            that shows the game's picture
//
// The lists and counts below are process-wide; FetchAdsData fills them from the downloaded
// catalogue, this manager walks through them and drops games found installed meanwhile.
//
// The house banner rotates: the picture loaded last goes on the banner area at once the first
// time, then every "BannerRefreshTime" seconds the next game's picture (fetched during the
// interval) replaces it. The banner hides while an interstitial is up and comes back after it.
//
// The rate-us dialog opens (ShowRateUsDB) on the `rate_us_visit`-th visit in a run of the scene
// `rate_us_scene`, from the second run after installation on and until the player has rated.
// Its rate control (rate_game) opens the game's own store page behind the parental gate and
// stores "Rated" 1 once the page has opened.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ads/repeated_warnings.hpp"
#include "platform/core/asset_ref.hpp"
#include "platform/core/component.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "shell/AppControllerAds.hpp"

namespace engine {
class Image;
}

class CP_AdsManager : public engine::Component {
public:
    // ---- scene data ----
    // The rate-us dialog object.
    engine::Ref<engine::GameObject> rateUsDB;
    // The scene whose visits may open the rate-us dialog ("" = never on its own).
    std::string rate_us_scene;
    // Which visit of that scene in a run opens it (1 = the first).
    int rate_us_visit = 2;

    // ---- process-wide state ----
    // The single instance.
    static engine::Ref<CP_AdsManager> cp;
    // Index of the current interstitial game in the lists.
    static int linkNumber;
    // The interstitial picture prepared for the next showing (empty: none).
    static engine::Picture LoadedInst;
    // True while the interstitial panel is up.
    static bool InterstitialShowed;
    // Number of interstitial games; 0 stops house interstitials.
    static int totalInterstitialLinks;
    // Index of the current banner game.
    static int bannerlinkNumber;
    // The banner picture downloaded last and not shown yet (empty: none).
    static engine::Picture LoadedBanner;
    // 1 once the first banner picture has arrived.
    static int BannerFirstTime;
    // True while the banner area shows a banner.
    static bool BannerShowed;
    // Index of the banner game whose banner is on show (what a tap opens).
    static int bannerShownID;
    // Number of banner games.
    static int totalBannerLinks;
    // Package identifiers, background colours (hexadecimal text) and pictures of the
    // interstitial games; entries at one index belong together. A game whose picture could not
    // be downloaded has an empty picture and is skipped when its turn comes.
    static std::vector<std::string> interstitialPackages;
    static std::vector<std::string> bgColorsList;
    static std::vector<engine::Picture> interstitalLinks;
    // Package identifiers and picture addresses of the banner games.
    static std::vector<std::string> bannerPackages;
    static std::vector<std::string> bannerLinks;

    // ---- the house interstitial ----
    // Shows a house interstitial now when the catalogue allows it ("CPF" is "true") and one is
    // prepared; otherwise prepares one for the next time.
    void ShowInterstitial();
    // Prepares the interstitial of the current game, dropping games installed meanwhile.
    void RequestInterstitial();
    // Takes the current game's picture as the prepared one (none when it has not arrived).
    void LoadingInterstitial();
    // Whether a picture is prepared.
    bool InterstitialIsLoaded() const;
    // Puts the prepared interstitial on screen and silences every sound.
    void ShowCustomInterstitial();
    // Drops the interstitial game at index from the lists and prepares the next.
    void UpdateIntList(int index);
    // The panel's install control: the game's store page (behind the parental gate).
    void ClickInterstitial();
    // The panel's close control (and the back key).
    void CancelInterstitial();
    // Hides the panel.
    void HideInterstitial();
    // Whether the panel is up.
    bool InterstitialShowing() const { return InterstitialShowed; }
    // The colour a catalogue's hexadecimal text names; opaque white when it cannot be read
    // (ShowCustomInterstitial reads the text itself so that it can tell).
    static engine::Color hexToColor(std::string_view text);

    // ---- the house banner ----
    // Steps on to the next banner game and fetches its picture.
    void RequestBanner();
    // Fetches a banner picture into LoadedBanner.
    engine::Routine bannerImageLoading(std::string address);
    // Drops the banner game at index from the lists and fetches the next.
    void UpdateBannerList(int index);
    // Whether a banner picture waits to be shown.
    bool BannerIsLoaded() const;
    // The rotation's tick: puts the waiting banner on the banner area, fetches the next one and
    // comes again after "BannerRefreshTime" seconds.
    void ShowBanner();
    // Shows the banner area.
    void ShowBannerVisual();
    // Hides the banner area and stops the rotation.
    void HideBanner();
    // Whether a banner is on show.
    bool BannerShowing() const { return BannerShowed; }
    // The banner area's tap: the shown game's store page (behind the parental gate).
    void ClickBanner();

    // ---- rate us ----
    // Opens the rate-us dialog from the second run on while "Rated" is 0.
    void ShowRateUsDB();
    // Closes it.
    void CloseRateUsDB();
    // The dialog's rate control: the game's own store page behind the parental gate; "Rated"
    // becomes 1 when the page has opened.
    void rate_game();

    // Whether the package is installed on this device (false, logged, when the query fails).
    static bool IsAppInstalled(std::string_view package);
    // The same for a game of a list or a catalogue that may hold thousands: a package that is no
    // application id (the query fails on it) has its line go through `warnings`, counted as one
    // of the `form`'s games ("banner", "splash", "interstitial").
    static bool IsAppInstalled(std::string_view package, RepeatedWarnings& warnings,
                               std::string_view form);
    // Turns of RequestInterstitial in one frame; a longer walk through the list goes on in the
    // next frame.
    static constexpr int kTurnsPerFrame = 64;

    // A diagnostic line of the house-ad managers: written (info) only while
    // AppControllerAds::PutOffLogs is false, else kept at debug level (dropped unless CAKE_LOG
    // asks for debug lines).
    template <class... A>
    static void log_diagnostic(const A&... pieces) {
        if (AppControllerAds::PutOffLogs)
            engine::log::debug(pieces...);
        else
            engine::log::info(pieces...);
    }
    // log_diagnostic of one line, as a RepeatedWarnings writer.
    static void write_diagnostic(const std::string& line) { log_diagnostic(line); }

    void awake() override;
    void update() override;
    void on_destroy() override;

    static void describe(engine::Schema<CP_AdsManager>& s);

private:
    void share_banner_strip();  // one banner at a time, in its own strip
    engine::GameObject* banner_area() const;
    engine::GameObject* interstitial_panel() const;
    engine::Image* banner_image() const;
    void set_every_volume(float volume);
    void resume_banner();
    void schedule_banner_tick();
    // RequestInterstitial's walk, `skipped` turns into its round.
    void request_interstitial(int skipped);
    engine::Routine request_interstitial_later(int skipped);
    // Writes the summaries of the warnings held back.
    void summarise_warnings();

    bool banner_loading_ = false;   // a banner picture download is running
    bool banner_hidden_ = false;    // HideBanner ran: nothing goes up until the banner resumes
    int banner_failures_ = 0;       // downloads failed in a row while nothing was on show
    engine::Picture shown_banner_;  // the runtime picture on the banner area
    std::uint64_t seen_scene_loads_ = 0;
    bool seen_first_scene_ = false;
    int rate_us_visits_ = 0;
    // Repeated diagnostics (pictures that failed, one a game) and query failures.
    RepeatedWarnings warnings_{"CP_AdsManager", &CP_AdsManager::write_diagnostic};
    RepeatedWarnings query_warnings_{"CP_AdsManager"};
};
