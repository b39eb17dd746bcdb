/*
 * Sizes an Image's element to its picture and works out which part of the rect the picture covers.
 * Both need the picture's pixel size, which picture_size() gets from UiSystem; when it is unknown,
 * set_native_size() changes nothing and fit() returns the rect as given.
 */
#include "platform/ui/image.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {
namespace {

bool picture_size(Picture p, Vec2& size_px) {
    if (!p) return false;
    const UiSystem* ui = Engine::current().find_subsystem<UiSystem>();
    return ui && ui->picture_size_px(p, size_px);
}

}  // namespace

bool Image::set_native_size() {
    const Picture p = shown_picture();
    Vec2 px;
    RectLayout* rl = game_object().get_component<RectLayout>();
    if (!rl || !picture_size(p, px)) {
        log::warn(
            "Image of '", json_io::object_path(&game_object()), "': ",
            !rl ? "no RectLayout to size" : "the size of picture '" + p.name() + "' is not known",
            "; its size stays");
        return false;
    }
    // With equal anchors the anchor box has no extent, so `size` is the element's full width and
    // height.
    rl->anchor_max = rl->anchor_min;
    rl->size = px;
    return true;
}

UiRect Image::drawn_rect() {
    return fit(UiLayout::rect_of(game_object()));
}

UiRect Image::fit(UiRect r) const {
    Vec2 px;
    if (!preserve_aspect || r.empty() || !picture_size(shown_picture(), px)) return r;
    const RectLayout* rl = game_object().get_component<RectLayout>();
    const Vec2 pivot = rl ? rl->pivot : Vec2{0.5f, 0.5f};
    const float picture_ratio = px.x / px.y;
    const float rect_ratio = r.size.x / r.size.y;
    // The picture is wider in proportion than the rect, so it keeps the full width and loses
    // height. A 400 by 100 picture in a 200 by 100 rect becomes 50 high, and a pivot of 0.5 moves
    // it up by 25.
    if (picture_ratio > rect_ratio) {
        const float h = r.size.x / picture_ratio;
        r.min.y += (r.size.y - h) * pivot.y;
        r.size.y = h;
    } else {
        // Here the height is kept: a square picture in a 200 by 100 rect becomes 100 wide, moved
        // right by 50 at pivot 0.5.
        const float w = r.size.y * picture_ratio;
        r.min.x += (r.size.x - w) * pivot.x;
        r.size.x = w;
    }
    return r;
}

void Image::describe(Schema<Image>& s) {
    s.field("picture", &Image::picture);
    s.field("override_picture", &Image::override_picture);
    s.field("color", &Image::color);
    s.field("fill", &Image::fill);
    s.field("fill_method", &Image::fill_method);
    s.field("preserve_aspect", &Image::preserve_aspect);
    s.field("raycast_target", &Image::raycast_target);
    s.method("set_fill", &Image::set_fill);
}

ENGINE_REGISTER(Image);

}  // namespace engine
