#pragma once
// House-ad catalogues written as the maker's servers write them (XML property lists), for the
// house-ad tests and the benchmarks: a few pairs by hand, or thousands of games in one go.
//
//   Catalogue c;
//   c.add("NumberOfGames", "3", true).add("Game0", "com.example.bubblebakery");
//   server.text("/banner.plist", c.text());
//
//   ManyGames big{.form = Form::Interstitial, .games = 13000, .picture = address_of};
//   big.bad_id_every = 2;            // every second game's package is no application id
//   Catalogue huge = many_games(big);
//
// Header only, with no test framework in it, so that the benchmarks can use it too.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace catalogue_text {

// One catalogue: keys and values in order, written as an XML property list.
struct Catalogue {
    struct Pair {
        std::string key, value;
        bool integer = false;
    };
    std::vector<Pair> pairs;

    Catalogue& add(std::string key, std::string value, bool integer = false) {
        pairs.push_back({std::move(key), std::move(value), integer});
        return *this;
    }
    // Takes a key out (every pair with it).
    Catalogue& drop(const std::string& key) {
        std::erase_if(pairs, [&](const Pair& p) { return p.key == key; });
        return *this;
    }
    Catalogue& set(const std::string& key, std::string value) {
        for (Pair& p : pairs)
            if (p.key == key) p.value = value;
        return *this;
    }
    std::string text() const {
        std::string t =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        t.reserve(t.size() + pairs.size() * 64);
        for (const Pair& p : pairs) {
            const char* kind = p.integer ? "integer" : "string";
            t.append("\t<key>").append(p.key).append("</key>\n\t<").append(kind).append(">");
            t.append(p.value).append("</").append(kind).append(">\n");
        }
        return t + "</dict>\n</plist>\n";
    }
};

// Which per-form catalogue a generated one is.
enum class Form { Banner, Splash, Interstitial };

// A catalogue of many games. Game i is "com.example.game<i>" of category `own_category`, with
// both picture addresses (and, in an interstitial catalogue, a colour); the knobs below make some
// of them different. A knob of n changes the games whose index i has i % n == n - 1 (0: none).
struct ManyGames {
    Form form = Form::Banner;
    int games = 13000;
    std::string own_category = "maker";
    // Game i's picture address for an orientation ("Port" / "land").
    std::function<std::string(int i, const char* orientation)> picture;
    // Game i is of its own category only when i % own_every == 0; the others are "puzzle".
    int own_every = 1;
    // Games whose package is no application id (the installed-package query fails on them).
    int bad_id_every = 0;
    // Games whose picture addresses name a file of the device.
    int file_picture_every = 0;
    // Games without their "Game" + i key.
    int missing_game_every = 0;
};

inline bool every(int n, int i) {
    return n > 0 && i % n == n - 1;
}

inline Catalogue many_games(const ManyGames& m) {
    const bool banner = m.form == Form::Banner, splash = m.form == Form::Splash;
    const std::string port = banner   ? "PortBannerImage"
                             : splash ? "PortSplashImage"
                                      : "PortIntImage";
    const std::string land = banner   ? "landBannerImage"
                             : splash ? "landSplashImage"
                                      : "landIntImage";
    Catalogue c;
    c.pairs.reserve(std::size_t(m.games) * 5 + 4);
    c.add("NumberOfGames", std::to_string(m.games), true);
    if (banner) c.add("BannerRefreshTime", "5");
    if (splash) c.add("SplashRefreshTime", "3");
    if (m.form == Form::Interstitial) c.add("IntCrossPromoFirst", "true").add("Repeat", "true");
    for (int i = 0; i < m.games; ++i) {
        const std::string n = std::to_string(i);
        if (!every(m.missing_game_every, i))
            c.add("Game" + n, every(m.bad_id_every, i) ? "game #" + n : "com.example.game" + n);
        c.add("Category" + n, i % std::max(1, m.own_every) == 0 ? m.own_category : "puzzle");
        const bool file = every(m.file_picture_every, i);
        c.add(port + n, file ? "file:/tmp/house-ads/" + n + "p.png" : m.picture(i, "Port"));
        c.add(land + n, file ? "file:/tmp/house-ads/" + n + "l.png" : m.picture(i, "land"));
        if (m.form == Form::Interstitial) c.add("BgColor" + n, "#FFD6E5");
    }
    return c;
}

}  // namespace catalogue_text
