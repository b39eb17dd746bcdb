#include "ads/FetchAdsData.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "ads/CP_AdsManager.hpp"
#include "ads/SplashAdsManager.hpp"
#include "platform/assets/pack.hpp"
#include "platform/backend/headless/settings_store.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"
#include "platform/services/http.hpp"
#include "platform/services/os.hpp"
#include "shell/build_settings.hpp"
#include "shell/scene_flow.hpp"

namespace fs = std::filesystem;

engine::Ref<FetchAdsData> FetchAdsData::instance;
bool FetchAdsData::splash_list_final_ = false;

namespace {

engine::Settings& stored_settings() {
    return engine::Engine::current().subsystem<engine::SettingsStore>().get();
}

// The runtime pack the game reads: the one the game started with, else pack/ next to the
// running program, as the program finds it.
fs::path pack_folder() {
    if (!shell::pack_folder().empty()) return shell::pack_folder();
    std::error_code ec;
    const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    return engine::AssetPack::find_pack_near(ec ? fs::current_path(ec) / "cakegame" : binary);
}

// The address's scheme in lower case ("file", "http", ...), or "" when it has none.
std::string scheme_of(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos) return {};
    std::string s(address.substr(0, colon));
    for (char& c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '+' || c == '-' || c == '.'))
            return {};
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return s;
}

bool is_file_address(std::string_view address) {
    return scheme_of(address) == "file";
}

// An address for a message: at most 120 bytes, control bytes shown as '?'.
std::string shown(std::string_view s) {
    std::string out(s.substr(0, 120));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace

std::string_view category_name(gameCategories c) {
    static constexpr std::string_view kNames[] = {
        "kids",   "board",   "puzzle",   "hypercasual", "racing",   "simulator",
        "doctor", "dressUp", "coloring", "maker",       "shooting", "card"};
    const int i = static_cast<int>(c);
    return i >= 0 && i < int(std::size(kNames)) ? kNames[i] : std::string_view{};
}

// ---- creation ----

void FetchAdsData::awake() {
    engine::Engine& e = engine::Engine::current();
    if (FetchAdsData* first = instance.get(); first && first != this) {
        engine::log::debug("FetchAdsData: the catalogue of this run is read already; '",
                           engine::json_io::object_path(&game_object()), "' goes");
        e.destroy(game_object());
        return;
    }
    instance.reset(this);

    // The pictures of an earlier chain are not shown any more.
    engine::Atlas& atlas = e.subsystem<engine::Renderer>().atlas();
    for (engine::Picture p : CP_AdsManager::interstitalLinks)
        if (p && atlas.is_runtime(p)) atlas.release_runtime(p);
    CP_AdsManager::LoadedInst = {};
    CP_AdsManager::interstitialPackages.clear();
    CP_AdsManager::bgColorsList.clear();
    CP_AdsManager::interstitalLinks.clear();
    CP_AdsManager::bannerPackages.clear();
    CP_AdsManager::bannerLinks.clear();
    SplashAdsManager::splashPackages.clear();
    SplashAdsManager::splashLinks.clear();
    // The counts go with their lists.
    CP_AdsManager::totalInterstitialLinks = 0;
    CP_AdsManager::totalBannerLinks = 0;
    SplashAdsManager::totalSplashLinks = 0;
    splash_list_final_ = false;

    if (game_object().transform().parent())
        engine::log::warn("FetchAdsData on '", engine::json_io::object_path(&game_object()),
                          "' is not a root object; its downloads end with its scene");
    else
        e.dont_destroy_on_load(game_object());

    // 0 in the first run after installation, 1 in every later run.
    engine::Settings& s = stored_settings();
    s.set_int("ShowRateUS", s.has_key("ShowRateUS") ? 1 : 0);

    const std::string& address =
        mainPlistUrl.empty() ? shell::BuildSettings::current().house_ads_address : mainPlistUrl;
    start_routine(portLandCheck(address));
}

// ---- reading ----

bool FetchAdsData::manipulateXMLString(const std::string& text) {
    house_ads::CatalogueRead r = house_ads::read_catalogue(text);
    if (!r.ok) {
        ratingDictionary.clear();
        engine::log::warn("FetchAdsData: the catalogue cannot be read: ", r.error);
        return false;
    }
    ratingDictionary = std::move(r.table);
    return true;
}

const std::string* FetchAdsData::game_value(const std::string& key, int i) const {
    auto it = ratingDictionary.find(key + std::to_string(i));
    return it == ratingDictionary.end() ? nullptr : &it->second;
}

const std::string& FetchAdsData::oriented(const std::string& portrait_key,
                                          const std::string& landscape_key) const {
    return engine::os::screen_info().portrait() ? portrait_key : landscape_key;
}

std::string FetchAdsData::resolve(std::string_view address, std::string_view what) const {
    if (is_file_address(address)) {
        if (!from_file_) {
            engine::log::warn("FetchAdsData: the ", what, " address '", shown(address),
                              "' names a file of this device but came from the network; "
                              "it is not read");
            return {};
        }
        return shell::BuildSettings::with_pack(std::string(address), pack_folder());
    }
    return std::string(address);
}

void FetchAdsData::stop_chain(std::string_view why) {
    if (!why.empty()) engine::log::warn("FetchAdsData: ", why, "; the catalogue chain stops");
    splash_list_final_ = true;
}

bool FetchAdsData::read_form(const std::string& count_key, const std::string& portrait_key,
                             const std::string& landscape_key, std::vector<std::string>& packages,
                             std::vector<std::string>& links, int& total, const char* form) {
    const std::string count = stored_settings().get_string(count_key);
    const std::optional<int> n = house_ads::whole_number(count);
    if (!n) {
        stop_chain(std::string("the ") + form + " game count '" + shown(count) +
                   "' is not a whole number");
        return false;
    }
    total = *n;
    const std::string own(category_name(GameCategoriesList));
    const std::string& picture_key = oriented(portrait_key, landscape_key);
    // A game needs keys of its own, so no more games than keys can be in the catalogue.
    const int games = std::min(*n, int(ratingDictionary.size()));
    for (int i = 0; i < games; ++i) {
        const std::string* game = game_value("Game", i);
        const std::string* category = game_value(Category, i);
        if (!game || !category) continue;
        if (CP_AdsManager::IsAppInstalled(*game)) continue;
        if (*category != own) continue;
        const std::string* picture = game_value(picture_key, i);
        if (!picture) {
            total = int(links.size());
            stop_chain(std::string("the ") + form + " catalogue has no \"" + picture_key +
                       std::to_string(i) + "\" for '" + shown(*game) + "'");
            return false;
        }
        std::string address = resolve(*picture, std::string(form) + " picture");
        if (address.empty()) continue;
        packages.push_back(*game);
        links.push_back(std::move(address));
    }
    total = int(links.size());
    return true;
}

// ---- the chain ----

engine::HttpLimits FetchAdsData::text_limits() const {
    engine::HttpLimits limits;
    limits.timeout_s = download_timeout_s;
    return limits;
}

engine::PictureLimits FetchAdsData::picture_limits() const {
    engine::PictureLimits limits;
    limits.http.timeout_s = download_timeout_s;
    return limits;
}

engine::Routine FetchAdsData::portLandCheck(std::string address) {
    // The main address is a setting of the build: whatever it names may be read.
    from_file_ = is_file_address(address);
    main_from_file_ = from_file_;
    engine::HttpResult r;
    co_await engine::fetch_text(resolve(address, "main catalogue"), r, text_limits());
    if (!r.ok) {
        engine::log::warn("Interstial", r.error);
        stop_chain("");
        co_return;
    }
    if (!manipulateXMLString(r.body)) {
        stop_chain("the main catalogue is unread");
        co_return;
    }
    store_if_present(InterstitialLinks, "InterstitialLink");
    store_if_present(SplashLinks, "SplashLinks");
    store_if_present(BannerLinks, "BannerLink");
    start_routine(GetBannerUrl(stored_settings().get_string("BannerLink")));
}

void FetchAdsData::store_if_present(const std::string& key, const std::string& setting) {
    if (auto it = ratingDictionary.find(key); it != ratingDictionary.end())
        stored_settings().set_string(setting, it->second);
}

engine::Routine FetchAdsData::read_form_catalogue(std::string address, FormCatalogue c,
                                                  bool& chain_goes_on) {
    chain_goes_on = true;
    from_file_ = main_from_file_;
    std::string url = resolve(address, std::string(c.form) + " catalogue");
    from_file_ = main_from_file_ && is_file_address(address);
    engine::HttpResult r;
    co_await engine::fetch_text(std::move(url), r, text_limits());
    if (!r.ok) {
        engine::log::warn("FetchAdsData: no ", c.form, " catalogue from '", shown(address),
                          "': ", r.error);
        co_return;
    }
    if (!manipulateXMLString(r.body)) {
        stop_chain(std::string("the ") + c.form + " catalogue is unread");
        chain_goes_on = false;
        co_return;
    }
    store_if_present(NumberOfGames, c.count_setting);
    store_if_present(c.refresh_key, c.refresh_key);
    chain_goes_on = read_form(c.count_setting, c.portrait_key, c.landscape_key, c.packages, c.links,
                              c.total, c.form);
}

engine::Routine FetchAdsData::GetBannerUrl(std::string address) {
    bool go_on = true;
    co_await read_form_catalogue(std::move(address),
                                 {"banner", NOBG, BannerRefreshTime, PortBannerImage,
                                  landBannerImage, CP_AdsManager::bannerPackages,
                                  CP_AdsManager::bannerLinks, CP_AdsManager::totalBannerLinks},
                                 go_on);
    if (!go_on) co_return;
    start_routine(GetSplashUrl(stored_settings().get_string(SplashLinks)));
    if (CP_AdsManager* manager = CP_AdsManager::cp.get()) manager->RequestBanner();
}

engine::Routine FetchAdsData::GetSplashUrl(std::string address) {
    bool go_on = true;
    co_await read_form_catalogue(
        std::move(address),
        {"splash", NOSG, SplashRefreshTime, PortSplashImage, landSplashImage,
         SplashAdsManager::splashPackages, SplashAdsManager::splashLinks,
         SplashAdsManager::totalSplashLinks},
        go_on);
    if (!go_on) co_return;
    splash_list_final_ = true;
    start_routine(GetInterstitialUrl(stored_settings().get_string("InterstitialLink")));
}

engine::Routine FetchAdsData::GetInterstitialUrl(std::string address) {
    from_file_ = main_from_file_;
    std::string url = resolve(address, "interstitial catalogue");
    from_file_ = main_from_file_ && is_file_address(address);
    engine::HttpResult r;
    co_await engine::fetch_text(std::move(url), r, text_limits());
    if (!r.ok) {
        engine::log::warn("Interstitial ERROR:", r.error, " ", shown(address));
        co_return;
    }
    if (!manipulateXMLString(r.body)) {
        stop_chain("the interstitial catalogue is unread");
        co_return;
    }
    engine::Settings& s = stored_settings();
    if (auto it = ratingDictionary.find(IntCrossPromoFirst); it != ratingDictionary.end())
        s.set_string(CPF, it->second);
    else
        engine::log::info("Interstitial No Key");
    store_if_present(Repeat, Repeat);

    auto count = ratingDictionary.find(NumberOfGames);
    const std::optional<int> n =
        count == ratingDictionary.end() ? std::nullopt : house_ads::whole_number(count->second);
    if (!n) {
        stop_chain("the interstitial catalogue has no whole \"" + NumberOfGames + "\"");
        co_return;
    }
    // Every game below the count needs its category (the first one missing ends this loop long
    // before a hostile count could matter: the catalogue has only so many keys).
    for (int i = 0; i < *n; ++i)
        if (!game_value(Category, i)) {
            stop_chain("the interstitial catalogue has no \"" + Category + std::to_string(i) +
                       "\"; no interstitial game is read");
            co_return;
        }
    s.set_string(NOIG, count->second);

    myLocalCounter = 0;
    CP_AdsManager::totalInterstitialLinks = house_ads::whole_number(s.get_string(NOIG)).value_or(0);
    games_to_read_ = std::max(0, CP_AdsManager::totalInterstitialLinks);
    ReadAds();
}

void FetchAdsData::ReadAds() {
    const std::string own(category_name(GameCategoriesList));
    auto finish = [] {
        CP_AdsManager::totalInterstitialLinks = int(CP_AdsManager::interstitalLinks.size());
    };
    for (;; ++myLocalCounter) {
        const int i = myLocalCounter;
        if (i >= games_to_read_) return finish();
        const std::string* game = game_value("Game", i);
        const std::string* category = game_value(Category, i);
        if (!game || !category) return finish();
        if (CP_AdsManager::IsAppInstalled(*game) || *category != own) continue;
        // Everything the game needs is checked before anything goes into the lists, so the three
        // lists stay aligned whatever the catalogue lacks.
        const std::string& picture_key = oriented(PortIntImage, landIntImage);
        const std::string* colour = game_value(BgColor, i);
        const std::string* picture = game_value(picture_key, i);
        if (!colour || !picture) {
            stop_chain("the interstitial catalogue has no \"" + (colour ? picture_key : BgColor) +
                       std::to_string(i) + "\" for '" + shown(*game) + "'");
            return finish();
        }
        CP_AdsManager::interstitialPackages.push_back(*game);
        CP_AdsManager::bgColorsList.push_back(*colour);
        start_routine(GetImage(*picture));
        return;
    }
}

engine::Routine FetchAdsData::GetImage(std::string address) {
    engine::PictureResult p;
    co_await engine::fetch_picture(resolve(address, "interstitial picture"), p, picture_limits());
    if (!p.ok)
        engine::log::warn("FetchAdsData: no interstitial picture from '", shown(address),
                          "': ", p.error, "; that game is skipped");
    // A failed picture keeps its place empty, so the lists stay aligned; showing skips it.
    std::vector<engine::Picture>& pictures = CP_AdsManager::interstitalLinks;
    pictures.push_back(p.ok ? p.picture : engine::Picture{});
    const auto usable =
        std::count_if(pictures.begin(), pictures.end(), [](engine::Picture x) { return bool(x); });
    if (p.ok && usable == 1)
        if (CP_AdsManager* manager = CP_AdsManager::cp.get()) manager->RequestInterstitial();
    ++myLocalCounter;
    if (myLocalCounter < games_to_read_)
        ReadAds();
    else
        CP_AdsManager::totalInterstitialLinks = int(pictures.size());
}

void FetchAdsData::describe(engine::Schema<FetchAdsData>& s) {
    s.field("mainPlistUrl", &FetchAdsData::mainPlistUrl);
    s.field("GameCategoriesList", &FetchAdsData::GameCategoriesList);
    s.field("CPF", &FetchAdsData::CPF);
    s.field("NOIG", &FetchAdsData::NOIG);
    s.field("NOBG", &FetchAdsData::NOBG);
    s.field("NOSG", &FetchAdsData::NOSG);
    s.field("Repeat", &FetchAdsData::Repeat);
    s.field("Category", &FetchAdsData::Category);
    s.field("BgColor", &FetchAdsData::BgColor);
    s.field("IntCrossPromoFirst", &FetchAdsData::IntCrossPromoFirst);
    s.field("NumberOfGames", &FetchAdsData::NumberOfGames);
    s.field("PortIntImage", &FetchAdsData::PortIntImage);
    s.field("landIntImage", &FetchAdsData::landIntImage);
    s.field("BannerRefreshTime", &FetchAdsData::BannerRefreshTime);
    s.field("PortBannerImage", &FetchAdsData::PortBannerImage);
    s.field("landBannerImage", &FetchAdsData::landBannerImage);
    s.field("BannerLinks", &FetchAdsData::BannerLinks);
    s.field("InterstitialLinks", &FetchAdsData::InterstitialLinks);
    s.field("SplashRefreshTime", &FetchAdsData::SplashRefreshTime);
    s.field("PortSplashImage", &FetchAdsData::PortSplashImage);
    s.field("landSplashImage", &FetchAdsData::landSplashImage);
    s.field("SplashLinks", &FetchAdsData::SplashLinks);
    s.field("myLocalCounter", &FetchAdsData::myLocalCounter);
    s.field("download_timeout_s", &FetchAdsData::download_timeout_s);
    s.method("ReadAds", &FetchAdsData::ReadAds);
    s.method("GetImage", &FetchAdsData::GetImage);
    s.method("portLandCheck", &FetchAdsData::portLandCheck);
    s.method("GetBannerUrl", &FetchAdsData::GetBannerUrl);
    s.method("GetSplashUrl", &FetchAdsData::GetSplashUrl);
    s.method("GetInterstitialUrl", &FetchAdsData::GetInterstitialUrl);
}

ENGINE_REGISTER(FetchAdsData);
