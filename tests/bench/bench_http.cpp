// Frames while pictures download: a slide show fetches 20 pictures of 512 x 512 (PNG, 1 MB each)
// one after another from the loopback test server, shows each on a sprite and releases the one
// before, while the engine steps (and builds its draw list) at 60 frames a second of wall time,
// as the game does. One iteration is the whole chain.
// Budget: no frame longer than 20 ms (counter max_frame_ms); mean_frame_ms for the typical
// frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/services/http.hpp"
#include "tests/support/http_server.hpp"

using namespace engine;

namespace {

constexpr int kPictures = 20;
constexpr int kSide_px = 512;

// Downloads its addresses in turn and shows each on its sprite.
struct SlideShow : Component {
    std::vector<std::string> addresses;
    int shown = 0;
    bool done = false;
    std::string error;

    Routine play() {
        for (const std::string& address : addresses) {
            PictureResult p;
            co_await fetch_picture(address, p);
            if (!p.ok) {
                error = p.error;
                break;
            }
            SpriteRenderer& sprite = *game_object().get_component<SpriteRenderer>();
            Atlas& atlas = Engine::current().subsystem<Renderer>().atlas();
            if (sprite.picture) atlas.release_runtime(sprite.picture);
            sprite.picture = p.picture;
            ++shown;
        }
        done = true;
    }
};

void BM_FramesWhileTwentyPicturesDownload(benchmark::State& state) {
    log::set_level(LogLevel::Warn);
    net_test::HttpServer server;
    std::vector<std::string> addresses;
    for (int i = 0; i < kPictures; ++i) {
        const std::string path = "/slide" + std::to_string(i) + ".png";
        const std::uint8_t shade = std::uint8_t(10 * i);
        server.picture(path, net_test::png(kSide_px, kSide_px, {shade, 128, 255, 255}));
        addresses.push_back(server.url(path));
    }

    Engine engine(1);
    GameObject& cam = engine.create_object("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().set_position({0, 0, -10});
    cam.add_component<Camera>();
    Renderer& renderer = engine.subsystem<Renderer>();

    using Clock = std::chrono::steady_clock;
    double worst_ms = 0, total_ms = 0;
    long long frames = 0;
    for (auto _ : state) {
        GameObject& show = engine.create_object("slides");
        show.add_component<SpriteRenderer>();
        SlideShow& slides = show.add_component<SlideShow>();
        slides.addresses = addresses;
        slides.start_routine(slides.play());
        Clock::time_point due = Clock::now();
        while (!slides.done) {
            due += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(due);
            const Clock::time_point before = Clock::now();
            engine.step(1.0 / 60);
            renderer.build_frame(1280, 720);
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - before).count();
            worst_ms = std::max(worst_ms, ms);
            total_ms += ms;
            ++frames;
        }
        if (slides.shown != kPictures) {
            state.SkipWithError(("the slide show stopped: " + slides.error).c_str());
            break;
        }
        if (SpriteRenderer* s = show.get_component<SpriteRenderer>())
            renderer.atlas().release_runtime(s->picture);
        engine.destroy(show);
        engine.step(1.0 / 60);
    }
    state.counters["max_frame_ms"] = worst_ms;
    state.counters["mean_frame_ms"] = frames ? total_ms / double(frames) : 0;
    state.counters["frames"] = double(frames);
    state.counters["runtime_pictures"] = double(renderer.atlas().runtime_count());
}
BENCHMARK(BM_FramesWhileTwentyPicturesDownload)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
