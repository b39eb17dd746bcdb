/*
 * Shows pictures of advertised games in turn on one interface object, fetching the next while the
 * current one is up. ShowSplash is the hub: it moves LoadedSplash into shown_, sets the timer for
 * its next call and has RequestSplash pick a game, which either drops an installed one through
 * UpdateSplashList or starts SplashImageLoading. That routine fills LoadedSplash and calls
 * ShowSplash itself only when nothing is up yet. The lists, indices and waiting picture are static
 * and outlive a scene, while shown_ belongs to one manager.
 */
#include "ads/SplashAdsManager.hpp"

#include <nlohmann/json.hpp>

#include "ads/CP_AdsManager.hpp"
#include "ads/readers/catalogue_reader.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/globals.hpp"
#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"
#include "platform/services/http.hpp"
#include "platform/services/settings_store.hpp"
#include "platform/ui/image.hpp"
#include "shell/ParentalGate.hpp"

using engine::GameObject;
using engine::Picture;

engine::Ref<SplashAdsManager> SplashAdsManager::cp;
// RequestSplash adds one before it uses the index, so -1 makes game 0 the first.
int SplashAdsManager::SplashlinkNumber = -1;
int SplashAdsManager::SplashShownID = 0;
Picture SplashAdsManager::LoadedSplash;
bool SplashAdsManager::SplashShowed = false;
int SplashAdsManager::SplashFirstTime = 0;
int SplashAdsManager::totalSplashLinks = 0;
std::vector<std::string> SplashAdsManager::splashPackages;
std::vector<std::string> SplashAdsManager::splashLinks;

namespace {

bool within(int index, std::size_t size) {
    return index >= 0 && std::size_t(index) < size;
}

// Gives back a picture made at run time and leaves an empty or other one alone. The caller must
// make sure that neither shown_ nor LoadedSplash still needs it.
void release_picture(Picture p) {
    if (!p) return;
    engine::Atlas& atlas = engine::Engine::current().subsystem<engine::Renderer>().atlas();
    if (atlas.is_runtime(p)) atlas.release_runtime(p);
}

// The constant exists for its initialiser, which registers the globals during static
// initialisation; the callbacks read the members when called, so they report current values.
[[maybe_unused]] const bool registered = [] {
    using J = nlohmann::json;
    engine::globals::add("SplashAdsManager.SplashShowed",
                         [](J& j) { j = SplashAdsManager::SplashShowed; });
    engine::globals::add("SplashAdsManager.SplashShownID",
                         [](J& j) { j = SplashAdsManager::SplashShownID; });
    engine::globals::add("SplashAdsManager.totalSplashLinks",
                         [](J& j) { j = SplashAdsManager::totalSplashLinks; });
    engine::globals::add("SplashAdsManager.splashPackages",
                         [](J& j) { j = SplashAdsManager::splashPackages; });
    return true;
}();

}  // namespace

void SplashAdsManager::awake() {
    cp.reset(this);
    ShowSplash();
}

void SplashAdsManager::on_destroy() {
    // The picture on show goes with this scene's SplashObject.
    if (shown_ != LoadedSplash) release_picture(shown_);
    shown_ = {};
    // A newer manager may have taken cp and put up its own splash by now, so only the current one
    // clears the shared flag.
    if (cp.get() == this) SplashShowed = false;
}

// SplashCalling asks this before it calls ShowSplash, as an extra call would move the slide show
// on early.
bool SplashAdsManager::busy() const {
    return loading_ || bool(shown_) || is_invoking("ShowSplash");
}

engine::Image* SplashAdsManager::splash_image() const {
    GameObject* o = SplashObject.get();
    return o ? o->get_component<engine::Image>() : nullptr;
}

void SplashAdsManager::set_splash_visible(bool on) {
    if (GameObject* o = SplashObject.get()) o->set_active(on);
}

void SplashAdsManager::ShowSplash() {
    // A call from outside the timer replaces the pending tick, so that two do not run side by
    // side.
    cancel_invoke("ShowSplash");
    if (totalSplashLinks < 1) {
        set_splash_visible(false);
        return;
    }
    if (LoadedSplash) {
        engine::Image* image = splash_image();
        if (!image) {
            engine::log::warn("SplashAdsManager on '", engine::json_io::object_path(&game_object()),
                              "': SplashObject has no image; no splash");
            return;
        }
        SplashShowed = true;
        // Must come before RequestSplash below, which moves SplashlinkNumber on to the game
        // fetched next.
        SplashShownID = SplashlinkNumber;
        image->override_picture = LoadedSplash;
        image->preserve_aspect = true;
        // The image already points at the new picture, so the old one can go, unless both are the
        // same picture.
        if (shown_ != LoadedSplash) release_picture(shown_);
        shown_ = LoadedSplash;
        // shown_ owns the picture now; left here, it would count as waiting and be shown again at
        // the next tick.
        LoadedSplash = {};
        ShowSplashVisual();
    } else if (!shown_) {
        set_splash_visible(false);
        SplashShowed = false;
    }
    // With nothing on show no tick is set: the download calls ShowSplash itself when its picture
    // arrives.
    if (shown_) {
        std::optional<int> s = house_ads::whole_number(
            engine::Engine::current().subsystem<engine::SettingsStore>().get().get_string(
                "SplashRefreshTime"));
        if (s && *s > 0)
            invoke("ShowSplash", double(*s));
        else
            CP_AdsManager::log_diagnostic(
                "SplashAdsManager: no whole \"SplashRefreshTime\"; the splash stays");
    }
    // RequestSplash does not look at loading_, so this check keeps a tick during a slow download
    // from starting a second one.
    if (!loading_) RequestSplash();
}

void SplashAdsManager::RequestSplash() {
    if (totalSplashLinks < 1) return;
    ++SplashlinkNumber;
    if (SplashlinkNumber >= totalSplashLinks) SplashlinkNumber = 0;
    if (!within(SplashlinkNumber, splashPackages.size()) ||
        !within(SplashlinkNumber, splashLinks.size())) {
        engine::log::warn("SplashAdsManager: the splash lists hold ", splashPackages.size(),
                          " games, not ", totalSplashLinks, "; no splash");
        return;
    }
    // An installed game is not advertised: UpdateSplashList removes it and calls back here. The
    // list shrinks each time, so this ends at a game that is not installed or at an empty list.
    if (CP_AdsManager::IsAppInstalled(splashPackages[std::size_t(SplashlinkNumber)],
                                      query_warnings_, "splash"))
        UpdateSplashList(SplashlinkNumber);
    else
        start_routine(SplashImageLoading(splashLinks[std::size_t(SplashlinkNumber)]));
}

engine::Routine SplashAdsManager::SplashImageLoading(std::string address) {
    loading_ = true;
    engine::PictureResult result;
    co_await engine::fetch_picture(address, result);
    if (!result.ok || !result.picture) {
        // A splash that did not come is no splash: nothing goes up in its place.
        warnings_.warn("splash games whose picture could not be downloaded",
                       "SplashAdsManager: no splash from ", address, ": ", result.error);
        // With nothing on show, of three games the first and second failures go on to the next
        // game and the third stops. With a splash up the count is left alone, and the next tick
        // asks for another game.
        if (!shown_ && ++failures_ < totalSplashLinks) {
            // The next game's from the next frame on: a picture refused at once would otherwise
            // ask for the next one within this call, a call deeper for every game of the list.
            co_await engine::next_frame();
            // Cleared only after the wait, so a ShowSplash call in between does not start a
            // download of its own.
            loading_ = false;
            if (!shown_) RequestSplash();
        } else {
            loading_ = false;
            summarise_warnings();
        }
        co_return;
    }
    // Must be false before ShowSplash below, which otherwise would not fetch the following
    // picture.
    loading_ = false;
    failures_ = 0;
    summarise_warnings();
    if (LoadedSplash != shown_) release_picture(LoadedSplash);
    LoadedSplash = result.picture;
    if (SplashFirstTime == 0) SplashFirstTime = 1;
    // The first picture of this scene shows as soon as it is there; later ones wait for a tick.
    if (!shown_) ShowSplash();
}

void SplashAdsManager::UpdateSplashList(int index) {
    if (!within(index, splashLinks.size()) || !within(index, splashPackages.size())) return;
    splashLinks.erase(splashLinks.begin() + index);
    splashPackages.erase(splashPackages.begin() + index);
    totalSplashLinks = int(splashLinks.size());
    // The splash on show keeps naming its own game.
    if (index < SplashShownID)
        --SplashShownID;
    else if (index == SplashShownID)
        SplashShownID = -1;
    if (totalSplashLinks == 0) {
        cancel_invoke("ShowSplash");
        HideSplash();
    }
    // The game that moved into this index is the next one to try.
    --SplashlinkNumber;
    // With games A, B, C and B at index 1 removed, the step back to 0 and the step on in
    // RequestSplash land on 1, now C. This relies on index being SplashlinkNumber, as
    // RequestSplash passes it.
    RequestSplash();
}

bool SplashAdsManager::SplashIsLoaded() const {
    return bool(LoadedSplash);
}

void SplashAdsManager::ShowSplashVisual() {
    set_splash_visible(true);
}

void SplashAdsManager::ClickSplash() {
    // The game may have been dropped as installed while its picture stayed up, which leaves
    // SplashShownID at -1.
    if (!within(SplashShownID, splashPackages.size())) {
        CP_AdsManager::log_diagnostic("SplashAdsManager: the splash on show has no game any more");
        return;
    }
    ParentalGate::open_store_page(splashPackages[std::size_t(SplashShownID)]);
}

// shown_ keeps its picture and a running download goes on; while shown_ is set, its arrival only
// fills LoadedSplash and does not bring the splash back.
void SplashAdsManager::HideSplash() {
    SplashShowed = false;
    cancel_invoke("ShowSplash");
    set_splash_visible(false);
}

void SplashAdsManager::write_diagnostic(const std::string& line) {
    CP_AdsManager::log_diagnostic(line);
}

void SplashAdsManager::summarise_warnings() {
    warnings_.summarise();
    query_warnings_.summarise();
}

bool SplashAdsManager::IsAppInstalled(std::string_view package) {
    return CP_AdsManager::IsAppInstalled(package);
}

void SplashAdsManager::describe(engine::Schema<SplashAdsManager>& s) {
    s.field("SplashObject", &SplashAdsManager::SplashObject);
    s.method("ShowSplash", &SplashAdsManager::ShowSplash);
    s.method("RequestSplash", &SplashAdsManager::RequestSplash);
    s.method("UpdateSplashList", &SplashAdsManager::UpdateSplashList);
    s.method("SplashImageLoading", &SplashAdsManager::SplashImageLoading);
    s.method("ShowSplashVisual", &SplashAdsManager::ShowSplashVisual);
    s.method("ClickSplash", &SplashAdsManager::ClickSplash);
    s.method("HideSplash", &SplashAdsManager::HideSplash);
}

ENGINE_REGISTER(SplashAdsManager);
