#pragma once
// A back-to-menu button's handler: the same as every home() (number 100 through the loading
// scene).
#include "platform/core/component.hpp"

class Escapeexit : public engine::Component {
public:
    // Press handler of the button.
    void LoadMain();

    static void describe(engine::Schema<Escapeexit>& s) {
        s.method("LoadMain", &Escapeexit::LoadMain);
    }
};
