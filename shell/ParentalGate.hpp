#pragma once
// The parental gate: before anything leaves the game for an outside address (rate us, the
// privacy policy, an ad tap), an adult's question appears that a child who cannot read yet does
// not pass. It spells three digits out in words ("SEVEN TWO FIVE", drawn as shape letters) and
// takes the answer on a keypad of the ten digits; the slots under the words show what has been
// typed. The right three digits let the request through. A wrong answer closes the gate, and for
// the next few seconds every new request is refused, so tapping about gets one try in a pause,
// and one in a thousand of those. The close button and the back key close the gate at once,
// opening nothing, and start no pause.
//
//   ParentalGate::request([] { engine::os::open_address(privacy); });
//   ParentalGate::open_address("https://...");          // the same, in one call
//
// The gate builds its own overlay (a canvas above everything, which takes every touch while it
// is up) in the current scene, so it works in every scene, and goes with the scene; the pause and
// the tally belong to the engine and outlast scenes. The build setting "parental_gate": false
// lets every request through at once.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/ui/button.hpp"

class ParentalGate : public engine::Component {
public:
    // The sort order of the gate's canvas: above every canvas of the scenes.
    static constexpr int kCanvasOrder = 30000;
    // The digits of a question: 1000 questions, so a random answer passes once in a thousand.
    static constexpr int kDigits = 3;
    // After a wrong answer no gate opens for this long (game seconds, unscaled).
    static constexpr double kPauseAfterWrong_s = 5;

    // Shows the gate; on_passed runs once the right digits are typed. While a gate is up, or in
    // the pause after a wrong answer, a new request is refused (logged). With the gate switched
    // off, on_passed runs at once.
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
    // Seconds left of the pause after a wrong answer (0 when a request would open a gate).
    static double pause_left_s();

    // What the gates of the current engine have done since it started.
    struct Tally {
        int shown = 0;    // gates opened
        int passed = 0;   // right answers (the request went through)
        int wrong = 0;    // wrong answers
        int closed = 0;   // closed by the close button or the back key
        int refused = 0;  // requests refused in the pause after a wrong answer
    };
    static Tally tally();

    // The question: kDigits digits, 0..9, shown as their words.
    const std::array<int, kDigits>& digits() const { return digits_; }
    // The digits typed so far.
    const std::vector<int>& typed() const { return typed_; }
    // The key of a digit 0..9 (nullptr for any other), and the close button.
    engine::Button* key_button(int digit) const;
    engine::Button* close_button() const { return close_.get(); }

    // A key was pressed: types the digit; the last digit of the answer judges it: the right
    // digits pass the gate, any others close it and start the pause.
    void press_digit(int digit);
    // Closes the gate; the request is dropped.
    void close();

    void update() override;

    static void describe(engine::Schema<ParentalGate>& s);

private:
    void build();
    void show_typed(int slot, int digit);
    void finish(bool passed);

    std::function<void()> on_passed_;
    std::array<int, kDigits> digits_{};
    std::vector<int> typed_;
    std::array<engine::Ref<engine::Button>, 10> keys_;
    std::array<engine::Ref<engine::GameObject>, kDigits> slots_;
    engine::Ref<engine::Button> close_;
    bool finished_ = false;
};
