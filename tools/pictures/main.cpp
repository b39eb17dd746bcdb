// cake_pictures: turns the art folder (SVG sources, PNG replacements, pivot sidecars) into atlas
// page files and pictures.json for the runtime pack. See tools/README.md for the formats.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <stb_image.h>
#include <stb_image_resize.h>

#include "tools/common/files.hpp"
#include "tools/common/process.hpp"
#include "tools/common/tool_main.hpp"
#include "tools/pictures/atlas.hpp"

namespace tools {
namespace {

// Turns source pixels into world units in the index: a picture 256 px wide is written as 2 units.
constexpr int kPixelsPerUnit = 128;
// Added on each of the four sides, so a page of 2048 px holds pictures of up to 2044 px.
constexpr int kBorderPx = 2;
// The folder of the pictures every scene uses; it packs first, onto pages of its own.
constexpr const char* kSharedFolder = "common";

// art and out are required. An empty cache means that renders go to a temporary folder and are not
// reused.
struct Options {
    fs::path art, out, cache;
    int max_page_px = 2048;
    // Makes run return 2 when a problem was reported, though the pack is still written.
    bool strict = false;
};

// The files that share one asset name; an empty path means there is no such file. After
// find_sources at least one of svg and png is set.
struct Source {
    std::string name;
    fs::path svg, png, pivot;
};

// A picture ready for the atlas.
struct Picture {
    std::string name;
    fs::path from;
    RgbaImage image;
    int source_w = 0, source_h = 0;  // before any shrinking to fit a page
    double pivot_x = 0.5, pivot_y = 0.5;
    bool opaque = false;  // every pixel fully opaque
    // The pixels that show (alpha above 0) and one more all round, inside the picture:
    // x, y (down from the top), w, h.
    int shown[4] = {0, 0, 0, 0};
    // The largest rect of fully opaque pixels, less a pixel all round (x, y down, w, h; w 0:
    // none worth having).
    int solid[4] = {0, 0, 0, 0};
    // A convex outline of the visible pixels, a pixel wider all round, inside the picture: x, y
    // pairs (down from the top) in order round its edge; empty when it saves too little.
    std::vector<double> hull;
    // Set by the worker that loads the picture; run drops the entries where it stayed false.
    bool ok = false;
};

// A texel wider than the visible pixels is what bilinear filtering can reach from them: a quad
// over that part draws what the whole picture's quad draws (elsewhere its texels are clear).
// A picture with nothing visible keeps its whole rect.
void find_shown(Picture& pic) {
    const int w = pic.image.width, h = pic.image.height;
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pic.image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) +
                                  static_cast<size_t>(x)) *
                                     4 +
                                 3] != 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) {
        x0 = y0 = 0, x1 = w - 1, y1 = h - 1;
    } else {
        x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
        x1 = std::min(w - 1, x1 + 1), y1 = std::min(h - 1, y1 + 1);
    }
    pic.shown[0] = x0, pic.shown[1] = y0, pic.shown[2] = x1 - x0 + 1, pic.shown[3] = y1 - y0 + 1;
}

// A quad's texels a pixel inside a rect of opaque pixels filter from opaque pixels only: that
// part of a picture hides what is under it. Kept when it is at least a quarter of the picture
// (a panel with round corners, a cake with a solid middle).
void find_solid(Picture& pic) {
    const int w = pic.image.width, h = pic.image.height;
    std::vector<int> run(static_cast<size_t>(w), 0);  // opaque pixels up to this row, by column
    long best = 0;
    int bx = 0, by = 0, bw = 0, bh = 0;
    std::vector<int> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t at =
                (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3;
            run[static_cast<size_t>(x)] =
                pic.image.pixels[at] == 255 ? run[static_cast<size_t>(x)] + 1 : 0;
        }
        // The largest rect under the histogram of runs, ending at this row.
        stack.clear();
        for (int x = 0; x <= w; ++x) {
            const int height = x < w ? run[static_cast<size_t>(x)] : 0;
            while (!stack.empty() && run[static_cast<size_t>(stack.back())] >= height) {
                const int top = run[static_cast<size_t>(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long area = static_cast<long>(top) * (x - left);
                if (area > best) best = area, bx = left, by = y - top + 1, bw = x - left, bh = top;
            }
            stack.push_back(x);
        }
    }
    if (bw <= 2 || bh <= 2 || 4L * (bw - 2) * (bh - 2) < static_cast<long>(w) * h) return;
    pic.solid[0] = bx + 1, pic.solid[1] = by + 1, pic.solid[2] = bw - 2, pic.solid[3] = bh - 2;
}

// The outline has at most this many corners (a fan of at most six triangles), and is kept only
// when it covers less than this share of the shown rect.
constexpr std::size_t kHullCorners = 8;
constexpr double kHullWorth = 0.9;

struct Point {
    double x, y;
};

double cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double polygon_area(const std::vector<Point>& p) {
    double twice = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point a = p[i], b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5;
}

// Takes corners off a convex polygon until it has at most `most`: each time the edge whose two
// neighbours, carried on to where they meet, add the least area. The result holds the old one
// and stays inside [0, w] x [0, h]; false when no edge can go so.
bool reduce_corners(std::vector<Point>& p, std::size_t most, double w, double h) {
    while (p.size() > most) {
        const std::size_t n = p.size();
        double least = std::numeric_limits<double>::infinity();
        std::size_t at = n;
        Point best{};
        for (std::size_t i = 0; i < n; ++i) {
            const Point a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n], d = p[(i + 2) % n];
            // Lines a->b and d->c meet at b + t (b - a), t > 0, when they turn by less than
            // half a turn together.
            const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - d.x, vy = c.y - d.y;
            const double det = ux * vy - uy * vx;
            if (std::abs(det) < 1e-12) continue;
            const double t = ((c.x - b.x) * vy - (c.y - b.y) * vx) / det;
            const double s = ((c.x - b.x) * uy - (c.y - b.y) * ux) / det;
            if (!(t >= 0) || !(s >= 0)) continue;
            const Point q{b.x + t * ux, b.y + t * uy};
            constexpr double kEdge = 1e-9;
            if (q.x < -kEdge || q.y < -kEdge || q.x > w + kEdge || q.y > h + kEdge) continue;
            const double added = std::abs(cross(q, b, c)) * 0.5;
            if (added < least) least = added, at = i, best = q;
        }
        if (at == n) return false;
        p[at] = {std::clamp(best.x, 0.0, w), std::clamp(best.y, 0.0, h)};
        p.erase(p.begin() + static_cast<std::ptrdiff_t>((at + 1) % n));
    }
    return true;
}

// Bilinear filtering reaches a texel from a texel away: every point a texel or less from a
// visible pixel, clipped to the picture, is inside the outline, and the texels everywhere else
// in the picture are clear, so drawing the outline instead of the rect draws the same pixels.
void find_hull(Picture& pic) {
    const int w = pic.image.width, h = pic.image.height;
    std::vector<Point> corners;  // of each row's outermost visible pixels, grown and clipped
    for (int y = 0; y < h; ++y) {
        int x0 = w, x1 = -1;
        for (int x = 0; x < w; ++x)
            if (pic.image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) +
                                  static_cast<size_t>(x)) *
                                     4 +
                                 3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
        if (x1 < 0) continue;
        const double left = std::max(0, x0 - 1), right = std::min(w, x1 + 2);
        const double top = std::max(0, y - 1), bottom = std::min(h, y + 2);
        corners.insert(corners.end(), {{left, top}, {left, bottom}, {right, top}, {right, bottom}});
    }
    if (corners.empty()) return;
    // Andrew's monotone chain; collinear points dropped.
    std::sort(corners.begin(), corners.end(),
              [](Point a, Point b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    corners.erase(std::unique(corners.begin(), corners.end(),
                              [](Point a, Point b) { return a.x == b.x && a.y == b.y; }),
                  corners.end());
    if (corners.size() < 3) return;
    std::vector<Point> hull(2 * corners.size());
    std::size_t k = 0;
    for (const Point& p : corners) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (std::size_t i = corners.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
        hull[k++] = corners[i];
    }
    hull.resize(k - 1);
    if (hull.size() < 3 || !reduce_corners(hull, kHullCorners, w, h)) return;
    const double shown = static_cast<double>(pic.shown[2]) * pic.shown[3];
    if (polygon_area(hull) >= kHullWorth * shown) return;
    for (const Point& p : hull) pic.hull.insert(pic.hull.end(), {p.x, p.y});
}

void usage() {
    std::cerr << "usage: cake_pictures --art DIR --out DIR [--cache DIR] [--page-size PX] "
                 "[--strict]\n";
}

// Gives nullopt for an unknown option, a missing value, a bad page size or a missing required
// folder, and tool_main then prints the usage. When an option is repeated, the last one wins.
std::optional<Options> parse_args(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i past the value, so the loop does not read it again as an option.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--strict") {
            o.strict = true;
        } else if (a == "--art" || a == "--out" || a == "--cache" || a == "--page-size") {
            const char* v = value();
            if (!v) return std::nullopt;
            if (a == "--art") o.art = v;
            if (a == "--out") o.out = v;
            if (a == "--cache") o.cache = v;
            if (a == "--page-size") {
                char* end = nullptr;
                long n = std::strtol(v, &end, 10);
                // "2048px" is refused because parsing stops at the "p". An empty value parses as 0
                // and falls below 64, and an overflowing one is clamped by strtol to a value
                // outside the range.
                if (*end != '\0' || n < 64 || n > 8192) return std::nullopt;
                o.max_page_px = static_cast<int>(n);
            }
        } else {
            return std::nullopt;
        }
    }
    if (o.art.empty() || o.out.empty()) return std::nullopt;
    o.art = fs::absolute(o.art).lexically_normal();
    o.out = fs::absolute(o.out).lexically_normal();
    if (!o.cache.empty()) o.cache = fs::absolute(o.cache).lexically_normal();
    return o;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Walks the art folder and gathers files by asset name, so that shop/cart.svg, shop/cart.png and
// shop/cart.pivot.json end up in one Source. The map also sorts by name, which makes the result
// independent of the order in which the file system lists files.
std::vector<Source> find_sources(const fs::path& art, Reporter& report) {
    std::map<std::string, Source> by_name;
    std::error_code ec;
    fs::recursive_directory_iterator it(art, fs::directory_options::skip_permission_denied, ec),
        end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& file = it->path();
        std::string fname = file.filename().string();
        if (!fname.empty() && fname[0] == '.') continue;
        std::string ext = lower_extension(file);
        if (ends_with(fname, ".pivot.json")) {
            // The whole ".pivot.json" has to go: stripping just the extension would leave
            // "shop/cart.pivot", which matches no picture.
            std::string name = asset_name(art, file, std::string(".pivot.json").size());
            by_name[name].pivot = file;
        } else if (ext == ".svg") {
            by_name[asset_name(art, file, 0)].svg = file;
        } else if (ext == ".png") {
            by_name[asset_name(art, file, 0)].png = file;
        }
    }
    // The walk stops at such an error, and what was found before it is still used.
    if (ec) report.problem("cannot read " + art.string() + ": " + ec.message());
    std::vector<Source> out;
    for (auto& [name, src] : by_name) {
        src.name = name;
        // A sidecar alone creates a map entry as well; it is reported here and not passed on.
        if (src.svg.empty() && src.png.empty()) {
            report.problem(src.pivot.string() + ": a pivot for a picture that does not exist");
            continue;
        }
        out.push_back(src);
    }
    return out;
}

// Decodes an image file into an RgbaImage; on failure the reason goes into error.
std::optional<RgbaImage> load_png(const fs::path& file, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The 4 asks stb_image for RGBA whatever the file holds; n receives the file's own channel
    // count and is not used.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = std::string("not a readable PNG (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    RgbaImage img;
    img.width = w;
    img.height = h;
    // The pixels are copied because stb_image owns its buffer and wants it back through
    // stbi_image_free.
    img.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    if (w <= 0 || h <= 0) {
        error = "empty image";
        return std::nullopt;
    }
    return img;
}

// Size that fits within limit px on both sides, keeping the aspect; the same size if it fits.
std::pair<int, int> fitted_size(int w, int h, int limit) {
    if (w <= limit && h <= limit) return {w, h};
    // The tighter side sets one scale for both: 4088x1000 with a limit of 2044 gives 0.5 and so
    // 2044x500.
    double s = std::min(static_cast<double>(limit) / w, static_cast<double>(limit) / h);
    // Rounding down keeps within the limit, and the clamp keeps a thin picture from vanishing:
    // 8176x2 scales by 0.25, and its height of 0.5 becomes 1 rather than 0.
    return {std::clamp(static_cast<int>(std::floor(w * s)), 1, limit),
            std::clamp(static_cast<int>(std::floor(h * s)), 1, limit)};
}

// Runs rsvg-convert to draw svg into the file png, at the SVG's own size when size is empty. Its
// working files are named by the caller, so parallel calls need different png paths.
bool render_svg(const fs::path& svg, const fs::path& png, std::optional<std::pair<int, int>> size,
                std::string& error) {
    std::error_code ec;
    // Asset names contain folders, so "shop/cart" needs a "shop" folder below the cache or work
    // folder. A failure here shows up when the converter cannot write its output.
    fs::create_directories(png.parent_path(), ec);
    std::vector<std::string> argv = {"rsvg-convert", "--format=png", "--output=" + png.string()};
    if (size) {
        argv.push_back("--width=" + std::to_string(size->first));
        argv.push_back("--height=" + std::to_string(size->second));
    }
    // Ends the options, so the path after it is read as a file name even if it begins with a dash.
    argv.push_back("--");
    argv.push_back(svg.string());
    ProcessResult r = run_program(argv, {}, 60.0);
    if (!r.ok()) {
        error = describe_failure(argv, r);
        // A failed run may leave part of a PNG behind, which must not be loaded later as a
        // finished render.
        fs::remove(png, ec);
        return false;
    }
    return true;
}

// Rasterises an SVG at its own size (128 px per world unit), or smaller when it would not fit a
// page; reuses the cached result when the SVG has not changed.
bool rasterise(const Options& opt, const fs::path& work, const Source& src, int limit, Picture& pic,
               std::string& error) {
    auto bytes = read_file(src.svg);
    if (!bytes) {
        error = "cannot read the file";
        return false;
    }
    // A change to the SVG, to this tool's binary or to the size limit gives another key and so a
    // new render.
    const std::string key = content_hash(*bytes + tool_fingerprint() + std::to_string(limit));
    const fs::path base = (opt.cache.empty() ? work : opt.cache) / src.name;
    fs::path png = base, key_file = base;
    // Appended rather than set with replace_extension, which would turn the name "cart.v2" into
    // "cart.png" and mix it up with another picture.
    png += ".png";
    key_file += ".key";
    if (!opt.cache.empty()) {
        if (auto cached = read_file(key_file)) {
            int w = 0, h = 0;
            char hash[32] = {};
            // %31s leaves room for the terminating null in hash[32]. All three fields must parse,
            // so a damaged key file counts as a miss.
            if (std::sscanf(cached->c_str(), "%31s %d %d", hash, &w, &h) == 3 && key == hash) {
                std::string ignored;
                // A missing or unreadable PNG is also a miss: control falls through to a new
                // render and the message is discarded.
                if (auto img = load_png(png, ignored)) {
                    pic.image = std::move(*img);
                    pic.source_w = w;
                    pic.source_h = h;
                    return true;
                }
            }
        }
    }
    // The first render, at the SVG's own size, is what tells how large the picture is meant to be.
    if (!render_svg(src.svg, png, std::nullopt, error)) return false;
    auto img = load_png(png, error);
    if (!img) return false;
    pic.source_w = img->width;
    pic.source_h = img->height;
    auto fit = fitted_size(img->width, img->height, limit);
    // Too large for a page, so it is drawn again from the vectors at the fitted size, which
    // overwrites the first PNG. source_w and source_h keep the size of the first render.
    if (fit != std::pair{img->width, img->height}) {
        if (!render_svg(src.svg, png, fit, error)) return false;
        img = load_png(png, error);
        if (!img) return false;
    }
    pic.image = std::move(*img);
    std::string ignored;
    // Written once the render has loaded. It records the size before shrinking, which the stored
    // PNG no longer shows. A failed write is not reported, as this run already has its picture.
    if (!opt.cache.empty())
        write_file_atomic(
            key_file,
            key + " " + std::to_string(pic.source_w) + " " + std::to_string(pic.source_h) + "\n",
            ignored);
    return true;
}

// Loads a hand-made PNG that takes precedence over the SVG. There are no vectors to redraw here,
// so an oversized one is shrunk by resampling its pixels, and the result is not cached.
bool load_replacement(const Source& src, int limit, Picture& pic, std::string& error) {
    auto img = load_png(src.png, error);
    if (!img) return false;
    // Taken before shrinking, so the picture keeps its intended size in world units.
    pic.source_w = img->width;
    pic.source_h = img->height;
    auto [w, h] = fitted_size(img->width, img->height, limit);
    if (w != img->width || h != img->height) {
        RgbaImage small;
        small.width = w;
        small.height = h;
        small.pixels.resize(static_cast<size_t>(w) * h * 4);
        // Alpha channel 3: the resizer weights colours by alpha, so edges keep their colour.
        if (!stbir_resize_uint8_generic(img->pixels.data(), img->width, img->height, 0,
                                        small.pixels.data(), w, h, 0, 4, 3, 0, STBIR_EDGE_CLAMP,
                                        STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr)) {
            error = "cannot shrink it to fit a page";
            return false;
        }
        *img = std::move(small);
    }
    pic.image = std::move(*img);
    return true;
}

// Reads <name>.pivot.json: {"pivot": [x, y]} as fractions of the picture, x from the left edge,
// y from the bottom edge.
void read_pivot(const Source& src, Picture& pic, Reporter& report) {
    if (src.pivot.empty()) return;
    auto text = read_file(src.pivot);
    // Every check below throws into the one handler, so a bad sidecar costs a problem report but
    // not the picture.
    try {
        if (!text) throw std::runtime_error("cannot read the file");
        auto j = nlohmann::json::parse(*text);
        const auto& p = j.at("pivot");
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            throw std::runtime_error("\"pivot\" must be [x, y]");
        double x = p[0].get<double>(), y = p[1].get<double>();
        // Values outside 0 to 1 are allowed, since a pivot may lie outside its picture; [0.5,
        // -0.2] is accepted, for example.
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 100 || std::fabs(y) > 100)
            throw std::runtime_error("pivot out of range");
        // Assigned after all the checks, so a rejected file cannot leave half a pivot.
        pic.pivot_x = x;
        pic.pivot_y = y;
    } catch (const std::exception& e) {
        report.problem(src.pivot.string() + ": " + e.what() + "; the pivot stays at the centre");
    }
}

// Removes pages of an earlier run that this one did not write, and the PNG pages of packs made
// before the pages had their own format.
void remove_stale_pages(const fs::path& out, size_t page_count) {
    static const std::regex page_name(R"(atlas-(\d+)\.(png|cakepix))");
    std::error_code ec;
    std::vector<fs::path> stale;
    // Paths are collected first and removed afterwards, because the iterator makes no promise
    // about entries that change during the walk. With a page_count of 3, atlas-2.cakepix stays,
    // while atlas-3.cakepix and atlas-0.png go.
    for (const auto& entry : fs::directory_iterator(out, ec)) {
        std::smatch m;
        std::string fname = entry.path().filename().string();
        if (std::regex_match(fname, m, page_name) &&
            (m[2] == "png" || std::stoul(m[1].str()) >= page_count))
            stale.push_back(entry.path());
    }
    for (const auto& p : stale) fs::remove(p, ec);
}

// The folder a picture belongs to for packing: the first part of its name ("shop" for
// "shop/cart"), or "" for a picture directly in the art folder.
std::string folder_of(const std::string& name) {
    size_t slash = name.find('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// Forgets cached renders of SVGs that are gone, so the cache does not grow without end.
void prune_cache(const fs::path& cache, const std::vector<Source>& sources) {
    std::set<std::string> names;
    // Names of all sources count, including those that failed to load, so a passing failure does
    // not empty their cache entries.
    for (const auto& s : sources) names.insert(s.name);
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::recursive_directory_iterator it(cache, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string ext = lower_extension(it->path());
        // Undoes the naming in rasterise: the path relative to the cache without ".png" or ".key"
        // is the asset name again. Files with other extensions are left alone.
        if ((ext == ".png" || ext == ".key") && !names.count(asset_name(cache, it->path(), 0)))
            stale.push_back(it->path());
    }
    for (const auto& p : stale) fs::remove(p, ec);
}

int run(const Options& opt) {
    Reporter report("cake_pictures");
    std::error_code ec;
    if (!fs::is_directory(opt.art, ec)) {
        report.problem(opt.art.string() + " is not a folder of art");
        return 1;
    }
    fs::create_directories(opt.out, ec);
    if (ec) {
        report.problem("cannot make " + opt.out.string() + ": " + ec.message());
        return 1;
    }
    fs::path work;
    if (opt.cache.empty()) {
        work = fs::temp_directory_path() / ("cake_pictures-" + std::to_string(getpid()));
        fs::create_directories(work, ec);
    }

    const std::vector<Source> sources = find_sources(opt.art, report);
    const int limit = opt.max_page_px - 2 * kBorderPx;
    std::vector<Picture> pictures(sources.size());
    unsigned threads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    parallel_for(sources.size(), threads, [&](size_t i) {
        const Source& src = sources[i];
        Picture& pic = pictures[i];
        pic.name = src.name;
        std::string error;
        if (!src.png.empty()) {
            pic.from = src.png;
            pic.ok = load_replacement(src, limit, pic, error);
            if (!pic.ok && !src.svg.empty()) {
                report.problem(src.png.string() + ": " + error + "; using " +
                               src.svg.filename().string() + " instead");
                error.clear();
            }
        }
        if (!pic.ok && !src.svg.empty()) {
            pic.from = src.svg;
            pic.ok = rasterise(opt, work, src, limit, pic, error);
        }
        if (!pic.ok) {
            report.problem(pic.from.string() + ": " + error + "; the picture is left out");
            return;
        }
        if (pic.image.width != pic.source_w || pic.image.height != pic.source_h)
            report.info(pic.from.string() + ": " + std::to_string(pic.source_w) + "x" +
                        std::to_string(pic.source_h) + " px is larger than a page; packed at " +
                        std::to_string(pic.image.width) + "x" + std::to_string(pic.image.height));
        read_pivot(src, pic, report);
        const std::vector<uint8_t>& px = pic.image.pixels;
        pic.opaque = !px.empty();
        for (size_t a = 3; a < px.size() && pic.opaque; a += 4) pic.opaque = px[a] == 255;
        find_shown(pic);
        if (!pic.opaque) find_solid(pic);
        if (!pic.opaque) find_hull(pic);
    });
    if (!work.empty()) fs::remove_all(work, ec);
    if (!opt.cache.empty()) prune_cache(opt.cache, sources);
    std::erase_if(pictures, [](const Picture& p) { return !p.ok; });

    // Folders pack in order, the shared one first: page 0 is the one every scene draws from.
    std::vector<std::string> folders;
    for (const auto& p : pictures) folders.push_back(folder_of(p.name));
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return (a == kSharedFolder) != (b == kSharedFolder) ? a == kSharedFolder : a < b;
    });
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::vector<std::pair<int, int>> sizes;
    std::vector<int> groups;
    std::vector<RgbaImage> images;
    for (auto& p : pictures) {
        sizes.emplace_back(p.image.width, p.image.height);
        groups.push_back(static_cast<int>(
            std::find(folders.begin(), folders.end(), folder_of(p.name)) - folders.begin()));
        images.push_back(std::move(p.image));
    }
    std::string error;
    auto layout = layout_atlas(sizes, groups, opt.max_page_px, kBorderPx, error);
    if (!layout) {
        report.problem("cannot lay out the atlas: " + error);
        return 1;
    }

    nlohmann::json pages = nlohmann::json::array();
    for (size_t page = 0; page < layout->page_sizes.size(); ++page) {
        std::string file = "atlas-" + std::to_string(page) + ".cakepix";
        RgbaImage img = compose_page(*layout, static_cast<int>(page), images, kBorderPx);
        if (!write_file_atomic(opt.out / file, encode_page(img), error)) {
            report.problem(error);
            return 1;
        }
        pages.push_back({{"file", file},
                         {"width", img.width},
                         {"height", img.height},
                         {"folder", folders[static_cast<size_t>(layout->page_groups[page])]}});
    }
    remove_stale_pages(opt.out, layout->page_sizes.size());

    nlohmann::json entries = nlohmann::json::object();
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        const Placement& at = layout->placements[i];
        entries[p.name] = {
            {"source", p.from.lexically_relative(opt.art).generic_string()},
            {"page", at.page},
            {"rect", {at.x, at.y, images[i].width, images[i].height}},
            {"size",
             {static_cast<double>(p.source_w) / kPixelsPerUnit,
              static_cast<double>(p.source_h) / kPixelsPerUnit}},
            {"pivot", {p.pivot_x, p.pivot_y}},
        };
        // Drawn without blending, and what it covers need not be drawn.
        if (p.opaque) entries[p.name]["opaque"] = true;
        // Where its visible pixels lie, when that is less than the whole rect: only that part is
        // drawn.
        if (p.shown[2] != images[i].width || p.shown[3] != images[i].height)
            entries[p.name]["shown"] = {p.shown[0], p.shown[1], p.shown[2], p.shown[3]};
        // A large part that hides what is under it.
        if (p.solid[2] > 0)
            entries[p.name]["solid"] = {p.solid[0], p.solid[1], p.solid[2], p.solid[3]};
        // An outline of its visible pixels that saves on the shown rect: only that is drawn.
        if (!p.hull.empty()) {
            nlohmann::json hull = nlohmann::json::array();
            // To 1/256 px: far less than the half texel it has to spare beyond what filtering
            // reaches.
            for (double v : p.hull) hull.push_back(std::round(v * 256) / 256);
            entries[p.name]["hull"] = std::move(hull);
        }
    }
    nlohmann::json index = {
        {"format", "cake-pictures"}, {"version", 2},           {"pixels_per_unit", kPixelsPerUnit},
        {"alpha", "premultiplied"},  {"border_px", kBorderPx}, {"pages", pages},
        {"pictures", entries},
    };
    if (!write_file_atomic(opt.out / "pictures.json", index.dump(1) + "\n", error)) {
        report.problem(error);
        return 1;
    }
    report.info("packed " + std::to_string(pictures.size()) + " pictures on " +
                std::to_string(layout->page_sizes.size()) + " page(s)" +
                (report.problems() ? ", " + std::to_string(report.problems()) + " problem(s)"
                                   : std::string()));
    return opt.strict && report.problems() > 0 ? 2 : 0;
}

}  // namespace
}  // namespace tools

int main(int argc, char** argv) {
    return tools::tool_main("cake_pictures", argc, argv, tools::parse_args, tools::run,
                            tools::usage);
}
