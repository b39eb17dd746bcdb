#pragma once
// A mask shape: where its picture's alpha is above the cutoff, sprites with mask 1 show and
// sprites with mask 2 hide. The mask itself is never seen.
//
// NOTE: all masks of the frame act together ("inside any mask" / "outside all masks"); there are
// no per-mask sorting ranges. The game needs no more, and this keeps thousands of bite masks one
// batched stencil pass.
#include "platform/core/component.hpp"
#include "platform/render/render_slot.hpp"

namespace engine {

class SpriteMask : public Component {
public:
    // The mask's shape, at its own world size through the object's transform.
    Picture picture;
    // Texels with alpha at or below this leave the stencil alone.
    float alpha_cutoff = 0.2f;

    void on_enable() override;
    void on_disable() override;

    static void describe(Schema<SpriteMask>& s);

private:
    template <class T>
    friend class SlotList;
    RenderSlot slot_;
};

}  // namespace engine
