#pragma once
// The parental gate: before anything leaves the game for an outside address (rate us, the
// privacy policy, an ad tap), an adult check appears that a small child does not pass by tapping
// about. It shows a sum of two numbers ("7 + 5", drawn as digit shapes, no words) and three
// answer buttons; the right answer lets the request through, a wrong answer or the close button
// (or the back key) closes the gate and nothing happens.
//
//   ParentalGate::request([] { engine::os::open_address(privacy); });
//   ParentalGate::open_address("https://...");          // the same, in one call
//
// The gate builds its own overlay (a canvas above everything, which takes every touch while it
// is up) in the current scene, so it works in every scene, and goes with the scene. The build
// setting "parental_gate": false lets every request through at once.
#include <array>
#include <functional>
#include <string>

#include "platform/core/component.hpp"
#include "platform/ui/button.hpp"

class ParentalGate : public engine::Component {
public:
    // The sort order of the gate's canvas: above every canvas of the scenes.
    static constexpr int kCanvasOrder = 30000;

    // Shows the gate; on_passed runs once the right answer is pressed. While a gate is up a new
    // request is ignored (logged). With the gate switched off, on_passed runs at once.
    static void request(std::function<void()> on_passed);
    // By-name form for scene wiring: calls `method` on every component of target when passed.
    static void request_call(engine::Ref<engine::GameObject> target, std::string method);
    // Opens an https address behind the gate.
    static void open_address(std::string address);
    // Opens the store page of an application (the build's store-page pattern) behind the gate.
    static void open_store_page(std::string app_id);
    // The gate on screen now, or nullptr.
    static ParentalGate* showing();
    // A gate is up, or one was closed by the back key in this frame (so the back key must not
    // also quit the game).
    static bool holds_back_key();

    // The sum shown: first + second.
    int first = 0;
    int second = 0;
    int answer() const { return first + second; }
    // The numbers on the three answer buttons, left to right; one is the answer.
    const std::array<int, 3>& choices() const { return choices_; }
    // The answer button at index 0..2, and the close button.
    engine::Button* choice_button(int index) const;
    engine::Button* close_button() const { return close_.get(); }

    // An answer was pressed: the right one passes the gate, any other closes it.
    void choose(int value);
    // Closes the gate; the request is dropped.
    void close();

    void update() override;

    static void describe(engine::Schema<ParentalGate>& s);

private:
    void build();
    void finish(bool passed);

    std::function<void()> on_passed_;
    std::array<int, 3> choices_{};
    std::array<engine::Ref<engine::Button>, 3> buttons_;
    engine::Ref<engine::Button> close_;
    bool finished_ = false;
};
