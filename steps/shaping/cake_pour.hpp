#pragma once
// The one pour mechanism of the one-mould scenes (the strawberry and the tree cake): the
// component on the mould that takes the bowl of batter when it is dragged into the mould's
// trigger area, pours, and ends the scene's work by showing the next button. Each member is a
// small class over it with its row of CakePourRules (cake_pour_rules.hpp), registered under its
// own name from its own file.
//
//   contact   the bowl (by name) loses its drag component and its collider, so it can never be
//             touched again; it is put in the pouring pose and tilts;
//   drop      (the tilt's end) the stream runs, the pour sounds, the bowl's batter shrinks and
//             the mould's batter grows;
//   pour end  (the mould's batter is full) the stream and the sound stop, the bowl tilts back and
//             leaves the view, the next button shows, and the row's burst plays.
//
// The scene holds the progress (where the bowl is, whether it still has its collider): the
// members hold nothing else.
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/routine.hpp"
#include "steps/shaping/cake_pour_rules.hpp"

namespace engine {
class GameObject;
class Collider;
}  // namespace engine

namespace shaping {

class CakePour : public engine::Component {
public:
    // The object carrying the pouring stream's particle effect.
    engine::Ref<engine::GameObject> partical;
    // The batter picture inside the mould; it starts small and grows to full size.
    engine::Ref<engine::GameObject> mouldinner;
    // The batter picture inside the bowl; it shrinks to the row's bowl_inner_scale.
    engine::Ref<engine::GameObject> bowlinner;
    // The bowl (the object named by the row's bowl_name).
    engine::Ref<engine::GameObject> bowl;
    // The next button, hidden until the pour is over.
    engine::Ref<engine::GameObject> necxtbut;

    // Takes the bowl when it enters the mould's trigger area; anything else is ignored.
    void on_trigger_enter(engine::Collider& other) override;
    // The pour itself; called by name when the bowl's tilt ends.
    void drop();

    const CakePourRules& rules() const { return *rules_; }

    // The fields and operations every member has, for its describe.
    template <class S>
    static void describe_pour(S& s) {
        s.field("partical", &CakePour::partical)
            .field("mouldinner", &CakePour::mouldinner)
            .field("bowlinner", &CakePour::bowlinner)
            .field("bowl", &CakePour::bowl)
            .field("necxtbut", &CakePour::necxtbut);
        s.method("drop", &CakePour::drop);
    }

protected:
    explicit CakePour(const CakePourRules& rules) : rules_(&rules) {}

private:
    // "strawberymoiuldingcollidio on 'mould'", for the log.
    std::string who() const;
    // The field's object, or nullptr (logged once) when the scene data left it empty.
    engine::GameObject* needed(const engine::Ref<engine::GameObject>& ref, const char* field) const;
    void switch_stream(bool on);
    // The mould's batter is full: the end of the pour (the growth's completion).
    void pour_end();
    // Without a batter picture in the mould, the pour still ends when the batter would be in.
    engine::Routine end_after(double seconds);

    const CakePourRules* rules_;
};

}  // namespace shaping
