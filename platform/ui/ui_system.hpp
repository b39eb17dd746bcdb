#pragma once
// The UI layer of an engine: the enabled canvases, which element is under the finger, the touch
// routing to buttons and scroll views, and the quads of a drawing pass.
//
// Touches. The UI system is a hit handler of Input: at a finger down it looks for the topmost
// element under the finger (canvases from the highest sort order down; inside a canvas later
// siblings and children above earlier ones), counting as elements the objects with an enabled
// Button, an enabled ScrollRect or an enabled Image with raycast_target, on active objects under
// an enabled canvas, inside every clipping scroll view above them. When there is one the UI takes
// the touch (the world gets nothing). From the element up to its canvas, the first enabled Button
// gets the press and the first enabled ScrollRect the drag: the press happens when the finger
// lifts over the same button (the topmost element there leads to it) while it is pressable; once
// the finger has moved more than kDragThresholdPx the scroll view drags and the press is off.
//
// Drawing. The UI system is a screen layer of the Renderer: after the world, every enabled root
// canvas in drawing order adds its Images' quads (depth first: an object, then its children).
// Layout and touches use the engine's Screen; a drawing target of another size gets the same
// picture scaled to it.
#include <functional>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_quad.hpp"

namespace engine {

class Button;
class Canvas;
class ScrollRect;

class UiSystem : public Subsystem, public ScreenLayer {
public:
    // How far the finger must move, in screen pixels, before a touch becomes a drag.
    static constexpr float kDragThresholdPx = 10;

    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Enabled root canvases in drawing order (sort order, then creation order of their objects).
    std::vector<Canvas*> canvases() const;
    // The topmost element under a screen point, or nullptr.
    GameObject* hit_test(Vec2 screen_px);
    // Adds the quads of every enabled canvas, in drawing order, in the engine's screen pixels.
    void draw(UiQuadSink& sink);
    // The renderer's screen pass.
    void draw_screen(ScreenQuads& out, int width_px, int height_px) override;

    // Where picture sizes come from (source pixels), for preserve_aspect and set_native_size.
    // By default the renderer's atlas (128 source pixels per world unit).
    void set_picture_sizes(std::function<bool(Picture, Vec2& size_px)> source) {
        picture_sizes_ = std::move(source);
    }
    bool picture_size_px(Picture picture, Vec2& size_px) const;

    // The element that holds the current touch (the one hit at the down), if any.
    GameObject* touched_element() const { return touched_.get(); }

    // ---- used by Canvas ----
    void add(Canvas& canvas);
    void remove(Canvas& canvas);

private:
    struct Clip {
        bool on = false;
        UiRect rect;  // screen pixels
    };
    template <class F>
    void visit(GameObject& obj, const UiRect& parent_rect, Clip clip, F& f);
    bool on_pointer(Vec2 px, PointerPhase phase);
    void end_touch();

    Engine& engine_;
    Input* input_ = nullptr;
    Renderer* renderer_ = nullptr;
    int handler_id_ = 0;
    std::vector<Canvas*> canvases_;
    std::function<bool(Picture, Vec2&)> picture_sizes_;

    // The current touch.
    Ref<GameObject> touched_;
    Ref<Button> press_;
    Ref<ScrollRect> drag_;
    Vec2 down_px_{};
    bool dragging_ = false;
};

}  // namespace engine
