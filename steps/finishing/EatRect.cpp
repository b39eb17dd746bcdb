#include "steps/finishing/EatRect.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite_mask.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/chain.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_layout.hpp"
#include "toolkit/scene_lookup.hpp"

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr const char* kWho = "EatRect";

// Depth-first, parents before children, in the order of the children.
GameObject* find_below(Transform& at, std::string_view name) {
    for (Transform* child : at.children()) {
        GameObject& o = child->game_object();
        if (!o.active_in_hierarchy()) continue;
        if (o.name() == name) return &o;
        if (GameObject* deeper = find_below(*child, name)) return deeper;
    }
    return nullptr;
}

double now_s() {
    return engine::Engine::current().time().time_s;
}

// ---- the coverage grid ----

int cell_of(float v) {
    return int(std::floor(v / EatRect::kCoverCell));
}

std::uint64_t cell_key(int ix, int iy) {
    return std::uint64_t(std::uint32_t(ix)) << 32 | std::uint32_t(iy);
}

// The whole cell lies in the disc.
bool cell_in_disc(int ix, int iy, Vec2 c, float r) {
    const float x0 = float(ix) * EatRect::kCoverCell, y0 = float(iy) * EatRect::kCoverCell;
    const float x1 = x0 + EatRect::kCoverCell, y1 = y0 + EatRect::kCoverCell;
    const float dx = std::max(std::abs(x0 - c.x), std::abs(x1 - c.x));
    const float dy = std::max(std::abs(y0 - c.y), std::abs(y1 - c.y));
    return dx * dx + dy * dy <= r * r;
}

// Some of the cell lies in the disc.
bool cell_meets_disc(int ix, int iy, Vec2 c, float r) {
    const float x0 = float(ix) * EatRect::kCoverCell, y0 = float(iy) * EatRect::kCoverCell;
    const float dx = std::clamp(c.x, x0, x0 + EatRect::kCoverCell) - c.x;
    const float dy = std::clamp(c.y, y0, y0 + EatRect::kCoverCell) - c.y;
    return dx * dx + dy * dy <= r * r;
}

}  // namespace

// ---- culling the bites that add nothing ----

void EatRect::Cover::add_solid(const Bite& b, int delta) {
    for (int ix = cell_of(b.center.x - b.solid); ix <= cell_of(b.center.x + b.solid); ++ix)
        for (int iy = cell_of(b.center.y - b.solid); iy <= cell_of(b.center.y + b.solid); ++iy) {
            if (!cell_in_disc(ix, iy, b.center, b.solid)) continue;
            const std::uint64_t key = cell_key(ix, iy);
            if (delta > 0) {
                ++cells[key];
            } else if (auto it = cells.find(key); it != cells.end()) {
                if (--it->second == 0) cells.erase(it);
            }
        }
}

bool EatRect::Cover::covered(const Bite& b) const {
    // Every cell with cake in it that the picture's circle meets, partly or wholly.
    for (int ix = cell_of(b.center.x - b.half); ix <= cell_of(b.center.x + b.half); ++ix)
        for (int iy = cell_of(b.center.y - b.half); iy <= cell_of(b.center.y + b.half); ++iy) {
            if (!cell_meets_disc(ix, iy, b.center, b.half)) continue;
            if (has_area && !in_area(ix, iy)) continue;
            auto it = cells.find(cell_key(ix, iy));
            int holders = it == cells.end() ? 0 : it->second;
            if (b.drawn && cell_in_disc(ix, iy, b.center, b.solid)) --holders;  // not itself
            if (holders <= 0) return false;
        }
    return true;
}

void EatRect::Cover::find_area() {
    areas.clear();
    area_known = true;
    has_area = true;
    for (engine::SpriteRenderer* sprite :
         engine::Engine::current().find_objects_of_type<engine::SpriteRenderer>(true)) {
        if (sprite->mask == 0) continue;
        Vec2 lo, hi;
        if (!sprite->world_bounds(lo, hi)) {
            has_area = false;  // a picture of unknown size: it could be anywhere
            return;
        }
        areas.push_back({lo, hi});
    }
}

bool EatRect::Cover::in_area(int ix, int iy) const {
    const float x0 = float(ix) * kCoverCell, y0 = float(iy) * kCoverCell;
    const float x1 = x0 + kCoverCell, y1 = y0 + kCoverCell;
    for (const Area& a : areas)
        if (x0 < a.max.x && x1 > a.min.x && y0 < a.max.y && y1 > a.min.y) return true;
    return false;
}

// NOTE: the mask is taken away, not switched off: a bite without components costs a frame
// nothing, a switched-off component still does.
void EatRect::Cover::cull(Bite& b) {
    if (b.drawn) add_solid(b, -1);
    b.drawn = false;
    if (GameObject* o = b.bite.get())
        if (auto* m = o->get_component<engine::SpriteMask>()) o->remove_component(*m);
}

void EatRect::Cover::draw(Bite& b) {
    if (!b.drawn) add_solid(b, +1);
    b.drawn = true;
    GameObject* o = b.bite.get();
    if (!o || o->get_component<engine::SpriteMask>()) return;
    auto& m = o->add_component<engine::SpriteMask>();
    // A bite never moves: listed as fixed, it costs nothing per frame. The renderer reads the
    // flag when the mask is switched on, so it is switched on again with the flag set.
    m.set_enabled(false);
    m.picture = b.picture;
    m.alpha_cutoff = b.alpha_cutoff;
    m.fixed = true;
    m.set_enabled(true);
}

void EatRect::Cover::resync(const GameObject& container) {
    auto gone = [&](const Bite& b) {
        const GameObject* o = b.bite.get();
        return !o || o->is_destroyed() || o->transform().parent() != &container.transform();
    };
    if (std::none_of(bites.begin(), bites.end(), gone)) return;
    std::erase_if(bites, gone);
    // What the others left out may show now: everything is drawn again, then culled again.
    cells.clear();
    for (Bite& b : bites) {
        b.drawn = false;
        draw(b);
    }
    if (now_s() < moving_until_s) return;
    for (Bite& b : bites)
        if (covered(b)) cull(b);
}

void EatRect::Cover::take(GameObject& bite, const engine::SpriteMask& mask) {
    const Transform& at = bite.transform();
    float size = 2 * kBiteHalfSize;
    Vec2 pivot{0.5f, 0.5f};
    if (auto* r = engine::Engine::current().find_subsystem<engine::Renderer>())
        if (const engine::AtlasPicture* pic = r->atlas().find(mask.picture)) {
            size = std::max(pic->size_world.x, pic->size_world.y);
            pivot = pic->pivot;
        }
    const float scale = std::abs(at.lossy_scale().x);
    Bite b{.bite = engine::Ref<GameObject>(bite),
           .picture = mask.picture,
           .alpha_cutoff = mask.alpha_cutoff,
           .center = at.position().xy() + Vec2{0.5f - pivot.x, 0.5f - pivot.y} * size * scale,
           .half = 0.5f * size * scale,
           .solid = 0.5f * size * scale * kSolidFraction,
           .drawn = false};
    if (now_s() < moving_until_s) {
        // The cake moves under the bites: nothing is culled while it does.
        area_known = false;
        draw(b);
        bites.push_back(b);
        return;
    }
    if (!area_known) find_area();
    // A bite exactly on a drawn one draws the very same pixels.
    const bool twin = std::any_of(bites.begin(), bites.end(), [&](const Bite& o) {
        return o.drawn && std::abs(o.center.x - b.center.x) < 1e-4f &&
               std::abs(o.center.y - b.center.y) < 1e-4f && o.half == b.half &&
               o.picture == b.picture && o.alpha_cutoff == b.alpha_cutoff;
    });
    if (twin || covered(b)) {
        cull(b);
        bites.push_back(b);
        return;
    }
    draw(b);
    // Only the drawn bites whose circles meet the new solid middle can have become useless.
    for (Bite& o : bites) {
        if (!o.drawn || std::abs(o.center.x - b.center.x) > o.half + b.solid ||
            std::abs(o.center.y - b.center.y) > o.half + b.solid)
            continue;
        if (covered(o)) cull(o);
    }
    bites.push_back(b);
}

void EatRect::cake_moves_for(double seconds) {
    cover_.moving_until_s = std::max(cover_.moving_until_s, now_s() + seconds);
    cover_.area_known = false;
}

int EatRect::drawn_bites() const {
    return int(std::count_if(cover_.bites.begin(), cover_.bites.end(),
                             [](const Cover::Bite& b) { return b.drawn && b.bite; }));
}

// ---- the bites ----

GameObject* EatRect::named(std::string_view name) const {
    Transform* root = &transform();
    while (root->parent()) root = root->parent();
    if (GameObject* o = find_below(*root, name)) return o;
    return toolkit::find_named(name, kWho);
}

void EatRect::AddMask(float x, float y) {
    engine::Engine& e = engine::Engine::current();
    const Vec3 at{x, y, 0};
    ++B;

    GameObject* bite = nullptr;
    if (GameObject* mask = named("Mask")) {
        bite = &e.instantiate(*mask);
        bite->set_active(true);
        bite->transform().set_position(at);
        bite->transform().set_euler({0, 0, 0});
    }
    if (GameObject* crumbs = named("last_2 (1)")) {
        GameObject& burst = e.instantiate(*crumbs);
        burst.set_active(true);
        burst.transform().set_position(at);
        burst.transform().set_euler({0, 0, 0});
        if (auto* p = toolkit::part_of<engine::ParticleSystem>(burst, "ParticleSystem", kWho))
            p->play();
        e.destroy(burst, kCrumbs_s);
    }
    if (GameObject* sign = named("Eat-it"))
        if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*sign, "SpriteRenderer", kWho))
            s->set_enabled(false);
    GameObject* container = named("Container");
    if (bite && container) {
        bite->transform().set_parent(&container->transform(), true);
        cover_.resync(*container);
        if (auto* mask = bite->get_component<engine::SpriteMask>()) cover_.take(*bite, *mask);
    }

    if (B >= kReeatAt) {
        B = 0;
        slide_reeat_in();
    }
    if (container && container->transform().child_count() == kEndButtonsAt)
        for (const char* name : {"replay", "home", "eateagian"})
            if (GameObject* b = named(name)) b->transform().set_local_scale({1, 1, 1});
}

void EatRect::slide_reeat_in() {
    GameObject* reeat = named("reeat");
    if (!reeat) return;
    if (auto* button = toolkit::part_of<engine::Button>(*reeat, "Button", kWho))
        button->set_enabled(true);
    // The place is a world x; a screen element lives in screen pixels, so it is taken there
    // through the main camera.
    float to_x = kReeatX;
    if (reeat->get_component<engine::RectLayout>()) {
        engine::Camera* cam = engine::Camera::main();
        if (!cam) {
            toolkit::warn_once("EatRect:camera", kWho,
                               ": the scene has no main camera; \"reeat\" stays where it is");
            return;
        }
        to_x = cam->world_to_screen({kReeatX, 0, 0}).x;
    }
    engine::chain(*reeat).move_x(to_x, kReeatSlide_s).ease(engine::Ease::OutBack);
}

void EatRect::describe(engine::Schema<EatRect>& s) {
    // NOTE: AddMask takes two numbers, which a call by name cannot carry; it is called from code.
    s.field("B", &EatRect::B);
}

ENGINE_REGISTER(EatRect);
