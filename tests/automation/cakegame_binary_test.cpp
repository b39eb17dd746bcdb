// The cakegame program itself, headless: scripts from standard input, exit codes, --help, bad
// options, a game with no scenes, and a recording replayed by a second run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// A private copy of the PNG reader, for looking at screenshots.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/settings.hpp"
#include "tests/automation/fixture_parts.hpp"

// POSIX leaves the declaration of this variable to the program. run_cakegame walks it to hand the
// child a changed copy of the test's own environment.
extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A fresh folder, removed at the end of the test.
class Scratch {
public:
    // mkdtemp writes the unique name over the six X characters in place, which is why the pattern
    // is a mutable string and is copied into path_ only after the call. A failure is recorded with
    // ADD_FAILURE because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "cake-automation-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~Scratch() {
        // The error_code overload reports trouble without throwing. An exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    // Pass a Scratch by reference: the destructor of a copy would remove the same folder while the
    // original is still in use.
    fs::path path_;
};

// What one run left behind. The exit value stays -1 when the program could not be started, which
// matches none of the statuses 0, 1 and 2 that the tests expect.
struct Outcome {
    int exit = -1;
    std::string out, err;
    // Splits the standard output at newlines. The newline that ends the last line adds no extra
    // entry: "a\nb\n" gives two lines, "\n" gives one empty line and empty output gives none.
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

// Reads the bytes unchanged, so that two tapes can be compared exactly. A file that cannot be
// opened reads as an empty string.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the built cakegame with `args`, `input` on its standard input, and its settings under
// scratch/data (never the real user's).
Outcome run_cakegame(const Scratch& scratch, const std::vector<std::string>& args,
                     const std::string& input = "") {
    const fs::path binary = fs::path(CAKE_BINARY_DIR) / "cakegame";
    // These names are the same for each run in one Scratch, so a second run overwrites the files
    // of the first. The outcome is therefore read into strings before returning, while the data
    // folder lives on and carries settings from run to run.
    const fs::path in_file = scratch.path() / "stdin.txt", out_file = scratch.path() / "stdout.txt",
                   err_file = scratch.path() / "stderr.txt";
    // The stream is a temporary, closed at the end of this statement, so the whole input is on
    // disk before the child opens it.
    std::ofstream(in_file, std::ios::binary) << input;

    // All the strings are collected before a pointer to any of them is taken. Growing the vector
    // can move its strings, and short ones keep their characters inside the object, so earlier
    // pointers would dangle.
    std::vector<std::string> env_text;
    // An inherited XDG_DATA_HOME is left out, so that the one added below is the only entry. With
    // two entries of one name, which one the child sees would depend on its lookup.
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("XDG_DATA_HOME=", 0) != 0) env_text.emplace_back(*e);
    env_text.push_back("XDG_DATA_HOME=" + (scratch.path() / "data").string());
    std::vector<char*> envp;
    for (auto& s : env_text) envp.push_back(s.data());
    // posix_spawn takes no lengths: both the environment and the argument array end at a null
    // pointer.
    envp.push_back(nullptr);

    // By convention the first argument is the program itself, so the caller's options start at
    // index 1.
    std::vector<std::string> argv_text{binary.string()};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_text) argv.push_back(s.data());
    argv.push_back(nullptr);

    // The child's three standard streams are plain files rather than pipes. A pipe that nobody
    // reads can fill up and block the child, while this process would be sitting in waitpid.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in_file.c_str(), O_RDONLY, 0);
    // O_TRUNC matters when a test runs the program more than once: a short output would otherwise
    // keep the tail of a longer one before it.
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    Outcome o;
    // posix_spawn returns the error number itself, with 0 for success, so the result is tested
    // directly.
    int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    // Released before the result is checked, so that the early return below does not leak it.
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << binary << " (build the cakegame target)";
        return o;
    }
    // Blocks until the child ends, with no time limit of its own.
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status, so it gets 128 plus the signal number, as in
    // a shell. An abort (signal 6) gives 134, which cannot be mistaken for the statuses the tests
    // expect.
    o.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = read_file(out_file);
    o.err = read_file(err_file);
    return o;
}

// The common start of a headless run in a fixture scene. Tests append their own options through
// with().
std::vector<std::string> room_args() {
    return {"--headless", "--scenes", engine::testing::fixture_root().string(), "--scene",
            "empty room"};
}

// The list is taken by value, so the caller's own list stays as it was and can be extended again
// for another run.
std::vector<std::string> with(std::vector<std::string> a, std::initializer_list<std::string> b) {
    a.insert(a.end(), b);
    return a;
}

}  // namespace

TEST(CakegameBinary, RunsAScriptFromStandardInput) {
    Scratch scratch;
    Outcome o =
        run_cakegame(scratch, with(room_args(), {"--seed", "3", "--fps", "30", "--script", "-"}),
                     "scene\n"
                     "wait 1.5\n"
                     "dump chair\n"
                     "bogus\n"
                     "call chair nothing\n"
                     "quit\n"
                     "dump chair\n");
    EXPECT_EQ(o.exit, 1) << "a failed line makes the exit status 1\n" << o.err;
    std::vector<std::string> lines = o.lines();
    // One line from "scene" and one from the first "dump chair". A third would mean that the
    // command after "quit" still ran. The check is an ASSERT because the lines are indexed below.
    ASSERT_EQ(lines.size(), 2u) << o.out;
    EXPECT_EQ(lines[0], "empty room");
    json chair = json::parse(lines[1]);
    EXPECT_EQ(chair["name"], "chair");
    EXPECT_EQ(chair["position"], json::array({1.0, 1.0, 0.0}));
    EXPECT_EQ(chair["collider_enabled"], true);
    EXPECT_NE(o.err.find("script line 4: unknown command 'bogus'"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("script line 5: no component of 'chair' has an operation 'nothing'"),
              std::string::npos)
        << o.err;
}

TEST(CakegameBinary, ARecordingReplaysToTheSameRunAndTape) {
    Scratch scratch;
    {
        // The player's stored settings go into the tape, so that the replay starts from them.
        engine::Settings s(scratch.path() / "data" / "cakegame" / "settings.txt");
        s.set_int("music", 1);
        // The space and the quotes make the tape writer and reader carry a string that needs care
        // in a quoted format.
        s.set_string("name", "Mia \"the baker\"");
        // The settings must be on disk before the program starts, since it reads them from this
        // file in its own process.
        ASSERT_TRUE(s.flush());
    }
    const fs::path first = scratch.path() / "first.tape", second = scratch.path() / "second.tape";
    Outcome rec = run_cakegame(
        scratch, with(room_args(), {"--seed", "9", "--record", first.string(), "--script", "-"}),
        "tap chair\n"
        "drag chair 2,2 0.2\n"
        "down 0,0\n"
        "wait 0.1\n"
        "move 1,-1\n"
        "up\n"
        "back\n"
        "wait 0.5\n"
        "dump chair\n");
    ASSERT_EQ(rec.exit, 0) << rec.err;
    std::string tape = read_file(first);
    EXPECT_NE(tape.find("seed 9\n"), std::string::npos) << tape;
    EXPECT_NE(tape.find("scene \"empty room\"\n"), std::string::npos) << tape;
    EXPECT_NE(tape.find("setting \"music\" int 1\n"), std::string::npos) << tape;
    // The space at the front of the needle asks for something before the word on its line, so a
    // line that starts with "back" would not match.
    EXPECT_NE(tape.find(" back\n"), std::string::npos) << tape;

    // No --scene, --seed or --fps: the tape says how the run started.
    Outcome rep =
        run_cakegame(scratch,
                     {"--headless", "--scenes", engine::testing::fixture_root().string(),
                      "--replay", first.string(), "--record", second.string(), "--script", "-"},
                     "dump chair\nscene\n");
    ASSERT_EQ(rep.exit, 0) << rep.err;
    // The second run records while it replays. Equal files mean that the seed, scene, settings and
    // input all came through the replay unchanged.
    EXPECT_EQ(read_file(second), tape);
    std::vector<std::string> lines = rep.lines();
    ASSERT_EQ(lines.size(), 2u) << rep.out;
    // Equal tapes show only that the input was the same. The equal dump of the chair shows that
    // the game also reacted to it in the same way.
    EXPECT_EQ(lines[0], rec.lines().at(0));
    EXPECT_EQ(lines[1], "empty room");
}

TEST(CakegameBinary, HelpAndBadCommandLines) {
    Scratch scratch;
    Outcome help = run_cakegame(scratch, {"--help"});
    EXPECT_EQ(help.exit, 0);
    for (const char* flag : {"--headless", "--script", "--fps", "--seed", "--record", "--replay",
                             "--after", "--assets", "--scenes", "--scene", "--fullscreen",
                             "--windowed", "--mute", "--screenshot", "--size", "--version"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    // Where this user's settings are: the run's own data folder here.
    EXPECT_NE(
        help.out.find("this user's settings   " +
                      (scratch.path() / "data" / "cakegame" / "settings.txt").string() + "\n"),
        std::string::npos)
        << help.out;
    Outcome version = run_cakegame(scratch, {"--version"});
    EXPECT_EQ(version.exit, 0);
    // The whole output is compared, so any extra line printed beside the version fails here.
    EXPECT_EQ(version.out, std::string("cakegame ") + CAKE_VERSION + "\n");

    // One bad command line, the status it must end with, and a piece of the message expected on
    // standard error.
    struct Row {
        std::vector<std::string> args;
        int exit;
        std::string says;
    };
    const fs::path broken = scratch.path() / "broken.tape";
    std::ofstream(broken) << "cakegame-input 1\nseed x\n";
    // This tape is well formed, so the run gets past parsing and fails only when its scene is
    // looked up in the fixture index.
    const fs::path elsewhere = scratch.path() / "elsewhere.tape";
    std::ofstream(elsewhere) << "cakegame-input 1\nseed 3\nfps 60\nscene \"attic\"\nend 10\n";
    const fs::path folder = scratch.path() / "a folder";
    const fs::path no_index = scratch.path() / "no index", bad_index = scratch.path() / "bad index";
    fs::create_directories(folder);
    fs::create_directories(no_index);
    fs::create_directories(bad_index / "scenes");
    // The JSON stops after the colon, so the file exists but cannot be parsed. The folder "no
    // index" covers the other case, where there is no file at all.
    std::ofstream(bad_index / "scenes" / "index.json") << "{\"scenes\": ";
    const std::string fixtures = engine::testing::fixture_root().string();
    // Each row expects status 2, the one for a run that could not start as asked. Status 1 is for
    // a run that started and then failed, as with a bad script line.
    const Row rows[] = {
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"scene.json"}, 2, "unknown option 'scene.json'"},
        {{"--version=2"}, 2, "--version takes no value"},
        {{"--headless", "--fps", "0"}, 2, "--fps needs a number from 1 to 1000"},
        {{"--headless", "--after", "-1"}, 2, "--after needs seconds from 0 to 86400, not '-1'"},
        {{"--headless", "--monkey", "1e9"}, 2, "--monkey needs seconds above 0 and up to 86400"},
        {{"--headless", "--autoplay", "cat"}, 2, "--autoplay needs a cake"},
        {{"--headless", "--seed"}, 2, "--seed needs a value"},
        {{"--headless", "--seed", "-1"}, 2, "--seed needs a whole number, not '-1'"},
        {{"--script", "-"}, 2, "--script and --replay run only with --headless"},
        {{"--fullscreen", "--windowed"}, 2, "exclude each other"},
        {{"--headless", "--size", "1024"}, 2, "--size needs WIDTHxHEIGHT in pixels"},
        {{"--headless", "--size", "0x768"}, 2, "not '0x768'"},
        {{"--headless", "--size=1024x768x2"}, 2, "not '1024x768x2'"},
        {{"--headless", "--size", "-1024x768"}, 2, "--size needs WIDTHxHEIGHT"},
        {{"--headless", "--replay", (scratch.path() / "none.tape").string()},
         2,
         "cannot open the input tape"},
        {{"--headless", "--replay", broken.string()}, 2, "input tape line 2: seed needs"},
        {{"--headless", "--replay", folder.string()},
         2,
         "--replay: '" + folder.string() + "' is a folder, not an input tape"},
        {{"--headless", "--scenes", fixtures, "--replay", elsewhere.string()},
         2,
         "--replay: the tape starts in the scene 'attic', which the scene index '" + fixtures +
             "/scenes/index.json' does not name (its scenes: covered, drag, empty room)"},
        {with(room_args(), {"--script", (scratch.path() / "none.txt").string()}), 2,
         "cannot open the script"},
        {with(room_args(), {"--script", folder.string()}), 2,
         "--script: '" + folder.string() + "' is a folder, not a script file"},
        {with(room_args(), {"--record", folder.string()}), 2,
         "--record: cannot write the input tape '" + folder.string() + "'"},
        {with(room_args(), {"--assets", (scratch.path() / "no pack").string()}), 2,
         "--assets: '" + (scratch.path() / "no pack").string() + "' is not a runtime pack"},
        {{"--headless", "--scenes", fixtures, "--scene", "attic"},
         2,
         "--scene: no scene named 'attic' in the scene index '" + fixtures + "/scenes/index.json'"},
        // Without a scene index there is nothing to play, whichever scene was asked for.
        {{"--headless", "--scenes", no_index.string()},
         2,
         "no usable scene index at '" + no_index.string() + "/scenes/index.json': no such file"},
        {{"--headless", "--scenes", no_index.string(), "--scene", "empty room"},
         2,
         "no usable scene index at '" + no_index.string() + "/scenes/index.json': no such file"},
        {{"--headless", "--scenes", bad_index.string()}, 2, "index.json': malformed JSON"},
        {{"--headless", "--scenes", fixtures + "/scenes"},
         2,
         "(--scenes names the folder above scenes/: '" + fixtures + "')"},
        {{"--headless", "--monkey-every", "5"}, 2, "--monkey-every goes with --monkey"},
        {{"--headless", "--monkey", "10", "--monkey-every", "-1"},
         2,
         "--monkey-every needs seconds from 0 to 86400"},
    };
    for (const Row& row : rows) {
        // The trace holds only the first two arguments, so rows built from room_args() look alike
        // in it. The printed standard error tells them apart.
        SCOPED_TRACE(row.args.front() + (row.args.size() > 1 ? " " + row.args[1] : ""));
        Outcome o = run_cakegame(scratch, row.args);
        EXPECT_EQ(o.exit, row.exit) << o.err;
        EXPECT_NE(o.err.find(row.says), std::string::npos) << o.err;
    }
}

// The monkey's check on the game's own scenes: a line for each checkpoint, status 0 when it
// passed; a checkpoint is played again by a monkey of its length with the same seed; a scene
// without a player fails it.
TEST(CakegameBinary, TheMonkeysCheckAndOneOfItsCheckpointsAgain) {
    Scratch scratch;
    // There is no --scenes here, so the program finds the game's own scenes. Both runs below share
    // this list, which keeps the seed and the scene equal.
    const std::vector<std::string> oven = {"--headless", "--seed", "4", "--scene", "dollbaking"};
    Outcome all = run_cakegame(scratch, with(oven, {"--monkey", "30", "--monkey-every", "10"}));
    EXPECT_EQ(all.exit, 0) << all.out << all.err;
    // Thirty seconds with a checkpoint every ten give states after 10, 20 and 30 seconds, hence
    // three.
    EXPECT_NE(all.out.find("the player finished it from 3 of 3 states"), std::string::npos)
        << all.out;
    EXPECT_NE(all.out.find("; passed"), std::string::npos) << all.out;
    std::string at_20;
    for (const std::string& line : all.lines())
        if (line.rfind("  after 20 s ", 0) == 0) at_20 = line;
    // Guards the comparison below: without a line for the 20 second checkpoint there is nothing to
    // compare the second run with.
    ASSERT_FALSE(at_20.empty()) << all.out;
    EXPECT_NE(at_20.find("finished, in dollcakecreaming"), std::string::npos) << at_20;

    // An interval of 0 leaves just the state at the end of the 20 seconds, so its report is the
    // first line of the output.
    Outcome again = run_cakegame(scratch, with(oven, {"--monkey", "20", "--monkey-every", "0"}));
    EXPECT_EQ(again.exit, 0) << again.out << again.err;
    EXPECT_EQ(again.lines().at(0), at_20) << again.out;

    Outcome none = run_cakegame(scratch, with(room_args(), {"--monkey", "5", "--seed", "1"}));
    // The command line is valid, so the status is 1 for a failed check and not 2.
    EXPECT_EQ(none.exit, 1) << none.out;
    EXPECT_NE(none.out.find("'empty room', seed 1, from the state after 5 s of hammering"),
              std::string::npos)
        << none.out;
    EXPECT_NE(none.out.find("the scene has no scripted player"), std::string::npos) << none.out;
}

TEST(CakegameBinary, WithNoScenesItStartsEmptyAndSaysSo) {
    Scratch scratch;
    fs::create_directories(scratch.path() / "nothing" / "scenes");
    // A valid index that names no scenes is accepted, unlike the missing and malformed ones in the
    // table above, which end with status 2.
    std::ofstream(scratch.path() / "nothing" / "scenes" / "index.json") << "{\"scenes\": {}}";
    Outcome o = run_cakegame(scratch,
                             {"--headless", "--scenes", (scratch.path() / "nothing").string(),
                              "--after", "0.5", "--script", "-"},
                             "scene\nwait 1\n");
    EXPECT_EQ(o.exit, 0) << o.err;
    // The "scene" command prints the current scene's name. With no scene the name is empty and
    // only the newline is left.
    EXPECT_EQ(o.out, "\n");
    EXPECT_NE(o.err.find("the game starts empty"), std::string::npos) << o.err;
}

// A named pipe where the settings file goes: opened to be read, it would wait for a writer for
// ever (the suite's TIMEOUT ends this test then). The game says so, plays, and leaves it there.
TEST(CakegameBinary, ANamedPipeAsTheSettingsFileNeitherHangsNorIsReplaced) {
    Scratch scratch;
    const fs::path settings = scratch.path() / "data" / "cakegame" / "settings.txt";
    // mkfifo does not create parent folders, so they have to be there first.
    fs::create_directories(settings.parent_path());
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    Outcome o = run_cakegame(scratch, with(room_args(), {"--script", "-"}), "scene\nquit\n");
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, "empty room\n");
    EXPECT_NE(o.err.find(settings.string() + "\" is a named pipe"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("they are not saved"), std::string::npos) << o.err;
    // symlink_status looks at the entry itself, so a link put in place of the pipe would not pass.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(settings)));
    // The pipe is the folder's only entry, so the program left no temporary or substitute settings
    // file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(settings.parent_path()), {}), 1);
}

// Both ways of drawing headless: --screenshot at the end (at the default size), and the script's
// shot command (at a tablet's size).
class HeadlessShot : public ::testing::TestWithParam<bool> {};

TEST_P(HeadlessShot, DrawsTheSceneOffScreen) {
    Scratch scratch;
    // The test does not create the folder "shots", so the program has to make it before it can
    // write the picture.
    const fs::path shot = scratch.path() / "shots" / "room.png";
    const bool by_script = GetParam();
    Outcome o =
        by_script
            ? run_cakegame(scratch, with(room_args(), {"--script", "-", "--size", "1024x768"}),
                           "wait 0.2\nshot " + shot.string() + "\nquit\n")
            : run_cakegame(scratch,
                           with(room_args(), {"--screenshot", shot.string(), "--after", "0.2"}));
    // Checked before the exit status, so that a machine that cannot draw off screen skips the test
    // and does not fail it.
    if (o.err.find("no off-screen drawing here") != std::string::npos)
        GTEST_SKIP() << "no EGL / GLES 2 on this machine: " << o.err;
    ASSERT_EQ(o.exit, 0) << o.err;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four bytes per pixel whatever the file holds, so px[0] to px[2]
    // are the red, green and blue of the top left pixel.
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(px, nullptr) << "not a PNG: " << shot;
    EXPECT_EQ(w, by_script ? 1024 : 1280);
    EXPECT_EQ(h, by_script ? 768 : 720);
    // The corner shows the camera's background, #336699.
    EXPECT_EQ(int(px[0]), 0x33);
    EXPECT_EQ(int(px[1]), 0x66);
    EXPECT_EQ(int(px[2]), 0x99);
    stbi_image_free(px);
}
// Bool() yields false and true, so the test runs once with --screenshot and once with the script's
// command.
INSTANTIATE_TEST_SUITE_P(CakegameBinary, HeadlessShot, ::testing::Bool());
