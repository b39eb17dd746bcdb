// Feeds arbitrary bytes to the scene loader as a scene file: it must never crash, hang or throw
// past its own reports, and the scene it builds must survive a frame and the engine's end.
// Includes are read from the loader test fixtures, so "prefabs/inner.json" and the include
// cycle of prefabs/cycle_a.json are reachable.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/scene_loader.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

using namespace engine;

namespace {

struct FuzzPeer;

// A field of every kind the loader has to fill in.
struct FuzzTarget : Component {
    int count = 0;
    float speed = 0;
    double weight = 0;
    bool flag = false;
    std::string label;
    Vec2 size;
    Vec3 offset;
    Color tint;
    Ref<GameObject> target;
    Ref<FuzzPeer> peer;
    std::vector<Ref<GameObject>> list;
    std::vector<Vec3> points;
    Picture picture;
    Clip clip;
    int seen = 0;

    void touch_refs();
    void awake() override { touch_refs(); }
    void update() override { touch_refs(); }
    static void describe(Schema<FuzzTarget>& s) {
        s.field("count", &FuzzTarget::count).field("speed", &FuzzTarget::speed);
        s.field("weight", &FuzzTarget::weight).field("flag", &FuzzTarget::flag);
        s.field("label", &FuzzTarget::label).field("size", &FuzzTarget::size);
        s.field("offset", &FuzzTarget::offset).field("tint", &FuzzTarget::tint);
        s.field("target", &FuzzTarget::target).field("peer", &FuzzTarget::peer);
        s.field("list", &FuzzTarget::list).field("points", &FuzzTarget::points);
        s.field("picture", &FuzzTarget::picture).field("clip", &FuzzTarget::clip);
    }
};
ENGINE_REGISTER(FuzzTarget);

// Something to refer to, with a reference back.
struct FuzzPeer : Component {
    int n = 0;
    Ref<FuzzTarget> back;
    void start() override {
        if (FuzzTarget* t = back.get()) n += t->count;
    }
    static void describe(Schema<FuzzPeer>& s) {
        s.field("n", &FuzzPeer::n).field("back", &FuzzPeer::back);
    }
};
ENGINE_REGISTER(FuzzPeer);

void FuzzTarget::touch_refs() {
    if (GameObject* o = target.get()) seen += static_cast<int>(o->name().size());
    if (FuzzPeer* p = peer.get()) seen += p->n;
    for (auto& r : list)
        if (GameObject* o = r.get()) seen += o->transform().child_count();
}

SceneLoader& loader() {
    static SceneLoader* l = [] {
        log::set_sink([](const LogLine&) {});
        SceneLoaderOptions o;
        o.shorthands["target"] = "FuzzTarget";
        o.shorthands["peer"] = "FuzzPeer";
        o.picture_exists = [](std::string_view n) { return !n.empty() && n[0] == 'p'; };
        o.sound_exists = [](std::string_view n) { return !n.empty() && n[0] == 's'; };
        o.on_path = [](std::string, std::vector<Vec3> points) {
            for (Vec3 p : points)
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
        };
        const auto fixtures =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "loader" / "fixtures";
        return new SceneLoader(fixtures, SceneIndex{}, std::move(o));
    }();
    return *l;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SceneLoader& l = loader();
    l.clear_problems();
    {
        Engine e;
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        l.load_from_string(e, e.active_scene(), text, "fuzz.json");
        for (const std::string& p : l.problems())
            if (p.starts_with("fuzz.json: internal error while loading")) std::abort();
        e.step(1.0 / 60);
        e.step(1.0 / 60);
    }
    return 0;
}
