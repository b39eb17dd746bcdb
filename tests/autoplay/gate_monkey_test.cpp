// A toddler at the adult's question: the monkey hammers the main menu while the parental gate is
// up, a new gate asked for as soon as the last one has gone and its pause is over, as if the
// child found the privacy button again at once. Random tapping must get through no more than
// about once in a thousand gates, and no gate may come up in the pause after a wrong answer.
#include <gtest/gtest.h>

#include "autoplay/Monkey.hpp"
#include "shell/ParentalGate.hpp"
#include "tests/support/scene_fixture.hpp"

namespace autoplay_test {
namespace {

using scene_test::GameSceneTest;

class GateMonkey : public GameSceneTest {};

TEST_F(GateMonkey, RandomTappingDoesNotGetThroughTheAdultsQuestion) {
    constexpr double kHammer_s = 3000;
    autoplay::choose_cake("doll");
    open("Main MenuE");
    a.wait(5.2);  // the menu's entrance
    const engine::Ref<autoplay::Monkey> monkey(autoplay::Monkey::install(e, kHammer_s));
    int passed = 0, requests_in_pause = 0;
    ParentalGate::Tally seen;
    double last_wrong_s = -1e9, last_ask_s = -1e9;
    while (monkey && !monkey->finished()) {
        const double now = e.time().unscaled_time_s;
        if (!ParentalGate::showing()) {
            if (ParentalGate::pause_left_s() == 0) {
                ParentalGate::request([&] { ++passed; });
            } else if (now - last_ask_s >= 1) {
                // The child taps the privacy button again in the pause: refused.
                ParentalGate::request([&] { ++passed; });
                EXPECT_EQ(ParentalGate::showing(), nullptr) << "a gate came up in the pause";
                ++requests_in_pause;
                last_ask_s = now;
            }
        }
        a.step();
        const ParentalGate::Tally t = ParentalGate::tally();
        if (t.wrong > seen.wrong) last_wrong_s = e.time().unscaled_time_s;
        if (t.shown > seen.shown) {
            EXPECT_GE(e.time().unscaled_time_s - last_wrong_s,
                      ParentalGate::kPauseAfterWrong_s - 1e-6);
        }
        seen = t;
    }
    const ParentalGate::Tally t = ParentalGate::tally();
    std::cout << "monkey at the gate: " << t.shown << " gates shown, " << t.passed << " passed, "
              << t.wrong << " wrong, " << t.closed << " closed, " << t.refused << " refused, in "
              << kHammer_s << " game seconds\n";
    // The monkey really answered, again and again (each wrong answer costs it a pause).
    EXPECT_GE(t.shown, 200);
    EXPECT_GE(t.wrong, 150);
    EXPECT_EQ(t.refused, requests_in_pause);
    // Right answers by chance: at one in a thousand the few hundred answers here get through
    // about never (4 or more: a chance of 2 in 10,000); a gate of one in ten would let ~25
    // through, the old sum with three answer buttons ~90.
    EXPECT_EQ(t.passed, passed);
    EXPECT_LE(t.passed, 3);
    for (const std::string& line : errors()) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace autoplay_test
