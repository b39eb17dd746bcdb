#pragma once
// Shared pieces of the mediation tests: the game's own scenes (the splash with the mediation
// prefab, the loading scene, the shop) through the real loader, build settings with the simulated
// service's times of each test, private stored settings, the network switch put back, and a
// loopback port that never answers a connect (for pings that time out).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ads/InternetConnectivity.hpp"
#include "ads/MediationAds.hpp"
#include "platform/services/mediation.hpp"
#include "platform/services/network.hpp"
#include "platform/services/os.hpp"
#include "platform/services/settings_store.hpp"
#include "platform/services/simulated_ads.hpp"
#include "shell/build_settings.hpp"
#include "tests/services/temp_folder.hpp"
#include "tests/support/scene_fixture.hpp"

namespace mediation_test {

using namespace engine;

// A port on 127.0.0.1 whose connects hang: a listener with no room in its queue, filled by one
// connection it never accepts, so every further SYN is dropped.
class SilentPort {
public:
    SilentPort() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener_, 0) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            ADD_FAILURE() << "cannot listen on 127.0.0.1";
        port_ = ntohs(a.sin_port);
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            ADD_FAILURE() << "cannot fill the listener's queue";
    }
    ~SilentPort() {
        ::close(filler_);
        ::close(listener_);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    // "127.0.0.1:PORT": an address with a port, so a ping to it is a TCP probe.
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

// Build settings for a test: no outside address, the simulated service's times as given.
inline shell::BuildSettings test_settings(shell::BuildSettings::SimulatedAds ads = {}) {
    shell::BuildSettings s;
    s.application_id = "com.example.cakegame";
    s.store_page_pattern = "https://store.example/apps/details?id={id}";
    s.parental_gate = true;
    s.ping_host = "127.0.0.1";
    s.remote_settings_address = "";
    s.simulated_ads = ads;
    return s;
}

// The interstitial paths need a network interface up on this machine (the pings themselves stay
// on 127.0.0.1); without one they are skipped.
#define SKIP_WITHOUT_NETWORK()           \
    if (!::engine::network::reachable()) \
    GTEST_SKIP() << "no network interface is up here; the interstitial asks for none"

class MediationSceneTest : public scene_test::GameSceneTest {
protected:
    void SetUp() override {
        saved_ = shell::BuildSettings::current();
        shell::BuildSettings::set_current(test_settings());
        network::force_unreachable(false);
        os::set_open_mode(os::OpenMode::RecordOnly);
        os::clear_opened_addresses();
        e.subsystem<SettingsStore>().open(folder_.path() / "settings.txt");
    }
    void TearDown() override {
        network::force_unreachable(false);
        shell::BuildSettings::set_current(saved_);
    }

    // Times for the simulated service; set before the splash starts it.
    static void simulated(shell::BuildSettings::SimulatedAds ads) {
        shell::BuildSettings s = shell::BuildSettings::current();
        s.simulated_ads = ads;
        shell::BuildSettings::set_current(s);
    }
    // The splash (which brings the run's MediationAds and InternetConnectivity), one frame.
    void start_game() { open("splash"); }
    Settings& stored() { return e.subsystem<SettingsStore>().get(); }
    SimulatedAds& ads() { return static_cast<SimulatedAds&>(MediationAds::service()); }
    // Lines logged so far that contain `text`.
    int logged(std::string_view text) const {
        int n = 0;
        for (const auto& line : logs.lines()) n += line.text.find(text) != std::string::npos;
        return n;
    }

    TempFolder folder_;
    shell::BuildSettings saved_;
};

}  // namespace mediation_test
