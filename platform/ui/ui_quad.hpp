#pragma once
// What the UI hands the renderer to draw: screen-space quads in drawing order.
#include "platform/core/asset_ref.hpp"
#include "platform/core/math.hpp"

namespace engine {

// One textured quad on the screen.
struct UiQuad {
    // The picture to draw from; empty = a plain colour (the white texel).
    Picture picture;
    // Screen pixels (origin lower-left, y up): lower-left, lower-right, upper-right, upper-left
    // of the picture as drawn (a turned or mirrored element turns these with it).
    Vec2 corners_px[4];
    // Where each corner samples the picture, as a fraction of the picture itself: (0, 0) is its
    // lower-left, (1, 1) its upper-right. The renderer maps these into the picture's atlas rect:
    // u_atlas = u0 + u * (u1 - u0), v_atlas = v1 + v * (v0 - v1) (the atlas v0 is the top edge).
    Vec2 uv[4];
    // Tint with straight alpha, 0..1.
    Color color = Color::white();
};

// Receives the quads of one UI drawing pass, in order (later on top).
class UiQuadSink {
public:
    virtual ~UiQuadSink() = default;
    virtual void add(const UiQuad& quad) = 0;
};

// Produces the quads of every enabled canvas of the current engine, in drawing order, after the
// world has been drawn. Does nothing when no canvas was ever enabled.
void draw_ui(UiQuadSink& sink);

}  // namespace engine
