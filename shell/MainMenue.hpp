#pragma once
// The main menu: the cakes, the title and the play button bounce in one after another, then the
// play, rate-us and privacy buttons lead on (the last two behind the parental gate).
#include "platform/core/component.hpp"

class MainMenue : public engine::Component {
public:
    // The play button (with a frame animator switched on at the end of its entrance).
    engine::Ref<engine::GameObject> playbutton;
    // The four cake pictures.
    engine::Ref<engine::GameObject> strawberycake, treecake, dollcake, jellycake;
    // The title picture (with a frame animator switched on at the end of its entrance).
    engine::Ref<engine::GameObject> title;

    // The entrance; then the screen stays awake and only one finger is tracked.
    void start() override;
    // Press handler of the play button: the cake selection.
    void nextscene();
    // Press handler of the rate-us button: the game's store page, behind the parental gate.
    void RateUs();
    // Press handler of the privacy button: the privacy policy, behind the parental gate.
    void Privacy();

    static void describe(engine::Schema<MainMenue>& s);
};
