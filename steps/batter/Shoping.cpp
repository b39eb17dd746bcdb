#include "steps/batter/Shoping.hpp"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/globals.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/tween/chain.hpp"
#include "shell/GameManager.hpp"
#include "toolkit/drag/shopdrag.hpp"

namespace {

// Where the cart stops when it has rolled in, world units.
constexpr float kCartX = -1.06f;
constexpr float kCartY = -3.2f;
constexpr double kCartRollS = 2.0;
// The current item's box while it is offered, local units.
const engine::Vec3 kOfferedBox{2, 2, 2};
// The idle bob: up by this much and back, each way in kBobS.
constexpr float kBobHeight = 0.5f;
constexpr double kBobS = 0.5;

constexpr const char* kMixingScene = "mixing";

// The automation door's `globals` prints the shop's counters. (The toolkit registers the item
// counter under the same name; both print the one variable.)
[[maybe_unused]] const bool registered = [] {
    engine::globals::add("Shoping.itemcounter",
                         [](nlohmann::json& out) { out = Shoping::itemcounter; });
    engine::globals::add("Shoping.boardItemIndex",
                         [](nlohmann::json& out) { out = Shoping::boardItemIndex; });
    return true;
}();

}  // namespace

void Shoping::start() {
    boardItemIndex = 0;
    if (GameManager::Instance().shop == 1) {
        if (engine::GameObject* skip = skipbutton.get())
            skip->set_active(true);
        else
            engine::log::warn("Shoping: no skipbutton is set; the shop cannot be skipped");
    }
    itemcounter = 1;
    engine::GameObject* cart = shopingcart.get();
    if (!cart) {
        engine::log::warn("Shoping: no shopingcart is set; no item is offered");
        return;
    }
    engine::chain(*cart).move({kCartX, kCartY}, kCartRollS).on_complete([] {
        Shoping::itemdrag();
    });
}

void Shoping::itemdrag() {
    const std::string name = "item" + std::to_string(itemcounter);
    engine::GameObject* item = engine::find_object(name);
    if (!item) {
        // After the last item there is none: the chain ends here.
        if (itemcounter <= kItemCount)
            engine::log::warn("Shoping: the scene has no active object '", name,
                              "'; the shop cannot go on");
        return;
    }
    if (!item->has<shopdrag>()) item->add_component<shopdrag>();
    if (auto* box = item->get_component<engine::BoxCollider>())
        box->size = kOfferedBox;
    else
        engine::log::warn("Shoping: '", name, "' has no BoxCollider; it cannot be picked up");
    const float y = item->transform().position().y;
    engine::chain(*item).move_y(y + kBobHeight, kBobS).loops(-1, engine::Loop::Yoyo);
}

void Shoping::nextlevel() {
    engine::Engine::current().load_scene(kMixingScene);
}

void Shoping::describe(engine::Schema<Shoping>& s) {
    s.field("shopingcart", &Shoping::shopingcart);
    s.field("skipbutton", &Shoping::skipbutton);
    s.method("nextlevel", &Shoping::nextlevel);
}

ENGINE_REGISTER(Shoping);
