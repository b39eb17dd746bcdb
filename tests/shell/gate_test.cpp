// The ways out of the game: rate-us and privacy open nothing until an adult types the digits that
// the parental gate spells out (on its real keys); a wrong answer closes the gate and keeps the
// next one away for a pause; the close button and the back key open nothing; the build settings
// make the addresses, and the operating-system door opens only safe https addresses, without a
// shell.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/ui/image.hpp"
#include "shell/MainMenue.hpp"
#include "shell/ParentalGate.hpp"
#include "shell/build_settings.hpp"
#include "tests/shell/shell_fixture.hpp"

namespace shell_test {
namespace {

using Vec = std::vector<std::string>;

class Gate : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        open("Main MenuE");
        frames(1);
    }
    GameObject& button(const char* name) { return *e.find(name); }
    // Taps the key of each digit in turn, as an adult's finger would.
    void type(ParentalGate& gate, const std::vector<int>& digits) {
        const Ref<ParentalGate> alive(gate);
        for (int d : digits) {
            ASSERT_TRUE(alive) << "the gate went before all digits were typed";
            tap_element(gate.key_button(d)->game_object());
        }
    }
    static std::vector<int> answer(const ParentalGate& gate) {
        return {gate.digits().begin(), gate.digits().end()};
    }
    // The answer with its last digit changed.
    static std::vector<int> wrong_answer(const ParentalGate& gate) {
        std::vector<int> d = answer(gate);
        d.back() = (d.back() + 1) % 10;
        return d;
    }
    // The question as its letter pictures spell it, a space between the words.
    static std::string spelled(ParentalGate& gate) {
        std::string out;
        Transform* question = gate.game_object().transform().find("panel/question");
        if (!question) return "no question";
        for (Transform* t : question->children()) {
            GameObject& o = t->game_object();
            if (o.name().starts_with("slot")) {
                out += ' ';
            } else if (auto* img = o.get_component<Image>()) {
                const std::string& picture = img->picture.name();
                if (picture.starts_with("gate/letter-")) out += char(picture.back() - 'a' + 'A');
            }
        }
        if (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }
    // The digits the slots under the words show.
    static std::vector<int> shown_in_slots(ParentalGate& gate) {
        std::vector<int> out;
        for (int i = 0; i < ParentalGate::kDigits; ++i) {
            Transform* slot =
                gate.game_object().transform().find("panel/question/slot" + std::to_string(i));
            for (Transform* t : slot ? slot->children() : std::vector<Transform*>{}) {
                auto* img = t->game_object().get_component<Image>();
                if (t->game_object().active_self() && img &&
                    img->picture.name().starts_with("gate/digit-"))
                    out.push_back(img->picture.name().back() - '0');
            }
        }
        return out;
    }
    static std::string store_page() {
        return "https://store.example/apps/details?id=com.example.cakegame";
    }
    static std::string privacy_page() { return "https://www.example.com/cakegame/privacy"; }
};
TEST_F(Gate, RateUsAndPrivacyOpenTheirAddressOnlyOnceTheSpelledOutDigitsAreTyped) {
    static const char* const kWords[] = {"ZERO", "ONE", "TWO",   "THREE", "FOUR",
                                         "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
    struct Row {
        const char* button;
        std::string address;
    };
    for (const Row& row : {Row{"rateus", store_page()}, Row{"privacy", privacy_page()}}) {
        SCOPED_TRACE(row.button);
        os::clear_opened_addresses();
        tap_element(button(row.button));
        ParentalGate* gate = ParentalGate::showing();
        ASSERT_NE(gate, nullptr);
        EXPECT_TRUE(os::opened_addresses().empty());
        // The question spells its three digits out in letters.
        const std::vector<int> digits = answer(*gate);
        ASSERT_EQ(digits.size(), 3u);
        EXPECT_EQ(spelled(*gate), std::string(kWords[digits[0]]) + " " + kWords[digits[1]] + " " +
                                      kWords[digits[2]]);
        // While it is up the scene below takes no touch: the other button does nothing.
        tap_element(button(std::string(row.button) == "rateus" ? "privacy" : "rateus"));
        EXPECT_EQ(ParentalGate::showing(), gate);
        // Each digit typed shows in the slot under its word; nothing opens before the last.
        type(*gate, {digits[0], digits[1]});
        EXPECT_EQ(ParentalGate::showing(), gate);
        EXPECT_EQ(gate->typed(), (std::vector<int>{digits[0], digits[1]}));
        EXPECT_EQ(shown_in_slots(*gate), gate->typed());
        EXPECT_TRUE(os::opened_addresses().empty());
        type(*gate, {digits[2]});
        EXPECT_EQ(os::opened_addresses(), Vec{row.address});
        EXPECT_EQ(ParentalGate::showing(), nullptr);
        frames(1);
        EXPECT_EQ(e.find_any("ParentalGate"), nullptr);
    }
    EXPECT_EQ(ParentalGate::tally().shown, 2);
    EXPECT_EQ(ParentalGate::tally().passed, 2);
}

// Every digit comes up in every place of the question about as often: the thousand questions are
// all asked, so that no answer is likelier than one in a thousand.
TEST_F(Gate, TheQuestionsDigitsAreSpreadEvenly) {
    constexpr int kGates = 3000;
    std::array<std::array<int, 10>, ParentalGate::kDigits> seen{};
    for (int n = 0; n < kGates; ++n) {
        ParentalGate::request([] {});
        ParentalGate* gate = ParentalGate::showing();
        ASSERT_NE(gate, nullptr);
        for (int i = 0; i < ParentalGate::kDigits; ++i)
            ++seen[std::size_t(i)][std::size_t(gate->digits()[std::size_t(i)])];
        gate->close();
        frames(1);
    }
    for (int i = 0; i < ParentalGate::kDigits; ++i)
        for (int d = 0; d < 10; ++d)
            EXPECT_NEAR(seen[std::size_t(i)][std::size_t(d)], kGates / 10, 75)
                << "digit " << d << " in place " << i;
}

TEST_F(Gate, AWrongAnswerClosesTheGateAndKeepsTheNextAwayForAPause) {
    tap_element(button("rateus"));
    ParentalGate* gate = ParentalGate::showing();
    ASSERT_NE(gate, nullptr);
    const Vec2 key_at =
        gate->key_button(3)->game_object().get_component<RectLayout>()->screen_rect().center();
    type(*gate, wrong_answer(*gate));
    EXPECT_EQ(ParentalGate::showing(), nullptr);
    EXPECT_TRUE(logs.contains("wrong answer"));
    frames(1);
    EXPECT_EQ(e.find_any("ParentalGate"), nullptr);
    // The menu takes touches again, but for the pause no gate opens: a key's place reaches the
    // scene, and the buttons are refused with a log line.
    tap(key_at);
    EXPECT_GT(ParentalGate::pause_left_s(), 4.5);
    for (const char* b : {"rateus", "privacy"}) {
        tap_element(button(b));
        EXPECT_EQ(ParentalGate::showing(), nullptr) << b;
    }
    EXPECT_TRUE(logs.contains("the request is refused"));
    EXPECT_EQ(ParentalGate::tally().refused, 2);
    run_for(ParentalGate::kPauseAfterWrong_s - 0.5);
    tap_element(button("privacy"));
    EXPECT_EQ(ParentalGate::showing(), nullptr);
    run_for(0.5);
    EXPECT_EQ(ParentalGate::pause_left_s(), 0);
    // After the pause a gate opens again, with a new question, and the right answer passes.
    tap_element(button("privacy"));
    gate = ParentalGate::showing();
    ASSERT_NE(gate, nullptr);
    type(*gate, answer(*gate));
    EXPECT_EQ(os::opened_addresses(), Vec{privacy_page()});
    const ParentalGate::Tally t = ParentalGate::tally();
    EXPECT_EQ(t.shown, 2);
    EXPECT_EQ(t.wrong, 1);
    EXPECT_EQ(t.refused, 3);
    EXPECT_EQ(t.passed, 1);
}

TEST_F(Gate, TheCloseButtonAndTheBackKeyLeaveAtOnceAndStartNoPause) {
    for (const char* how : {"close button", "back key"}) {
        SCOPED_TRACE(how);
        tap_element(button("rateus"));
        ParentalGate* gate = ParentalGate::showing();
        ASSERT_NE(gate, nullptr);
        type(*gate, {answer(*gate)[0]});  // half typed
        if (std::string(how) == "close button")
            tap_element(gate->close_button()->game_object());
        else
            press_back();
        EXPECT_EQ(ParentalGate::showing(), nullptr);
        frames(1);
        EXPECT_EQ(e.find_any("ParentalGate"), nullptr);
        // Nothing was opened, the game goes on, and the next gate opens at once.
        EXPECT_TRUE(os::opened_addresses().empty());
        EXPECT_FALSE(quit_requested());
        EXPECT_EQ(ParentalGate::pause_left_s(), 0);
        tap_element(button("privacy"));
        ASSERT_NE(ParentalGate::showing(), nullptr);
        ParentalGate::showing()->close();
        frames(1);
    }
    EXPECT_EQ(ParentalGate::tally().closed, 4);
    EXPECT_EQ(ParentalGate::tally().refused, 0);
}

TEST_F(Gate, TheGateIsOneAtATimeAndCanBeSwitchedOffByTheBuild) {
    int passed = 0;
    ParentalGate::request([&] { ++passed; });
    ParentalGate* gate = ParentalGate::showing();
    ASSERT_NE(gate, nullptr);
    ParentalGate::request([&] { passed += 10; });  // ignored while the first is up
    EXPECT_EQ(ParentalGate::showing(), gate);
    gate->press_digit(12);  // not a key: logged, nothing typed
    EXPECT_TRUE(gate->typed().empty());
    EXPECT_TRUE(logs.contains("is not a digit"));
    for (int d : gate->digits()) gate->press_digit(d);
    EXPECT_EQ(passed, 1);
    frames(1);

    // A scene change takes the gate with it; the request is dropped.
    ParentalGate::request([&] { passed += 100; });
    e.load_scene_now("Main MenuE");
    frames(1);
    EXPECT_EQ(ParentalGate::showing(), nullptr);
    EXPECT_EQ(passed, 1);

    // The pause after a wrong answer outlasts the scene.
    ParentalGate::request([&] { passed += 1000; });
    ASSERT_NE(ParentalGate::showing(), nullptr);
    for (int d : wrong_answer(*ParentalGate::showing())) ParentalGate::showing()->press_digit(d);
    e.load_scene_now("Main MenuE");
    frames(1);
    ParentalGate::request([&] { passed += 1000; });
    EXPECT_EQ(ParentalGate::showing(), nullptr);
    EXPECT_EQ(passed, 1);

    shell::BuildSettings off = test_build_settings();
    off.parental_gate = false;
    shell::BuildSettings::set_current(off);
    e.find("menu")->get_component<MainMenue>()->RateUs();
    EXPECT_EQ(ParentalGate::showing(), nullptr);
    EXPECT_EQ(os::opened_addresses(), Vec{store_page()});
}

TEST(BuildSettings, TheSourceTreesSettingsMakeSafeAddresses) {
    const auto s = shell::BuildSettings::load_file(fs::path(CAKE_SOURCE_DIR) / "config" /
                                                   "build-settings.json");
    ASSERT_TRUE(s);
    EXPECT_TRUE(os::is_valid_app_identifier(s->application_id));
    const std::string store = s->store_page_address(s->application_id);
    EXPECT_TRUE(store.ends_with(s->application_id)) << store;
    EXPECT_TRUE(os::is_safe_https_address(store)) << store;
    EXPECT_TRUE(os::is_safe_https_address(s->privacy_policy_address));
    EXPECT_TRUE(s->parental_gate);
}

TEST(BuildSettings, ParsingAndTheStorePagePattern) {
    log::Capture logs;
    std::string why;
    EXPECT_FALSE(shell::BuildSettings::parse("{ nope", &why));
    EXPECT_EQ(why, "not JSON");
    EXPECT_FALSE(shell::BuildSettings::parse("[1, 2]", &why));
    EXPECT_FALSE(shell::BuildSettings::parse(R"({"parental_gate": "yes"})", &why));
    EXPECT_FALSE(shell::BuildSettings::parse(R"({"application_id": 7})", &why));
    const auto s = shell::BuildSettings::parse(
        R"({"store_page_pattern": "https://store.example/app/", "parental_gate": false, "colour": 1})");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->parental_gate);
    EXPECT_TRUE(logs.contains("unknown key 'colour'"));
    // Without "{id}" the identifier is appended; a bad identifier makes no address.
    EXPECT_EQ(s->store_page_address("org.kids.puzzle_2"),
              "https://store.example/app/org.kids.puzzle_2");
    EXPECT_EQ(s->store_page_address("org.kids&x=1"), "");
    EXPECT_EQ(s->store_page_address(""), "");
    shell::BuildSettings bad;
    bad.store_page_pattern = "http://store.example/{id}";
    EXPECT_EQ(bad.store_page_address("org.kids"), "");
    // A missing file is logged; the caller keeps the defaults.
    EXPECT_FALSE(shell::BuildSettings::load_file("/nonexistent/build-settings.json"));
    EXPECT_TRUE(logs.contains("cannot read"));
}

TEST(OsOpen, OnlySafeHttpsAddressesAndIdentifiersPass) {
    for (const char* ok : {"https://www.example.com", "https://example.com/privacy-policy",
                           "https://store.example/apps/details?id=com.a.b_c&hl=en#top",
                           "https://localhost:8443/x%20y"}) {
        EXPECT_TRUE(os::is_safe_https_address(ok)) << ok;
    }
    for (const char* bad :
         {"http://example.com", "https://", "https:///x", "file:///etc/passwd",
          "javascript:alert(1)", "https://exa mple.com", "https://example.com/a b",
          "https://example.com/\"x", "https://example.com/'x", "https://example.com/\\x",
          "https://example.com/\nx", "https://user@example.com/", "https://-example.com",
          "https://example.com:/", "https://example.com:99999999/", " https://example.com",
          "HTTPS://EXAMPLE.COM", "--https://example.com"}) {
        EXPECT_FALSE(os::is_safe_https_address(bad)) << bad;
    }
    EXPECT_FALSE(os::is_safe_https_address("https://example.com/" + std::string(3000, 'a')));
    for (const char* ok : {"com.example.cakegame", "org.kids.puzzle_2", "A1"})
        EXPECT_TRUE(os::is_valid_app_identifier(ok)) << ok;
    for (const char* bad : {"", "com.example;rm", "com example", "com/example", "com-example"})
        EXPECT_FALSE(os::is_valid_app_identifier(bad)) << bad;
    EXPECT_FALSE(os::is_valid_app_identifier(std::string(256, 'a')));

    // Refused addresses are logged and not recorded.
    log::Capture logs;
    os::clear_opened_addresses();
    EXPECT_FALSE(os::open_address("http://example.com"));
    EXPECT_TRUE(os::opened_addresses().empty());
    EXPECT_TRUE(logs.contains("refused to open"));
}

// The system mode starts the opener with the address as its single argument, with no shell in
// between: characters a shell would act on arrive as they are. The opener here is a script of
// the test that writes down its arguments (nothing is sent anywhere).
TEST(OsOpen, TheSystemModeHandsTheAddressToTheOpenerAsOneArgument) {
    ScratchFolder dir;
    const fs::path script = dir.path() / "opener.sh";
    const fs::path out = dir.path() / "opened.txt";
    const fs::path marker = dir.path() / "should-not-exist";
    {
        std::ofstream f(script);
        f << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".part'\nmv '"
          << out.string() << ".part' '" << out.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    const std::string address =
        "https://example.com/x?a=1&b=$(touch%20" + marker.string() + ");c=$HOME&d=*";
    ASSERT_TRUE(os::is_safe_https_address(address));

    os::set_opener_program(script.string());
    os::set_open_mode(os::OpenMode::System);
    const bool started = os::open_address(address);
    os::set_open_mode(os::OpenMode::RecordOnly);
    os::set_opener_program("xdg-open");
    ASSERT_TRUE(started);
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1\n" + address + "\n");
    EXPECT_FALSE(fs::exists(marker));

    // An opener that is not there: false, with a log line.
    log::Capture logs;
    os::set_opener_program((dir.path() / "no-such-opener").string());
    os::set_open_mode(os::OpenMode::System);
    EXPECT_FALSE(os::open_address("https://example.com/"));
    os::set_open_mode(os::OpenMode::RecordOnly);
    os::set_opener_program("xdg-open");
    EXPECT_TRUE(logs.contains("could not start"));
}

}  // namespace
}  // namespace shell_test
