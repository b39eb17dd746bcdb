#pragma once
// The download layer as the game uses it: a component's routine awaiting fetch_text /
// fetch_picture against the loopback test server, while the engine steps at 60 frames a second
// paced to the wall clock (so game time and wall time run together), and every frame's wall
// time is measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"
#include "platform/services/http.hpp"
#include "tests/support/http_server.hpp"

namespace net_test {

using namespace engine;

// Downloads one thing and keeps the outcome.
struct Downloader : Component {
    HttpResult text;
    PictureResult picture;
    bool finished = false;

    Routine get_text(std::string address, HttpLimits limits) {
        co_await fetch_text(std::move(address), text, limits);
        finished = true;
    }
    Routine get_picture(std::string address, PictureLimits limits) {
        co_await fetch_picture(std::move(address), picture, limits);
        finished = true;
    }
};

// How a run of frames went.
struct FrameRun {
    int frames = 0;
    double game_s = 0;
    double wall_s = 0;
    double worst_frame_ms = 0;
    bool finished = false;
};

// A frame that takes longer than this while downloads run is a fault, whatever the machine's
// load (the real budget, 20 ms, is watched by the benchmark).
inline constexpr double kSaneFrame_ms = 250;

class NetTest : public ::testing::Test {
protected:
    static constexpr double kFrame_s = 1.0 / 60;

    // Steps the engine at 60 fps, paced to the wall clock, until done() or wall_limit_s.
    template <class Done>
    FrameRun run_until(Done done, double wall_limit_s = 10) {
        using Clock = std::chrono::steady_clock;
        FrameRun run;
        const double game_start = e.time().time_s;
        const Clock::time_point start = Clock::now();
        while (!(run.finished = done())) {
            const Clock::time_point due =
                start + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(run.frames * kFrame_s));
            std::this_thread::sleep_until(due);
            if (std::chrono::duration<double>(Clock::now() - start).count() > wall_limit_s) break;
            const Clock::time_point before = Clock::now();
            e.step(kFrame_s);
            run.worst_frame_ms =
                std::max(run.worst_frame_ms,
                         std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            ++run.frames;
        }
        run.game_s = e.time().time_s - game_start;
        run.wall_s = std::chrono::duration<double>(Clock::now() - start).count();
        return run;
    }

    Downloader& downloader(const std::string& name = "downloader") {
        return e.create_object(name).add_component<Downloader>();
    }

    // Fetches a text and runs frames until it has an outcome.
    HttpResult text(const std::string& address, HttpLimits limits = {}, FrameRun* run = nullptr) {
        Downloader& d = downloader();
        d.start_routine(d.get_text(address, limits));
        FrameRun r = run_until([&] { return d.finished; });
        EXPECT_TRUE(r.finished) << address << " had no outcome in time";
        if (run) *run = r;
        return d.text;
    }
    // Fetches a picture and runs frames until it has an outcome.
    PictureResult picture(const std::string& address, PictureLimits limits = {},
                          FrameRun* run = nullptr) {
        Downloader& d = downloader();
        d.start_routine(d.get_picture(address, limits));
        FrameRun r = run_until([&] { return d.finished; });
        EXPECT_TRUE(r.finished) << address << " had no outcome in time";
        if (run) *run = r;
        return d.picture;
    }

    Http& http() { return e.subsystem<Http>(); }
    Atlas& atlas() { return e.subsystem<Renderer>().atlas(); }

    // The engine goes first: its transfers and kept-alive connections close before the server.
    HttpServer server;
    Engine e;
};

}  // namespace net_test
