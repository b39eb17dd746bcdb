/*
 * Measures one round trip without blocking, either by an ICMP echo or by timing a TCP connect. The
 * constructor parses the address and sends at once; is_done() then polls the socket that was
 * opened and applies the deadline. Both paths share fd_, sent_ and state_, and each ends in
 * answer() or fail(), which close the socket and leave the Running state. ICMP is tried only when
 * the address has no port, and TCP takes over if the ICMP socket or the send is not permitted.
 */
#include "platform/services/ping.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/core/log.hpp"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// What the echo carries after its header, so that an answer is recognised as ours.
constexpr char kPayload[] = "cakegame-ping-01";
// Leaves out the terminating zero: 16 bytes of text, so the whole echo packet is 8 + 16 = 24
// bytes.
constexpr std::size_t kPayloadBytes = sizeof(kPayload) - 1;

// Shared by every Ping in the process, hence atomic. It wraps from 65535 to 0, which is harmless
// because the number is only compared for equality.
std::atomic<unsigned short> g_next_sequence{1};

// A numeric address with an optional port, or nothing.
struct Target {
    sockaddr_storage addr{};
    socklen_t len = 0;
    int family = 0;
    int port = 0;  // 0: none given
};

// Accepts 1 to 65535 and writes `port` only on success. Five characters are enough for 65535;
// comparing `end` with the end of the text turns down trailing characters such as "80x".
bool parse_port(std::string_view text, int& port) {
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

bool parse_target(std::string_view text, Target& out) {
    std::string host;
    if (text.starts_with('[')) {
        // "[v6]:port"
        const std::size_t close = text.find(']');
        // Brackets require a port: "[::1]:8080" passes, while "[::1]" stops here because nothing
        // follows the bracket.
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return false;
        if (!parse_port(text.substr(close + 2), out.port)) return false;
        host = std::string(text.substr(1, close - 1));
    } else if (const std::size_t colon = text.find(':');
               colon != std::string_view::npos &&
               text.find(':', colon + 1) == std::string_view::npos) {
        // "v4:port" (a single colon; an IPv6 address has several)
        if (!parse_port(text.substr(colon + 1), out.port)) return false;
        host = std::string(text.substr(0, colon));
    } else {
        host = std::string(text);
    }
    // Bounds the text before it goes to inet_pton, which reads a zero-terminated string; that is
    // also why the host is copied out of the view.
    if (host.empty() || host.size() > INET6_ADDRSTRLEN) return false;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out.addr);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out.addr);
    // inet_pton takes numeric forms only, so no name lookup can block the frame. Both views point
    // into the same storage, and the family that parses decides which layout and length are used.
    if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        out.family = AF_INET;
        out.len = sizeof(sockaddr_in);
        return true;
    }
    if (host.find(':') != std::string::npos &&
        ::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        out.family = AF_INET6;
        out.len = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

void set_port(Target& t, int port) {
    if (t.family == AF_INET)
        reinterpret_cast<sockaddr_in*>(&t.addr)->sin_port = htons(static_cast<uint16_t>(port));
    else
        reinterpret_cast<sockaddr_in6*>(&t.addr)->sin6_port = htons(static_cast<uint16_t>(port));
}

// The internet checksum of an ICMPv4 message (IPv6 ping sockets have theirs made by the kernel).
uint16_t checksum(const unsigned char* data, std::size_t n) {
    // Adds the message up as big-endian 16-bit words; an odd last byte counts as the high half of
    // a word. Carries are folded back in until none is left: 0x1ffff gives 0xffff + 1 = 0x10000,
    // which needs a second turn to become 1.
    uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < n; i += 2) sum += uint32_t(data[i] << 8 | data[i + 1]);
    if (n % 2) sum += uint32_t(data[n - 1] << 8);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    // Put in network order here, so the caller can copy the two bytes into the packet as they lie
    // in memory.
    return htons(static_cast<uint16_t>(~sum));
}

// A refused connection is the host answering; these mean nobody did.
bool host_answered_by_refusing(int err) {
    // Either error comes from a reset sent back by the other end, so the round trip did take place
    // and can be timed.
    return err == ECONNREFUSED || err == ECONNRESET;
}

std::string address_for_log(std::string_view text) {
    // Keeps at most 64 characters and turns control and non-ASCII bytes into '?', so "a\nb"
    // becomes "a?b" and cannot break a log line.
    std::string out;
    for (char c : text.substr(0, 64)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return out;
}

}  // namespace

Ping::Ping(std::string_view address, double limit_s) : address_(address_for_log(address)) {
    sent_ = Clock::now();
    // NaN, infinity, zero and negative limits all fall back to the default.
    const double limit = std::isfinite(limit_s) && limit_s > 0 ? limit_s : kDefaultLimit_s;
    // The deadline counts from construction. The start methods set sent_ again just before
    // sending, but do not move the deadline.
    deadline_ =
        sent_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit));
    Target t;
    if (address.size() > 64 || !parse_target(address, t)) {
        fail("'" + address_ + "' is not a numeric internet address");
        return;
    }
    family_ = t.family;
    // A false result from start_icmp() leaves the state Running, and the TCP probe follows. True
    // means the echo went out or the ping has already failed.
    if (t.port == 0 && icmp_available() && start_icmp(&t.addr, t.len, t.family)) return;
    if (state_ != State::Running) return;
    set_port(t, t.port ? t.port : kTcpProbePort);
    start_tcp(&t.addr, t.len, t.family);
}

Ping::~Ping() {
    close_socket();
}

bool Ping::icmp_available() {
    // Tested on first use and kept for the life of the process. One working family is enough for
    // true, so start_icmp() still has to cope with the other being refused.
    static const bool available = [] {
        for (auto [family, protocol] :
             {std::pair{AF_INET, int(IPPROTO_ICMP)}, std::pair{AF_INET6, int(IPPROTO_ICMPV6)}}) {
            const int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, protocol);
            if (fd >= 0) {
                ::close(fd);
                return true;
            }
        }
        log::info("ping: no unprivileged ICMP echo here; pings are TCP connect probes");
        return false;
    }();
    return available;
}

bool Ping::start_icmp(const void* addr, unsigned addr_len, int family) {
    const int protocol = family == AF_INET ? int(IPPROTO_ICMP) : int(IPPROTO_ICMPV6);
    fd_ = ::socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (fd_ < 0) return false;  // this family may not be allowed; the TCP probe goes instead
    // Taken before the packet is built; poll_icmp() later matches the reply against it.
    sequence_ = g_next_sequence.fetch_add(1);
    unsigned char packet[8 + kPayloadBytes] = {};
    packet[0] = family == AF_INET ? ICMP_ECHO : ICMP6_ECHO_REQUEST;
    // Bytes 4-5 (the identifier) are the kernel's: it puts the socket's own there.
    packet[6] = static_cast<unsigned char>(sequence_ >> 8);
    // High byte first: sequence 258 (0x0102) is sent as 1, 2.
    packet[7] = static_cast<unsigned char>(sequence_ & 0xff);
    std::memcpy(packet + 8, kPayload, kPayloadBytes);
    if (family == AF_INET) {
        // Computed last, over the finished packet with bytes 2-3 still zero, as the checksum
        // requires.
        const uint16_t sum = checksum(packet, sizeof packet);
        std::memcpy(packet + 2, &sum, 2);
    }
    method_ = Method::IcmpEcho;
    sent_ = Clock::now();
    if (::sendto(fd_, packet, sizeof packet, 0, static_cast<const sockaddr*>(addr), addr_len) < 0) {
        // Saved first, because closing the socket may change errno.
        const int err = errno;
        // Closed before the fallback, since start_tcp() overwrites fd_ and would leak this
        // descriptor.
        close_socket();
        if (err == EACCES || err == EPERM) return false;
        fail(std::string("cannot send the echo: ") + std::strerror(err));
    }
    return true;
}

bool Ping::start_tcp(const void* addr, unsigned addr_len, int family) {
    method_ = Method::TcpConnect;
    fd_ = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        fail(std::string("cannot open a socket: ") + std::strerror(errno));
        return false;
    }
    sent_ = Clock::now();
    // A non-blocking connect may finish at once, be refused at once, or report EINPROGRESS; only
    // the last leaves work for poll_tcp().
    if (::connect(fd_, static_cast<const sockaddr*>(addr), addr_len) == 0) {
        answer();
        return true;
    }
    const int err = errno;
    if (err == EINPROGRESS) return true;
    if (host_answered_by_refusing(err))
        answer();
    else
        fail(std::string("cannot connect: ") + std::strerror(err));
    return true;
}

bool Ping::is_done() {
    if (state_ != State::Running) return true;
    // The socket is looked at before the clock, so an answer already waiting counts even when the
    // frame arrives after the deadline. The measured time runs until this look, and so includes
    // the wait between calls.
    if (method_ == Method::IcmpEcho)
        poll_icmp();
    else if (method_ == Method::TcpConnect)
        poll_tcp();
    if (state_ == State::Running && Clock::now() >= deadline_) fail("no answer");
    return state_ != State::Running;
}

void Ping::poll_icmp() {
    // Answers to other pings of this socket cannot come (one echo a socket), but a stray reply
    // with another sequence number is skipped.
    for (int tries = 0; tries < 8 && state_ == State::Running; ++tries) {
        unsigned char reply[256];
        const ssize_t n = ::recv(fd_, reply, sizeof reply, 0);
        if (n < 0) {
            // Nothing to read yet, or interrupted: the ping stays Running and the next is_done()
            // tries again.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            fail(std::string("no echo: ") + std::strerror(errno));
            return;
        }
        const unsigned char want = family_ == AF_INET ? ICMP_ECHOREPLY : ICMP6_ECHO_REPLY;
        // The length is tested first, because the type and sequence lie within the 8-byte header.
        if (n >= 8 && reply[0] == want && (unsigned(reply[6]) << 8 | reply[7]) == sequence_)
            answer();
    }
}

void Ping::poll_tcp() {
    pollfd p{.fd = fd_, .events = POLLOUT, .revents = 0};
    // A zero timeout makes this a look, not a wait.
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0) {
        if (errno != EINTR) fail(std::string("cannot poll: ") + std::strerror(errno));
        return;
    }
    if (ready == 0) return;
    int err = 0;
    socklen_t len = sizeof err;
    // Writable only means that the connect has finished; SO_ERROR tells how, with 0 for connected.
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    if (err == 0 || host_answered_by_refusing(err))
        answer();
    else
        fail(std::string("cannot connect: ") + std::strerror(err));
}

void Ping::close_socket() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second call harmless. The destructor runs after answer() or fail() has closed the
    // socket, and by then the number may belong to another descriptor.
    fd_ = -1;
}

}  // namespace engine
