// The operating-system side of the ad layer on its own: the ping (answers, refusals, silence and
// refused addresses), the installed-package query (the settings list, Flatpak folders, ids that
// must not reach a path, a folder that cannot be read), the network switch, and the remote
// settings read through the download path from a loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/network.hpp"
#include "platform/services/packages.hpp"
#include "platform/services/ping.hpp"
#include "platform/services/remote_settings.hpp"
#include "platform/services/settings_store.hpp"
#include "tests/mediation/mediation_fixture.hpp"
#include "tests/support/http_server.hpp"

namespace mediation_test {
namespace {

namespace fs = std::filesystem;

// Polls the ping as a routine would, for at most `wall_s` seconds of wall time.
bool finish(Ping& p, double wall_s) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wall_s);
    while (!p.is_done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A loopback port nobody listens on (bound for a moment, then let go).
int closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

TEST(Ping, AnswersRefusalsAndSilenceFromTheLoopbackHost) {
    net_test::HttpServer listening;
    SilentPort silent;
    struct Row {
        std::string address;
        bool answered;
    };
    const Row rows[] = {
        {"127.0.0.1:" + std::to_string(listening.port()), true},  // the connect is accepted
        {"127.0.0.1:" + std::to_string(closed_port()), true},     // refused: the host answered
        {"127.0.0.1", true},  // an echo, or a probe of a port that is closed here
        {silent.address(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        Ping p(row.address, 0.4);
        ASSERT_TRUE(finish(p, 3));
        EXPECT_EQ(p.answered(), row.answered) << p.error();
        // An echo where the system allows one, else the probe; an address with a port is always
        // probed.
        const bool bare = row.address.find(':') == std::string::npos;
        EXPECT_EQ(p.method(), bare && Ping::icmp_available() ? Ping::Method::IcmpEcho
                                                             : Ping::Method::TcpConnect);
        if (row.answered) {
            EXPECT_GE(p.time_ms(), 0);
            EXPECT_LT(p.time_ms(), 400);
        } else {
            EXPECT_EQ(p.time_ms(), -1);
            EXPECT_EQ(p.error(), "no answer");
        }
    }
}

TEST(Ping, TheIPv6LoopbackAnswersToo) {
    const int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    const bool have_v6 = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0) ::close(fd);
    if (!have_v6) GTEST_SKIP() << "no IPv6 loopback here";
    for (const char* address : {"::1", "[::1]:9"}) {
        SCOPED_TRACE(address);
        Ping p(address, 1);
        ASSERT_TRUE(finish(p, 3));
        EXPECT_TRUE(p.answered()) << p.error();
    }
}

TEST(Ping, AddressesThatAreNotNumericFailAtOnceWithoutSendingAnything) {
    for (const char* address :
         {"", "localhost", "127.0.0.1:0", "127.0.0.1:70000", "1.2.3", "[::1]", "::1]:80",
          "127.0.0.1; rm -rf /", "8.8.8.8:53:53", "fe80::1%eth0"}) {
        SCOPED_TRACE(address);
        Ping p(address);
        EXPECT_TRUE(p.is_done());
        EXPECT_TRUE(p.failed());
        EXPECT_EQ(p.method(), Ping::Method::None);
        EXPECT_EQ(p.time_ms(), -1);
    }
}

TEST(Ping, AMovedPingKeepsItsSocketAndStillFinishes) {
    net_test::HttpServer listening;
    Ping first("127.0.0.1:" + std::to_string(listening.port()));
    Ping moved = std::move(first);
    ASSERT_TRUE(finish(moved, 3));
    EXPECT_TRUE(moved.answered());
}

class Packages : public ::testing::Test {
protected:
    void SetUp() override {
        e.subsystem<SettingsStore>().open(folder_.path() / "settings.txt");
        fs::create_directories(system_ / "com.example.bubblebakery" / "current");
        fs::create_directories(user_ / "org.example.Jelly-Jam");
        std::ofstream(user_ / "com.example.notafolder") << "a file, not an installed app";
        os::set_package_folders({system_, user_});
    }
    void TearDown() override { os::set_package_folders({}); }

    TempFolder folder_;
    fs::path system_ = folder_.path() / "var-lib-flatpak-app";
    fs::path user_ = folder_.path() / "local-share-flatpak-app";
    Engine e;  // after the folder: its settings are saved there when it goes
};

TEST_F(Packages, InstalledAreTheFlatpakFoldersAndTheSettingsList) {
    e.subsystem<SettingsStore>().get().set_string(
        "InstalledPackages", " com.example.sprinkleparade ,com.example.cupcakecastle,");
    struct Row {
        const char* id;
        bool installed;
    };
    for (const Row& row :
         {Row{"com.example.bubblebakery", true}, Row{"org.example.Jelly-Jam", true},
          Row{"com.example.sprinkleparade", true}, Row{"com.example.cupcakecastle", true},
          Row{"com.example.notafolder", false}, Row{"com.example.bubble", false},
          Row{"com.example", false}, Row{"com.example.bubblebakery.current", false}}) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(os::is_package_installed(row.id), row.installed);
    }
}

TEST_F(Packages, IdsThatCouldLeaveTheFoldersAreRefusedAndAFailingQueryAnswersFalse) {
    // An id must never become a path outside the folders ("../..", "/", an empty part).
    fs::create_directories(folder_.path() / "outside");
    for (const char* id :
         {"..", "../outside", "com.example/../../outside", "/tmp", "", ".", "com..example",
          "com.example.", ".com.example", "com example.x", "com.example.x\n"}) {
        SCOPED_TRACE(id);
        log::Capture logs;
        EXPECT_FALSE(os::is_package_installed(id));
        EXPECT_TRUE(logs.contains("exception")) << "a bad id is logged";
    }
    // A folder that cannot be searched (a link to itself) fails the query: logged, false.
    const fs::path loop = folder_.path() / "loop";
    fs::create_directory_symlink(loop, loop);
    os::set_package_folders({loop, system_});
    log::Capture logs;
    EXPECT_FALSE(os::is_package_installed("com.example.bubblebakery"));
    EXPECT_TRUE(logs.contains("exception"));
}

TEST(Network, NoNetworkCanBeForced) {
    network::force_unreachable(true);
    EXPECT_FALSE(network::reachable());
    network::force_unreachable(false);
    EXPECT_FALSE(network::forced_unreachable());
}

// ---- remote settings ----

// Loads the engine's remote settings from `address` in a routine of its own object.
class Loader : public Component {
public:
    std::string address;
    bool done = false;
    void start() override { start_routine(run()); }
    Routine run() {
        co_await Engine::current().subsystem<RemoteSettings>().load(address);
        done = true;
    }
};

TEST(RemoteSettings, IntegersComeFromTheServerAndEverythingElseLeavesTheFallback) {
    net_test::HttpServer server;
    server.text("/good", R"({"pingThreshold": 85, "bannerRefresh": -3, "ratio": 1.5,
                             "name": "x", "big": 99999999999})");
    server.text("/array", "[1, 2, 3]");
    server.text("/garbage", "pingThreshold=85");
    server.status("/missing", 404);
    struct Row {
        const char* path;
        RemoteSettings::State state;
        int threshold;
    };
    for (const Row& row : {Row{"/good", RemoteSettings::State::Loaded, 85},
                           Row{"/array", RemoteSettings::State::Failed, 100},
                           Row{"/garbage", RemoteSettings::State::Failed, 100},
                           Row{"/missing", RemoteSettings::State::Failed, 100}}) {
        SCOPED_TRACE(row.path);
        Engine e;
        Automation a(e);
        auto& loader = e.create_object("loader").add_component<Loader>();
        loader.address = server.url(row.path);
        for (int i = 0; i < 600 && !loader.done; ++i) {
            a.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(loader.done);
        RemoteSettings& remote = e.subsystem<RemoteSettings>();
        EXPECT_EQ(remote.state(), row.state);
        EXPECT_EQ(remote.get_int("pingThreshold", 100), row.threshold);
        if (row.state == RemoteSettings::State::Loaded) {
            EXPECT_EQ(remote.get_int("bannerRefresh"), -3);
            // Not whole numbers, or too big for an integer: left out.
            for (const char* key : {"ratio", "name", "big"}) EXPECT_FALSE(remote.has_key(key));
        }
    }
}

TEST(RemoteSettings, OneDownloadPerRunEvenWhenItsFirstReaderGoesAway) {
    net_test::HttpServer server;
    server.stall("/slow", 0.3, R"({"pingThreshold": 42})");
    Engine e;
    Automation a(e);
    GameObject& first = e.create_object("first");
    first.add_component<Loader>().address = server.url("/slow");
    auto& second = e.create_object("second").add_component<Loader>();
    second.address = server.url("/slow");
    a.step();
    a.step();
    // The reader that started the download goes; the one waiting takes over.
    e.destroy(first);
    for (int i = 0; i < 2000 && !second.done; ++i) {
        a.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(second.done);
    EXPECT_EQ(e.subsystem<RemoteSettings>().get_int("pingThreshold"), 42);
    // Later readers get the same values without asking the server again.
    const int hits = server.hits("/slow");
    auto& third = e.create_object("third").add_component<Loader>();
    third.address = server.url("/slow");
    a.step();
    a.step();
    EXPECT_TRUE(third.done);
    EXPECT_EQ(server.hits("/slow"), hits);
}

}  // namespace
}  // namespace mediation_test
