// Sources, the listener and the mixer, heard through render(): what a player would hear.
#include <gtest/gtest.h>

#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/wav_file.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "tests/audio/audio_fixture.hpp"

using namespace engine;
using namespace audio_test;

namespace {

// Each test gets a fresh engine, with the mixer taken from it as a subsystem and the clips put
// straight into its bank, so no sound files are needed. Tests start sources, pull frames through
// render() and compare samples, so the position of a voice follows from how many frames were
// rendered before.
class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        // 0.25 and 0.125 have exact binary values, so their sums can be compared with ASSERT_EQ
        // and need no tolerance. The ramp clips are checked against ramp_value(frame), which ties
        // a rendered sample to a place in the clip.
        bank().add_clip("quarter", constant_clip(0.25f, 44100));
        bank().add_clip("eighth", constant_clip(0.125f, 44100));
        bank().add_clip("loud", constant_clip(0.9f, 44100));
        bank().add_clip("ramp", ramp_clip(4096));
        bank().add_clip("short", ramp_clip(100));
        AudioClip stereo;
        stereo.channels = 2;
        // Eight interleaved samples in two channels make four frames, each with 0.2 on the left
        // and -0.1 on the right.
        stereo.samples = {0.2f, -0.1f, 0.2f, -0.1f, 0.2f, -0.1f, 0.2f, -0.1f};
        bank().add_clip("stereo", stereo);
        camera = &e.create_object("Main Camera");
        listener = &camera->add_component<AudioListener>();
    }

    SoundBank& bank() { return mixer.bank(); }

    // A source on an object of its own, set up while the object is inactive (as a scene loads
    // it), then switched on.
    AudioSource& source(const char* clip, bool loop = false, bool play_on_awake = false,
                        float volume = 1) {
        GameObject& obj = e.create_object(std::string("sound_") + clip);
        // The fields have to be in place before the object becomes active, because a source with
        // play_on_awake starts at that moment and needs its clip, loop and volume by then.
        obj.set_active(false);
        AudioSource& s = obj.add_component<AudioSource>();
        s.clip = Clip::named(clip);
        s.loop = loop;
        s.play_on_awake = play_on_awake;
        s.volume = volume;
        obj.set_active(true);
        return s;
    }

    // The next frames of the mix, interleaved stereo.
    std::vector<float> render(int frames) {
        // The buffer starts at -7, far outside the range of the mix, so a sample that render()
        // failed to write shows up as neither silence nor the expected value.
        std::vector<float> out(std::size_t(frames) * 2, -7.0f);
        mixer.render(out.data(), frames);
        return out;
    }
    // The comparison with zero is exact: one very faint sample already counts as sound. An empty
    // buffer counts as silent.
    static bool silent(const std::vector<float>& v) {
        for (float x : v)
            if (x != 0.0f) return false;
        return true;
    }

    // Members are initialised in the order they are declared, so the engine must stay above the
    // mixer reference that is taken from it.
    Engine e;
    AudioMixer& mixer = e.subsystem<AudioMixer>();
    // SetUp fills both pointers, and the objects belong to the engine. A test that destroys the
    // camera must not use either of them afterwards.
    GameObject* camera = nullptr;
    AudioListener* listener = nullptr;
};

TEST_F(Mixer, TwoSourcesAreSummedAndVolumeChangesAreHeardAtOnce) {
    AudioSource& a = source("quarter");
    AudioSource& b = source("eighth");
    EXPECT_TRUE(silent(render(64)));  // nothing plays yet
    a.play();
    b.game_object().send_message("play");  // by name, as buttons and timed calls do
    EXPECT_TRUE(a.is_playing() && b.is_playing());
    // Both clips are constant, so each sample on both sides is 0.25 + 0.125 = 0.375.
    for (float x : render(256)) ASSERT_EQ(x, 0.375f);
    // The volume is a plain field written while the voice plays, and the very next render must use
    // it: 0.25 + 0.5 * 0.125 = 0.3125.
    b.volume = 0.5f;
    for (float x : render(16)) ASSERT_EQ(x, 0.3125f);
    a.volume = 0;
    for (float x : render(16)) ASSERT_EQ(x, 0.0625f);
    b.volume = 0;
    EXPECT_TRUE(silent(render(16)));
    EXPECT_TRUE(a.is_playing() && b.is_playing());  // silent, still playing on
    // The 64 frames rendered before play() do not count. The silent stretches do: 256 + 3 * 16 =
    // 304.
    EXPECT_EQ(a.position_frames(), 256 + 16 + 16 + 16);
    a.volume = 1;  // as after an interstitial: back to full volume
    for (float x : render(4)) ASSERT_EQ(x, 0.25f);
}

TEST_F(Mixer, StereoClipsKeepTheirSidesAndMonoClipsFeedBoth) {
    AudioSource& s = source("stereo");
    AudioSource& m = source("eighth");
    s.play();
    m.play();
    auto out = render(4);
    for (int i = 0; i < 4; ++i) {
        // The left side should be 0.325 and the right 0.025. 0.2 and 0.1 have no exact binary
        // value, hence the comparison with a float tolerance.
        EXPECT_FLOAT_EQ(out[std::size_t(2 * i)], 0.2f + 0.125f);
        EXPECT_FLOAT_EQ(out[std::size_t(2 * i + 1)], -0.1f + 0.125f);
    }
}

TEST_F(Mixer, PauseHoldsThePlaceAndPlayOrUnpauseGoesOnFromIt) {
    struct Row {
        const char* resume_with;
    };
    // Both ways of resuming are called by name through call() and must give the same result, so
    // one body serves both rows.
    for (Row row : {Row{"play"}, Row{"unpause"}}) {
        SCOPED_TRACE(row.resume_with);
        AudioSource& s = source("ramp");
        s.play();
        render(100);
        s.pause();
        EXPECT_FALSE(s.is_playing());
        EXPECT_TRUE(s.is_paused());
        EXPECT_TRUE(silent(render(50)));
        // The 50 frames rendered during the pause leave the position at 100, which is why the
        // first frame after resuming is ramp_value(100).
        EXPECT_EQ(s.position_frames(), 100);
        EXPECT_TRUE(s.call(row.resume_with));
        EXPECT_TRUE(s.is_playing());
        EXPECT_EQ(render(1)[0], ramp_value(100));
        // The source of this row is removed before the next row makes its own, so the two cannot
        // mix. The step moves no voices, since this mixer has already been rendered from.
        e.destroy(s.game_object());
        e.step(1.0 / 60);
    }
}

TEST_F(Mixer, PlayRestartsAPlayingClipAndStopRewinds) {
    AudioSource& s = source("ramp");
    s.unpause();  // not paused: nothing happens
    EXPECT_FALSE(s.is_playing());
    s.play();
    render(300);
    s.play();
    // Going on without a restart would give ramp_value(300) here.
    EXPECT_EQ(render(1)[0], ramp_value(0));
    render(20);
    s.stop();
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(s.position_frames(), 0);
    EXPECT_TRUE(silent(render(10)));
    s.pause();  // stopped: pausing keeps it stopped
    s.play();
    EXPECT_EQ(render(1)[0], ramp_value(0));
    s.clip = Clip::named("quarter");  // a new clip while playing: play() starts the new one
    s.play();
    EXPECT_EQ(render(1)[0], 0.25f);
    // play() was called several times on one source, yet one voice is in use: a restart replaces
    // the source's voice and does not add a second one on top.
    EXPECT_EQ(mixer.voices_in_use(), 1);
}

TEST_F(Mixer, AOneShotEndsByItselfAndALoopOnlyWhenStopped) {
    AudioSource& once = source("short");
    once.play();
    auto first = render(60);
    EXPECT_TRUE(once.is_playing());
    auto second = render(60);
    EXPECT_FALSE(once.is_playing());
    // The first render took clip frames 0 to 59, so the second holds 60 to 99 in its frames 0 to
    // 39. Index 2 * 39 is the left sample of the last of them, and silence must follow from frame
    // 40.
    EXPECT_EQ(second[2 * 39], ramp_value(99));  // the clip's last frame
    for (std::size_t i = 2 * 40; i < second.size(); ++i) ASSERT_EQ(second[i], 0.0f);
    EXPECT_EQ(mixer.voices_in_use(), 0);

    AudioSource& looped = source("short", /*loop=*/true);
    looped.play();
    auto out = render(250);
    EXPECT_TRUE(looped.is_playing());
    EXPECT_EQ(out[2 * 99], ramp_value(99));
    EXPECT_EQ(out[2 * 100], ramp_value(0));  // around again
    // 250 frames of a 100-frame loop are two full rounds and a half: output frame 249 is clip
    // frame 249 - 200 = 49.
    EXPECT_EQ(out[2 * 249], ramp_value(49));
    render(10'000);
    EXPECT_TRUE(looped.is_playing());
    looped.stop();
    EXPECT_FALSE(looped.is_playing());
    EXPECT_TRUE(silent(render(200)));

    // Switching the loop off while it plays lets it end at the end of the clip.
    looped.play();
    // stop() rewound the clip, so 150 frames end at frame 50 of the second round. After the loop
    // is switched off, 49 more frames leave one to play, and the single frame after that ends the
    // voice.
    render(150);
    looped.loop = false;
    render(49);
    EXPECT_TRUE(looped.is_playing());
    render(1);
    EXPECT_FALSE(looped.is_playing());
}

TEST_F(Mixer, ADisabledSourceOrInactiveObjectGoesSilentAndStaysStopped) {
    struct Row {
        const char* what;
        // Plain function pointers are enough because the lambdas in the rows capture nothing. Both
        // take the source and the parent, and each row uses the one it switches.
        void (*off)(AudioSource&, GameObject& parent);
        void (*on)(AudioSource&, GameObject& parent);
    };
    const Row rows[] = {
        {"source disabled", [](AudioSource& s, GameObject&) { s.set_enabled(false); },
         [](AudioSource& s, GameObject&) { s.set_enabled(true); }},
        {"object inactive", [](AudioSource& s, GameObject&) { s.game_object().set_active(false); },
         [](AudioSource& s, GameObject&) { s.game_object().set_active(true); }},
        {"parent inactive", [](AudioSource&, GameObject& p) { p.set_active(false); },
         [](AudioSource&, GameObject& p) { p.set_active(true); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GameObject& parent = e.create_object("parent");
        AudioSource& s = source("quarter", /*loop=*/true);
        // The parent is attached in each row, though one row alone switches it, so the three cases
        // run under the same conditions.
        s.transform().set_parent(&parent.transform());
        s.play();
        EXPECT_FALSE(silent(render(10)));
        row.off(s, parent);
        EXPECT_FALSE(s.is_playing());
        EXPECT_TRUE(silent(render(10)));
        {
            // The capture lives for this block only, so a line logged by an earlier row cannot
            // satisfy the check.
            log::Capture cap;
            s.play();
            EXPECT_TRUE(cap.contains("cannot play"));
        }
        EXPECT_TRUE(silent(render(10)));
        row.on(s, parent);
        // Switching back on must not resume the loop by itself: play_on_awake is off here, so it
        // takes a new play().
        EXPECT_FALSE(s.is_playing());
        EXPECT_TRUE(silent(render(10)));
        s.play();
        EXPECT_EQ(render(1)[0], 0.25f);
        e.destroy(parent);
        e.destroy(s.game_object());
        e.step(1.0 / 60);
        EXPECT_EQ(mixer.voices_in_use(), 0);
    }
}

TEST_F(Mixer, PlayOnAwakePlaysEachTimeTheSourceIsSwitchedOn) {
    AudioSource& s = source("ramp", /*loop=*/false, /*play_on_awake=*/true);
    EXPECT_TRUE(s.is_playing());
    render(500);
    s.game_object().set_active(false);
    s.game_object().set_active(true);
    EXPECT_TRUE(s.is_playing());
    // 500 frames were played before the switch, so frame 0 shows a fresh start and not a resume.
    EXPECT_EQ(render(1)[0], ramp_value(0));

    // Scene data sets the fields: a copied object plays on its own, from its start.
    GameObject& copy = e.instantiate(s.game_object());
    auto* c = copy.get_component<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->is_playing());
    // The original has moved on to frame 1 by now, so a position of 0 shows that the copy did not
    // take over its place.
    EXPECT_EQ(c->position_frames(), 0);
    c->stop();
    EXPECT_TRUE(s.is_playing());  // the copy has its own voice
}

TEST_F(Mixer, TheListenerSwitchedOffSilencesEverythingWhileSourcesGoOn) {
    AudioSource& s = source("ramp", /*loop=*/true);
    s.play();
    render(10);
    listener->set_enabled(false);
    EXPECT_FALSE(mixer.listening());
    EXPECT_TRUE(silent(render(100)));
    EXPECT_TRUE(s.is_playing());
    // 10 frames were heard and 100 went by in silence, so the position is 110, and the sound comes
    // back at that frame.
    EXPECT_EQ(s.position_frames(), 110);
    listener->set_enabled(true);
    EXPECT_EQ(render(1)[0], ramp_value(110));
    camera->set_active(false);  // the camera's object switched off
    EXPECT_TRUE(silent(render(10)));
    camera->set_active(true);
    EXPECT_FALSE(silent(render(10)));

    // No listener in the scene at all: the sound plays (said once in the log).
    e.destroy(*camera);
    e.step(1.0 / 60);
    log::Capture cap;
    EXPECT_TRUE(mixer.listening());
    EXPECT_FALSE(silent(render(10)));
    render(10);
    // Two renders and a listening() call all meet the missing listener, but a single Info line may
    // come out of them.
    EXPECT_EQ(cap.count(LogLevel::Info), 1);
    EXPECT_TRUE(cap.contains("no AudioListener"));
}

TEST_F(Mixer, MasterVolumeMuteAndPauseOfTheWholeMixer) {
    AudioSource& s = source("ramp");
    s.play();
    mixer.set_master_volume(0.5f);
    // Index 1 is the right sample of the first frame, so the master volume is checked on that side
    // too.
    EXPECT_EQ(render(1)[1], ramp_value(0) * 0.5f);
    mixer.set_master_volume(1);
    mixer.set_muted(true);
    EXPECT_TRUE(silent(render(20)));
    // One frame at half volume plus 20 muted ones make 21. The pause below then has to hold that
    // number against both render() and advance().
    EXPECT_EQ(s.position_frames(), 21);  // a muted game goes on
    mixer.set_muted(false);
    mixer.set_paused(true);
    EXPECT_TRUE(silent(render(20)));
    mixer.advance(1.0);
    EXPECT_EQ(s.position_frames(), 21);  // in the background nothing moves
    EXPECT_TRUE(s.is_playing());
    mixer.set_paused(false);
    EXPECT_EQ(render(1)[0], ramp_value(21));
}

TEST_F(Mixer, LoudSumsBendBelowFullScaleWithoutWrapping) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 8; ++i) sources.push_back(&source("loud"));
    float previous = 0;
    for (int n = 1; n <= 8; ++n) {
        sources[std::size_t(n - 1)]->play();
        const float x = render(1)[0];
        EXPECT_LT(x, 1.0f);
        EXPECT_GE(x, previous);  // louder in, never quieter out
        // Two sources must be clearly louder than one. With more of them the output comes so close
        // to 1 that neighbouring steps may round to the same float, so from the third on it just
        // may not drop.
        if (n <= 2) {
            EXPECT_GT(x, previous);
        }
        previous = x;
    }
    EXPECT_GT(previous, 0.99f);
    // Seven sources at -1 would pull the sum down by 7 * 0.9 if their volume were not clamped.
    // With them at 0, what is left is 0.9 * (0.8 / 0.9) = 0.8.
    for (int i = 1; i < 8; ++i) sources[std::size_t(i)]->volume = -1;  // clamped to 0
    sources[0]->volume = 0.8f / 0.9f;
    EXPECT_FLOAT_EQ(render(1)[0], 0.8f);  // at the knee: untouched
}

TEST_F(Mixer, WhenEveryVoiceIsBusyTheOldestOneShotGivesWay) {
    std::vector<AudioSource*> sources;
    AudioSource& music = source("ramp", /*loop=*/true);
    music.play();
    // Together with the music this is one source more than there are voices, so the last play()
    // finds none free. The music started first, but it loops, so sources[0] is the one to lose its
    // voice.
    for (int i = 0; i < AudioMixer::kVoiceCount; ++i) sources.push_back(&source("ramp"));
    log::Capture cap;
    // Nothing is rendered between these calls, so all positions are still 0 and age has to come
    // from the order of the play() calls.
    for (AudioSource* s : sources) s->play();
    EXPECT_EQ(mixer.voices_in_use(), AudioMixer::kVoiceCount);
    EXPECT_TRUE(music.is_playing());  // the loop kept its voice
    EXPECT_FALSE(sources[0]->is_playing());
    for (std::size_t i = 1; i < sources.size(); ++i) EXPECT_TRUE(sources[i]->is_playing());
    EXPECT_TRUE(cap.contains("voices are busy"));
}

TEST_F(Mixer, ADestroyedSourceFreesItsVoice) {
    AudioSource& s = source("quarter", /*loop=*/true);
    s.play();
    EXPECT_EQ(mixer.voices_in_use(), 1);
    e.destroy(s.game_object());
    // The voice is freed by destroy() itself, before the step, so no frame of a destroyed source
    // can be heard.
    EXPECT_EQ(mixer.voices_in_use(), 0);  // silent at once
    EXPECT_TRUE(silent(render(10)));
    e.step(1.0 / 60);
    EXPECT_TRUE(silent(render(10)));
}

TEST_F(Mixer, MissingClipsStaySilentWithALogLine) {
    log::Capture cap;
    AudioSource& s = source("nothing/here");
    s.play();
    EXPECT_FALSE(s.is_playing());
    EXPECT_TRUE(cap.contains("nothing/here"));
    AudioSource& none = source("");
    none.play();
    EXPECT_FALSE(none.is_playing());
    EXPECT_TRUE(cap.contains("has no clip"));
}

TEST_F(Mixer, RenderToWavRecordsTheMix) {
    TempFolder dir("record");
    source("quarter", /*loop=*/true, /*play_on_awake=*/true);
    ASSERT_TRUE(mixer.render_to_wav(dir.path() / "mix.wav", 0.1));
    auto clip = decode_wav(read_file(dir.path() / "mix.wav"), "mix");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->rate_hz, 44100);
    // 0.1 s at 44100 Hz is 4410 frames. The file is stereo although the clip is mono, because the
    // mix is what gets recorded.
    EXPECT_EQ(clip->frames(), 4410);
    for (float x : clip->samples) ASSERT_EQ(x, 0.25f);
}

// Without a backend pulling sound, the voices follow the game clock (unscaled), so a one-shot
// ends after its length of game time; once something renders, only rendering moves them.
TEST(MixerClock, VoicesFollowTheGameClockUntilSomethingPulls) {
    Engine e;
    AudioMixer& mixer = e.subsystem<AudioMixer>();
    mixer.bank().add_clip("half", constant_clip(0.1f, 22050));  // 0.5 s
    GameObject& obj = e.create_object("s");
    AudioSource& s = obj.add_component<AudioSource>();
    s.clip = Clip::named("half");
    s.play();
    e.time().time_scale = 0.25;  // audio is not slowed by the game's time scale
    for (int i = 0; i < 29; ++i) e.step(1.0 / 60);
    EXPECT_TRUE(s.is_playing());
    // A step of 1/60 s is 44100 / 60 = 735 frames, so 29 steps reach 21315 of the clip's 22050.
    // The time scale of 0.25 must not show in this number.
    EXPECT_EQ(s.position_frames(), 29 * 735);
    e.step(1.0 / 60);
    // The thirtieth step lands right at the end of the clip, and one more leaves room for rounding
    // in the clock.
    e.step(1.0 / 60);
    EXPECT_FALSE(s.is_playing());

    s.play();
    std::vector<float> out(200);
    mixer.render(out.data(), 100);
    // These 60 steps are a whole second, enough to end the half-second clip if the game clock
    // still moved it.
    for (int i = 0; i < 60; ++i) e.step(1.0 / 60);
    EXPECT_EQ(s.position_frames(), 100);
    // A direct advance() still moves the voices after a render; it is the engine's step that no
    // longer does. 0.25 s adds 11025 frames.
    mixer.advance(0.25);
    EXPECT_EQ(s.position_frames(), 100 + 11025);
}

TEST(MixerRate, ChangingTheRateStopsVoicesAndDecodesAgain) {
    Engine e;
    AudioMixer& mixer = e.subsystem<AudioMixer>();
    mixer.bank().add_clip("tone", constant_clip(0.5f, 4410, 44100));
    auto before = mixer.bank().get("tone");
    VoiceId v = mixer.play(Clip::named("tone"), 1, true);
    EXPECT_TRUE(mixer.is_alive(v));
    mixer.set_sample_rate(48000);
    EXPECT_FALSE(mixer.is_alive(v));
    auto after = mixer.bank().get("tone");
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->rate_hz, 48000);
    // The clip lasts 4410 / 44100 = 0.1 s, and the same time at the new rate takes 4800 frames.
    EXPECT_EQ(after->frames(), 4800);
    log::Capture cap;
    // An unusable rate is refused with a log line, and the mixer keeps the rate it had.
    mixer.set_sample_rate(5);
    EXPECT_EQ(mixer.sample_rate_hz(), 48000);
    EXPECT_TRUE(cap.contains("not usable"));
}

}  // namespace
