#pragma once
// Helpers of the asset tests: a scratch folder, running the built asset tools, small files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace asset_test {

namespace fs = std::filesystem;

// The build folder: where the tools and the real pack are.
inline fs::path binary_dir() {
    if (const char* env = std::getenv("CAKE_BINARY_DIR"); env && *env) return env;
    return CAKE_BINARY_DIR;
}

inline fs::path tool(const char* name) {
    return binary_dir() / "tools" / name;
}

struct ToolRun {
    int exit_code = -1;
    std::string output;  // standard output and error
};

// Runs a built tool with arguments (no shell), its output collected through a file.
inline ToolRun run_tool(const char* name, const std::vector<std::string>& args,
                        const fs::path& scratch) {
    ToolRun run;
    fs::path program = tool(name);
    if (!fs::exists(program)) {
        ADD_FAILURE() << program << " is missing: build the '" << name << "' target";
        return run;
    }
    fs::path log = scratch / (std::string(name) + ".log");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> argv = {program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> c;
    for (auto& a : argv) c.push_back(a.data());
    c.push_back(nullptr);
    pid_t pid = -1;
    int err = posix_spawn(&pid, c[0], &actions, nullptr, c.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        ADD_FAILURE() << "cannot run " << program;
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    run.output = ss.str();
    return run;
}

// Writes a straight-alpha RGBA8 PNG (rows top to bottom); false when it cannot.
bool write_png(const fs::path& file, int width, int height, const std::vector<uint8_t>& rgba);

// A width x height PNG of one colour.
inline bool write_solid_png(const fs::path& file, int width, int height, uint32_t rgba) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = rgba >> 24;
        px[i + 1] = (rgba >> 16) & 0xFF;
        px[i + 2] = (rgba >> 8) & 0xFF;
        px[i + 3] = rgba & 0xFF;
    }
    return write_png(file, width, height, px);
}

inline void write_text(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A fresh folder under the system's temporary folder, removed at the end of the test.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() /
               ("cake-assets-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

}  // namespace asset_test
