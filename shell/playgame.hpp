#pragma once
// A touchable object that opens the cake selection when a touch begins on it.
#include "platform/core/component.hpp"

class playgame : public engine::Component {
public:
    void on_touch_begin() override;
};
