// Finding clips by name: folders, the asset pack, names that try to leave the folder, files
// that cannot be played, and every sound of the real pack.
#include <gtest/gtest.h>

#include "platform/assets/pack.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/sound_bank.hpp"
#include "platform/core/log.hpp"
#include "tests/audio/audio_fixture.hpp"

using namespace engine;
using namespace audio_test;

namespace {

// Tag 1 marks plain PCM in a WAV header. The rate equals that of the bank in the folder test, so
// frame counts come out as they were written.
const WavFormat kMono16{.tag = 1, .bits = 16, .channels = 1, .rate_hz = 44100};

TEST(SoundBank, FindsClipsInFoldersAndDecodesEachOnce) {
    TempFolder dir("bank");
    // The two files called click differ in length, 100 and 50 frames, so frames() tells which of
    // them the bank picked.
    ASSERT_TRUE(write_file(dir.path() / "a" / "common" / "click.wav",
                           wav(kMono16, std::vector<float>(100, 0.5f))));
    ASSERT_TRUE(write_file(dir.path() / "b" / "common" / "click.wav",
                           wav(kMono16, std::vector<float>(50, 0.25f))));
    ASSERT_TRUE(write_file(dir.path() / "b" / "only_in_b.wav",
                           wav(kMono16, std::vector<float>(10, 0.25f))));
    SoundBank bank(44100);
    EXPECT_FALSE(bank.has_sources());
    bank.add_folder(dir.path() / "a");
    bank.add_folder(dir.path() / "b");
    auto click = bank.get(Clip::named("common/click"));
    ASSERT_TRUE(click);
    EXPECT_EQ(click->frames(), 100);  // the first folder wins
    EXPECT_EQ(click->name, "common/click");
    EXPECT_EQ(bank.get("common/click"), click);  // the same decoded clip, not a second decode
    EXPECT_TRUE(bank.get("only_in_b"));
    // The two are common/click from the first folder and only_in_b. The second folder's click was
    // not needed and is not counted.
    EXPECT_EQ(bank.cached_count(), 2u);

    log::Capture cap;
    EXPECT_FALSE(bank.get("common/missing"));
    EXPECT_FALSE(bank.get("common/missing"));
    EXPECT_EQ(cap.count(LogLevel::Warn), 1);  // said once per name
    EXPECT_TRUE(cap.contains("common/missing"));

    // A named file comes before the folders.
    bank.add_file("common/click", dir.path() / "b" / "common" / "click.wav");
    // common/click was already decoded with 100 frames, so add_file() must also make the bank drop
    // or bypass that cached clip.
    EXPECT_EQ(bank.get("common/click")->frames(), 50);
}

TEST(SoundBank, NamesThatWouldLeaveTheFolderAreRefused) {
    TempFolder dir("escape");
    const Bytes tone = wav(kMono16, std::vector<float>(10, 0.5f));
    // The target is a valid WAV that really exists, so a name that got through would return a
    // clip. A refusal cannot be mistaken for a file that is not there.
    ASSERT_TRUE(write_file(dir.path() / "secret.wav", tone));  // beside the folder
    ASSERT_TRUE(write_file(dir.path() / "sounds" / "ok.wav", tone));
    SoundBank bank;
    bank.add_folder(dir.path() / "sounds");
    ASSERT_TRUE(bank.get("ok"));
    // The name has no .wav ending, because clip names are given without one.
    const std::string absolute = (dir.path() / "secret").string();
    for (const char* name :
         {"../secret", "sub/../../secret", "./../secret", "..\\secret", absolute.c_str(), "a//b"}) {
        SCOPED_TRACE(name);
        log::Capture cap;
        EXPECT_FALSE(bank.get(name));
        // The name itself must be turned down, which the log tells apart from a clip that was
        // looked for and not found.
        EXPECT_TRUE(cap.contains("not a clip name"));
    }
}

TEST(SoundBank, AFileThatCannotBePlayedStaysSilentAndTheGameGoesOn) {
    TempFolder dir("broken");
    Bytes cut = wav(kMono16, std::vector<float>(100, 0.5f));
    // The header still announces 100 samples, but the last 31 bytes are gone. Such a file is
    // refused as a whole and not played up to the cut.
    cut.resize(cut.size() - 31);
    ASSERT_TRUE(write_file(dir.path() / "cut.wav", cut));
    // The contents decide here: an .ogg ending does not help a file that starts with neither
    // format's signature.
    ASSERT_TRUE(write_file(dir.path() / "text.ogg", Bytes{'h', 'e', 'l', 'l', 'o'}));
    Engine e;
    AudioMixer& mixer = e.subsystem<AudioMixer>();
    mixer.bank().add_folder(dir.path());
    log::Capture cap;
    for (const char* name : {"cut", "text"}) {
        SCOPED_TRACE(name);
        AudioSource& s = e.create_object(name).add_component<AudioSource>();
        s.clip = Clip::named(name);
        s.play();
        EXPECT_FALSE(s.is_playing());
        // The step after the failed play() shows that the engine runs on with the silent source in
        // the scene.
        e.step(1.0 / 60);
    }
    EXPECT_TRUE(cap.contains("truncated"));
    EXPECT_TRUE(cap.contains("neither a WAV nor an Ogg"));
    EXPECT_TRUE(cap.contains("'cut'"));
    EXPECT_TRUE(cap.contains("'text'"));
}

TEST(SoundBank, ThePackNamesTheFiles) {
    TempFolder dir("pack");
    ASSERT_TRUE(write_file(dir.path() / "sounds" / "click_file.wav",
                           wav(kMono16, std::vector<float>(441, 0.5f))));
    auto text = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
    ASSERT_TRUE(write_file(
        dir.path() / "pictures.json",
        text(R"({"format": "cake-pictures", "version": 1, "pages": [], "pictures": {}})")));
    ASSERT_TRUE(
        write_file(dir.path() / "sounds.json", text(R"({"format": "cake-sounds", "version": 1,
        "sounds": {"common/click": {"file": "sounds/click_file.wav", "duration_s": 0.01}}})")));
    // The bank is given a pointer to the pack, so the pack is declared first and outlives it.
    AssetPack pack;
    ASSERT_TRUE(pack.open(dir.path()));
    SoundBank bank;
    bank.set_pack(&pack);
    // The clip name and the file name differ on purpose: sounds.json alone links common/click to
    // click_file.wav.
    auto clip = bank.get("common/click");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 441);
}

// Every sound the asset tools put into the pack decodes (when the pack has been built).
TEST(SoundBank, EverySoundOfTheBuiltPackDecodes) {
    // The environment variable wins if it is set and not empty; otherwise the path compiled into
    // the test is used.
    const char* env = std::getenv("CAKE_BINARY_DIR");
    const fs::path pack_dir = fs::path(env && *env ? env : CAKE_BINARY_DIR) / "pack";
    if (!fs::exists(pack_dir / "sounds.json"))
        GTEST_SKIP() << "no built pack in " << pack_dir << " (build the 'assets' target)";
    AssetPack pack;
    ASSERT_TRUE(pack.open(pack_dir));
    SoundBank bank(48000);
    bank.set_pack(&pack);
    log::Capture cap;
    const auto names = pack.sound_names();
    // With an empty list the loop below would pass without having checked anything.
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto clip = bank.get(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->rate_hz, 48000);
        // The bank's rate of 48000 may differ from a file's own, so the length is compared in
        // seconds, with 0.05 s allowed for rounding.
        EXPECT_NEAR(clip->duration_s(), pack.sound(name)->duration_s, 0.05);
    }
    EXPECT_EQ(cap.count(LogLevel::Warn), 0);
}

}  // namespace
