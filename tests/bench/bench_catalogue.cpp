// The house-ad catalogue.
//
// BM_ReadCatalogue1000Games: the text reader alone on a catalogue of 1,000 games (the
// interstitial kind: six keys a game, about 300 KB of text). Budget: 5 ms a catalogue.
//
// BM_FramesWhileLargeCataloguesAreRead: the whole chain as the game runs it, from a loopback
// server: the main catalogue, then banner, splash and interstitial catalogues of 13,000 games
// each (just under the download size limit), while the engine steps at 60 frames a second of wall
// time. The banner and splash games are all taken; of the interstitial games only the last is
// (its picture ends the run). One iteration is the whole chain. Counters: max_frame_ms and
// max_frame_cpu_ms, the worst frame in wall time and in this thread's CPU time (budget: well
// inside a 60 Hz frame of 16.7 ms, so that the scene under it keeps its pace; a frame of the
// reading costs a millisecond or two, the worst one (where the allocator gathers up what was
// freed) some more), total_ms and total_cpu_ms (the frames' time added up, with the engine's own
// per-frame work over the hundreds of frames the reading takes), frames, and log_lines (every
// line the chain wrote).
// The "bad" variant gives every second game a package that is no application id and every third
// picture addresses naming a file of the device: the lines it logs are what to look at.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "ads/CP_AdsManager.hpp"
#include "ads/FetchAdsData.hpp"
#include "ads/SplashAdsManager.hpp"
#include "ads/readers/catalogue_reader.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/settings_store.hpp"
#include "shell/build_settings.hpp"
#include "tests/support/catalogue_text.hpp"
#include "tests/support/http_server.hpp"

namespace {

namespace fs = std::filesystem;
using catalogue_text::Form;
using catalogue_text::ManyGames;

constexpr int kGames = 13000;

// Builds the plist text as one flat dict: three header keys, then five keys for each game,
// numbered from 0, so 1,000 games give 3 + 5 * 1,000 = 5,003 keys.
std::string catalogue_of(int games) {
    std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // Appends to t through the reference, so call order is key order. Nothing is escaped: keys and
    // values must not contain & or <.
    auto pair = [&t](const std::string& key, const std::string& value, bool integer = false) {
        const char* kind = integer ? "integer" : "string";
        t += "\t<key>" + key + "</key>\n\t<" + kind + ">" + value + "</" + kind + ">\n";
    };
    pair("NumberOfGames", std::to_string(games), true);
    pair("IntCrossPromoFirst", "true");
    pair("Repeat", "true");
    for (int i = 0; i < games; ++i) {
        const std::string n = std::to_string(i);
        pair("Game" + n, "com.example.game" + n);
        // Every third game from 0 is a puzzle: 0, 3, 6 and so on, 334 of 1,000.
        pair("Category" + n, i % 3 ? "maker" : "puzzle");
        pair("PortIntImage" + n, "http://127.0.0.1:8080/house-ads/portrait/game" + n + ".png");
        pair("landIntImage" + n, "http://127.0.0.1:8080/house-ads/landscape/game" + n + ".png");
        pair("BgColor" + n, "#FF7A9A");
    }
    return t + "</dict>\n</plist>\n";
}

void BM_ReadCatalogue1000Games(benchmark::State& state) {
    // Built once before the loop, so only reading is timed.
    const std::string text = catalogue_of(1000);
    for (auto _ : state) {
        house_ads::CatalogueRead r = house_ads::read_catalogue(text);
        // The exact count catches a partial read; change it together with the keys written by
        // catalogue_of.
        if (!r.ok || r.table.size() != 5003) state.SkipWithError("the catalogue was not read");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
    // Only shown beside the result; nothing here compares the time with it.
    state.counters["budget_ms"] = 5;
}
BENCHMARK(BM_ReadCatalogue1000Games)->Unit(benchmark::kMillisecond);

// Serves the four catalogues of the run (bad: with the bad entries above).
void serve_large_catalogues(net_test::HttpServer& server, bool bad) {
    auto picture = [&server](int i, const char* orientation) {
        return server.url("/p/" + std::to_string(i) + orientation[0]);
    };
    server.text("/main.plist", catalogue_text::Catalogue()
                                   .add("InterstitialLinks", server.url("/interstitial.plist"))
                                   .add("SplashLinks", server.url("/splash.plist"))
                                   .add("BannerLinks", server.url("/banner.plist"))
                                   .text());
    for (Form form : {Form::Banner, Form::Splash, Form::Interstitial}) {
        ManyGames m{.form = form, .games = kGames, .picture = picture};
        if (form == Form::Interstitial) m.own_every = kGames + 1;  // game 0 only ...
        if (bad) {
            m.bad_id_every = 2;
            m.file_picture_every = 3;
        }
        catalogue_text::Catalogue c = catalogue_text::many_games(m);
        if (form == Form::Interstitial) {
            // ... is turned into the last: every game before it is read and left out.
            c.set("Category0", "puzzle").set("Category" + std::to_string(kGames - 1), "maker");
            c.set("Game" + std::to_string(kGames - 1), "com.example.lastgame");
        }
        const std::string text = c.text();
        if (text.size() >= engine::HttpLimits{}.max_bytes) std::abort();  // the limit: not this
        const char* path = form == Form::Banner   ? "/banner.plist"
                           : form == Form::Splash ? "/splash.plist"
                                                  : "/interstitial.plist";
        server.text(path, text);
    }
    const std::string last = std::to_string(kGames - 1);
    for (const char* o : {"P", "l"})
        server.picture("/p/" + last + o, net_test::png(64, 32, {255, 128, 0, 255}));
}

// The CPU time of this thread: what a frame cost, whatever else the machine was doing meanwhile.
double thread_cpu_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void frames_while_large_catalogues_are_read(benchmark::State& state, bool bad) {
    net_test::HttpServer server;
    serve_large_catalogues(server, bad);
    std::string pattern = (fs::temp_directory_path() / "cake-bench-catalogue-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path folder = pattern;
    shell::BuildSettings b;
    b.house_ads_address = server.url("/main.plist");
    shell::BuildSettings::set_current(b);

    using Clock = std::chrono::steady_clock;
    double worst_ms = 0, total_ms = 0, worst_cpu_ms = 0, total_cpu_ms = 0;
    long long frames = 0, lines = 0;
    int runs = 0;
    for (auto _ : state) {
        engine::log::Capture logs;
        engine::Engine e(1);
        e.screen() = engine::Screen{1280, 720};
        e.subsystem<engine::SettingsStore>().open(folder / "settings.txt");
        e.create_object("houseads").add_component<FetchAdsData>();
        auto read = [] {
            return FetchAdsData::splash_list_final() &&
                   CP_AdsManager::interstitalLinks.size() == 1 &&
                   CP_AdsManager::totalInterstitialLinks == 1;
        };
        const Clock::time_point give_up = Clock::now() + std::chrono::seconds(60);
        Clock::time_point due = Clock::now();
        while (!read() && Clock::now() < give_up) {
            due += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(due);
            const Clock::time_point before = Clock::now();
            const double cpu_before = thread_cpu_ms();
            e.step(1.0 / 60);
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - before).count();
            const double cpu_ms = thread_cpu_ms() - cpu_before;
            worst_ms = std::max(worst_ms, ms);
            worst_cpu_ms = std::max(worst_cpu_ms, cpu_ms);
            total_cpu_ms += cpu_ms;
            total_ms += ms;
            ++frames;
        }
        // The bad variant leaves out the games whose pictures name files.
        const int banner_games = bad ? kGames - (kGames + 1) / 3 : kGames;
        if (!read() || int(CP_AdsManager::bannerPackages.size()) != banner_games) {
            state.SkipWithError("the catalogues were not read as expected");
            break;
        }
        lines += static_cast<long long>(logs.lines().size());
        ++runs;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    shell::BuildSettings::set_current({});
    state.counters["max_frame_ms"] = worst_ms;
    state.counters["total_ms"] = runs ? total_ms / runs : 0;
    state.counters["max_frame_cpu_ms"] = worst_cpu_ms;
    state.counters["total_cpu_ms"] = runs ? total_cpu_ms / runs : 0;
    state.counters["frames"] = runs ? double(frames) / runs : 0;
    state.counters["log_lines"] = runs ? double(lines) / runs : 0;
}

void BM_FramesWhileLargeCataloguesAreRead(benchmark::State& state) {
    frames_while_large_catalogues_are_read(state, false);
}
void BM_FramesWhileLargeCataloguesWithBadEntriesAreRead(benchmark::State& state) {
    frames_while_large_catalogues_are_read(state, true);
}
BENCHMARK(BM_FramesWhileLargeCataloguesAreRead)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_FramesWhileLargeCataloguesWithBadEntriesAreRead)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
