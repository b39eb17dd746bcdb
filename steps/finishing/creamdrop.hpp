#pragma once
// The strawberry cake's trigger area in the creaming scene: it pours both bowls. A bowl the
// player drops on it (it carries its dollbowldrag) loses drag member and collider, is put above
// the cake and tips; at the tip's end `drop` pours what bowlcounter says:
//
//   1 cream:  the stream and "Liquiddroping", the bowl's cream thins, the cake's cream layer
//             spreads (its frame animation); 3 s later stopfilling ends the stream, the hit
//             burst plays, the bowl stands up and leaves; nextbowl brings the grain bowl in
//             (bowldrag: draggable, "iteminsound") and raises bowlcounter to 2;
//   2 grains: the grain stream and "grainsdrop", the grains in the bowl thin over 15 s, the
//             grain pictures on the cake fade in (2 s after 1 s); then once: the stream and the
//             sound stop, the bowl stands up and leaves (nextbowl raises bowlcounter to 3), the
//             next button shows and the big burst plays.
//
// The next button's handler nextlevel goes through the loading scene to the decoration.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/routine.hpp"
// NOTE: describe reads the stream fields, which needs the whole type.
#include "platform/render/particle_system.hpp"

namespace engine {
class GameObject;
class Collider;
}  // namespace engine

class creamdrop : public engine::Component {
public:
    // The cream stream.
    engine::Ref<engine::ParticleSystem> partical;
    // The cream layer on the cake; its frame animation spreads it.
    engine::Ref<engine::GameObject> mouldinner;
    // The cream inside the first bowl.
    engine::Ref<engine::GameObject> bowlinner;
    // The cream bowl ("bowl0") and the grain bowl ("bowl2").
    engine::Ref<engine::GameObject> bowl, bowl2;
    // Which bowl is poured next: 1 the cream, 2 the grains (3 once both are done).
    int bowlcounter = 1;
    // The grain stream.
    engine::Ref<engine::ParticleSystem> grainpartical;
    // The grain pictures on the cake (clear at the start), and the grains in the second bowl.
    std::vector<engine::Ref<engine::GameObject>> grainmouldinner, grainbowlinner;
    // The next button, hidden until the grains are on.
    engine::Ref<engine::GameObject> nextbutton;

    // Tips "bowl0" or "bowl2" when the player drops it here; anything else is ignored.
    void on_trigger_enter(engine::Collider& other) override;
    // Pours the tipped bowl (called by name when its tip ends).
    void drop();
    // The end of the cream pour, three seconds after it began.
    engine::Routine stopfilling();
    // A bowl has left the view (called by name): the grain bowl comes after the cream bowl.
    void nextbowl();
    // The grain bowl has arrived (called by name): it can be dragged, and "iteminsound" plays.
    void bowldrag();
    // Press handler of the next button: scene number 8 (the strawberry-cake decoration) through
    // "LoadingScene".
    void nextlevel();

    static void describe(engine::Schema<creamdrop>& s);

private:
    void pour_cream();
    void pour_grains();
    // The grains are on the cake: runs once per pour, when the first picture's fade ends.
    void grains_done();
    // Without grain pictures to fade, the grain pour ends when their fade would have.
    engine::Routine grains_done_after(double seconds);
    // The bowl stands up and leaves the view; nextbowl follows.
    void send_away(engine::GameObject& b);
};
