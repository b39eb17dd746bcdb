#pragma once
// A mask shape: where its picture's alpha is above the cutoff, sprites with mask 1 show and
// sprites with mask 2 hide. The mask itself is never seen.
//
// NOTE: all masks of the frame act together ("inside any mask" / "outside all masks"); there are
// no per-mask sorting ranges. The game needs no more, and this keeps thousands of bite masks one
// batched stencil pass.
#include "platform/core/component.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/render_slot.hpp"

namespace engine {

class SpriteMask : public Component {
public:
    // The mask's shape, at its own world size through the object's transform.
    Picture picture;
    // Texels with alpha at or below this leave the stencil alone.
    float alpha_cutoff = 0.2f;
    // A promise that the mask does not move, turn or change while it is enabled (a bite taken
    // out of a cake). Fixed masks are built once when the set of them changes, so a pile of
    // thousands costs nothing per frame. Set it before the mask is enabled (or on its template).
    bool fixed = false;

    void on_enable() override;
    void on_disable() override;

    static void describe(Schema<SpriteMask>& s);

private:
    template <class T>
    friend class SlotList;
    friend class Renderer;
    RenderSlot slot_;
    bool listed_fixed_ = false;  // which of the renderer's lists it is in
    // The quad drawn last, kept while the transform, picture and cutoff stay the same (bites
    // never move, so a pile of them costs a check each per frame).
    struct Built {
        bool valid = false;
        std::uint32_t world_version = 0;
        Picture picture;
        float cutoff = 0;
        int page = 0;
        DrawQuad quad;
        Vec2 lo, hi;
    };
    Built built_;
};

}  // namespace engine
