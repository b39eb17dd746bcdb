// The monkey's check copies the whole run with fork() at its checkpoints. The original's
// transfers and its decoder thread must come through untouched, and the copy must still fetch
// and decode what it asks for itself.
#include <unistd.h>

#include "autoplay/run_copy.hpp"
#include "tests/net/net_fixture.hpp"

namespace net_test {
namespace {

using Copies = NetTest;

TEST_F(Copies, ACopyOfTheRunLeavesTheOriginalsTransfersAloneAndMakesItsOwn) {
    server.stall("/slow", 0.6, "every word of it");
    server.text("/quick", "quick");
    server.picture("/ad.png", png(64, 64, [](int, int) { return Rgba8{200, 40, 90, 255}; }));
    // The decoder thread has decoded a picture and waits for the next when the run is copied.
    ASSERT_TRUE(picture(server.url("/ad.png")).ok);
    Downloader& slow = downloader("slow");
    slow.start_routine(slow.get_text(server.url("/slow"), {.timeout_s = 5}));
    run_until([&] { return server.hits("/slow") > 0; });
    ASSERT_FALSE(slow.finished);

    // A picture handed to the decoder just now: its worker is woken as the run is copied.
    const std::string encoded = png(32, 32, [](int, int) { return Rgba8{20, 200, 90, 255}; });
    std::shared_ptr<Http::Decoding> fresh = http().decode(encoded, {});
    http().before_copy();
    autoplay::RunCopy copy = autoplay::RunCopy::make();
    http().after_copy(copy.is_copy());
    if (copy.is_copy()) {
        ::alarm(30);  // a copy that hangs ends, and the original hears no answer
        // The original's transfer starts afresh in the copy; the copy's own downloads and pictures
        // work.
        Downloader& quick = downloader("quick");
        quick.start_routine(quick.get_text(server.url("/quick"), {}));
        Downloader& ad = downloader("ad");
        ad.start_routine(ad.get_picture(server.url("/ad.png"), {}));
        run_until([&] { return slow.finished && quick.finished && ad.finished && fresh->done; }, 5);
        copy.answer(slow.text.body + " | " + quick.text.body + " | " +
                    (ad.picture.ok ? "a picture" : ad.picture.error) + " | " +
                    (fresh->image ? std::to_string(fresh->image->width) : fresh->error));
    }
    std::string why;
    std::optional<std::string> answer = copy.wait(&why);
    ASSERT_TRUE(answer) << why;
    EXPECT_EQ(*answer, "every word of it | quick | a picture | 32");
    EXPECT_EQ(server.hits("/slow"), 2);
    EXPECT_EQ(server.hits("/ad.png"), 2);

    FrameRun run = run_until([&] { return slow.finished && fresh->done; });
    ASSERT_TRUE(fresh->image) << fresh->error;
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(slow.text.ok) << slow.text.error;
    EXPECT_EQ(slow.text.body, "every word of it");
    EXPECT_TRUE(picture(server.url("/ad.png")).ok);
    EXPECT_EQ(server.hits("/ad.png"), 3);
}

}  // namespace
}  // namespace net_test
