#pragma once
// A fading picture that removes itself when its fade animation ends.
#include "platform/core/component.hpp"

class DestroyFader : public engine::Component {
public:
    // Destroys this object; called by the end of the fade.
    void DestroyFadingObj();

    static void describe(engine::Schema<DestroyFader>& s) {
        s.method("DestroyFadingObj", &DestroyFader::DestroyFadingObj);
    }
};
