// The ways out of the game: rate-us and privacy open nothing until an adult passes the parental
// gate (through the real buttons), a wrong answer, the close button or the back key opens
// nothing, the build settings make the addresses, and the operating-system door opens only safe
// https addresses, without a shell.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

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
    // The answer button with the right (or a wrong) number.
    GameObject& answer_button(ParentalGate& gate, bool right) {
        for (int i = 0; i < 3; ++i)
            if ((gate.choices()[std::size_t(i)] == gate.answer()) == right)
                return gate.choice_button(i)->game_object();
        ADD_FAILURE() << "no such answer button";
        return gate.game_object();
    }
    static std::string store_page() {
        return "https://store.example/apps/details?id=com.example.cakegame";
    }
    static std::string privacy_page() { return "https://www.example.com/cakegame/privacy"; }
};

TEST_F(Gate, RateUsAndPrivacyOpenTheirAddressOnlyOnceTheGateIsPassed) {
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
        // The sum and its three different answers, one of them right.
        EXPECT_GT(gate->answer(), 10);
        const auto& c = gate->choices();
        EXPECT_TRUE(c[0] != c[1] && c[1] != c[2] && c[0] != c[2]);
        EXPECT_EQ(std::count(c.begin(), c.end(), gate->answer()), 1);
        // While it is up the scene below takes no touch: the other button does nothing.
        tap_element(button(std::string(row.button) == "rateus" ? "privacy" : "rateus"));
        EXPECT_EQ(ParentalGate::showing(), gate);
        EXPECT_TRUE(os::opened_addresses().empty());
        tap_element(answer_button(*gate, true));
        EXPECT_EQ(os::opened_addresses(), Vec{row.address});
        EXPECT_EQ(ParentalGate::showing(), nullptr);
        frames(1);
        EXPECT_EQ(e.find_any("ParentalGate"), nullptr);
    }
}

TEST_F(Gate, AWrongAnswerTheCloseButtonOrTheBackKeyOpenNothing) {
    for (const char* how : {"wrong answer", "close button", "back key"}) {
        SCOPED_TRACE(how);
        tap_element(button("rateus"));
        ParentalGate* gate = ParentalGate::showing();
        ASSERT_NE(gate, nullptr);
        const std::string h = how;
        if (h == "wrong answer")
            tap_element(answer_button(*gate, false));
        else if (h == "close button")
            tap_element(gate->close_button()->game_object());
        else
            press_back();
        EXPECT_EQ(ParentalGate::showing(), nullptr);
        frames(1);
        EXPECT_EQ(e.find_any("ParentalGate"), nullptr);
        // The menu is usable again, and nothing was opened.
        EXPECT_TRUE(os::opened_addresses().empty());
        EXPECT_FALSE(quit_requested());
    }
    // A child tapping the answers one after another gets one try only.
    tap_element(button("privacy"));
    ParentalGate* gate = ParentalGate::showing();
    ASSERT_NE(gate, nullptr);
    GameObject& right = answer_button(*gate, true);
    const Vec2 right_at = right.get_component<RectLayout>()->screen_rect().center();
    tap_element(answer_button(*gate, false));
    tap(right_at);
    EXPECT_TRUE(os::opened_addresses().empty());
}

TEST_F(Gate, TheGateIsOneAtATimeAndCanBeSwitchedOffByTheBuild) {
    int passed = 0;
    ParentalGate::request([&] { ++passed; });
    ParentalGate* gate = ParentalGate::showing();
    ASSERT_NE(gate, nullptr);
    ParentalGate::request([&] { passed += 10; });  // ignored while the first is up
    EXPECT_EQ(ParentalGate::showing(), gate);
    gate->choose(gate->answer());
    EXPECT_EQ(passed, 1);
    frames(1);

    // A scene change takes the gate with it; the request is dropped.
    ParentalGate::request([&] { passed += 100; });
    e.load_scene_now("Main MenuE");
    frames(1);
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
