#include "ads/CP_AdsManager.hpp"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>

#include "ads/readers/catalogue_reader.hpp"
#include "ads/readers/hex_color.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/globals.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/services/http.hpp"
#include "platform/services/os.hpp"
#include "platform/services/packages.hpp"
#include "platform/services/settings_store.hpp"
#include "platform/ui/image.hpp"
#include "shell/ParentalGate.hpp"
#include "shell/build_settings.hpp"

using engine::GameObject;
using engine::Picture;

engine::Ref<CP_AdsManager> CP_AdsManager::cp;
int CP_AdsManager::linkNumber = 0;
Picture CP_AdsManager::LoadedInst;
bool CP_AdsManager::InterstitialShowed = false;
int CP_AdsManager::totalInterstitialLinks = 0;
// Starts at -1 because RequestBanner steps on before it reads the lists, so the first request
// lands on index 0.
int CP_AdsManager::bannerlinkNumber = -1;
Picture CP_AdsManager::LoadedBanner;
int CP_AdsManager::BannerFirstTime = 0;
bool CP_AdsManager::BannerShowed = false;
int CP_AdsManager::bannerShownID = 0;
int CP_AdsManager::totalBannerLinks = 0;
std::vector<std::string> CP_AdsManager::interstitialPackages;
std::vector<std::string> CP_AdsManager::bgColorsList;
std::vector<Picture> CP_AdsManager::interstitalLinks;
std::vector<std::string> CP_AdsManager::bannerPackages;
std::vector<std::string> CP_AdsManager::bannerLinks;

namespace {

// Counts the scene loads of an engine, so that the manager, which outlives scenes, can tell a
// new scene from the one it saw last.
class SceneLoads : public engine::Subsystem {
public:
    explicit SceneLoads(engine::Engine&) {}
    // Counts unloadings, so the first scene does not raise it; update covers that scene with
    // seen_first_scene_.
    void on_scene_unloading() override { ++count; }
    std::uint64_t count = 0;
};

engine::Settings& stored_settings() {
    return engine::Engine::current().subsystem<engine::SettingsStore>().get();
}

// Frees a downloaded picture that nothing shows any more (pictures of the pack stay).
void release_picture(Picture p) {
    // An empty handle is accepted, so callers can pass shown_banner_ or LoadedBanner without
    // testing them first.
    if (!p) return;
    engine::Atlas& atlas = engine::Engine::current().subsystem<engine::Renderer>().atlas();
    if (atlas.is_runtime(p)) atlas.release_runtime(p);
}

// The object at a child index of the manager's object, or nullptr.
GameObject* child_at(const GameObject& o, int index) {
    engine::Transform* t = o.transform().child(index);
    return t ? &t->game_object() : nullptr;
}

// Accepts -1 as an ordinary "no game" index and answers false; bannerShownID takes that value when
// the game on show is dropped.
bool within(int index, std::size_t size) {
    return index >= 0 && std::size_t(index) < size;
}

// The background colour of the interstitial game at that index, when its text can be read
// (else nothing, and why not in `why`).
std::optional<house_ads::Rgba8> interstitial_colour(int index, std::string* why) {
    const std::vector<std::string>& colours = CP_AdsManager::bgColorsList;
    return house_ads::hex_to_color(within(index, colours.size()) ? colours[std::size_t(index)] : "",
                                   why);
}

// Seconds of a refresh setting ("BannerRefreshTime", "SplashRefreshTime"), or nothing when it is
// missing, not a whole number or not positive.
std::optional<int> refresh_seconds(std::string_view key) {
    // The text "30" gives 30; "0" and "-5" give nothing, so no timer is ever started with a zero
    // or negative delay.
    std::optional<int> s = house_ads::whole_number(stored_settings().get_string(key));
    if (!s || *s <= 0) return std::nullopt;
    return s;
}

// Runs while static objects are initialised, and the bool exists just to trigger it. Lambdas are
// registered rather than values, so each reading sees the state at the time it is asked for.
[[maybe_unused]] const bool registered = [] {
    using J = nlohmann::json;
    engine::globals::add("CP_AdsManager.InterstitialShowed",
                         [](J& j) { j = CP_AdsManager::InterstitialShowed; });
    engine::globals::add("CP_AdsManager.linkNumber", [](J& j) { j = CP_AdsManager::linkNumber; });
    engine::globals::add("CP_AdsManager.totalInterstitialLinks",
                         [](J& j) { j = CP_AdsManager::totalInterstitialLinks; });
    engine::globals::add("CP_AdsManager.interstitialPackages",
                         [](J& j) { j = CP_AdsManager::interstitialPackages; });
    engine::globals::add("CP_AdsManager.BannerShowed",
                         [](J& j) { j = CP_AdsManager::BannerShowed; });
    engine::globals::add("CP_AdsManager.bannerShownID",
                         [](J& j) { j = CP_AdsManager::bannerShownID; });
    engine::globals::add("CP_AdsManager.totalBannerLinks",
                         [](J& j) { j = CP_AdsManager::totalBannerLinks; });
    engine::globals::add("CP_AdsManager.bannerPackages",
                         [](J& j) { j = CP_AdsManager::bannerPackages; });
    return true;
}();

}  // namespace

// ---- creation and the frame ----

void CP_AdsManager::awake() {
    // The first instance wins. A later copy returns before it can touch cp, so the running manager
    // stays reachable through it.
    CP_AdsManager* first = cp.get();
    if (first && first != this) {
        log_diagnostic("CP_AdsManager: one is running already; this copy goes");
        engine::Engine::current().destroy(game_object());
        return;
    }
    // A child object gets a warning but still becomes cp; it then goes when its scene does, and
    // on_destroy resets the flags.
    if (game_object().transform().parent())
        engine::log::warn("CP_AdsManager on '", engine::json_io::object_path(&game_object()),
                          "' is not a root object; it cannot outlive its scene");
    else
        engine::Engine::current().dont_destroy_on_load(game_object());
    cp.reset(this);
}

void CP_AdsManager::on_destroy() {
    // A rejected copy is destroyed too, and it must not clear the flags or the strip of the
    // manager that is still running.
    if (cp.get() != this) return;
    // The panel goes with the manager: nothing is on screen any more.
    InterstitialShowed = false;
    BannerShowed = false;
    // The engine may already be gone at shutdown, hence current_or_null. Reserving 0 and 0 gives
    // back the strip held under this object.
    if (engine::Engine* e = engine::Engine::current_or_null()) e->screen().reserve(this, 0, 0);
}

void CP_AdsManager::update() {
    engine::Engine& e = engine::Engine::current();
    // The back key closes the panel half a second later. The is_invoking test keeps a second press
    // in that time from queueing another close, which would move linkNumber on twice.
    if (e.subsystem<engine::Input>().back_pressed_this_frame() && InterstitialShowed &&
        !is_invoking("CancelInterstitial"))
        invoke("CancelInterstitial", 0.5);
    // The scenes go on under the panel and may bring new sounds in: they stay silent too.
    if (InterstitialShowed) set_every_volume(0);
    // Checked each frame because another banner may claim or give up its strip at any moment.
    if (BannerShowed) share_banner_strip();

    const std::uint64_t loads = e.subsystem<SceneLoads>().count;
    // The count is 0 both before and during the first scene, so the flag is needed for that scene
    // to be looked at once.
    if (loads != seen_scene_loads_ || !seen_first_scene_) {
        seen_scene_loads_ = loads;
        seen_first_scene_ = true;
        // The visit counter rises only when the name matches, since && stops earlier otherwise.
        // With rate_us_visit 2 the first visit makes it 1, the second makes it 2 and opens the
        // dialog, and the third makes it 3, which no longer matches.
        if (!rate_us_scene.empty() && e.active_scene().name == rate_us_scene &&
            ++rate_us_visits_ == rate_us_visit)
            ShowRateUsDB();
    }
}

// ---- the house interstitial ----

void CP_AdsManager::ShowInterstitial() {
    if (stored_settings().get_string("CPF") != "true") return;
    // A call that finds nothing prepared shows nothing, even if the request below succeeds at
    // once; the picture waits for the next call.
    if (InterstitialIsLoaded())
        ShowCustomInterstitial();
    else
        RequestInterstitial();
}

void CP_AdsManager::RequestInterstitial() {
    request_interstitial(0);
}

void CP_AdsManager::request_interstitial(int skipped) {
    // Each turn drops an installed game or skips one whose picture failed or whose colour cannot
    // be read (its panel would show no picture on a colour left from before), so a whole round
    // of turns without a game to show means there is nothing to show. A turn asks the system
    // whether the game is installed, so a long list is walked kTurnsPerFrame turns a frame.
    for (int turns = 0;; ++turns) {
        if (totalInterstitialLinks < 1) break;
        if (linkNumber >= totalInterstitialLinks) {
            if (stored_settings().get_string("Repeat") == "true") {
                linkNumber = 0;
            } else {
                totalInterstitialLinks = 0;
                break;
            }
        }
        // The game's picture is still on its way (the catalogue is being read).
        if (!within(linkNumber, interstitalLinks.size()) ||
            !within(linkNumber, interstitialPackages.size()))
            break;
        if (turns == kTurnsPerFrame) {
            start_routine(request_interstitial_later(skipped));
            return;
        }
        const std::string& package = interstitialPackages[std::size_t(linkNumber)];
        if (IsAppInstalled(package, query_warnings_, "interstitial")) {
            UpdateIntList(linkNumber);
            return;
        }
        LoadingInterstitial();
        if (!LoadedInst) {
            warnings_.warn("interstitial games without a picture", "CP_AdsManager: '", package,
                           "' has no picture; the next game is tried");
        } else {
            std::string why;
            if (interstitial_colour(linkNumber, &why)) break;
            LoadedInst = {};
            warnings_.warn("interstitial games whose colour cannot be read", "CP_AdsManager: '",
                           package, "' has a colour that cannot be read (", why,
                           "); the next game is tried");
        }
        if (++skipped > int(interstitalLinks.size())) break;
        ++linkNumber;
    }
    summarise_warnings();
}

engine::Routine CP_AdsManager::request_interstitial_later(int skipped) {
    co_await engine::next_frame();
    request_interstitial(skipped);
}

void CP_AdsManager::summarise_warnings() {
    warnings_.summarise();
    query_warnings_.summarise();
}

void CP_AdsManager::LoadingInterstitial() {
    // Cleared first, so an index outside the list leaves nothing prepared instead of the previous
    // game's picture.
    LoadedInst = {};
    if (within(linkNumber, interstitalLinks.size()))
        LoadedInst = interstitalLinks[std::size_t(linkNumber)];
}

bool CP_AdsManager::InterstitialIsLoaded() const {
    return bool(LoadedInst);
}

void CP_AdsManager::UpdateIntList(int index) {
    // All three lists lose the same index so that their entries keep belonging together. Each has
    // its own bounds check because during reading the packages and colours are one entry ahead of
    // the pictures.
    if (within(index, interstitalLinks.size()))
        interstitalLinks.erase(interstitalLinks.begin() + index);
    if (within(index, interstitialPackages.size()))
        interstitialPackages.erase(interstitialPackages.begin() + index);
    if (within(index, bgColorsList.size())) bgColorsList.erase(bgColorsList.begin() + index);
    totalInterstitialLinks = int(interstitalLinks.size());
    RequestInterstitial();
}

void CP_AdsManager::ShowCustomInterstitial() {
    if (!InterstitialIsLoaded()) return;
    set_every_volume(0);
    InterstitialShowed = true;
    HideBanner();
    GameObject* panel = interstitial_panel();
    if (!panel) {
        log_diagnostic("Error ", "the manager has no interstitial panel (its child 2)");
        return;
    }
    panel->set_active(true);
    engine::Image* background = panel->get_component<engine::Image>();
    GameObject* picture_object = child_at(*panel, 0);
    engine::Image* picture =
        picture_object ? picture_object->get_component<engine::Image>() : nullptr;
    if (!background || !picture) {
        log_diagnostic("Error ", "the interstitial panel needs an image and a picture image");
        return;
    }
    std::string why;
    const std::optional<house_ads::Rgba8> c = interstitial_colour(linkNumber, &why);
    if (!c) {
        log_diagnostic("Error ", why);
        return;
    }
    background->color = {c->r / 255.0f, c->g / 255.0f, c->b / 255.0f, c->a / 255.0f};
    picture->override_picture = LoadedInst;
    picture->preserve_aspect = true;
    LoadedInst = {};
}

void CP_AdsManager::ClickInterstitial() {
    // Drops a close still pending from the back key; it would otherwise run after this tap and
    // skip a game.
    cancel_invoke("CancelInterstitial");
    LoadedInst = {};
    // Must come before linkNumber moves on, while the index still names the game on the panel.
    if (within(linkNumber, interstitialPackages.size()))
        ParentalGate::open_store_page(interstitialPackages[std::size_t(linkNumber)]);
    set_every_volume(1);
    // update mutes all sources in each frame while this is true, so the volume set above would not
    // last without clearing it.
    InterstitialShowed = false;
    ++linkNumber;
    RequestInterstitial();
    HideInterstitial();
    resume_banner();
}

void CP_AdsManager::CancelInterstitial() {
    // The close control can be pressed within the back key's half second; removing the pending
    // call keeps one closing from counting as two.
    cancel_invoke("CancelInterstitial");
    ++linkNumber;
    // A request made while the panel was up may have prepared this same game again. It is dropped
    // here because RequestInterstitial can return early at the end of the list and would leave it
    // in place.
    LoadedInst = {};
    set_every_volume(1);
    InterstitialShowed = false;
    HideInterstitial();
    RequestInterstitial();
    resume_banner();
}

void CP_AdsManager::HideInterstitial() {
    GameObject* panel = interstitial_panel();
    if (!panel) return;
    panel->set_active(false);
    // The next showing puts its own picture in; an old one must never show under another game.
    if (GameObject* p = child_at(*panel, 0))
        if (auto* image = p->get_component<engine::Image>()) image->override_picture = {};
}

engine::Color CP_AdsManager::hexToColor(std::string_view text) {
    const std::optional<house_ads::Rgba8> c = house_ads::hex_to_color(text);
    if (!c) return engine::Color::white();
    return {c->r / 255.0f, c->g / 255.0f, c->b / 255.0f, c->a / 255.0f};
}

// Gives all sources found the same volume and keeps no record of earlier levels, so after the
// panel closes they stand at 1 whatever they were before.
void CP_AdsManager::set_every_volume(float volume) {
    engine::Engine& e = engine::Engine::current();
    for (engine::AudioSource* s : e.find_objects_of_type<engine::AudioSource>(true))
        s->volume = volume;
    // When sound returns, the main camera's listener is switched on as well; without a camera or
    // listener this step is passed over.
    if (volume > 0)
        if (engine::Camera* camera = engine::Camera::main())
            if (auto* listener = camera->game_object().get_component<engine::AudioListener>())
                listener->set_enabled(true);
}

GameObject* CP_AdsManager::banner_area() const {
    return child_at(game_object(), 1);
}

GameObject* CP_AdsManager::interstitial_panel() const {
    return child_at(game_object(), 2);
}

engine::Image* CP_AdsManager::banner_image() const {
    GameObject* area = banner_area();
    return area ? area->get_component<engine::Image>() : nullptr;
}

// ---- the house banner ----

void CP_AdsManager::RequestBanner() {
    if (totalBannerLinks < 1) return;
    ++bannerlinkNumber;
    if (bannerlinkNumber >= totalBannerLinks) bannerlinkNumber = 0;
    if (!within(bannerlinkNumber, bannerPackages.size()) ||
        !within(bannerlinkNumber, bannerLinks.size())) {
        engine::log::warn("CP_AdsManager: the banner lists hold ", bannerPackages.size(),
                          " games, not ", totalBannerLinks, "; no banner");
        return;
    }
    if (IsAppInstalled(bannerPackages[std::size_t(bannerlinkNumber)], query_warnings_, "banner"))
        UpdateBannerList(bannerlinkNumber);
    else
        start_routine(bannerImageLoading(bannerLinks[std::size_t(bannerlinkNumber)]));
}

engine::Routine CP_AdsManager::bannerImageLoading(std::string address) {
    banner_loading_ = true;
    engine::PictureResult result;
    co_await engine::fetch_picture(address, result);
    if (!result.ok || !result.picture) {
        // A banner that did not come is no banner: nothing goes up in its place.
        warnings_.warn("banner games whose picture could not be downloaded",
                       "CP_AdsManager: no banner from ", address, ": ", result.error);
        if (!shown_banner_ && !banner_hidden_ && ++banner_failures_ < totalBannerLinks) {
            // The next game's from the next frame on: a picture refused at once would otherwise
            // ask for the next one within this call, a call deeper for every game of the list.
            co_await engine::next_frame();
            banner_loading_ = false;
            if (!shown_banner_ && !banner_hidden_) RequestBanner();
        } else {
            banner_loading_ = false;
            summarise_warnings();
        }
        co_return;
    }
    banner_loading_ = false;
    banner_failures_ = 0;
    summarise_warnings();
    // A banner fetched earlier and never shown is not needed any more.
    if (LoadedBanner != shown_banner_) release_picture(LoadedBanner);
    LoadedBanner = result.picture;
    if (BannerFirstTime == 0) BannerFirstTime = 1;
    // The first banner goes up as soon as it is there; later ones wait for the rotation's tick.
    if (!shown_banner_ && !banner_hidden_) ShowBanner();
}

void CP_AdsManager::UpdateBannerList(int index) {
    // Both lists are checked before either is changed, so they cannot end up with different
    // lengths.
    if (!within(index, bannerLinks.size()) || !within(index, bannerPackages.size())) return;
    bannerLinks.erase(bannerLinks.begin() + index);
    bannerPackages.erase(bannerPackages.begin() + index);
    totalBannerLinks = int(bannerLinks.size());
    // The banner on show keeps naming its own game.
    if (index < bannerShownID)
        --bannerShownID;
    else if (index == bannerShownID)
        bannerShownID = -1;
    if (totalBannerLinks == 0) {
        cancel_invoke("ShowBanner");
        HideBanner();
    }
    // The game that moved into this index is the next one to try.
    --bannerlinkNumber;
    RequestBanner();
}

bool CP_AdsManager::BannerIsLoaded() const {
    return bool(LoadedBanner);
}

void CP_AdsManager::ShowBanner() {
    // This is called directly as well as by the timer; removing a pending tick first keeps a
    // single timer running.
    cancel_invoke("ShowBanner");
    if (totalBannerLinks < 1 || banner_hidden_) return;
    if (LoadedBanner) {
        engine::Image* image = banner_image();
        if (!image) {
            engine::log::warn("CP_AdsManager: the banner area (child 1) has no image; no banner");
            return;
        }
        image->override_picture = LoadedBanner;
        image->preserve_aspect = true;
        // The old picture is freed only after the image has its replacement, so the image does not
        // point to a freed picture in between.
        if (shown_banner_ != LoadedBanner) release_picture(shown_banner_);
        shown_banner_ = LoadedBanner;
        LoadedBanner = {};
        // Read here because RequestBanner below may already move bannerlinkNumber to the next
        // game, and a tap must open the one on show.
        bannerShownID = bannerlinkNumber;
        // Set before ShowBannerVisual, which hides the area again through share_banner_strip if
        // this is still false.
        BannerShowed = true;
        ShowBannerVisual();
    }
    // The tick is set even when no new picture was waiting, so after a failed download the current
    // banner stays and the rotation goes on.
    if (BannerShowed) schedule_banner_tick();
    if (!banner_loading_) RequestBanner();
}

void CP_AdsManager::schedule_banner_tick() {
    // Without a usable setting no tick is set, and the present banner stays up until something
    // else calls ShowBanner.
    if (std::optional<int> s = refresh_seconds("BannerRefreshTime"))
        invoke("ShowBanner", double(*s));
    else
        log_diagnostic("CP_AdsManager: no whole \"BannerRefreshTime\"; the banner stays");
}

void CP_AdsManager::ShowBannerVisual() {
    if (GameObject* area = banner_area()) {
        area->set_active(true);
        // May switch the area off again at once when another banner holds a strip.
        share_banner_strip();
    }
}

// The house banner fills in for the mediation service's: it stands aside while another banner
// keeps a strip of the screen (two banners at once would be too much for a child's screen), and
// while it shows it keeps its own strip at the bottom edge, so that it covers nothing of the game.
void CP_AdsManager::share_banner_strip() {
    engine::Engine* e = engine::Engine::current_or_null();
    GameObject* area = banner_area();
    if (!e || !area) return;
    engine::Screen& screen = e->screen();
    // Its own strip is given back first, so the totals read next come from others alone. Otherwise
    // the banner would take its own strip for another banner and hide itself.
    screen.reserve(this, 0, 0);
    const bool other = screen.reserved_top_px() > 0 || screen.reserved_bottom_px() > 0;
    const bool show = BannerShowed && !banner_hidden_ && !other;
    if (area->active_self() != show) area->set_active(show);
    if (!show) return;
    auto* rect = area->get_component<engine::RectLayout>();
    if (!rect) return;
    const engine::UiRect r = rect->screen_rect();
    // A strip is kept only for an area that reaches the bottom edge, with one pixel of tolerance.
    // The top is rounded up: a banner from 0 to 99.2 reserves 100 pixels, so its last partial row
    // is covered too.
    if (r.min.y <= 1 && r.size.y > 0) screen.reserve(this, 0, int(std::ceil(r.max().y)));
}

void CP_AdsManager::HideBanner() {
    BannerShowed = false;
    // shown_banner_ is kept, so resume_banner can put the same picture back without a download.
    banner_hidden_ = true;
    cancel_invoke("ShowBanner");
    if (GameObject* area = banner_area()) area->set_active(false);
    if (engine::Engine* e = engine::Engine::current_or_null()) e->screen().reserve(this, 0, 0);
}

void CP_AdsManager::resume_banner() {
    // Cleared first, because ShowBanner and share_banner_strip both refuse to show anything while
    // it is set.
    banner_hidden_ = false;
    if (totalBannerLinks < 1) return;
    if (shown_banner_) {
        BannerShowed = true;
        ShowBannerVisual();
        // HideBanner cancelled the old tick, so the returning banner gets a full interval again.
        schedule_banner_tick();
    } else {
        // Nothing was on show before: ShowBanner puts up a waiting picture or, if there is none
        // and no download is running, requests one.
        ShowBanner();
    }
}

void CP_AdsManager::ClickBanner() {
    if (!within(bannerShownID, bannerPackages.size())) {
        log_diagnostic("CP_AdsManager: the banner on show has no game any more");
        return;
    }
    ParentalGate::open_store_page(bannerPackages[std::size_t(bannerShownID)]);
}

// ---- rate us ----

void CP_AdsManager::ShowRateUsDB() {
    engine::Settings& s = stored_settings();
    // FetchAdsData::awake writes "ShowRateUS"; a missing value counts as 0, so the dialog stays
    // closed until that has run.
    if (s.get_int("ShowRateUS", 0) != 1 || s.get_int("Rated", 0) != 0) return;
    if (GameObject* dialog = rateUsDB.get())
        dialog->set_active(true);
    else
        engine::log::warn("CP_AdsManager: no rateUsDB is set; no rate-us dialog");
}

void CP_AdsManager::CloseRateUsDB() {
    if (GameObject* dialog = rateUsDB.get()) dialog->set_active(false);
}

void CP_AdsManager::rate_game() {
    CloseRateUsDB();
    const shell::BuildSettings& build = shell::BuildSettings::current();
    std::string address = build.store_page_address(build.application_id);
    if (address.empty()) return;  // logged by store_page_address
    // The address moves into the callback, which then owns it and stays valid if the gate calls it
    // after this method has returned.
    ParentalGate::request([address = std::move(address)] {
        // "Rated" stays 0 when the gate does not run the callback or the page fails to open, so
        // the dialog can be offered again.
        if (engine::os::open_address(address)) stored_settings().set_int("Rated", 1);
    });
}

// ---- the device ----

bool CP_AdsManager::IsAppInstalled(std::string_view package, RepeatedWarnings& warnings,
                                   std::string_view form) {
    if (!engine::os::is_reverse_dns_id(package)) {
        // The line the query writes for it, counted here instead.
        std::string id;
        for (char c : package.substr(0, 80)) id += (c >= 0x20 && c < 0x7f) ? c : '?';
        warnings.warn(std::string(form) + " games with a package that is no application id",
                      "exception '", id, "' is not an application id");
        return false;
    }
    return IsAppInstalled(package);
}

bool CP_AdsManager::IsAppInstalled(std::string_view package) {
    // The query logs its own failures ("exception ..."); they answer "not installed".
    try {
        // A false answer after a failed query keeps the game in the lists, so it can still be
        // advertised.
        return engine::os::is_package_installed(package);
    } catch (const std::exception& e) {
        log_diagnostic("exception", e.what());
        return false;
    }
}

// "CancelInterstitial" and "ShowBanner" also appear as text in the invoke and cancel_invoke calls
// above, so a renamed method needs those strings changed with it.
void CP_AdsManager::describe(engine::Schema<CP_AdsManager>& s) {
    s.field("rateUsDB", &CP_AdsManager::rateUsDB);
    s.field("rate_us_scene", &CP_AdsManager::rate_us_scene);
    s.field("rate_us_visit", &CP_AdsManager::rate_us_visit);
    s.method("ShowInterstitial", &CP_AdsManager::ShowInterstitial);
    s.method("RequestInterstitial", &CP_AdsManager::RequestInterstitial);
    s.method("LoadingInterstitial", &CP_AdsManager::LoadingInterstitial);
    s.method("ShowCustomInterstitial", &CP_AdsManager::ShowCustomInterstitial);
    s.method("UpdateIntList", &CP_AdsManager::UpdateIntList);
    s.method("ClickInterstitial", &CP_AdsManager::ClickInterstitial);
    s.method("CancelInterstitial", &CP_AdsManager::CancelInterstitial);
    s.method("HideInterstitial", &CP_AdsManager::HideInterstitial);
    s.method("RequestBanner", &CP_AdsManager::RequestBanner);
    s.method("bannerImageLoading", &CP_AdsManager::bannerImageLoading);
    s.method("UpdateBannerList", &CP_AdsManager::UpdateBannerList);
    s.method("ShowBanner", &CP_AdsManager::ShowBanner);
    s.method("ShowBannerVisual", &CP_AdsManager::ShowBannerVisual);
    s.method("HideBanner", &CP_AdsManager::HideBanner);
    s.method("ClickBanner", &CP_AdsManager::ClickBanner);
    s.method("ShowRateUsDB", &CP_AdsManager::ShowRateUsDB);
    s.method("CloseRateUsDB", &CP_AdsManager::CloseRateUsDB);
    s.method("rate_game", &CP_AdsManager::rate_game);
}

ENGINE_REGISTER(CP_AdsManager);
