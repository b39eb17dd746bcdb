#pragma once
// A copy of the whole run at this very moment: the process forks, the copy goes on from exactly
// the state the original is in (every object, every process-wide value, the random numbers) and
// hands back one answer; the original waits for it and goes on as if nothing had happened.
// The monkey's check lets the scripted player finish a scene from a mid-run state this way.
//
//   RunCopy copy = RunCopy::make();
//   if (copy.is_copy()) { ...play on...; copy.answer(text); }   // does not return
//   std::optional<std::string> text = copy.wait(&why);
//
// The headless game runs everything on the main thread, so the copy lacks nothing it uses; it
// ends without running anything of the process's own exit (no flushing of the original's
// buffers, no leak report).
#include <optional>
#include <string>

namespace autoplay {

class RunCopy {
public:
    // Forks; `is_copy()` says on which side this returned. Made neither when the system refuses
    // (then wait() says why).
    static RunCopy make();

    bool is_copy() const { return pid_ == 0; }
    // The copy: writes the answer for the original and ends the process.
    [[noreturn]] void answer(const std::string& text);
    // The original: waits for the copy to end and returns its answer; nothing (and the reason)
    // when there was no copy or it ended without answering (it crashed, say).
    std::optional<std::string> wait(std::string* why);

    RunCopy(RunCopy&& other) noexcept;
    RunCopy& operator=(RunCopy&&) = delete;
    RunCopy(const RunCopy&) = delete;
    ~RunCopy();

private:
    RunCopy() = default;
    int pid_ = -1;
    int fd_ = -1;  // the copy: the pipe's writing end; the original: its reading end
    std::string error_;
};

}  // namespace autoplay
