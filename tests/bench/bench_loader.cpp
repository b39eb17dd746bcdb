// Loading a scene of 500 objects (100 roots with four children each), every object with a
// component of six fields including references by name and by path and a picture. Measured from
// the text to the end of the batch (awake and on_enable included); the engine is made and torn
// down outside the timing. Target: at most 5 ms median.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/assets/scene_loader.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

using namespace engine;

namespace {

struct BenchPart : Component {
    int order = 0;
    float speed = 0;
    Vec3 offset;
    Ref<GameObject> target;
    Ref<BenchPart> peer;
    Picture picture;
    int woke = 0;
    void awake() override { woke += target ? 1 : 0; }
    static void describe(Schema<BenchPart>& s) {
        s.field("order", &BenchPart::order).field("speed", &BenchPart::speed);
        s.field("offset", &BenchPart::offset).field("target", &BenchPart::target);
        s.field("peer", &BenchPart::peer).field("picture", &BenchPart::picture);
    }
};
ENGINE_REGISTER(BenchPart);

std::string make_scene(int roots, int children) {
    std::string s = R"({"scene": "bench", "camera": {"size": 5}, "objects": [)";
    for (int r = 0; r < roots; ++r) {
        const std::string root = "root" + std::to_string(r);
        const std::string next = "root" + std::to_string((r + 1) % roots);
        s += r ? "," : "";
        s += R"({"name": ")" + root + R"(", "position": [)" + std::to_string(r) +
             R"(, 1.5, 0], "part": {"order": )" + std::to_string(r) +
             R"(, "speed": 2.5, "offset": [1, 2, 3], "target": "@)" + next + R"(", "peer": "@)" +
             next + R"(/child0", "picture": "shop/item)" + std::to_string(r % 17) +
             R"("}, "children": [)";
        for (int c = 0; c < children; ++c) {
            s += c ? "," : "";
            s += R"({"name": "child)" + std::to_string(c) + R"(", "rotation": 15, "scale": 0.5, )" +
                 R"("part": {"order": )" + std::to_string(c) +
                 R"(, "speed": 1, "offset": [0, 1], "target": "@)" + root + R"(", "peer": "@)" +
                 root + R"(", "picture": "shop/child"}})";
        }
        s += "]}";
    }
    return s + "]}";
}

void BM_LoadScene500(benchmark::State& state) {
    const std::string text = make_scene(100, 4);
    SceneLoaderOptions o;
    o.shorthands["part"] = "BenchPart";
    o.picture_exists = [](std::string_view n) { return n.starts_with("shop/"); };
    SceneLoader loader({}, SceneIndex{}, o);
    std::unique_ptr<Engine> e;
    for (auto _ : state) {
        state.PauseTiming();
        e.reset();
        e = std::make_unique<Engine>();
        state.ResumeTiming();
        loader.load_from_string(*e, e->active_scene(), text, "bench.json");
    }
    // After the loop nothing is timed.
    if (!loader.problems().empty()) state.SkipWithError(loader.problems().front().c_str());
    if (e->object_count() != 501) state.SkipWithError("the scene did not load whole");
    e.reset();
    state.SetLabel(std::to_string(text.size() / 1024) + " KiB of scene text");
}
BENCHMARK(BM_LoadScene500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
