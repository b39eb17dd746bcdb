#pragma once
// The sprinkle step that ends the strawberry-, tree- and jelly-cake decorations, told once: the
// controllers (strawberytopping, treetopingwork, jellytopping) derive from it with their row of
// SprinkleRules (sprinkle_rules.hpp) and add what is their own.
//
//   sprinklesmethod(i)   the bottle i is chosen: the sprinkle buttons go off, the touch step;
//   particalmethod(k)    the sprinkle kind k is chosen, the touch step;
//   touch step           a copy of the bottle flies from the finger onto the pouring bottle
//                        (1 s, one hop); the rain stops, the old sprinkles vanish, the pouring
//                        bottle hides;
//   Delhair              (the copy is there) the rain of kind k falls, eleven sprinkles fade in
//                        on the cake in kind k's picture, the pouring bottle tips;
//   stoppartical         (3 s later) the rain stops, the bottle stands beside the cake, the next
//                        button shows and the sprinkle buttons are on again.
//
// The eleven places are drawn at random from the cake's sprinkle places and kept: every later
// pour lights up the same first eleven draws (draws may repeat, so fewer may show).
#include <vector>

#include "platform/core/asset_ref.hpp"
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
// NOTE: the controllers' describe reads the button fields, which needs the whole type.
#include "platform/ui/button.hpp"
#include "steps/finishing/sprinkle_rules.hpp"

namespace engine {
class GameObject;
}  // namespace engine

namespace finishing {

class SprinkleStep : public engine::Component {
public:
    // Never set (all zero): its z is the depth at which the touch is turned into a world point.
    engine::Vec3 screenPoint{};
    // The world point of the last touch step.
    engine::Vec3 offset{};
    // Template of the flying bottle, and the bottle pictures.
    engine::Ref<engine::GameObject> bottelprefeb;
    std::vector<engine::Picture> bottelsp;
    // The sprinkle rain of each kind (objects with a particle effect).
    std::vector<engine::Ref<engine::GameObject>> particals;
    // Every place a sprinkle can show on the cake (pictures, clear until used).
    std::vector<engine::Ref<engine::GameObject>> cakesprinklesssobject;
    // The sprinkle picture of each kind.
    std::vector<engine::Picture> cakesprinklesspsprites;
    // The places drawn so far, eleven a pour (never cleared).
    std::vector<engine::Ref<engine::GameObject>> customsprinkles;
    // The chosen bottle and sprinkle kind; a bottle choice waits for the touch step.
    int topint2 = 0, topint3 = 0;
    bool top3 = false;
    // The eating layer, and the panel hidden when eating starts (registered under the row's
    // field names).
    engine::Ref<engine::GameObject> eatwork, lastselection;
    // The sprinkle buttons (off while a pour runs).
    std::vector<engine::Ref<engine::Button>> buttons;
    // The next button shown after a pour.
    engine::Ref<engine::GameObject> next;

    // ---- values of the step ----
    // The touch step's square (world units), strictly inside.
    static constexpr float kTouchLimit = 12;
    // Sprinkles a pour lights up, and how long each takes to fade in.
    static constexpr int kSprinkles = 11;
    static constexpr double kSprinkleFade_s = 3;
    // The pouring bottle tips this far; the rain runs this long.
    static constexpr float kPourTilt = 130;
    static constexpr double kPour_s = 3;

    void start() override;
    // A touch on the controller's own object is a touch step.
    void on_touch_begin() override;

    // Press handlers of the sprinkle buttons.
    void sprinklesmethod(int select);
    void particalmethod(int select);
    // Runs the touch step (the index is not used).
    void sprinklescakemetrhod(int select);
    // Makes every sprinkle button pressable or not.
    void set_buttons(bool status);
    // The pour, when the flying bottle is there.
    void Delhair();
    // The end of the pour, 3 s after it began.
    engine::Routine stoppartical();

    // The controller's row.
    const SprinkleRules& sprinkle_rules() const { return *rules_; }

    // The fields and operations of the sprinkle step, for the controller's describe.
    template <class S>
    static void describe_sprinkles(S& s, const SprinkleRules& r) {
        s.field("screenPoint", &SprinkleStep::screenPoint)
            .field("offset", &SprinkleStep::offset)
            .field("bottelprefeb", &SprinkleStep::bottelprefeb)
            .field("bottelsp", &SprinkleStep::bottelsp)
            .field("particals", &SprinkleStep::particals)
            .field("cakesprinklesssobject", &SprinkleStep::cakesprinklesssobject)
            .field("cakesprinklesspsprites", &SprinkleStep::cakesprinklesspsprites)
            .field("customsprinkles", &SprinkleStep::customsprinkles)
            .field("topint2", &SprinkleStep::topint2)
            .field("topint3", &SprinkleStep::topint3)
            .field("top3", &SprinkleStep::top3)
            .field(r.buttons_field, &SprinkleStep::buttons)
            .field(r.next_field, &SprinkleStep::next);
        if (r.eating_field) s.field(r.eating_field, &SprinkleStep::eatwork);
        if (r.panel_field) s.field(r.panel_field, &SprinkleStep::lastselection);
        s.method("sprinklesmethod", &SprinkleStep::sprinklesmethod)
            .method("particalmethod", &SprinkleStep::particalmethod)
            .method("sprinklescakemetrhod", &SprinkleStep::sprinklescakemetrhod)
            .method(r.status_method, &SprinkleStep::set_buttons)
            .method("Delhair", &SprinkleStep::Delhair)
            .method("stoppartical", &SprinkleStep::stoppartical);
    }

protected:
    explicit SprinkleStep(const SprinkleRules& rules) : rules_(&rules) {}

    // The touch step: offset from the finger, then the controller's own choices (told whether
    // the touch lies inside the square), then a waiting bottle.
    void touch_step();
    // The controller's own waiting choices, before the bottle.
    virtual void own_choices(bool inside_square) { (void)inside_square; }
    // The controller's own part of the end of a pour, after the next button shows.
    virtual void own_pour_end() {}
    // "treetopingwork", for the log.
    const char* who() const;
    // The object of that name, or nullptr (logged once).
    static engine::GameObject* named(std::string_view name, const char* who);

private:
    // The eating layer shows: the decoration is over.
    bool eating_begun() const;
    void send_bottle();
    void rain(int kind, bool on);

    const SprinkleRules* rules_;
    // Where the pouring bottle pours from: its place in the scene data.
    engine::Vec3 pour_spot_{};
    bool pour_spot_known_ = false;
};

}  // namespace finishing
