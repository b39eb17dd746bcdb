#pragma once
// A ping: one round trip to a host given by its numeric address, measured without ever blocking
// a frame. Start it, then ask is_done() once per frame (a routine's loop):
//
//   engine::Ping ping("8.8.8.8");
//   while (!ping.is_done()) co_await engine::next_frame();
//   if (ping.answered()) log::info("ping ", ping.time_ms(), " ms");
//
// How it measures: an ICMP echo over an unprivileged ping socket (SOCK_DGRAM, IPPROTO_ICMP) where
// the system allows it (Linux: the user's group is inside net.ipv4.ping_group_range; Android and
// most phones allow it), else a TCP connect probe to port 443 (or the port given): the SYN is
// answered by a SYN-ACK or by a refusal, and either is the host answering, timed the same way.
// Raw ICMP sockets need privileges the game does not have, and starting the system's ping
// program would run a command: neither is done.
//
// Addresses are numeric only, so nothing is looked up: "203.0.113.7", "2001:db8::7", and with a
// port (which always makes it a TCP probe) "127.0.0.1:8080" or "[::1]:8080". Anything else fails
// at once. No exception leaves this class; sockets are closed when the Ping goes.
//
// In the browser (web/ping.cpp) a ping is a timed HEAD request (Method::HttpRequest): a numeric
// host asks the build's ping address (CAKE_WEB_PING_ADDRESS), a URL or a site path is asked.
#include <chrono>
#include <string>
#include <string_view>

namespace engine {

class Ping {
public:
    // How the round trip is measured.
    // (HttpRequest: the browser build's ping, a timed request of the page; see web/ping.cpp.)
    enum class Method { None, IcmpEcho, TcpConnect, HttpRequest };

    // The port the TCP probe knocks on when the address names none.
    static constexpr int kTcpProbePort = 443;
    // Longest a ping waits for its answer unless told otherwise.
    static constexpr double kDefaultLimit_s = 5;

    // Sends the echo (or starts the connect) at once. After limit_s seconds of wall time without
    // an answer the ping is done and failed ("no answer").
    explicit Ping(std::string_view address, double limit_s = kDefaultLimit_s);
    ~Ping();
    Ping(Ping&& other) noexcept;
    Ping& operator=(Ping&& other) noexcept;
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    // Looks for the answer (never waits); true once the ping has been answered or has failed.
    bool is_done();
    // The host answered.
    bool answered() const { return state_ == State::Answered; }
    // Done without an answer; error() says why.
    bool failed() const { return state_ == State::Failed; }
    // The round trip in whole milliseconds once answered, else -1.
    int time_ms() const { return answered() ? time_ms_ : -1; }
    // Why it failed (empty otherwise).
    const std::string& error() const { return error_; }
    // How it measured (None when the address was refused before anything was sent).
    Method method() const { return method_; }
    const std::string& address() const { return address_; }

    // Whether this process may use unprivileged ICMP echo sockets (asked once, then remembered).
    static bool icmp_available();

private:
    enum class State { Running, Answered, Failed };
    void fail(std::string why);
    void answer();
    void close_socket();
    bool start_icmp(const void* addr, unsigned addr_len, int family);
    bool start_tcp(const void* addr, unsigned addr_len, int family);
    void poll_icmp();
    void poll_tcp();

    std::string address_;
    Method method_ = Method::None;
    State state_ = State::Running;
    int fd_ = -1;  // the socket (the browser build: its request's number)
    int family_ = 0;
    unsigned short sequence_ = 0;
    int time_ms_ = -1;
    std::string error_;
    std::chrono::steady_clock::time_point sent_;
    std::chrono::steady_clock::time_point deadline_;
};

}  // namespace engine
