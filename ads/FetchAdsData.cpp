/*
 * Downloads a main catalogue of house ads, then the banner, splash and interstitial catalogues it
 * links to, and fills the static lists and counts that CP_AdsManager and SplashAdsManager hold.
 * The work is a chain of routines: awake starts portLandCheck, and each stage starts the next by
 * hand, so a stage that returns early ends the chain. The stages share one table,
 * ratingDictionary, which holds one catalogue at a time, and take their links and counts from
 * stored settings. Parsing and lookups draw on a work budget that refills with each new frame.
 * Interstitial pictures are downloaded here one after another, while banner and splash games are
 * stored only as addresses.
 */
#include "ads/FetchAdsData.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "ads/CP_AdsManager.hpp"
#include "ads/SplashAdsManager.hpp"
#include "platform/assets/pack.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"
#include "platform/services/http.hpp"
#include "platform/services/os.hpp"
#include "platform/services/packages.hpp"
#include "platform/services/settings_store.hpp"
#include "shell/build_settings.hpp"
#include "shell/scene_flow.hpp"

namespace fs = std::filesystem;

// Set by the first awake. A later copy finds it and destroys its own object, so the lists are not
// cleared under a chain that is still filling them.
engine::Ref<FetchAdsData> FetchAdsData::instance;
// Turns true when the splash list can no longer grow: after the splash stage, or as soon as the
// chain stops. It is static, so awake has to put it back to false.
bool FetchAdsData::splash_list_final_ = false;

namespace {

engine::Settings& stored_settings() {
    return engine::Engine::current().subsystem<engine::SettingsStore>().get();
}

// The runtime pack the game reads: the one the game started with, else pack/ next to the
// running program, as the program finds it.
fs::path pack_folder() {
    // When the link to the running program cannot be read, a file name in the working directory
    // stands for it, so find_pack_near still gets a path to search from.
    if (!shell::pack_folder().empty()) return shell::pack_folder();
    std::error_code ec;
    const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    return engine::AssetPack::find_pack_near(ec ? fs::current_path(ec) / "cakegame" : binary);
}

// The address's scheme in lower case ("file", "http", ...), or "" when it has none.
std::string scheme_of(std::string_view address) {
    // Only text before the first colon counts, and a character that no scheme may hold makes the
    // answer empty: "FILE:/a" gives "file", while "/a/b:c" gives "" because of its slashes.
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

// The scheme is compared in lower case, so "File:" is held to the same rule in resolve as "file:".
bool is_file_address(std::string_view address) {
    return scheme_of(address) == "file";
}

// An address for a message: at most 120 bytes, control bytes shown as '?'.
std::string shown(std::string_view s) {
    std::string out(s.substr(0, 120));
    // The cast matters where char is signed: without it, bytes of 0x80 and above would be
    // negative, count as below 0x20 and turn into '?'.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace

// The enum value is the index, so the names must stay in the order of the enumerators: value 2
// gives "puzzle". These texts are compared with the catalogue's category values letter for letter,
// and a value outside the table gives an empty view instead of a read past its end.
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
    // This test comes before the lists are cleared: a second copy must leave without touching what
    // the first one has read.
    if (FetchAdsData* first = instance.get(); first && first != this) {
        engine::log::debug("FetchAdsData: the catalogue of this run is read already; '",
                           engine::json_io::object_path(&game_object()), "' goes");
        e.destroy(game_object());
        return;
    }
    instance.reset(this);

    // The pictures of an earlier chain are not shown any more.
    engine::Atlas& atlas = e.subsystem<engine::Renderer>().atlas();
    // Only runtime pictures are handed back to the atlas; pictures of the pack are left alone.
    // LoadedInst is emptied as well, because it is a copy of one of these entries and would
    // otherwise name a released picture.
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
    // The key is looked up before it is written. The first run finds none and stores 0, which
    // creates the key, so the next run finds it and stores 1, the value ShowRateUsDB asks for.
    s.set_int("ShowRateUS", s.has_key("ShowRateUS") ? 1 : 0);

    // An address set on the component wins over the one of the build settings.
    const std::string& address =
        mainPlistUrl.empty() ? shell::BuildSettings::current().house_ads_address : mainPlistUrl;
    start_routine(portLandCheck(address));
}

// ---- reading ----

std::size_t FetchAdsData::work_left() {
    // The budget refills on the first call in a new frame, so unused work is not carried over. Its
    // floor is the larger of kGameWork and kLookupWork; with less, work_room would wait for ever
    // for room that no frame could give.
    const std::uint64_t frame = engine::Engine::current().time().frame;
    if (frame != work_frame_) {
        work_frame_ = frame;
        // A frame can always look at one game, whatever the setting says.
        work_left_ = std::size_t(std::max({catalogue_work_per_frame, kGameWork, kLookupWork}));
    }
    return work_left_;
}

void FetchAdsData::spend(std::size_t work) {
    // This call is made for its refill: without it, the first spending of a frame would be taken
    // from the budget of an earlier one. What is left stops at 0 when a step cost more than
    // remained, while work_done_ counts the full cost.
    work_left();
    work_left_ -= std::min(work, work_left_);
    work_done_ += static_cast<long long>(work);
}

engine::Routine FetchAdsData::work_room(std::size_t work) {
    while (work_left() < work) co_await engine::next_frame();
}

void FetchAdsData::retire_table() {
    // The table is moved out and then cleared, as a moved-from container need not be empty. A
    // large table is taken apart over several frames by let_go; when the object is inactive no
    // routine is started and the old table is freed here at once.
    house_ads::CatalogueTable old = std::move(ratingDictionary);
    ratingDictionary.clear();
    if (!old.empty() && game_object().active_in_hierarchy()) start_routine(let_go(std::move(old)));
}

bool FetchAdsData::take_catalogue(house_ads::CatalogueRead r) {
    // The old table goes even when the new text turns out unreadable, so a failed read leaves an
    // empty table and not the keys of the catalogue before.
    retire_table();
    if (!r.ok) {
        engine::log::warn("FetchAdsData: the catalogue cannot be read: ", r.error);
        return false;
    }
    ratingDictionary = std::move(r.table);
    return true;
}

// Reads the whole text in one call, outside the frame budget; the stages of the chain use
// read_text instead.
bool FetchAdsData::manipulateXMLString(const std::string& text) {
    return take_catalogue(house_ads::read_catalogue(text));
}

// The result comes back through `read`, a local of the awaiting routine, so that routine has to
// co_await this one and not merely start it.
engine::Routine FetchAdsData::read_text(std::string text, bool& read) {
    // The table of the catalogue before is let go of while this one is read: the memory it
    // frees is taken again by the new one as it grows.
    retire_table();
    house_ads::CatalogueReader reader(std::move(text));
    for (;;) {
        // The reader may use all that is left of the frame, and its real cost is spent afterwards.
        // With nothing left it is not called at all, and an unfinished step goes on in the next
        // frame.
        if (const std::size_t left = work_left()) {
            const bool done = reader.step(left);
            spend(reader.last_step_work());
            if (done) break;
        }
        co_await engine::next_frame();
    }
    read = take_catalogue(reader.take());
}

// Owns the old table and erases it entry by entry, each paid for from the same budget as the
// reading.
engine::Routine FetchAdsData::let_go(house_ads::CatalogueTable old) {
    constexpr std::size_t drop = house_ads::CatalogueReader::kDropWork;
    while (!old.empty()) {
        // A quarter of a frame's work at most, so that the reading goes on beside it.
        for (std::size_t share = std::size_t(catalogue_work_per_frame) / 4;
             share >= drop && work_left() >= drop && !old.empty(); share -= drop) {
            spend(drop);
            old.erase(old.begin());
        }
        if (!old.empty()) co_await engine::next_frame();
    }
}

// Builds the numbered key, so "Game" and 3 look up "Game3". The pointer leads into
// ratingDictionary and is good only until that table is replaced; callers therefore look up again
// after a wait instead of keeping it.
const std::string* FetchAdsData::game_value(const std::string& key, int i) const {
    auto it = ratingDictionary.find(key + std::to_string(i));
    return it == ratingDictionary.end() ? nullptr : &it->second;
}

const std::string& FetchAdsData::oriented(const std::string& portrait_key,
                                          const std::string& landscape_key) const {
    // The result refers to one of the two arguments, so they must outlive it. read_form asks once
    // and uses one orientation for its whole list, while ReadAds asks again for each game.
    return engine::os::screen_info().portrait() ? portrait_key : landscape_key;
}

std::string FetchAdsData::resolve(std::string_view address, std::string_view what,
                                  RepeatedWarnings* repeated) const {
    // A file address is followed only while from_file_ is true, that is, when the text naming it
    // came from this device too. A refused one gives an empty string, which read_form takes as a
    // reason to skip the game. Other addresses pass unchanged.
    if (is_file_address(address)) {
        if (!from_file_) {
            const std::string line = engine::log::concat(
                "FetchAdsData: the ", what, " address '", shown(address),
                "' names a file of this device but came from the network; it is not read");
            if (repeated)
                // what is "<form> picture": the kind counts that form's games.
                repeated->warn(std::string(what.substr(0, what.rfind(' '))) +
                                   " games with a picture address naming a file of this device",
                               line);
            else
                engine::log::warn(line);
            return {};
        }
        return shell::BuildSettings::with_pack(std::string(address), pack_folder());
    }
    return std::string(address);
}

// Only records the end; the caller must return by itself. An empty reason means that the caller
// has logged the failure already. The splash list becomes final here because no later stage will
// add to it.
void FetchAdsData::stop_chain(std::string_view why) {
    if (!why.empty()) engine::log::warn("FetchAdsData: ", why, "; the catalogue chain stops");
    splash_list_final_ = true;
}

engine::Routine FetchAdsData::read_form(FormCatalogue c, bool& goes_on) {
    // False until the end is reached, so that the early return below also stops the chain.
    goes_on = false;
    // The count comes from the stored setting, not from the table: a catalogue without a count of
    // its own is read with the number stored earlier.
    const std::string count = stored_settings().get_string(c.count_setting);
    const std::optional<int> n = house_ads::whole_number(count);
    if (!n) {
        stop_chain(std::string("the ") + c.form + " game count '" + shown(count) +
                   "' is not a whole number");
        co_return;
    }
    const std::string own(category_name(GameCategoriesList));
    const std::string& picture_key = oriented(c.portrait_key, c.landscape_key);
    RepeatedWarnings warnings("FetchAdsData");
    // The games go into lists of their own and into the shared lists in one go at the end, as
    // if the catalogue had been read in one frame.
    std::vector<std::string> packages, links;
    bool broke_off = false;
    // A game needs keys of its own, so no more games than keys can be in the catalogue.
    const int games = std::min(*n, int(ratingDictionary.size()));
    // Unlike the interstitial reading, a gap does not end this loop: with a count of 3 and "Game1"
    // absent, games 0 and 2 are still taken. The wait for room comes before the lookups, so no
    // pointer into the table is held across a frame.
    for (int i = 0; i < games; ++i) {
        co_await work_room(kGameWork);
        spend(kGameWork);
        const std::string* game = game_value("Game", i);
        const std::string* category = game_value(Category, i);
        if (!game || !category) continue;
        if (CP_AdsManager::IsAppInstalled(*game, warnings, c.form)) continue;
        if (*category != own) continue;
        const std::string* picture = game_value(picture_key, i);
        // A game of our category without a picture key ends the loop and the chain, though the
        // games gathered before it are still put into the lists below.
        if (!picture) {
            stop_chain(std::string("the ") + c.form + " catalogue has no \"" + picture_key +
                       std::to_string(i) + "\" for '" + shown(*game) + "'");
            broke_off = true;
            break;
        }
        std::string address = resolve(*picture, std::string(c.form) + " picture", &warnings);
        if (address.empty()) continue;
        packages.push_back(*game);
        links.push_back(std::move(address));
    }
    // Packages and links were added in pairs, so both lists grow by the same number and one index
    // keeps naming one game. The total is taken from the list and not from the catalogue's count,
    // which also covers skipped games.
    c.packages.insert(c.packages.end(), std::make_move_iterator(packages.begin()),
                      std::make_move_iterator(packages.end()));
    c.links.insert(c.links.end(), std::make_move_iterator(links.begin()),
                   std::make_move_iterator(links.end()));
    c.total = int(c.links.size());
    warnings.summarise();
    goes_on = !broke_off;
}

// ---- the chain ----

engine::HttpLimits FetchAdsData::text_limits() const {
    // One timeout setting serves catalogue texts and pictures alike; the other limits keep their
    // defaults.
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
    // Kept apart from from_file_, which each later stage sets anew for its own catalogue.
    main_from_file_ = from_file_;
    engine::HttpResult r;
    co_await engine::fetch_text(resolve(address, "main catalogue"), r, text_limits());
    if (!r.ok) {
        engine::log::warn("Interstial", r.error);
        // The reason is empty because the line above has logged it. Without the main catalogue no
        // other is tried, even if links from an earlier run are stored.
        stop_chain("");
        co_return;
    }
    bool read = false;
    co_await read_text(std::move(r.body), read);
    if (!read) {
        stop_chain("the main catalogue is unread");
        co_return;
    }
    // The links pass through the settings, so one that this catalogue lacks keeps the value stored
    // before, and the next stage uses that.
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
    // A failed download leaves this true, so one unreachable catalogue does not cost the forms
    // after it. Text that came but cannot be read, or a break-off in read_form, sets it to false.
    chain_goes_on = true;
    // Two questions are settled in turn. The link was named by the main catalogue, so that one's
    // origin decides whether it may be a file. Picture addresses are named by this catalogue, so
    // they may be files only if it was a file as well: a main file linking to an http catalogue
    // gives true for the link, then false for its pictures.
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
    bool read = false;
    co_await read_text(std::move(r.body), read);
    if (!read) {
        stop_chain(std::string("the ") + c.form + " catalogue is unread");
        chain_goes_on = false;
        co_return;
    }
    // Both must be stored before read_form runs, which takes its count from the setting written
    // here.
    store_if_present(NumberOfGames, c.count_setting);
    store_if_present(c.refresh_key, c.refresh_key);
    co_await read_form(c, chain_goes_on);
}

engine::Routine FetchAdsData::GetBannerUrl(std::string address) {
    bool go_on = true;
    co_await read_form_catalogue(std::move(address),
                                 {"banner", NOBG, BannerRefreshTime, PortBannerImage,
                                  landBannerImage, CP_AdsManager::bannerPackages,
                                  CP_AdsManager::bannerLinks, CP_AdsManager::totalBannerLinks},
                                 go_on);
    // RequestBanner below is reached only when the chain goes on. It returns at once on an empty
    // list, so a banner catalogue that could not be downloaded needs no test here.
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
    // Set even when the splash catalogue could not be downloaded: the list then stays as it is.
    splash_list_final_ = true;
    start_routine(GetInterstitialUrl(stored_settings().get_string("InterstitialLink")));
}

// The last stage. It does not go through read_form, because its games need a colour and a
// downloaded picture too. A failed download simply returns, as no stage follows and the splash
// list is final already.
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
    bool read = false;
    co_await read_text(std::move(r.body), read);
    if (!read) {
        stop_chain("the interstitial catalogue is unread");
        co_return;
    }
    // Every game below the count needs its category (the first one missing ends this loop long
    // before a hostile count could matter: the catalogue has only so many keys). It is looked
    // up first, over as many frames as it takes, so that the settings below are still written
    // together in one frame.
    auto count = ratingDictionary.find(NumberOfGames);
    // This count is taken from the table itself, so a number stored in an earlier run cannot stand
    // in for one that is absent.
    const std::optional<int> n =
        count == ratingDictionary.end() ? std::nullopt : house_ads::whole_number(count->second);
    // One gap rejects the whole list: with a count of 5 and no category for game 3 this becomes 3,
    // and no interstitial game is read, though the settings below are still stored.
    int without_category = -1;
    for (int i = 0; n && i < *n; ++i) {
        co_await work_room(kLookupWork);
        spend(kLookupWork);
        if (!game_value(Category, i)) {
            without_category = i;
            break;
        }
    }

    engine::Settings& s = stored_settings();
    if (auto it = ratingDictionary.find(IntCrossPromoFirst); it != ratingDictionary.end())
        s.set_string(CPF, it->second);
    else
        engine::log::info("Interstitial No Key");
    store_if_present(Repeat, Repeat);
    if (!n) {
        stop_chain("the interstitial catalogue has no whole \"" + NumberOfGames + "\"");
        co_return;
    }
    if (without_category >= 0) {
        stop_chain("the interstitial catalogue has no \"" + Category +
                   std::to_string(without_category) + "\"; no interstitial game is read");
        co_return;
    }
    // The lookup cannot fail here: n holds a number only if the key was found.
    s.set_string(NOIG, ratingDictionary.find(NumberOfGames)->second);

    myLocalCounter = 0;
    // For now the total is the catalogue's count, ahead of the pictures; RequestInterstitial copes
    // by checking the index against the lists. games_to_read_ keeps its own copy because
    // UpdateIntList rewrites the total when it drops a game during the reading.
    CP_AdsManager::totalInterstitialLinks = house_ads::whole_number(s.get_string(NOIG)).value_or(0);
    games_to_read_ = std::max(0, CP_AdsManager::totalInterstitialLinks);
    ReadAds();
}

void FetchAdsData::end_interstitial_reading() {
    // Replaces the announced count with the real one. Of 10 games with 4 taken, the total becomes
    // 4, including places left empty by failed pictures.
    CP_AdsManager::totalInterstitialLinks = int(CP_AdsManager::interstitalLinks.size());
    interstitial_warnings_.summarise();
}

// Walks the games from myLocalCounter until a picture has to be waited for; GetImage then moves
// the counter on and calls back. If picture 0 fails at once, that call comes while this loop still
// runs, so it only sets read_on_ and the loop takes game 1. If picture 1 takes time, the loop ends
// and a fresh call goes on with game 2.
void FetchAdsData::ReadAds() {
    if (reading_ads_) {
        // From a GetImage that ended at once, inside the loop below: it reads on.
        read_on_ = true;
        return;
    }
    reading_ads_ = true;
    const std::string own(category_name(GameCategoriesList));
    for (;;) {
        const int i = myLocalCounter;
        if (i >= games_to_read_) {
            end_interstitial_reading();
            break;
        }
        // Out of budget: the counter is left as it is, so the next frame starts with this same
        // game.
        if (work_left() < std::size_t(kGameWork)) {
            start_routine(read_ads_later());
            break;
        }
        spend(kGameWork);
        const std::string* game = game_value("Game", i);
        const std::string* category = game_value(Category, i);
        if (!game || !category) {
            end_interstitial_reading();
            break;
        }
        if (CP_AdsManager::IsAppInstalled(*game, interstitial_warnings_, "interstitial") ||
            *category != own) {
            // A skipped game adds to none of the lists, so list indexes and catalogue numbers
            // drift apart from here on.
            ++myLocalCounter;
            continue;
        }
        // Everything the game needs is checked before anything goes into the lists, so the three
        // lists stay aligned whatever the catalogue lacks.
        const std::string& picture_key = oriented(PortIntImage, landIntImage);
        const std::string* colour = game_value(BgColor, i);
        const std::string* picture = game_value(picture_key, i);
        if (!colour || !picture) {
            stop_chain("the interstitial catalogue has no \"" + (colour ? picture_key : BgColor) +
                       std::to_string(i) + "\" for '" + shown(*game) + "'");
            end_interstitial_reading();
            break;
        }
        CP_AdsManager::interstitialPackages.push_back(*game);
        CP_AdsManager::bgColorsList.push_back(*colour);
        // Must be cleared before the routine starts, since GetImage may set it again before
        // start_routine returns.
        read_on_ = false;
        start_routine(GetImage(*picture));
        // The picture is on its way, and GetImage reads on when it has come; one that failed at
        // once (a refused address) asked to read on here instead of a call deeper.
        if (!read_on_) break;
    }
    // The ways out of the loop are breaks, not returns, so that they pass here. Were the flag left
    // set, the next call from GetImage would only raise read_on_ and the reading would stall.
    reading_ads_ = false;
}

engine::Routine FetchAdsData::read_ads_later() {
    co_await engine::next_frame();
    ReadAds();
}

engine::Routine FetchAdsData::GetImage(std::string address) {
    engine::PictureResult p;
    // A refused file address arrives here as an empty string; a result that is not ok is handled
    // like a failed download.
    co_await engine::fetch_picture(
        resolve(address, "interstitial picture", &interstitial_warnings_), p, picture_limits());
    if (!p.ok)
        interstitial_warnings_.warn(
            "interstitial games with a picture that could not be downloaded",
            "FetchAdsData: no interstitial picture from '", shown(address), "': ", p.error,
            "; that game is skipped");
    // A failed picture keeps its place empty, so the lists stay aligned; showing skips it.
    std::vector<engine::Picture>& pictures = CP_AdsManager::interstitalLinks;
    // Appending is enough to match the package and colour pushed by ReadAds, because the next game
    // is not started before this one has its place. The entry must be in before
    // RequestInterstitial, which looks for its picture in this list.
    pictures.push_back(p.ok ? p.picture : engine::Picture{});
    // (Counted only when a picture came: thousands can fail in a frame, and none came with them.)
    if (p.ok && std::count_if(pictures.begin(), pictures.end(),
                              [](engine::Picture x) { return bool(x); }) == 1)
        if (CP_AdsManager* manager = CP_AdsManager::cp.get()) manager->RequestInterstitial();
    // The counter moves only after the place is filled, as ReadAds goes straight on to the game it
    // names.
    ++myLocalCounter;
    if (myLocalCounter < games_to_read_)
        ReadAds();
    else
        end_interstitial_reading();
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
    // GetInterstitialUrl sets this to 0 before reading, so a value given from outside does not
    // choose where the reading starts.
    s.field("myLocalCounter", &FetchAdsData::myLocalCounter);
    s.field("download_timeout_s", &FetchAdsData::download_timeout_s);
    s.field("catalogue_work_per_frame", &FetchAdsData::catalogue_work_per_frame);
    s.method("ReadAds", &FetchAdsData::ReadAds);
    s.method("GetImage", &FetchAdsData::GetImage);
    s.method("portLandCheck", &FetchAdsData::portLandCheck);
    s.method("GetBannerUrl", &FetchAdsData::GetBannerUrl);
    s.method("GetSplashUrl", &FetchAdsData::GetSplashUrl);
    s.method("GetInterstitialUrl", &FetchAdsData::GetInterstitialUrl);
}

ENGINE_REGISTER(FetchAdsData);
