#pragma once
#include "toolkit/drag/drag_mechanism.hpp"

// A jelly flavour bottle, dragged onto the pot of jelly making.
class jellycolordrag : public toolkit::DragMechanism {
public:
    // The layer of the jelly bowl this flavour fills (the flavour number); read by the pot.
    int myBowlLyerIndex = -1;

    jellycolordrag() : DragMechanism(toolkit::jellycolordrag_rules) {}

    // A bottle that the pot takes while it is held (the pot removes this component) goes back to
    // the bottles' order, so that a bottle held meanwhile is drawn over it as it pours and goes
    // home.
    void on_disable() override;

    static void describe(engine::Schema<jellycolordrag>& s) {
        describe_common(s);
        s.field("myBowlLyerIndex", &jellycolordrag::myBowlLyerIndex);
    }
};
