#pragma once
// The house-ad catalogue reader: when created it downloads the catalogue at `mainPlistUrl` and,
// one after the other, the banner, splash and interstitial catalogues it names, keeps the games
// of the game's own category that are not installed, downloads the interstitial pictures and
// fills the house-ad lists of CP_AdsManager and SplashAdsManager. A few catalogue values go into
// the stored settings, where the managers read them.
//
// Addresses: `mainPlistUrl` (empty: the build setting house_ads_address) and the addresses in the
// catalogues may hold "{pack}", which stands for the runtime pack's folder; it is resolved with
// BuildSettings::with_pack before each download, in file: addresses only. An address that came
// out of a catalogue downloaded over the network must be http or https: a server cannot make the
// game read files of this device (bundled catalogues, read from file:, may name both kinds).
//
// The lists and counts stay in step at every end of the chain: where a catalogue breaks off, the
// count is set to what was read.
//
// One reader lives for the whole run: a later copy (the splash scene loaded again) destroys its
// object before it touches the lists, the stored settings or the network, so the catalogue is
// read once per run. Only once the first reader is gone (its object destroyed) does a new one
// start the chain again.
#include <cstdint>
#include <string>
#include <string_view>

#include "ads/readers/catalogue_reader.hpp"
#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"
#include "platform/services/http.hpp"

// The game categories of the catalogue ("Category" + i holds a member's name).
enum class gameCategories : int {
    kids = 0,
    board = 1,
    puzzle = 2,
    hypercasual = 3,
    racing = 4,
    simulator = 5,
    doctor = 6,
    dressUp = 7,
    coloring = 8,
    maker = 9,
    shooting = 10,
    card = 11,
};

// The catalogue name of a category ("maker"); "" for a value outside the enumeration.
std::string_view category_name(gameCategories c);

class FetchAdsData : public engine::Component {
public:
    // ---- scene data ----
    // The main catalogue's address ("" = the build setting house_ads_address).
    std::string mainPlistUrl;
    // The game's own category.
    gameCategories GameCategoriesList = gameCategories::maker;
    // The keys of the catalogues and stored settings.
    std::string CPF = "CPF";
    std::string NOIG = "NumberOfInterstitialGamesVar";
    std::string NOBG = "NumberOfBannerGamesVar";
    std::string NOSG = "NumberOfSplashGamesVar";
    std::string Repeat = "Repeat";
    std::string Category = "Category";
    std::string BgColor = "BgColor";
    std::string IntCrossPromoFirst = "IntCrossPromoFirst";
    std::string NumberOfGames = "NumberOfGames";
    std::string PortIntImage = "PortIntImage";
    std::string landIntImage = "landIntImage";
    std::string BannerRefreshTime = "BannerRefreshTime";
    std::string PortBannerImage = "PortBannerImage";
    std::string landBannerImage = "landBannerImage";
    std::string BannerLinks = "BannerLinks";
    std::string InterstitialLinks = "InterstitialLinks";
    std::string SplashRefreshTime = "SplashRefreshTime";
    std::string PortSplashImage = "PortSplashImage";
    std::string landSplashImage = "landSplashImage";
    std::string SplashLinks = "SplashLinks";
    // The table of the catalogue read last.
    house_ads::CatalogueTable ratingDictionary;
    // The index of the interstitial game being read.
    int myLocalCounter = 0;
    // The time limit of each catalogue and picture download, wall-clock seconds.
    double download_timeout_s = 10;

    // Reads a catalogue text into ratingDictionary; false (logged) when it breaks the rules.
    bool manipulateXMLString(const std::string& text);
    // Reads interstitial game myLocalCounter (and those after it that are not taken).
    void ReadAds();
    // Downloads an interstitial picture into the list, then reads on.
    engine::Routine GetImage(std::string address);
    // The chain's downloads: the main, banner, splash and interstitial catalogues.
    engine::Routine portLandCheck(std::string address);
    engine::Routine GetBannerUrl(std::string address);
    engine::Routine GetSplashUrl(std::string address);
    engine::Routine GetInterstitialUrl(std::string address);

    // The reader of this run (empty before the first and once it is gone).
    static engine::Ref<FetchAdsData> instance;

    // True once the splash list of this run is what it will be (the splash catalogue has been
    // read, or the chain ended before it); false from the creation of a FetchAdsData until then.
    static bool splash_list_final() { return splash_list_final_; }

    void awake() override;

    static void describe(engine::Schema<FetchAdsData>& s);

private:
    engine::HttpLimits text_limits() const;
    engine::PictureLimits picture_limits() const;
    // Where the chain ends early: the reason is logged, the splash list is final.
    void stop_chain(std::string_view why);
    // The address ready to download, or "" (logged) when it may not be fetched here.
    std::string resolve(std::string_view address, std::string_view what) const;
    // The picture address key of the screen's orientation.
    const std::string& oriented(const std::string& portrait_key,
                                const std::string& landscape_key) const;
    // The catalogue value under key + i, or nullptr.
    const std::string* game_value(const std::string& key, int i) const;
    // What tells the banner and the splash catalogue apart: their keys, stored settings and lists.
    struct FormCatalogue {
        const char* form;                  // "banner" / "splash", for the log
        const std::string& count_setting;  // where "NumberOfGames" is stored
        const std::string& refresh_key;    // copied to the stored string of the same name
        const std::string& portrait_key;   // picture address keys
        const std::string& landscape_key;
        std::vector<std::string>& packages;
        std::vector<std::string>& links;
        int& total;
    };
    // Downloads and reads a banner or splash catalogue into its lists. `chain_goes_on` is false
    // when the catalogue broke the rules (the chain stops); a failed download lets it go on.
    engine::Routine read_form_catalogue(std::string address, FormCatalogue c, bool& chain_goes_on);
    // Copies the catalogue's value under `key`, when it has one, to the stored string `setting`.
    void store_if_present(const std::string& key, const std::string& setting);
    // Fills packages / links from the banner or splash catalogue just read; false when it broke
    // off (the chain stops).
    bool read_form(const std::string& count_key, const std::string& portrait_key,
                   const std::string& landscape_key, std::vector<std::string>& packages,
                   std::vector<std::string>& links, int& total, const char* form);

    // Whether the catalogue being read came from a file: address (its addresses may be file:).
    bool from_file_ = false;
    bool main_from_file_ = false;
    // Interstitial games in the catalogue: where ReadAds stops.
    int games_to_read_ = 0;

    static bool splash_list_final_;
};
