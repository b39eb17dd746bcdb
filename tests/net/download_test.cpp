// Text downloads against a real loopback server, as a routine of a component while the engine
// steps: what arrives arrives whole; every hostile answer ends in the failure it should, in
// bounded game and wall time and within the size limit; refused schemes (also behind a
// redirect) never fetch; a routine that goes away mid-download leaves nothing behind.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "tests/net/net_fixture.hpp"

extern char** environ;

namespace net_test {
namespace {

namespace fs = std::filesystem;

// A folder of this test program's own, with a space in its name.
fs::path scratch_dir() {
    fs::path dir = fs::path(CAKE_BINARY_DIR) / "test-data" / "net files";
    fs::create_directories(dir);
    return dir;
}

fs::path write_file(const std::string& name, const std::string& bytes) {
    fs::path p = scratch_dir() / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

using Downloads = NetTest;

TEST_F(Downloads, ArriveWholeOverHttpThroughRedirectsAndFromFiles) {
    server.text("/hello.txt", "hello, cake");
    server.redirect("/moved", server.url("/hello.txt"));
    const fs::path file = write_file("catalogue copy.plist", "<plist>file body</plist>");
    struct Row {
        const char* what;
        std::string address;
        std::string body;
        int status;
    };
    const Row rows[] = {
        {"http", server.url("/hello.txt"), "hello, cake", 200},
        {"a redirect", server.url("/moved"), "hello, cake", 200},
        {"a plain path with a space", "file:" + file.string(), "<plist>file body</plist>", 0},
        {"a file URL", "file://" + fs::path(CAKE_SOURCE_DIR).string() + "/.clang-format",
         "BasedOnStyle", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FrameRun run;
        HttpResult r = text(row.address, {}, &run);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.status, row.status);
        EXPECT_NE(r.body.find(row.body), std::string::npos) << r.body;
        EXPECT_LT(run.worst_frame_ms, kSaneFrame_ms);
    }
    EXPECT_EQ(http().running(), 0);
}

// Every way a server or an address can go wrong ends in a failure that says which, without any
// body, well before the game would notice a hang.
TEST_F(Downloads, HostileAnswersEndInTheirFailureInBoundedTimeAndMemory) {
    const std::size_t kLimit = 1u << 20;
    const std::size_t kFlood = std::size_t(1) << 30;  // a gigabyte on offer
    int closed_port = 0;
    {
        HttpServer gone;
        closed_port = gone.port();
    }
    const fs::path too_big = write_file("too big.bin", std::string(2 * kLimit, 'z'));

    struct Row {
        const char* what;
        std::function<std::string()> setup;  // makes the route; gives the address
        HttpLimits limits;
        const char* error;  // the failure says this
        int status;         // the status reported with it
        double max_s;       // the outcome comes before this, in game and in wall seconds
        std::function<void()> also = {};
    };
    const HttpLimits tight{.timeout_s = 5, .max_bytes = kLimit, .max_redirects = 3};
    const Row rows[] = {
        {"404", [&] { return server.url("/nothing-here"); }, tight, "HTTP 404", 404, 2},
        {"500",
         [&] {
             server.status("/boom", 500);
             return server.url("/boom");
         },
         tight, "HTTP 500", 500, 2},
        {"a stall past the time limit",
         [&] {
             server.stall("/slow", 5);
             return server.url("/slow");
         },
         {.timeout_s = 0.5, .max_bytes = kLimit},
         "timed out after 0.5 s",
         0,
         2},
        {"a flood with its Content-Length",
         [&] {
             server.huge("/flood", kFlood, true);
             return server.url("/flood");
         },
         tight, "too large", 200, 2, [&] { EXPECT_LT(server.bytes_sent("/flood"), 64u << 20); }},
        {"a flood without a Content-Length",
         [&] {
             server.huge("/stream", kFlood, false);
             return server.url("/stream");
         },
         tight, "too large", 200, 2, [&] { EXPECT_LT(server.bytes_sent("/stream"), 64u << 20); }},
        {"a truncated body",
         [&] {
             server.truncated("/cut", 100000, "only the first words");
             return server.url("/cut");
         },
         tight, "truncated", 200, 2},
        {"a redirect loop",
         [&] {
             server.redirect_loop("/loop");
             return server.url("/loop");
         },
         tight, "too many redirects", 302, 2,
         [&] { EXPECT_EQ(server.hits("/loop"), tight.max_redirects + 1); }},
        {"a redirect to a local file",
         [&] {
             server.redirect("/to-file", "file://" + too_big.string());
             return server.url("/to-file");
         },
         tight, "redirected to a refused scheme", 302, 2},
        {"a redirect to ftp",
         [&] {
             server.redirect("/to-ftp", "ftp://127.0.0.1:" + std::to_string(closed_port) + "/x");
             return server.url("/to-ftp");
         },
         tight, "redirected to a refused scheme", 302, 2},
        {"nobody listening",
         [&] { return "http://127.0.0.1:" + std::to_string(closed_port) + "/x"; }, tight,
         "could not connect", 0, 2},
        {"a missing file", [&] { return "file:" + (scratch_dir() / "none.plist").string(); }, tight,
         "no such file", 0, 2},
        {"a file over the size limit", [&] { return "file:" + too_big.string(); }, tight,
         "too large", 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string address = row.setup();
        FrameRun run;
        HttpResult r = text(address, row.limits, &run);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(row.error), std::string::npos) << r.error;
        EXPECT_EQ(r.status, row.status);
        EXPECT_TRUE(r.body.empty()) << r.body.size() << " bytes";
        EXPECT_LT(run.wall_s, row.max_s);
        EXPECT_LT(run.game_s, row.max_s);
        EXPECT_LT(run.worst_frame_ms, kSaneFrame_ms);
        if (row.also) row.also();
    }
    EXPECT_EQ(http().running(), 0);
}

TEST_F(Downloads, AStallHoldsUpNothingElse) {
    server.stall("/slow", 10);
    server.text("/quick", "quick");
    Downloader& slow = downloader("slow");
    slow.start_routine(slow.get_text(server.url("/slow"), {.timeout_s = 1.5}));
    std::vector<Downloader*> quick;
    for (int i = 0; i < 4; ++i) {
        quick.push_back(&downloader("quick" + std::to_string(i)));
        quick.back()->start_routine(quick.back()->get_text(server.url("/quick"), {}));
    }
    FrameRun run = run_until([&] {
        for (Downloader* d : quick)
            if (!d->finished) return false;
        return true;
    });
    EXPECT_TRUE(run.finished);
    EXPECT_LT(run.wall_s, 1.0);
    for (Downloader* d : quick) EXPECT_EQ(d->text.body, "quick");
    EXPECT_FALSE(slow.finished);
    EXPECT_EQ(http().running(), 1);
    run = run_until([&] { return slow.finished; });
    EXPECT_NE(slow.text.error.find("timed out"), std::string::npos) << slow.text.error;
    EXPECT_LT(run.worst_frame_ms, kSaneFrame_ms);
}

TEST_F(Downloads, RefusedAddressesSendNothing) {
    const std::string at = "127.0.0.1:" + std::to_string(server.port());
    server.text("/x", "x");
    const std::string refused[] = {
        "ftp://" + at + "/x",
        "gopher://" + at + "/x",
        "javascript:alert(1)",
        "//" + at + "/x",  // no scheme
        at + "/x",         // libcurl alone would guess http
        "http://" + at + "/x\r\nX-Injected: 1",
        "",
    };
    for (const std::string& address : refused) {
        SCOPED_TRACE(address);
        HttpResult r = text(address);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("refused address"), std::string::npos) << r.error;
    }
    EXPECT_EQ(server.hits("/x"), 0);
}

// The routine's frame owns its result; it ends while the server is still thinking, and the body
// arrives afterwards. Nothing may be written into the gone frame (AddressSanitizer watches), the
// routine never goes on, and the transfer is dropped at the next frame.
TEST_F(Downloads, ARoutineThatEndsMidDownloadDropsItsTransfer) {
    struct Holder : Component {
        Routine hold_text(std::string address, bool& resumed) {
            HttpResult frame_owned;
            co_await fetch_text(std::move(address), frame_owned, {.timeout_s = 5});
            resumed = true;
        }
        Routine hold_picture(std::string address, bool& resumed) {
            PictureResult frame_owned;
            co_await fetch_picture(std::move(address), frame_owned);
            resumed = true;
        }
    };
    struct Row {
        const char* what;
        bool picture;
        std::function<void(GameObject&, Holder&)> end;
    };
    const Row rows[] = {
        {"text, object destroyed", false, [&](GameObject& o, Holder&) { e.destroy(o); }},
        {"text, object switched off", false, [](GameObject& o, Holder&) { o.set_active(false); }},
        {"text, component removed", false, [](GameObject& o, Holder& h) { o.remove_component(h); }},
        {"picture, object destroyed", true, [&](GameObject& o, Holder&) { e.destroy(o); }},
    };
    server.stall("/late.txt", 0.3, std::string(200000, 'b'));
    server.stall("/late.png", 0.3, png(256, 256, {1, 2, 3, 255}));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int hits_before = server.hits(row.picture ? "/late.png" : "/late.txt");
        GameObject& o = e.create_object("holder");
        const Ref<GameObject> kept(o);
        Holder& h = o.add_component<Holder>();
        bool resumed = false;
        h.start_routine(row.picture ? h.hold_picture(server.url("/late.png"), resumed)
                                    : h.hold_text(server.url("/late.txt"), resumed));
        run_until([] { return false; }, 0.1);
        EXPECT_EQ(http().running(), 1);
        row.end(o, h);
        e.step(kFrame_s);  // the routine goes at this frame's end
        e.step(kFrame_s);  // and its transfer at the next frame's start
        EXPECT_EQ(http().running(), 0);
        run_until([] { return false; }, 0.5);  // past the moment the body comes
        EXPECT_FALSE(resumed);
        EXPECT_EQ(server.hits(row.picture ? "/late.png" : "/late.txt"), hits_before + 1);
        EXPECT_EQ(atlas().runtime_count(), 0);
        if (GameObject* left = kept.get()) e.destroy(*left);
        e.step(kFrame_s);
    }
}

// Certificates are checked: a server with a certificate of its own making is refused. The
// certificate comes from the openssl program, started without a shell.
TEST_F(Downloads, AnUntrustedCertificateIsRefused) {
    const fs::path dir = scratch_dir();
    const std::string cert = (dir / "self-signed.pem").string(), key = (dir / "key.pem").string();
    std::vector<std::string> args = {"openssl",  "req",
                                     "-x509",    "-newkey",
                                     "rsa:2048", "-nodes",
                                     "-keyout",  key,
                                     "-out",     cert,
                                     "-days",    "1",
                                     "-subj",    "/CN=127.0.0.1",
                                     "-addext",  "subjectAltName=IP:127.0.0.1"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    const int spawned = posix_spawnp(&pid, "openssl", &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned == 0) waitpid(pid, &status, 0);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        GTEST_SKIP() << "the openssl program is not here to make a certificate";

    HttpServer tls(TlsFiles{cert, key});
    tls.text("/secret", "should not arrive");
    HttpResult r = text(tls.url("/secret"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("TLS certificate not trusted"), std::string::npos) << r.error;
    EXPECT_EQ(tls.hits("/secret"), 0);
}

}  // namespace
}  // namespace net_test
