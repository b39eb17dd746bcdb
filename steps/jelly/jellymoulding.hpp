#pragma once
// The jelly mould of "jellycakemoulding": takes the bowl of jelly when it is dragged into the
// mould's trigger area and pours it.
//
//   contact          only "jellybowl": its jellymouldboweldrag and its box go (it can never be
//                    touched again); it is put at (1.29, 3.58) and tilts to 60° in 0.1 s → drop
//   drop             the flavour's stream runs, "Liquiddroping" plays, the bowl's jelly shrinks
//                    (towards 0.8 over 510 s, so barely) and the mould's jelly grows to full size
//                    in 5 s after 2 s
//   the jelly is in  the stream stops, the bowl tilts back (1 s) and leaves the view (1 s) →
//                    activeNextButton; "subtask", the hit burst at the mould, the pour sound stops
//   activeNextButton the next button shows (8.1 s after the contact)
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "platform/render/particle_system.hpp"

namespace engine {
class Collider;
}

class jellymoulding : public engine::Component {
public:
    // The pouring stream in each flavour's colour, by flavour number.
    std::vector<engine::Ref<engine::ParticleSystem>> allpartical;
    // The jelly in the mould: it starts small and grows to full size.
    engine::Ref<engine::GameObject> mouldinner;
    // The jelly in the bowl: it shrinks towards 0.8.
    engine::Ref<engine::GameObject> bowlinner;
    // The bowl.
    engine::Ref<engine::GameObject> bowl;
    // The next button, hidden until the bowl has gone.
    engine::Ref<engine::GameObject> necxtbut;

    // The pouring pose, the pour's times (seconds) and where the bowl goes afterwards.
    static constexpr engine::Vec3 kPourAt{1.29f, 3.58f, 0};
    static constexpr float kTilt_deg = 60;
    static constexpr double kTilt_s = 0.1;
    static constexpr float kBowlJellyScale = 0.8f;
    static constexpr double kShrinkDelay_s = 0.1;
    static constexpr double kShrink_s = 510;
    static constexpr double kGrowthDelay_s = 2;
    static constexpr double kGrowth_s = 5;
    static constexpr double kTiltBack_s = 1;
    static constexpr engine::Vec3 kBowlAway{10, 10, 0};
    static constexpr double kBowlAway_s = 1;

    // Takes the bowl when it enters; everything else is ignored.
    void on_trigger_enter(engine::Collider& other) override;
    // The pour; called by name when the tilt ends.
    void drop();
    // The bowl has left the view: the next button shows.
    void activeNextButton();

    static void describe(engine::Schema<jellymoulding>& s);

private:
    std::string who() const;
    // The stream of the chosen flavour, or nullptr (logged once).
    engine::ParticleSystem* stream();
    // The mould's jelly is full: the end of the pour.
    void poured();
    // Without a jelly picture in the mould the pour still ends when the jelly would be in.
    engine::Routine poured_after(double seconds);
};
