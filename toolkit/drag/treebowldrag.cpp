#include "toolkit/drag/treebowldrag.hpp"

#include "platform/render/sprite_renderer.hpp"
#include "toolkit/scene_lookup.hpp"

ENGINE_REGISTER(treebowldrag);

void treebowldrag::picked() {
    jarposition = transform().position();
    // An empty upersprite is allowed: not every jar has an upper picture.
    if (upersprite)
        if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*upersprite, "SpriteRenderer",
                                                               "treebowldrag"))
            s->color = engine::Color{1, 1, 1, 0};
}
