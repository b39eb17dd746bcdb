/*
 * Decodes a picture with the browser and brings its pixels into the game's memory.
 * PictureDecoder::start copies the bytes into a page-side job and wraps the job's id in a Job; the
 * worker or the main thread then decodes, and settle records the outcome under that id. Job::poll,
 * called once a frame, reads that state, clears room for the pixels while it waits, and at the end
 * copies out the pixels or the error. The page-side table is shared by all jobs and outlives each
 * of them, so every way a Job ends must remove its entry.
 */
#include "platform/services/web/picture_decoder.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <climits>

namespace engine::web {
namespace {

// The page's side. Module.cakePictures holds the jobs by id ({state: 0 running, 1 done, 2
// failed; w, h, pixels, error}) and the worker. decodeOne is self-contained, so that the same
// function runs in the worker (from its source text) and, without one, on the main thread.
// clang-format off
EM_JS(int, cake_picture_start, (const unsigned char* data, int size, int max_w, int max_h), {
    var d = Module["cakePictures"];
    if (!d) {
        // Ids count from 1, which leaves 0 free to tell start that the browser cannot decode at
        // all.
        d = Module["cakePictures"] = {next : 1, jobs : {}, worker : null, tried : false};
        d.decodeOne = function(q, reply) {
            var fail = function(why) {
                reply({id : q.id, error : why}, []);
            };
            var blob = new Blob([q.bytes]);
            // Alpha stays straight here and getImageData returns it straight too, so the loop
            // below multiplies each colour exactly once.
            createImageBitmap(blob, {premultiplyAlpha : "none", colorSpaceConversion : "none"})
                .then(
                    function(bitmap) {
                        var w = bitmap.width, h = bitmap.height;
                        // The header's size was only a claim; the real one is checked before a
                        // canvas of that size is made.
                        if (w < 1 || h < 1 || w > q.maxW || h > q.maxH) {
                            bitmap.close();
                            fail("picture of " + w + "x" + h + " px is over the " + q.maxW + "x" +
                                 q.maxH + " limit");
                            return;
                        }
                        var canvas;
                        if (typeof OffscreenCanvas !== "undefined") {
                            canvas = new OffscreenCanvas(w, h);
                        } else {
                            canvas = document.createElement("canvas");
                            canvas.width = w;
                            canvas.height = h;
                        }
                        var ctx = canvas.getContext("2d", {willReadFrequently : true});
                        if (!ctx) {
                            bitmap.close();
                            fail("the browser gave no canvas to read the picture with");
                            return;
                        }
                        ctx.drawImage(bitmap, 0, 0);
                        bitmap.close();
                        var px = ctx.getImageData(0, 0, w, h).data;
                        for (var i = 0; i < px.length; i += 4) {
                            var a = px[i + 3];
                            if (a === 255) continue;
                            // Adding 127 before the division rounds to nearest: colour 200 at
                            // alpha 128 gives (25600 + 127) / 255 = 100.9, cut to 100. At alpha 0
                            // every colour becomes 0.
                            px[i] = ((px[i] * a + 127) / 255) | 0;
                            px[i + 1] = ((px[i + 1] * a + 127) / 255) | 0;
                            px[i + 2] = ((px[i + 2] * a + 127) / 255) | 0;
                        }
                        // The second argument lists what to transfer: from the worker the pixel
                        // buffer is moved, not copied. The main-thread reply ignores it.
                        reply({id : q.id, w : w, h : h, pixels : px.buffer}, [px.buffer]);
                    },
                    function(e) { fail("corrupt picture (the browser could not decode it)"); })
                .catch(function(e) { fail("the picture could not be read back: " + e); });
        };
        d.settle = function(r) {
            // A job dropped in the meantime has no entry any more, so its late result ends here.
            var job = d.jobs[r.id];
            if (!job) return;
            if (r.error) {
                job.state = 2;
                job.error = String(r.error);
            } else {
                job.state = 1;
                job.w = r.w;
                job.h = r.h;
                job.pixels = r.pixels;
            }
        };
    }
    if (typeof createImageBitmap !== "function" || typeof Blob !== "function") return 0;
    if (!d.tried) {
        // Set before the attempt, so a worker that cannot be made, or stops later, is not tried
        // again; later pictures are then decoded on the main thread.
        d.tried = true;
        try {
            if (typeof Worker === "function" && typeof OffscreenCanvas === "function") {
                var source = "var decodeOne = " + d.decodeOne.toString() + ";\n" +
                             "self.onmessage = function(m) { decodeOne(m.data, function(r, t) " +
                             "{ self.postMessage(r, t); }); };";
                var url = URL.createObjectURL(new Blob([source], {
                    type:
                        "text/javascript"
                }));
                d.worker = new Worker(url);
                d.worker.onmessage = function(m) {
                    d.settle(m.data);
                };
                d.worker.onerror = function(e) {
                    // Jobs handed to the worker would otherwise stay at state 0 and be polled
                    // forever. Those decoding on the main thread still get their own reply and are
                    // left alone.
                    for (var id in d.jobs)
                        if (d.jobs[id].state === 0 && d.jobs[id].inWorker)
                            d.settle({id : id, error : "the picture worker stopped"});
                    d.worker = null;
                };
            }
        } catch (e) {
            d.worker = null;
        }
    }
    var id = d.next++;
    var bytes = HEAPU8.slice(data, data + size);
    var q = {id : id, bytes : bytes.buffer, maxW : max_w, maxH : max_h};
    d.jobs[id] = {state : 0, w : 0, h : 0, pixels : null, error : "", inWorker : !!d.worker};
    if (d.worker) {
        // This buffer is a slice already copied out of the heap, so moving it to the worker leaves
        // the game's memory intact.
        d.worker.postMessage(q, [q.bytes]);
    } else {
        d.decodeOne(
            q, function(r, t) { d.settle(r); });
    }
    return id;
});
// clang-format on

// clang-format off
EM_JS(int, cake_picture_in_worker, (), {
    var d = Module["cakePictures"];
    return d && d.worker ? 1 : 0;
});
// clang-format on

// 0 running, 1 decoded (w and h set), 2 failed; -1 unknown.
// clang-format off
EM_JS(int, cake_picture_state, (int id, int* w, int* h), {
    var d = Module["cakePictures"];
    var job = d ? d.jobs[id] : null;
    if (!job) return -1;
    if (job.state === 1) {
        // HEAP32 is indexed in 4-byte units, hence the shift: address 1024 is element 256.
        HEAP32[w >> 2] = job.w;
        HEAP32[h >> 2] = job.h;
    }
    return job.state;
});
// clang-format on

// clang-format off
EM_JS(void, cake_picture_take, (int id, unsigned char* dst), {
    var d = Module["cakePictures"];
    var job = d ? d.jobs[id] : null;
    if (job && job.pixels) HEAPU8.set(new Uint8Array(job.pixels), dst);
    if (d) delete d.jobs[id];
});
// clang-format on

// clang-format off
EM_JS(int, cake_picture_error, (int id, char* dst, int cap), {
    var d = Module["cakePictures"];
    var job = d ? d.jobs[id] : null;
    stringToUTF8(job ? job.error : "the picture was lost", dst, cap);
    if (d) delete d.jobs[id];
    return 0;
});
// clang-format on

// clang-format off
EM_JS(void, cake_picture_drop, (int id), {
    var d = Module["cakePictures"];
    if (d) delete d.jobs[id];
});
// clang-format on

}  // namespace

PictureDecoder::Job::Job(int id, PictureSize limits, int claimed_width_px, int claimed_height_px)
    : id_(id), limits_(limits) {
    pixels_.width = claimed_width_px;
    pixels_.height = claimed_height_px;
    // Only capacity is taken here, the size stays 0: a claim of 1000x500 reserves 2,000,000 bytes,
    // which grow then fills.
    pixels_.rgba.reserve(std::size_t(claimed_width_px) * std::size_t(claimed_height_px) * 4);
}

PictureDecoder::Job::~Job() {
    // Once done_ is set the page's entry is already gone, removed by the take, error or drop call
    // in poll.
    if (!done_) cake_picture_drop(id_);
}

void PictureDecoder::Job::grow(std::size_t up_to) {
    const std::size_t size = pixels_.rgba.size();
    // The last slice is cut to what is left: 5 MiB of room grows to 2, 4, then 5 MiB, and further
    // calls do nothing.
    if (size < up_to) pixels_.rgba.resize(size + std::min(kSliceBytes, up_to - size));
}

bool PictureDecoder::Job::poll() {
    // The page's entry no longer exists after the first final answer, so asking again would read
    // as a lost picture.
    if (done_) return true;
    int w = 0, h = 0;
    const int state = cake_picture_state(id_, &w, &h);
    if (state == 0) {
        // Growing no further than the capacity means no reallocation, so the slices already
        // cleared are never copied.
        grow(pixels_.rgba.capacity());
        return false;
    }
    done_ = true;
    if (state == 1) {
        if (w < 1 || h < 1 || w > limits_.max_width_px || h > limits_.max_height_px) {
            cake_picture_drop(id_);
            error_ = "picture of " + std::to_string(w) + "x" + std::to_string(h) +
                     " px is over the " + std::to_string(limits_.max_width_px) + "x" +
                     std::to_string(limits_.max_height_px) + " limit";
            return true;
        }
        // As the header claimed (the usual case): the room made ready is used.
        RgbaImage image = std::move(pixels_);
        image.width = w;
        image.height = h;
        // Clears only what the slices had not reached, and reallocates if the picture is larger
        // than claimed. It must come before the take, which writes all w * h * 4 bytes to this
        // address.
        image.rgba.resize(std::size_t(w) * std::size_t(h) * 4);
        cake_picture_take(id_, image.rgba.data());
        image_ = std::move(image);
        return true;
    }
    if (state == 2) {
        char text[200] = {};
        // Copies at most 199 bytes and a terminator, then removes the page's entry.
        cake_picture_error(id_, text, int(sizeof text));
        error_ = text;
    } else {
        error_ = "the picture was lost";
    }
    if (error_.empty()) error_ = "corrupt picture (the browser could not decode it)";
    // A failed picture needs no pixels, so the reserved room is given up now rather than with the
    // Job.
    pixels_ = {};
    return true;
}

std::unique_ptr<PictureDecoder::Job> PictureDecoder::start(std::string_view bytes,
                                                           PictureSize limits, int claimed_width_px,
                                                           int claimed_height_px) {
    // The page side takes the length as an int. The bytes are copied before this returns, so the
    // caller's view need not outlive the call.
    if (bytes.size() > std::size_t(INT_MAX)) return nullptr;
    const int id = cake_picture_start(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      int(bytes.size()), limits.max_width_px, limits.max_height_px);
    if (id <= 0) return nullptr;
    return std::make_unique<Job>(id, limits, claimed_width_px, claimed_height_px);
}

// Also turns false again after the worker has stopped with an error.
bool PictureDecoder::in_worker() {
    return cake_picture_in_worker() != 0;
}

}  // namespace engine::web
