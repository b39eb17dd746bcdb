// A writer killed at any moment leaves a settings file that reads as the last save or the one in
// flight, never as a torn file. The writer is this test program again, started in writer mode.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/log.hpp"
#include "platform/services/settings.hpp"
#include "tests/services/temp_folder.hpp"

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* file_variable = "CAKE_SETTINGS_WRITER_FILE";
constexpr const char* pipe_variable = "CAKE_SETTINGS_WRITER_FD";
constexpr const char* writer_test = "SettingsKillWriter.DISABLED_saves_until_killed";

// A value that changes length and content with the counter, so a torn write cannot pass for it.
std::string payload_for(int counter) {
    std::string s = "counter " + std::to_string(counter) + " \"quoted\"\n\\";
    s += '\0';
    s.append(static_cast<std::size_t>(1000 + (counter * 37) % 3000),
             static_cast<char>('a' + counter % 26));
    return s;
}

// Writer mode: run by the kill test below in a child process, never on its own.
TEST(SettingsKillWriter, DISABLED_saves_until_killed) {
    const char* file = std::getenv(file_variable);
    const char* fd_text = std::getenv(pipe_variable);
    if (!file || !fd_text) GTEST_SKIP() << "only the kill test runs this";
    int fd = std::atoi(fd_text);
    Settings s{fs::path(file)};
    for (int counter = s.get_int("counter");;) {
        ++counter;
        s.set_int("counter", counter);
        s.set_string("payload", payload_for(counter));
        if (!s.flush()) std::_Exit(3);
        // Reported only once the save is complete.
        if (::write(fd, &counter, sizeof counter) != sizeof counter) std::_Exit(4);
    }
}

// Reads whole counters from `fd` until the writer end closes or `wait_for_one` got one.
bool read_reports(int fd, int& last, bool wait_for_one) {
    int value = 0;
    std::size_t got = 0;
    bool any = false;
    while (true) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return false;  // a writer that never saves is a failure
        ssize_t n = ::read(fd, reinterpret_cast<char*>(&value) + got, sizeof value - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return any || !wait_for_one;
        got += static_cast<std::size_t>(n);
        if (got == sizeof value) {
            last = value, got = 0, any = true;
            if (wait_for_one) return true;
        }
    }
}

TEST(Settings, WriterKilledAtAnyMomentLeavesTheLastOrTheNextSave) {
    TempFolder dir;
    const fs::path file = dir.path() / "settings.txt";
    const std::string file_env = std::string(file_variable) + "=" + file.string();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay_us(200, 3000);

    int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(null_fd, 0);
    int saved = 0;  // what the file holds before each round
    int rounds_with_save_in_flight = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipe_fds[2];
        ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
        const std::string fd_env = std::string(pipe_variable) + "=" + std::to_string(pipe_fds[1]);
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (!std::strncmp(*e, "GTEST_", 6) || !std::strncmp(*e, "CAKE_SETTINGS_WRITER_", 21))
                continue;
            else
                env.push_back(*e);
        env.push_back(const_cast<char*>(file_env.c_str()));
        env.push_back(const_cast<char*>(fd_env.c_str()));
        env.push_back(nullptr);
        const std::string filter = std::string("--gtest_filter=") + writer_test;
        char* argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(filter.c_str()),
                        const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};

        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::fcntl(pipe_fds[1], F_SETFD, 0);  // the writer end survives exec
            ::dup2(null_fd, STDOUT_FILENO);
            ::execve("/proc/self/exe", argv, env.data());
            std::_Exit(127);
        }
        ::close(pipe_fds[1]);
        int last = saved;
        bool started = read_reports(pipe_fds[0], last, true);
        if (started) std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        read_reports(pipe_fds[0], last, false);
        ::close(pipe_fds[0]);
        ASSERT_TRUE(started) << "the writer never reported a save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;

        log::Capture capture;
        Settings s(file);
        ASSERT_EQ(capture.lines().size(), 0u) << capture.lines()[0].text;
        int counter = s.get_int("counter", -1);
        ASSERT_TRUE(counter == last || counter == last + 1)
            << "file holds " << counter << ", last reported save " << last;
        ASSERT_EQ(s.get_string("payload"), payload_for(counter));
        rounds_with_save_in_flight += counter == last + 1;
        saved = counter;
    }
    ::close(null_fd);
    // Loading removed the temporaries the killed writers left; nothing was ever kept as corrupt.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    RecordProperty("rounds_with_save_in_flight", rounds_with_save_in_flight);
}

}  // namespace
}  // namespace engine
