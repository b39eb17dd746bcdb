// Reading a house-ad catalogue of 1,000 games (the interstitial kind: six keys a game, about
// 300 KB of text). Budget: 5 ms a catalogue.
#include <benchmark/benchmark.h>

#include <string>

#include "ads/readers/catalogue_reader.hpp"

namespace {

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

}  // namespace
