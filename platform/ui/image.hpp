#pragma once
// A picture drawn in its element's rect: tinted, optionally filled only in part (a progress bar)
// and optionally keeping the picture's proportions. Also what the finger hits when
// `raycast_target` is on.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/rect_layout.hpp"

namespace engine {

// Which way a partly filled image grows.
enum class FillMethod : int {
    Horizontal = 0,  // from the left edge
    Vertical = 1,    // from the bottom edge
};

class Image : public Component {
public:
    Picture picture;
    // Drawn instead of `picture` while set (a downloaded ad picture, for one).
    Picture override_picture;
    // Tint with straight alpha.
    Color color = Color::white();
    // The shown fraction, 0..1: the picture is cropped to it, not squashed.
    float fill = 1;
    FillMethod fill_method = FillMethod::Horizontal;
    // Fits the picture inside the rect with its own proportions, placed by the rect's pivot.
    bool preserve_aspect = false;
    // The element takes touches (blocks what is under it).
    bool raycast_target = true;

    // The picture drawn now: the override when set, else `picture`.
    Picture shown_picture() const { return override_picture ? override_picture : picture; }
    void set_picture(std::string_view name) { picture = Picture::named(name); }
    void set_fill(float f) { fill = f; }
    // Sizes the element to the shown picture's own size (one canvas unit per source pixel);
    // false (and a log line) when the picture's size is not known.
    bool set_native_size();
    // The part of the rect (own space) the picture covers before the fill: the whole rect, or
    // with preserve_aspect the fitted part.
    UiRect drawn_rect();
    // The same for a given rect of this element.
    UiRect fit(UiRect r) const;

    static void describe(Schema<Image>& s);
};

}  // namespace engine
