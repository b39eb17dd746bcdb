#pragma once
// The one cream-jar pour of the decoration scenes: the component on a cake's trigger area that
// takes a jar dragged onto it. Each member is a small class over it with its row of JarPourRules
// (jar_pour_rules.hpp) and the jar drag member it reads, registered under its own name from its
// own file.
//
//   contact   a jar carrying the member's drag component comes in: every jar's collider goes
//             off, the jar's number and pick-up place are read from its drag member, which goes
//             with the jar's collider; the jar is put in the pouring pose and tips;
//   drop      (the tip's end) the jar's stream runs and the cake top takes the jar's picture;
//   the pour's end   the stream stops, the hit burst plays, the jar stands up and goes back to
//             where it was picked up;
//   back      (the row's back_method) the jar gets a new collider and drag member and every
//             jar can be picked up again.
//
// Only one jar pours at a time: the other jars' colliders are off until the poured one is back.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/asset_ref.hpp"
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
// NOTE: the members' describe reads the stream fields, which needs the whole type.
#include "platform/render/particle_system.hpp"
#include "steps/finishing/jar_pour_rules.hpp"

namespace engine {
class GameObject;
class Collider;
class FrameAnimation;
}  // namespace engine

namespace finishing {

class JarPour : public engine::Component {
public:
    // The number of the jar being poured (taken from the jar at the contact).
    int index = 0;
    // The stream of each jar, by number.
    std::vector<engine::Ref<engine::ParticleSystem>> strawberypartical;
    // The cream picture on top of the cake.
    engine::Ref<engine::GameObject> upersprite;
    // The cream top each jar gives the cake, by number.
    std::vector<engine::Picture> cakeupersprites;
    // The jars, by number.
    std::vector<engine::Ref<engine::GameObject>> jars;
    // The panel of the next choices, and the button that opens it.
    engine::Ref<engine::GameObject> selection2, selection2buton;
    // Hidden when the jars are finished with.
    engine::Ref<engine::GameObject> jarsoff;
    // Where the jar being poured was picked up (world); it goes back there.
    engine::Vec3 jarorignposition{};
    // The cake (the owner of the trigger area); its collider goes off with the jars.
    engine::Ref<engine::GameObject> strawberycake;
    // The next button, shown after a pour (rows with next_button_at_pour_end).
    engine::Ref<engine::GameObject> nextbutton;
    // The jar being poured.
    engine::Ref<engine::GameObject> temp;

    // Takes a jar that carries the member's drag component; anything else is ignored.
    void on_trigger_enter(engine::Collider& other) override;
    // Every jar that has a box collider gets it switched on or off (on: after the poured jar has
    // its drag member and collider back).
    void JarColliderStatus(bool status);
    // The pour; called by name when the jar's tip ends.
    void drop();
    // The end of the pour for rows whose cream comes by animation: waits, then ends it.
    engine::Routine stopdroping();
    // The jar is back: a new collider and drag member, every jar draggable again.
    void back();
    // Press handler: the next panel opens and the jars are finished with.
    void slection2load();
    // Press handler: the jars are finished with, without opening the next panel.
    void finalloa();

    // The member's row.
    const JarPourRules& rules() const { return *rules_; }

    // The fields and operations every member has, for its describe; the member adds its own.
    template <class S>
    static void describe_jars(S& s, const JarPourRules& r) {
        s.field("index", &JarPour::index)
            .field("strawberypartical", &JarPour::strawberypartical)
            .field("upersprite", &JarPour::upersprite)
            .field("cakeupersprites", &JarPour::cakeupersprites)
            .field("jars", &JarPour::jars)
            .field("selection2", &JarPour::selection2)
            .field("selection2buton", &JarPour::selection2buton)
            .field("jarsoff", &JarPour::jarsoff)
            .field("jarorignposition", &JarPour::jarorignposition)
            .field("strawberycake", &JarPour::strawberycake);
        s.method("drop", &JarPour::drop)
            .method(r.back_method, &JarPour::back)
            .method("slection2load", &JarPour::slection2load);
    }

protected:
    explicit JarPour(const JarPourRules& rules) : rules_(&rules) {}

    // The number in the jar's drag member, when the jar carries the member's drag component (and
    // it is not being removed); nothing otherwise.
    virtual std::optional<int> jar_number(const engine::GameObject& jar) const = 0;
    // Reads the jar's number and pick-up place from its drag member into index and
    // jarorignposition, and takes the drag member away.
    virtual void take_drag(engine::GameObject& jar) = 0;
    // Gives the jar a new drag member, filled in from this component.
    virtual void give_drag(engine::GameObject& jar) = 0;

private:
    // "treecollision on 'treecake'", for the log.
    std::string who() const;
    engine::GameObject* indexed_jar() const;
    void stream(bool on);
    // The cream is on the cake: the jar goes back.
    void pour_done();
    // Plays the spreading of the jar being poured on the top's frame animation.
    void play_spreading(engine::FrameAnimation& top);
    void finish_jars();

    const JarPourRules* rules_;
    // The jars are finished with (slection2load or finalloa): a pour still running then ends
    // without bringing the jar step's buttons back.
    bool jars_done_ = false;
    // The box of the poured jar's collider, for the new one.
    engine::Vec3 box_center_{};
    engine::Vec3 box_size_{1, 1, 1};
    bool box_known_ = false;
    // The pictures of the top's frame animation as the scene gave them (every jar's spreading).
    std::vector<engine::Picture> spreading_;
    bool spreading_known_ = false;
};

}  // namespace finishing
