#pragma once
// The one pour mechanism of the moulding scenes: the component on a mould that takes the bowl of
// batter when it is dragged into the mould's trigger area, pours, and clears up. Each member is a
// small class over it with its row of MouldPourRules (mould_pour_rules.hpp), registered under its
// own name from its own file.
//
//   contact    the bowl (by name) is put in the pouring pose, tilts, loses its drag component;
//   drop       (the tilt's end) the stream runs, the bowl's batter thins, the mould's batter
//              comes in;
//   cuppanemoveout  (the mould's batter is in) the stream stops, the hit burst and the row's
//              feedback play, the bowl tilts back and goes home, the full mould leaves;
//   nextcup    (the bowl is home) the next mould slides in and the bowl can be dragged again,
//              or the next button is shown;
//   nextscene  (the next button's press handler) the row's next scene, if it has one.
//
// The progress of a scene lies in the scene itself (which mould is where, whether the bowl
// carries its drag component): the members hold nothing else.
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "steps/shaping/mould_pour_rules.hpp"

namespace engine {
class GameObject;
class Collider;
}  // namespace engine

namespace shaping {

class MouldPour : public engine::Component {
public:
    // The bowl of batter (the object that must come in by the row's bowl_name).
    engine::Ref<engine::GameObject> bowl;
    // The batter picture inside the bowl.
    engine::Ref<engine::GameObject> bowlpaste;
    // The object carrying the pouring stream's particle effect.
    engine::Ref<engine::GameObject> panepastepartical;
    // The batter picture inside this member's mould (cup1paste, cup2paste, ...).
    engine::Ref<engine::GameObject> paste;
    // This member's mould (mould1, mould2, ...); empty means the object carrying the member.
    engine::Ref<engine::GameObject> mould;
    // The mould that follows, or the next button (the row says which).
    engine::Ref<engine::GameObject> next;

    // Takes the bowl when it enters the mould's trigger area; anything else is ignored.
    void on_trigger_enter(engine::Collider& other) override;
    // The pour itself; called by name when the bowl's tilt ends.
    void drop();
    // The mould is full: feedback and clearing up; reached when the mould's batter is in.
    void cuppanemoveout();
    // The bowl is home: what follows this mould; called by name when the bowl's move ends.
    void nextcup();
    // Press handler of the next button: the row's next scene, loaded directly.
    void nextscene();

    const MouldPourRules& rules() const { return *rules_; }

    // The fields and operations every member has, under the row's names, for its describe.
    template <class S>
    static void describe_pour(S& s, const MouldPourRules& r) {
        s.field(r.bowl_field, &MouldPour::bowl)
            .field(r.bowl_paste_field, &MouldPour::bowlpaste)
            .field(r.stream_field, &MouldPour::panepastepartical)
            .field(r.paste_field, &MouldPour::paste)
            .field(r.mould_field, &MouldPour::mould)
            .field(r.next_field, &MouldPour::next);
        s.method("drop", &MouldPour::drop)
            .method("cuppanemoveout", &MouldPour::cuppanemoveout)
            .method("nextcup", &MouldPour::nextcup)
            .method("nextscene", &MouldPour::nextscene);
    }

protected:
    explicit MouldPour(const MouldPourRules& rules) : rules_(&rules) {}

private:
    // "mouldonedroppaste on 'mould1'", for the log.
    std::string who() const;
    // The field's object, or nullptr (logged once) when the scene data left it empty.
    engine::GameObject* needed(const engine::Ref<engine::GameObject>& ref, const char* field) const;
    engine::GameObject& own_mould() const;
    void thin_bowl_batter(engine::GameObject& batter);
    void fill_mould(engine::GameObject& batter);
    void switch_stream(bool on);

    const MouldPourRules* rules_;
};

}  // namespace shaping
