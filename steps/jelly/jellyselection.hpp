#pragma once
#include "platform/core/component.hpp"

// The scene "jellyselection": three big buttons, one per jelly mould (round, heart, star). A
// press writes the mould into GameManager and leads through the loading scene (number 5) to
// "jellycakemoulding". The buttons' click is the scene's (each button also plays "cliksound").
class jellyselection : public engine::Component {
public:
    // The scene number of "jellycakemoulding".
    static constexpr int kMouldingNumber = 5;

    // Press handlers of the round, the heart and the star button (moulds 0, 1, 2).
    void Loadlevelone();
    void Loadleveltwo();
    void Loadlevelthree();

    static void describe(engine::Schema<jellyselection>& s);

private:
    static void choose(int mould);
};
