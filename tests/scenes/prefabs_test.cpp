// The shared prefabs: each loads cleanly, holds every object the feedback helper looks up with
// the part it uses, stays out of the way until used, and shows and sounds when the helper fires.
#include <gtest/gtest.h>

#include <map>

#include "platform/physics/box_collider.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "tests/scenes/scenes_fixture.hpp"
#include "toolkit/toravel.hpp"

namespace {

using namespace scenes_test;
using toravel_namespace::toravel;

enum class Part { Sound, Particles };

struct Needed {
    const char* name;
    Part part;
};

// The objects the feedback helper finds by name in every scene that calls it.
const Needed kToravelObjects[] = {
    {"Hit_03", Part::Particles},
    {"particle_1", Part::Sound},
    {"particles_set_1", Part::Particles},
    {"particles_set_2", Part::Particles},
    {"particles_3", Part::Sound},
    {"last_2 (1)", Part::Particles},
    {"Amazing", Part::Sound},
    {"Amazing you did it", Part::Sound},
    {"Fantastic", Part::Sound},
    {"Great job", Part::Sound},
    {"Nice work", Part::Sound},
    {"Very good", Part::Sound},
    {"Outstanding", Part::Sound},
    {"Splendid", Part::Sound},
    {"click-1", Part::Sound},
    {"click-2", Part::Sound},
    {"click-3", Part::Sound},
    {"click-4", Part::Sound},
    {"click-5", Part::Sound},
    {"click-6", Part::Sound},
    {"click-7", Part::Sound},
    {"click-8", Part::Sound},
    {"click-9", Part::Sound},
    {"click-10", Part::Sound},
    {"click-11", Part::Sound},
    {"Click-12", Part::Sound},
    {"click_1", Part::Sound},
    {"click_2", Part::Sound},
    {"click_3", Part::Sound},
    {"click_4", Part::Sound},
    {"click_5", Part::Sound},
    {"click_6", Part::Sound},
};

class Prefabs : public ScenesTest {
protected:
    // A scene of nothing but the prefabs, as a step scene would include them.
    void load_all(Game& g) {
        ASSERT_TRUE(g.loader->load_from_string(g.engine, g.engine.active_scene(), R"({
            "camera": { "position": [0, 0, -10], "size": 5 },
            "include": ["prefabs/toravel.json", "prefabs/cliksound.json",
                        "prefabs/pointing_hand.json"],
            "objects": [ { "name": "target", "position": [3, -2, 0] } ] })",
                                               "prefab test scene"));
        for (const std::string& p : g.loader->problems()) ADD_FAILURE() << p;
        g.automation.step();
    }
};

TEST_F(Prefabs, EachFileLoadsWithoutProblems) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets_dir() / "prefabs")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        const std::string relative = "prefabs/" + entry.path().filename().string();
        SCOPED_TRACE(relative);
        Game g;
        EXPECT_TRUE(g.loader->load_file(g.engine, g.engine.active_scene(), relative));
        for (const std::string& p : g.loader->problems()) ADD_FAILURE() << p;
    }
    EXPECT_GE(files, 6);
}

TEST_F(Prefabs, EveryObjectTheFeedbackHelperNamesHasItsPart) {
    Game g;
    load_all(g);
    std::map<std::string, std::string> clip_owner;
    for (const Needed& n : kToravelObjects) {
        SCOPED_TRACE(n.name);
        GameObject* obj = g.find(n.name);
        ASSERT_NE(obj, nullptr);
        EXPECT_TRUE(obj->active_in_hierarchy());
        if (n.part == Part::Sound) {
            auto* s = obj->get_component<AudioSource>();
            ASSERT_NE(s, nullptr);
            EXPECT_FALSE(s->play_on_awake);
            EXPECT_FALSE(s->loop);
            ASSERT_TRUE(s->clip);
            // The mixer can play it (the pack's file decodes).
            s->play();
            EXPECT_TRUE(s->is_playing()) << s->clip.name();
            s->stop();
            const SoundInfo* info = pack()->sound(s->clip.name());
            ASSERT_NE(info, nullptr) << s->clip.name();
            // Each object its own sound; the clicks short, the praise a spoken phrase.
            auto [it, fresh] = clip_owner.emplace(s->clip.name(), n.name);
            EXPECT_TRUE(fresh) << s->clip.name() << " is also the sound of " << it->second;
            const std::string name = n.name;
            if (name.rfind("click", 0) == 0 || name.rfind("Click", 0) == 0)
                EXPECT_LT(info->duration_s, 0.15f) << s->clip.name();
            else
                EXPECT_LT(info->duration_s, 2.5f) << s->clip.name();
        } else {
            auto* p = obj->get_component<ParticleSystem>();
            ASSERT_NE(p, nullptr);
            EXPECT_FALSE(p->play_on_awake);
            // A burst that ends by itself: the helper starts it again for every reward.
            EXPECT_FALSE(p->looping);
            EXPECT_TRUE(p->picture);
        }
    }
    GameObject* click = g.find("cliksound");
    ASSERT_NE(click, nullptr);
    ASSERT_NE(click->get_component<AudioSource>(), nullptr);
    EXPECT_TRUE(click->get_component<AudioSource>()->clip);
}

TEST_F(Prefabs, StayOutOfTheWayUntilUsed) {
    Game g;
    load_all(g);
    g.automation.wait(1.0);
    // Nothing of the prefabs can be touched, is heard or shows on screen by itself.
    EXPECT_TRUE(g.engine.find_objects_of_type<BoxCollider>(true).empty());
    EXPECT_TRUE(g.engine.find_objects_of_type<BoxCollider2D>(true).empty());
    EXPECT_TRUE(g.playing().empty());
    for (ParticleSystem* p : g.engine.find_objects_of_type<ParticleSystem>(true))
        EXPECT_EQ(p->particle_count(), 0) << p->game_object().name();
    // The pointing hand taps (its frames turn) off screen until a step places it.
    auto* hand = g.part<SpriteRenderer>("hand");
    ASSERT_NE(hand, nullptr);
    Vec2 lo, hi;
    ASSERT_TRUE(hand->world_bounds(lo, hi));
    EXPECT_LT(hi.y, -Camera::main()->size);
    auto* tap = g.part<FrameAnimation>("hand");
    ASSERT_NE(tap, nullptr);
    EXPECT_TRUE(tap->is_playing());
    EXPECT_EQ(tap->frames.size(), 4u);
}

TEST_F(Prefabs, TheFeedbackHelperShowsAndSoundsThroughThem) {
    Game g;
    load_all(g);
    // Some particles of each burst are inside the view a moment after it starts.
    auto in_view = [&](const char* name) {
        auto* p = g.part<ParticleSystem>(name);
        if (!p) return false;
        const float half_h = Camera::main()->size, half_w = Camera::main()->half_width();
        for (const ParticleSystem::Particle& q : p->particles())
            if (std::abs(q.position.x) < half_w && std::abs(q.position.y) < half_h) return true;
        return false;
    };

    toravel::particles_1();
    g.automation.wait(0.5);
    EXPECT_TRUE(in_view("particles_set_1"));
    EXPECT_TRUE(in_view("last_2 (1)"));
    EXPECT_TRUE(g.playing().count("particle_1"));

    g.automation.wait(4.0);  // the bursts end by themselves
    for (ParticleSystem* p : g.engine.find_objects_of_type<ParticleSystem>())
        EXPECT_EQ(p->particle_count(), 0) << p->game_object().name();

    toravel::particles_2();
    g.automation.wait(0.3);
    EXPECT_TRUE(in_view("particles_set_2"));
    EXPECT_TRUE(in_view("last_2 (1)"));
    EXPECT_TRUE(g.playing().count("particles_3"));

    // The hit burst shows where the target is.
    GameObject* target = g.find("target");
    ASSERT_NE(target, nullptr);
    toravel::hit(*target);
    g.automation.wait(0.1);
    auto* hit = g.part<ParticleSystem>("Hit_03");
    ASSERT_NE(hit, nullptr);
    ASSERT_GT(hit->particle_count(), 0);
    for (const ParticleSystem::Particle& q : hit->particles()) {
        EXPECT_NEAR(q.position.x, 3, 1.0f);
        EXPECT_NEAR(q.position.y, -2, 1.0f);
    }
}

}  // namespace
