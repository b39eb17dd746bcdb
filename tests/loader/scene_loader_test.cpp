// The scene loader: a fixture scene with includes, references and every kind of field; scene
// switches by name, alias and build index; and one report per problem while the rest loads.
#include "platform/assets/scene_loader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

using namespace engine;

namespace {

// Drives a SceneLoader with fixture files and with texts built in place, and compares the objects,
// references, hook calls and problem list that result. Fixture files go through the engine, which
// owns the loader as its scene provider; texts go straight to the loader with a separate Engine
// for each. Probe components write their path into this global list when they wake, so the order
// of waking can be checked across objects. The list and the loader's problems both add up, so they
// are cleared before a count that must start from zero.
std::vector<std::string> g_awake;

// A component with a field of every kind; notes what it saw when it woke.
struct LoaderProbe : Component {
    // From here to pictures, the fields that describe binds. The start values differ from those
    // the fixture gives the hero, so a field that was not set shows up.
    int count = 0;
    float speed = 0;
    double weight = 0;
    bool flag = false;
    std::string label;
    Vec3 offset;
    Vec2 size;
    Color tint;
    Ref<GameObject> target;
    Ref<LoaderProbe> peer;
    std::vector<Ref<GameObject>> list;
    Picture picture;
    Clip clip;
    std::vector<Picture> pictures;

    // Copies taken inside awake. The references themselves, read after the load, could not tell
    // whether they were filled before or after the hook ran.
    std::string target_at_awake;
    bool peer_at_awake = false;
    bool started = false;

    // Separates the two hooks: awake runs with the load, start waits for the next frame.
    void start() override { started = true; }

    void awake() override {
        // The path, not the name, keeps kitchen/shelf/bowl and the root bowl apart in the list.
        g_awake.push_back(json_io::object_path(&game_object()));
        // An unset reference is noted as empty text, so no path is asked of a null object.
        target_at_awake = target ? json_io::object_path(target.get()) : "";
        peer_at_awake = bool(peer);
    }
    // The names given here are the keys that a scene text uses; one that is not bound, such as
    // "colour", is reported as an unknown field.
    static void describe(Schema<LoaderProbe>& s) {
        s.field("count", &LoaderProbe::count).field("speed", &LoaderProbe::speed);
        s.field("weight", &LoaderProbe::weight).field("flag", &LoaderProbe::flag);
        s.field("label", &LoaderProbe::label).field("offset", &LoaderProbe::offset);
        s.field("size", &LoaderProbe::size).field("tint", &LoaderProbe::tint);
        s.field("target", &LoaderProbe::target).field("peer", &LoaderProbe::peer);
        s.field("list", &LoaderProbe::list).field("picture", &LoaderProbe::picture);
        s.field("clip", &LoaderProbe::clip).field("pictures", &LoaderProbe::pictures);
    }
};
ENGINE_REGISTER(LoaderProbe);

// Has no awake of its own, so an object with only a mark adds nothing to g_awake. The keeper of
// the problem rows carries just this part, which makes a probe reference to it fail for want of
// the component.
struct LoaderMark : Component {
    int value = 0;
    static void describe(Schema<LoaderMark>& s) { s.field("value", &LoaderMark::value); }
};
ENGINE_REGISTER(LoaderMark);

std::filesystem::path fixtures() {
    return std::filesystem::path(CAKE_SOURCE_DIR) / "tests" / "loader" / "fixtures";
}

SceneLoaderOptions test_options() {
    SceneLoaderOptions o;
    o.shorthands["probe"] = "LoaderProbe";
    o.shorthands["mark"] = "LoaderMark";
    o.shorthands["ghost"] = "GhostPart";  // never registered
    // One picture and one sound count as present, so the results do not depend on a built pack;
    // any other name put to these checks is missing.
    o.picture_exists = [](std::string_view n) { return n == "shop/cart"; };
    o.sound_exists = [](std::string_view n) { return n == "common/click"; };
    return o;
}

// Puts each problem on its own indented line for failure messages, so a wrong count also shows
// which reports came.
std::string problems_text(const SceneLoader& l) {
    std::string s;
    for (auto& p : l.problems()) s += "\n  " + p;
    return s;
}

// Throws where find_any gives null, so callers can hold a reference; GoogleTest turns the
// exception into a failure of the running test. Inactive objects such as the hat are found too.
GameObject& must_find(Engine& e, std::string_view name) {
    GameObject* o = e.find_any(name);
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
}

class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is global and outlives a test, so entries of an earlier test would stand in
        // front of the new ones.
        g_awake.clear();
        auto owned = std::make_unique<SceneLoader>(fixtures(), test_options());
        // Taken before the move below, which leaves owned empty and the engine as the owner.
        loader = owned.get();
        // Has to be in place before the first load, since paths are handed over during the load
        // and are collected here in the order they arrive.
        loader->options().on_path = [this](std::string name, std::vector<Vec3> pts) {
            paths.emplace_back(std::move(name), std::move(pts));
        };
        e.set_scene_provider(std::move(owned));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // Slots of the object list can be null, hence the check; the rest keep the order of
        // creation.
        for (auto* o : e.objects())
            if (o) out.push_back(json_io::object_path(o));
        return out;
    }

    // Declared before the engine, so it is in place when the engine is built and outlasts it.
    log::Capture capture;
    Engine e;
    // Not owned: it points to the provider held by e and is valid as long as e keeps that one.
    SceneLoader* loader = nullptr;
    std::vector<std::pair<std::string, std::vector<Vec3>>> paths;
};

TEST_F(Loader, FixtureSceneBuildsObjectsIncludesFieldsAndReferences) {
    e.load_scene_now("first");
    // Stops here on any report, because the value checks below would then only repeat the same
    // failure in other words.
    ASSERT_TRUE(loader->problems().empty()) << problems_text(*loader);

    // Includes first (the inner one before the outer), then the camera, then the scene's own,
    // depth first.
    EXPECT_EQ(names(), (std::vector<std::string>{"innerthing", "outerthing", "Main Camera", "hero",
                                                 "hero/hat", "kitchen", "kitchen/shelf",
                                                 "kitchen/shelf/bowl", "bowl"}));

    GameObject& hero = must_find(e, "hero");
    EXPECT_EQ(hero.tag, "Player");
    EXPECT_EQ(hero.transform().local_position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(hero.transform().local_euler(), (Vec3{0, 0, 30}));
    EXPECT_EQ(hero.transform().local_scale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(must_find(e, "innerthing").transform().local_position(), (Vec3{5, 0, 0}));

    auto* p = hero.get_component<LoaderProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_DOUBLE_EQ(p->weight, 0.25);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->offset, (Vec3{1, 2, 3}));
    EXPECT_EQ(p->size, (Vec2{4, 5}));
    EXPECT_FLOAT_EQ(p->tint.r, 1.0f);
    EXPECT_FLOAT_EQ(p->tint.g, 0.0f);
    // The alpha is a step of 255, here 128 / 255 or about 0.502, which a float cannot hold
    // exactly; hence the tolerance.
    EXPECT_NEAR(p->tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(p->picture.name(), "shop/cart");
    EXPECT_EQ(p->clip.name(), "common/click");
    ASSERT_EQ(p->pictures.size(), 2u);
    // An entry without a picture keeps its place in the list and is not reported.
    EXPECT_FALSE(p->pictures[1]);

    // "@bowl" is the first bowl of the file, depth first; a path names the one under kitchen.
    GameObject* shelf_bowl = &must_find(e, "kitchen").transform().find("shelf/bowl")->game_object();
    EXPECT_EQ(p->target.get(), shelf_bowl);
    EXPECT_EQ(p->peer.get(), shelf_bowl->get_component<LoaderProbe>());
    ASSERT_EQ(p->list.size(), 3u);
    EXPECT_EQ(p->list[0].get(), &hero);
    EXPECT_EQ(p->list[1].get(), &must_find(e, "innerthing"));
    EXPECT_EQ(p->list[2].get(), &shelf_bowl->transform().parent()->game_object());
    // The bowl points back at the hat while the hero points at the bowl. With references both
    // ways, no order of creation could fill them on the spot; all objects must exist first.
    EXPECT_EQ(json_io::object_path(shelf_bowl->get_component<LoaderProbe>()->target.get()),
              "hero/hat");

    // The enabled flag of a component entry, and "enabled" among the fields of a shorthand.
    auto* mark = hero.get_component<LoaderMark>();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->value, 3);
    // A disabled component still receives its fields: the value above is 3.
    EXPECT_FALSE(mark->enabled());
    std::vector<GameObject*> bowls;
    // Picked by the missing parent, because a search by name could return the bowl under the
    // kitchen.
    for (auto* o : e.objects())
        if (o && o->name() == "bowl" && !o->transform().parent()) bowls.push_back(o);
    ASSERT_EQ(bowls.size(), 1u);
    auto probes = bowls[0]->get_components<LoaderProbe>();
    // Two parts of one type on one object stay separate, in the order written, each with its own
    // enabled flag.
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->count, 2);
    EXPECT_TRUE(probes[0]->enabled());
    EXPECT_EQ(probes[1]->count, 3);
    EXPECT_FALSE(probes[1]->enabled());

    // The inactive child keeps its own values and gets no hooks.
    GameObject& hat = must_find(e, "hat");
    EXPECT_FALSE(hat.active_self());
    EXPECT_FALSE(hat.active_in_hierarchy());
    EXPECT_EQ(hat.transform().local_euler(), (Vec3{10, 20, 30}));
    EXPECT_EQ(hat.transform().local_scale(), (Vec3{1, 2, 1}));
    ASSERT_NE(hat.get_component<LoaderMark>(), nullptr);
    EXPECT_EQ(hat.get_component<LoaderMark>()->value, 9);

    // Cross-file references: the prefab reaches into the scene and the scene into the prefab.
    auto* outer = must_find(e, "outerthing").get_component<LoaderProbe>();
    EXPECT_EQ(outer->target.get(), &must_find(e, "innerthing"));
    EXPECT_EQ(outer->peer.get(), p);

    // The camera block.
    GameObject& cam = must_find(e, "Main Camera");
    EXPECT_EQ(cam.tag, "MainCamera");
    EXPECT_EQ(cam.transform().local_position(), (Vec3{1, 2, -10}));
    // Checked only if the type is registered in this test program, so the test also runs without
    // the camera's module.
    if (Registry::find("Camera")) {
        EXPECT_NE(cam.get_component("Camera"), nullptr);
    }

    // Paths, the included file's first.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].first, "drip");
    EXPECT_EQ(paths[1].first, "swoop");
    EXPECT_EQ(paths[1].second, (std::vector<Vec3>{{0, 0, 0}, {1, 2, 3}}));

    // A persistent root moves to the engine's own scene and so outlives a switch; the hero belongs
    // to the active scene and goes with it.
    EXPECT_EQ(must_find(e, "kitchen").scene(), &e.persistent_scene());
    EXPECT_EQ(hero.scene(), &e.active_scene());
}

TEST_F(Loader, AwakeRunsAfterEveryFieldIsSetInCreationOrder) {
    e.load_scene_now("first");
    // The hat is inactive, so its mark never wakes; every probe does, in creation order.
    EXPECT_EQ(g_awake, (std::vector<std::string>{"outerthing", "hero", "kitchen/shelf/bowl", "bowl",
                                                 "bowl"}));
    auto* hero = must_find(e, "hero").get_component<LoaderProbe>();
    EXPECT_EQ(hero->target_at_awake, "kitchen/shelf/bowl");
    EXPECT_TRUE(hero->peer_at_awake);
    // outerthing wakes first, yet its reference to the later hero is already there.
    auto* outer = must_find(e, "outerthing").get_component<LoaderProbe>();
    // This can hold only if the loader resolves every reference before it wakes the first
    // component.
    EXPECT_TRUE(outer->peer_at_awake);
    EXPECT_EQ(outer->target_at_awake, "innerthing");
}

TEST_F(Loader, ScenesLoadByNameAliasAndBuildIndexAndPersistentRootsSurvive) {
    EXPECT_EQ(loader->resolve("First"), "first");
    EXPECT_EQ(loader->name_at(1), "second");
    EXPECT_EQ(loader->build_index_of("cyclic"), 2);

    e.load_scene("First");  // by alias, at the end of the frame
    // load_scene only asks for the switch; nothing is built until the step below ends its frame.
    EXPECT_EQ(e.find_any("hero"), nullptr);
    e.step(1.0 / 60);
    ASSERT_NE(e.find_any("hero"), nullptr);
    // The scene keeps the name it was asked for, here the alias, while the build index is that of
    // the scene behind it.
    EXPECT_EQ(e.active_scene().name, "First");
    EXPECT_EQ(e.active_scene().build_index, 0);
    // The new scene starts with the next frame; until then it is not to be drawn.
    auto* hero = e.find_any("hero")->get_component<LoaderProbe>();
    EXPECT_TRUE(e.scene_awaits_start());
    EXPECT_FALSE(hero->started);
    // This second frame runs start; the first one ended with the switch.
    e.step(1.0 / 60);
    EXPECT_FALSE(e.scene_awaits_start());
    EXPECT_TRUE(hero->started);

    e.load_scene(1);  // by build index
    e.step(1.0 / 60);
    EXPECT_EQ(e.active_scene().name, "second");
    EXPECT_EQ(e.find_any("hero"), nullptr);
    EXPECT_NE(e.find_any("secondthing"), nullptr);
    // The persistent root came along with its children and their references.
    GameObject* kitchen = e.find_any("kitchen");
    ASSERT_NE(kitchen, nullptr);
    Transform* bowl = kitchen->transform().find("shelf/bowl");
    ASSERT_NE(bowl, nullptr);
    EXPECT_EQ(json_io::object_path(&bowl->game_object()), "kitchen/shelf/bowl");
    // The hat went with the old scene while the bowl lived on. The reference must then read as
    // empty and not lead to a destroyed object.
    EXPECT_FALSE(bowl->game_object().get_component<LoaderProbe>()->target);  // the hat is gone

    e.load_scene("first");
    e.step(1.0 / 60);
    EXPECT_NE(e.find_any("hero"), nullptr);
    // Loading "first" again while the kitchen of the earlier load is still alive adds no report.
    EXPECT_TRUE(loader->problems().empty()) << problems_text(*loader);
}

// One problem per row: the report names the file and the object path, and the rest loads.
TEST_F(Loader, EachProblemIsReportedOnceWithFileAndObjectPathWhileTheRestLoads) {
    // Builds one chain from d0 to d70, each the only child of the one before; the second loop
    // closes the 70 open lists. A level costs two JSON brackets, so the whole text nests 3 + 2 *
    // 70 = 143 deep. That stays under the reader's limit of 256, and the limit of 64 object levels
    // is the one that reports, at d63.
    std::string deep = R"({"name": "d0")";
    for (int i = 1; i <= 70; ++i)
        deep += R"(, "children": [{"name": "d)" + std::to_string(i) + "\"";
    for (int i = 1; i <= 70; ++i) deep += "}]";
    deep += "}";

    struct Row {
        const char* what;
        // Pasted in front of the "objects" key, so a text that is not empty must end with a comma.
        std::string top;     // extra top-level keys
        std::string object;  // one more object beside the sound one
        // All parts must occur in the one report, which lets a row leave out a column number or
        // the middle of a long path.
        std::vector<std::string> expect;
    };
    // The extra object is named "a", or "d0" in the deep row; the last check of the loop looks for
    // these two names.
    const std::vector<Row> rows = {
        {"unknown component",
         "",
         R"({"name": "a", "components": [{"type": "NoSuchType"}]})",
         {"case.json: a: components[0]: unknown component type 'NoSuchType'"}},
        {"unregistered engine part",
         "",
         R"({"name": "a", "ghost": {"size": 1}})",
         {"case.json: a: unknown component type 'GhostPart' (for the key 'ghost')"}},
        {"unknown field",
         "",
         R"({"name": "a", "children": [{"name": "b", "probe": {"colour": 1}}]})",
         {"case.json: a/b: LoaderProbe has no field 'colour'"}},
        {"wrong value type",
         "",
         R"({"name": "a", "probe": {"count": "many"}})",
         {"case.json: a: LoaderProbe.count: expected a number"}},
        {"position beyond a float",
         "",
         R"({"name": "a", "position": [1e300, 0]})",
         {"case.json: a: position: expected [x, y] or [x, y, z] of finite numbers"}},
        {"unresolved reference",
         "",
         R"({"name": "a", "probe": {"target": "@nobody/here"}})",
         {"case.json: a: LoaderProbe.target: unresolved reference '@nobody/here'"}},
        {"reference to a missing component",
         "",
         R"({"name": "a", "probe": {"peer": "@keeper"}})",
         {"case.json: a: LoaderProbe.peer: object 'keeper' has no component"}},
        {"missing picture",
         "",
         R"({"name": "a", "children": [{"name": "b", "probe": {"pictures": ["shop/cart", "shop/cat"]}}]})",
         {"case.json: a/b: LoaderProbe.pictures: missing picture 'shop/cat'"}},
        {"missing sound",
         "",
         R"({"name": "a", "probe": {"clip": "common/clack"}})",
         {"case.json: a: LoaderProbe.clip: missing sound 'common/clack'"}},
        {"unknown object key",
         "",
         R"({"name": "a", "colour": "#FFFFFF"})",
         {"case.json: a: unknown key 'colour'"}},
        {"persistent child",
         "",
         R"({"name": "a", "children": [{"name": "b", "persistent": true}]})",
         {"case.json: a/b: persistent: only root objects"}},
        {"key given twice",
         "",
         R"({"name": "a", "tag": "x", "tag": "y"})",
         {"case.json: line 1, column ", "the key 'tag' is given twice"}},
        {"missing include",
         R"("include": ["prefabs/none.json"],)",
         R"({"name": "a"})",
         {"case.json: cannot read include 'prefabs/none.json' (no such file)"}},
        {"duplicate include",
         R"("include": ["prefabs/inner.json", "prefabs/./inner.json"],)",
         R"({"name": "a"})",
         {"case.json: include 'prefabs/./inner.json' is already included"}},
        {"include outside the assets",
         R"("include": "../secret.json",)",
         R"({"name": "a"})",
         {"case.json: include '../secret.json' must name a file inside the assets folder"}},
        {"unknown top-level key",
         R"("objcts": [],)",
         R"({"name": "a"})",
         {"case.json: unknown key 'objcts'"}},
        {"bad path",
         R"("paths": {"p": [[0, 0], [1]]},)",
         R"({"name": "a"})",
         {"case.json: paths.p[1]: expected [x, y] or [x, y, z]"}},
        {"child not an object",
         "",
         R"({"name": "a", "children": [{"name": "b"}, 3]})",
         {"case.json: a: children[1]: expected an object"}},
        {"children too deep",
         "",
         deep,
         {"case.json: d0/d1/d2/", "/d62/d63: children nested deeper than 64 levels are left out"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Engine local;
        // The engine is new for each row but the loader and the log capture are shared, so both
        // are emptied or the counts would add up.
        loader->clear_problems();
        capture.clear();
        // The keeper comes after the row's object, so finding it shows that the loader went on
        // past the problem.
        const std::string text = "{" + row.top + R"( "objects": [ )" + row.object +
                                 R"(, {"name": "keeper", "mark": {"value": 5}} ] })";
        // True although there is a problem: only text that cannot be read as a scene object makes
        // the load fail.
        EXPECT_TRUE(loader->load_from_string(local, local.active_scene(), text, "case.json"));
        ASSERT_EQ(loader->problems().size(), 1u) << problems_text(*loader);
        for (auto& part : row.expect)
            EXPECT_NE(loader->problems()[0].find(part), std::string::npos)
                << loader->problems()[0] << "\n  should hold: " << part;
        // The report also reaches the log, as one warning.
        EXPECT_EQ(capture.count(LogLevel::Warn), 1);
        // The rest of the scene is there.
        GameObject* keeper = local.find("keeper");
        ASSERT_NE(keeper, nullptr);
        EXPECT_EQ(keeper->get_component<LoaderMark>()->value, 5);
        EXPECT_NE(local.find_any("a") ? local.find_any("a") : local.find_any("d0"), nullptr);
    }
}

TEST_F(Loader, MalformedOrHostileTextLoadsNothingAndSaysWhere) {
    // The engine's switch: the broken scene stays empty, the report names line and column.
    e.load_scene_now("broken");
    ASSERT_EQ(loader->problems().size(), 1u) << problems_text(*loader);
    EXPECT_NE(loader->problems()[0].find("scenes/broken.json: malformed JSON at line 3, column 20"),
              std::string::npos)
        << loader->problems()[0];
    // Nothing of the readable first lines is built; the object count stays at 0.
    EXPECT_EQ(e.object_count(), 0u);

    struct Row {
        const char* what;
        std::string text;
        const char* expect;
    };
    // The depth limit is 256, so the report points at bracket 257, long before the 100000 are
    // read. 1e999 overflows a double and the parser refuses the whole text, whereas the 1e300 of
    // the earlier table fits a double but not a float and costs just that one field.
    const std::vector<Row> rows = {
        {"nesting", std::string(100000, '[') + std::string(100000, ']'),
         "t.json: nested deeper than 256 levels at line 1, column 257"},
        {"not an object", "[1, 2]", "t.json: expected an object"},
        {"empty", "", "t.json: malformed JSON at line 1, column 1"},
        {"bad bytes", "{\"objects\": [{\"name\": \"\xff\"}]}", "t.json: malformed JSON"},
        {"nan", R"({"objects": [{"name": "a", "position": [NaN, 0]}]})", "t.json: malformed JSON"},
        {"infinity", R"({"objects": [{"name": "a", "position": [1e999, 0]}]})",
         "t.json: malformed JSON: [json.exception.out_of_range.406] number overflow"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Engine local;
        loader->clear_problems();
        EXPECT_FALSE(loader->load_from_string(local, local.active_scene(), row.text, "t.json"));
        ASSERT_EQ(loader->problems().size(), 1u) << problems_text(*loader);
        EXPECT_NE(loader->problems()[0].find(row.expect), std::string::npos)
            << loader->problems()[0];
        // A failed load must leave the engine as it was, without a half-built scene.
        EXPECT_EQ(local.object_count(), 0u);
    }
}

TEST_F(Loader, CyclicIncludeIsReportedOnceAndEveryFileStillLoadsOnce) {
    e.load_scene_now("cyclic");
    ASSERT_EQ(loader->problems().size(), 1u) << problems_text(*loader);
    EXPECT_NE(loader->problems()[0].find("prefabs/cycle_b.json: include 'prefabs/cycle_a.json' "
                                         "makes a cycle (scenes/cyclic.json → prefabs/cycle_a.json "
                                         "→ prefabs/cycle_b.json → prefabs/cycle_a.json)"),
              std::string::npos)
        << loader->problems()[0];
    // The scene includes a, a includes b, and b asks for a again. That last step is dropped, and
    // included objects come before those of the including file, so the order is b, a, scene, each
    // once.
    EXPECT_EQ(names(), (std::vector<std::string>{"bthing", "athing", "cyclicthing"}));
}

TEST_F(Loader, MissingSceneFilesAndLimitsAreReported) {
    e.load_scene_now("absent");
    ASSERT_EQ(loader->problems().size(), 1u) << problems_text(*loader);
    EXPECT_NE(loader->problems()[0].find("scenes/absent.json: cannot read the scene file (no such "
                                         "file)"),
              std::string::npos);

    // A reference into the loader's own options, so a change counts from the next load on. Each of
    // the first three limits is raised again after its check, so that the next check meets only
    // its own limit.
    SceneLimits& lim = loader->options().limits;
    // Returns how many objects were built, not whether the load succeeded. The problems are
    // cleared first and stay readable afterwards, while the engine is gone on return.
    auto load = [&](const std::string& text) {
        loader->clear_problems();
        Engine local;
        loader->load_from_string(local, local.active_scene(), text, "big.json");
        return local.object_count();
    };
    std::string many = R"({"objects": [)";
    // Twenty objects with one component each, so the same text can exceed the object, component
    // and size limits in turn. The comma goes before every object but the first.
    for (int i = 0; i < 20; ++i) many += std::string(i ? "," : "") + R"({"name": "o", "mark": {}})";
    many += "]}";

    lim.max_objects = 10;
    // The first ten objects stay, and the ten left out share a single report.
    EXPECT_EQ(load(many), 10u);
    ASSERT_EQ(loader->problems().size(), 1u) << problems_text(*loader);
    EXPECT_NE(loader->problems()[0].find("big.json: more than 10 objects"), std::string::npos);
    lim.max_objects = 1000;

    lim.max_components = 4;
    // Past this limit only components are left out; all twenty objects are still built.
    EXPECT_EQ(load(many), 20u);
    ASSERT_EQ(loader->problems().size(), 1u) << problems_text(*loader);
    EXPECT_NE(loader->problems()[0].find("big.json: more than 4 components"), std::string::npos);
    lim.max_components = 1000;

    lim.max_file_bytes = 100;
    // The text is 534 bytes long, and one that is too large is refused whole, not cut off.
    EXPECT_EQ(load(many), 0u);
    ASSERT_EQ(loader->problems().size(), 1u) << problems_text(*loader);
    EXPECT_NE(loader->problems()[0].find("big.json: larger than 100 bytes"), std::string::npos);
    lim.max_file_bytes = 1u << 20;

    lim.max_problems = 3;
    std::string noisy = R"({"objects": [)";
    for (int i = 0; i < 10; ++i) noisy += std::string(i ? "," : "") + R"({"name": "o", "bad": 1})";
    noisy += "]}";
    // The limit on problems shortens the list only; all ten objects load.
    EXPECT_EQ(load(noisy), 10u);
    // Ten unknown keys against a limit of 3 give three reports and one closing line, which counts
    // the other 10 - 3 = 7.
    ASSERT_EQ(loader->problems().size(), 4u) << problems_text(*loader);
    EXPECT_EQ(loader->problems()[3], "big.json: 7 more problems not listed");
}

}  // namespace

namespace {

// The shorthand table names the engine parts exactly as their modules register them.
TEST(SceneShorthands, EveryShorthandNamesARegisteredEnginePart) {
    // Walks the loader's default table rather than a copy, so a newly added shorthand is checked
    // without a change here.
    for (auto& [key, type] : default_scene_shorthands()) {
        SCOPED_TRACE(key);
        const TypeInfo* info = Registry::find(type);
        ASSERT_NE(info, nullptr) << type << " is not registered";
        // Being known by name is not enough: the entry must also carry the function that makes the
        // component.
        EXPECT_TRUE(info->create);
    }
}

}  // namespace
