/*
 * Plays the mixer's sound through a Web Audio context kept on the page's Module object, where the
 * small JavaScript functions reach it. A successful open() gives the mixer the context's sample
 * rate. After that, feed() measures how much sound is still scheduled, renders only the shortfall
 * and appends it. While the context is not running, feed() moves the mixer on by time alone.
 */
#include "platform/backend/web/web_audio.hpp"

#include <emscripten.h>

#include <cmath>

#include "platform/audio/audio_mixer.hpp"
#include "platform/core/log.hpp"

namespace engine {
namespace {

// The page's one context and the time its schedule reaches (seconds of the context's clock).
// clang-format off
EM_JS(int, cake_audio_open, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
        const ctx = new Context({latencyHint: 'interactive'});
        // A next of 0 is never ahead of the context's clock, so the first buffer is timed from the
        // clock.
        Module.cakeAudio = {ctx: ctx, next: 0};
        return ctx.sampleRate | 0;
    } catch (e) {
        console.warn('[warn] sound: no Web Audio context (' + e + ')');
        return 0;
    }
});

EM_JS(int, cake_audio_running, (), {
    const a = Module.cakeAudio;
    return a && a.ctx.state === 'running' ? 1 : 0;
});

// Once the schedule runs dry the clock passes next; the clamp then gives 0, not a negative lead.
EM_JS(double, cake_audio_queued_s, (), {
    const a = Module.cakeAudio;
    return a ? Math.max(0, a.next - a.ctx.currentTime) : 0;
});

// Plays `frames` frames of interleaved stereo at `ptr` right after what is scheduled already
// (or at once, when the schedule ran dry).
EM_JS(void, cake_audio_push, (const float* ptr, int frames), {
    const a = Module.cakeAudio;
    if (!a || frames <= 0) return;
    const ctx = a.ctx;
    const buffer = ctx.createBuffer(2, frames, ctx.sampleRate);
    const left = buffer.getChannelData(0);
    const right = buffer.getChannelData(1);
    const base = ptr >> 2;
    for (let i = 0; i < frames; ++i) {
        // HEAPF32 counts in floats, so base is the byte address divided by 4.
        left[i] = HEAPF32[base + 2 * i];
        right[i] = HEAPF32[base + 2 * i + 1];
    }
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(ctx.destination);
    const at = Math.max(a.next, ctx.currentTime + 0.005);
    source.start(at);
    a.next = at + frames / ctx.sampleRate;
});

EM_JS(void, cake_audio_set_suspended, (int suspended), {
    const a = Module.cakeAudio;
    if (!a) return;
    const p = suspended ? a.ctx.suspend() : a.ctx.resume();
    if (p && p.catch) p.catch(function() {});
    a.next = 0;
});

EM_JS(void, cake_audio_resume, (), {
    const a = Module.cakeAudio;
    if (!a || a.ctx.state === 'running') return;
    const p = a.ctx.resume();
    if (p && p.catch) p.catch(function(e) { console.log('[info] sound: not resumed (' + e + ')'); });
});
// clang-format on

}  // namespace

bool WebAudio::open(AudioMixer& mixer) {
    const int rate = cake_audio_open();
    if (rate <= 0) return false;
    rate_hz_ = rate;
    open_ = true;
    mixer.set_sample_rate(rate);
    return true;
}

bool WebAudio::running() const {
    return open_ && cake_audio_running() != 0;
}

double WebAudio::queued_s() const {
    return open_ ? cake_audio_queued_s() : 0;
}

void WebAudio::feed(AudioMixer& mixer, double dt_s) {
    if (paused_) return;
    if (!running()) {
        mixer.advance(dt_s);
        return;
    }
    const int queued = int(std::lround(cake_audio_queued_s() * rate_hz_));
    // At 48000 Hz the lead is 4800 frames; with 0.06 s (2880 frames) queued, 1920 are rendered,
    // filling 3840 floats.
    const int want = int(std::lround(kLead_s * rate_hz_));
    if (queued >= want) return;
    const int frames = want - queued;
    buffer_.resize(std::size_t(frames) * 2);
    mixer.render(buffer_.data(), frames);
    cake_audio_push(buffer_.data(), frames);
}

// Repeated calls with the same state do nothing. The mixer is paused even when no context was
// opened.
void WebAudio::set_paused(AudioMixer& mixer, bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    mixer.set_paused(paused);
    if (open_) cake_audio_set_suspended(paused ? 1 : 0);
}

// A gesture while paused must not wake the context that set_paused() suspended.
void WebAudio::resume_on_gesture() {
    if (open_ && !paused_) cake_audio_resume();
}

}  // namespace engine
