/*
 * Opens playback backends from a spec string and feeds them 16-bit stereo frames of 4 bytes each.
 * OpenOutput picks the backend and hands back an object that is ready to write to, or null with an
 * error code. The sound server backend shares its loop, context and stream with the library's own
 * thread, so its methods hold the loop's lock while they use them; the ALSA, null and WAV backends
 * keep plain members and take no lock. Write sets the mixer's pace by blocking, except for the WAV
 * file. Listing the sinks uses a separate, short-lived connection driven by the calling thread.
 */
#include <alsa/asoundlib.h>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include "PulseLazy.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "Output.h"
#include "ruvo/audio/bass.h"

namespace ruvo::audio {

namespace {
// ALSA hands its message to this handler instead of printing it, so the empty body is what
// silences it.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

// The handler is a setting of the whole process, so the static initialiser installs it once. Later
// calls cost only a check, and a second thread arriving during the first call waits until the
// handler is set.
void QuietAlsa()
{
    // ALSA prints its own errors to standard error; ours are error codes.
    static const bool once = [] {
        snd_lib_error_set_handler(&IgnoreAlsaError);
        return true;
    }();
    (void)once;
}

namespace {

// Talks to the sound server, never starting one (the simple API would spawn
// a daemon when none answers): with sinks given, lists the server's sinks.
bool AskPulseServer(std::vector<PulseSink>* sinks)
{
    // This loop has no thread of its own: callbacks run only inside the dispatch call below, so
    // the listing needs no lock.
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) return false;
    pa_context* ctx = pa_context_new(pa_mainloop_get_api(loop), "Ruvo Classic");
    bool ready = false;
    // A server that accepts the connection but never answers must not hang
    // the caller: every wait has a deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Turns the loop until done() holds; false when the time is up or the loop fails. The deadline
    // is shared by both waits, so if connecting takes 1.5 s, the listing has 0.5 s left.
    auto runUntil = [&](auto done) {
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) return false;
            // The time-out of the prepare step is in microseconds. At most 2,000,000 are left,
            // which fits an int.
            if (pa_mainloop_prepare(loop, static_cast<int>(left)) < 0 || pa_mainloop_poll(loop) < 0 ||
                pa_mainloop_dispatch(loop) < 0)
                return false;
        }
        return true;
    };
    if (ctx && pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        // A failed context will not become ready any more, so it ends the wait as well; the state
        // is read again afterwards to tell the two outcomes apart.
        ready = runUntil([&] {
                    const pa_context_state_t st = pa_context_get_state(ctx);
                    return st == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(st);
                }) &&
                pa_context_get_state(ctx) == PA_CONTEXT_READY;
        if (ready && sinks) {
            struct Listing {
                std::vector<PulseSink>* sinks;
                bool done = false;
            } listing{sinks};
            // Called once for each sink and a last time with eol non-zero, at the end of the list
            // or on an error. The info belongs to the library and lasts only for the call, so its
            // texts are copied.
            auto onSink = [](pa_context*, const pa_sink_info* info, int eol, void* user) {
                auto* l = static_cast<Listing*>(user);
                if (eol)
                    l->done = true;
                else if (info)
                    l->sinks->push_back({info->name, info->description ? info->description : info->name});
            };
            if (pa_operation* op = pa_context_get_sink_info_list(ctx, onSink, &listing)) {
                // The result is not used: when the time runs out, the sinks received so far stay
                // in the list and the server still counts as ready.
                runUntil([&] { return listing.done; });
                pa_operation_unref(op);
            }
        }
        pa_context_disconnect(ctx);
    }
    // The context uses the loop's API, so it is released before the loop.
    if (ctx) pa_context_unref(ctx);
    pa_mainloop_free(loop);
    return ready;
}

// A playback stream on the sound server through a threaded main loop, so
// what is queued can be flushed, its latency asked and its name changed
// while the mixer writes.
class PulseOutput : public Output {
public:
    // When Connect fails halfway, the destructor releases whatever had been created by then.
    static std::unique_ptr<Output> Open(const std::string& sink, const OutputParams& p)
    {
        auto out = std::make_unique<PulseOutput>();
        if (!out->Connect(sink, p)) return nullptr;
        return out;
    }
    // Stopping the loop joins its thread, so this must run without the loop's lock. After it no
    // callback can run, and the rest is released unlocked: stream, then context, then loop. The
    // null checks cover a Connect that stopped early.
    ~PulseOutput() override
    {
        if (!loop_) return;
        pa_threaded_mainloop_stop(loop_);
        if (stream_) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (ctx_) {
            pa_context_disconnect(ctx_);
            pa_context_unref(ctx_);
        }
        pa_threaded_mainloop_free(loop_);
    }
    // Passes the block on in pieces as large as the stream has room for, and sleeps while it has
    // none. The wait gives up the lock, so the loop thread can go on taking data meanwhile.
    bool Write(const int16_t* frames, int count) override
    {
        const auto* p = reinterpret_cast<const uint8_t*>(frames);
        size_t left = static_cast<size_t>(count) * 4;
        Locked lock(loop_);
        while (left > 0) {
            // Checked on each round, because a wait may have ended through a lost connection and
            // not through new room.
            if (!Good()) return false;
            const size_t room = pa_stream_writable_size(stream_);
            // The largest size_t value marks an error. Taken as a size it would make the whole
            // rest of the block seem to fit.
            if (room == static_cast<size_t>(-1)) return false;
            if (room == 0) {
                pa_threaded_mainloop_wait(loop_);  // woken by the write and state callbacks
                continue;
            }
            const size_t n = std::min(room, left);
            // Without a free callback the library copies the data, so the caller may reuse its
            // buffer after Write returns.
            if (pa_stream_write(stream_, p, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return false;
            written_ += static_cast<int64_t>(n);
            p += n;
            left -= n;
        }
        return true;
    }
    // Repeats the last known value when the stream is broken or has no timing information yet. A
    // negative latency counts as 0. For example, 40000 microseconds at 44100 Hz are 1764 frames.
    int64_t LatencyFrames() override
    {
        Locked lock(loop_);
        pa_usec_t us = 0;
        int negative = 0;
        if (!Good() || pa_stream_get_latency(stream_, &us, &negative) < 0) return latency_;
        latency_ = negative ? 0 : static_cast<int64_t>(us) * rate_ / 1000000;
        return latency_;
    }
    // Both requests are answered later, so each is awaited in turn: the write index is right only
    // after the timing update that follows the flush. If 40960 bytes were written and the index
    // then stands at 32768, the 8192 bytes between are 2048 dropped frames.
    int64_t Flush() override
    {
        Locked lock(loop_);
        if (!Good()) return 0;
        // The server drops its queue back to its read index, which the
        // timing information tells afterwards; frames the sink had taken
        // already are still heard.
        if (!Await(pa_stream_flush(stream_, &PulseOutput::OpDone, this)) ||
            !Await(pa_stream_update_timing_info(stream_, &PulseOutput::OpDone, this)))
            return 0;
        const pa_timing_info* ti = pa_stream_get_timing_info(stream_);
        // The difference means nothing when the index is marked corrupt or lies outside what was
        // written; then no frames are reported and written_ stays as it is.
        if (!ti || ti->write_index_corrupt || ti->write_index < 0 || ti->write_index > written_) return 0;
        const int64_t dropped = (written_ - ti->write_index) / 4;
        // Follows the server's index back, so that the next flush is measured from the same point.
        written_ = ti->write_index;
        return dropped;
    }
    void SetMediaName(const std::string& name) override
    {
        Locked lock(loop_);
        if (!Good()) return;
        pa_proplist* pl = pa_proplist_new();
        pa_proplist_sets(pl, PA_PROP_MEDIA_NAME, name.empty() ? "Playback" : name.c_str());
        if (pa_operation* op = pa_stream_proplist_update(stream_, PA_UPDATE_REPLACE, pl, nullptr, nullptr))
            pa_operation_unref(op);
        pa_proplist_free(pl);
    }

private:
    // Holds the loop's lock for a scope, so early returns release it too. Callbacks do not need
    // it, since the loop thread holds the lock while it runs them.
    struct Locked {
        explicit Locked(pa_threaded_mainloop* l) : loop(l) { pa_threaded_mainloop_lock(loop); }
        ~Locked() { pa_threaded_mainloop_unlock(loop); }
        pa_threaded_mainloop* loop;
    };
    // Wakes whichever thread waits on the loop. One signal serves for room, state changes and
    // finished operations, because each waiter checks its own condition again after waking.
    static void Wake(void* self) { pa_threaded_mainloop_signal(static_cast<PulseOutput*>(self)->loop_, 0); }
    static void ContextEvent(pa_context*, void* self) { Wake(self); }
    static void StreamEvent(pa_stream*, void* self) { Wake(self); }
    static void Writable(pa_stream*, size_t, void* self) { Wake(self); }
    static void OpDone(pa_stream*, int, void* self) { Wake(self); }

    // Takes over the reference to op and needs the lock held. Good() is part of the condition
    // because an operation could otherwise stay running after the connection is lost; the state
    // callbacks wake this wait in that case.
    bool Await(pa_operation* op)
    {
        if (!op) return false;
        while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && Good()) pa_threaded_mainloop_wait(loop_);
        const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
        pa_operation_unref(op);
        return done;
    }

    // Needs the lock, and both ctx_ and stream_ set, as they are after a successful Connect. A
    // state that is still connecting counts as good too.
    bool Good() const
    {
        return PA_CONTEXT_IS_GOOD(pa_context_get_state(ctx_)) &&
               PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
    }

    // Waits (with the loop locked) until done() or the deadline: a server
    // that accepts the connection but never answers must not hang the caller.
    template <typename Done>
    bool WaitUntil(Done done)
    {
        // Polls because the loop's own wait has no time-out. The lock is dropped around the sleep,
        // or the loop thread could not advance the state that done() looks at.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            pa_threaded_mainloop_unlock(loop_);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            pa_threaded_mainloop_lock(loop_);
        }
        return true;
    }

    // The order matters: the context callback is set and the connection begun before the loop
    // thread starts, so these steps need no lock, while everything after the start runs under it.
    // On false the members are left for the destructor.
    bool Connect(const std::string& sink, const OutputParams& p)
    {
        rate_ = p.rate;
        loop_ = pa_threaded_mainloop_new();
        if (!loop_) return false;
        ctx_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Ruvo Classic");
        if (!ctx_) return false;
        pa_context_set_state_callback(ctx_, &PulseOutput::ContextEvent, this);
        // Never spawning a server: without one the caller falls back to ALSA.
        if (pa_context_connect(ctx_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
        if (pa_threaded_mainloop_start(loop_) < 0) return false;
        Locked lock(loop_);
        const bool ready = WaitUntil([&] {
            const pa_context_state_t st = pa_context_get_state(ctx_);
            return st == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(st);
        });
        if (!ready || pa_context_get_state(ctx_) != PA_CONTEXT_READY) return false;
        pa_sample_spec ss{PA_SAMPLE_S16LE, static_cast<uint32_t>(p.rate), 2};
        pa_proplist* pl = pa_proplist_new();
        pa_proplist_sets(pl, PA_PROP_MEDIA_NAME, p.mediaName.empty() ? "Playback" : p.mediaName.c_str());
        pa_proplist_sets(pl, PA_PROP_MEDIA_ROLE, "music");
        stream_ = pa_stream_new_with_proplist(ctx_, "Playback", &ss, nullptr, pl);
        pa_proplist_free(pl);
        if (!stream_) return false;
        pa_stream_set_state_callback(stream_, &PulseOutput::StreamEvent, this);
        pa_stream_set_write_callback(stream_, &PulseOutput::Writable, this);
        // A small queue on the server: what the mixer writes is heard soon,
        // and the latency asked below covers the rest.
        pa_buffer_attr attr{};
        // The value -1 leaves a field to the server; only the target length is chosen here. At
        // 44100 Hz and 40 ms it is 44100 * 4 * 40 / 1000 = 7056 bytes, with the product formed in
        // 64 bits.
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(static_cast<int64_t>(p.rate) * 4 * p.latencyMs / 1000);
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize = static_cast<uint32_t>(-1);
        // The first flag makes the target length cover the sink's latency as well as the stream's
        // queue. The other two keep the timing refreshed and estimated between updates, so
        // LatencyFrames need not wait for an answer.
        const auto flags = static_cast<pa_stream_flags_t>(
            PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        // A null sink name lets the server choose its default sink.
        if (pa_stream_connect_playback(stream_, sink.empty() ? nullptr : sink.c_str(), &attr, flags, nullptr,
                                       nullptr) < 0)
            return false;
        return WaitUntil([&] {
                   const pa_stream_state_t st = pa_stream_get_state(stream_);
                   return st == PA_STREAM_READY || !PA_STREAM_IS_GOOD(st);
               }) &&
               pa_stream_get_state(stream_) == PA_STREAM_READY;
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* ctx_ = nullptr;
    pa_stream* stream_ = nullptr;
    int rate_ = 44100;
    // The last latency worked out, in frames.
    int64_t latency_ = 0;
    int64_t written_ = 0;  // bytes, the stream's own write index
};

// Plays straight through ALSA, with the device's own buffer setting the pace. Open sets pcm_
// before handing the object out, so the methods use it unchecked.
class AlsaOutput : public Output {
public:
    static std::unique_ptr<Output> Open(const std::string& name, int rate, int latencyMs)
    {
        QuietAlsa();
        snd_pcm_t* pcm = nullptr;
        // Opened non-blocking so a busy card fails at once instead of hanging.
        if (snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
        // Back to blocking, because Write relies on the write call sleeping until there is room.
        snd_pcm_nonblock(pcm, 0);
        // The 1 lets ALSA resample when the device lacks the rate. The latency is in microseconds
        // here, so 40 ms become 40000.
        if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, rate, 1,
                               static_cast<unsigned>(latencyMs) * 1000) < 0) {
            snd_pcm_close(pcm);
            return nullptr;
        }
        auto out = std::make_unique<AlsaOutput>();
        out->pcm_ = pcm;
        return out;
    }
    ~AlsaOutput() override
    {
        // Plays what is still queued before closing, so destruction can take about as long as the
        // latency.
        snd_pcm_drain(pcm_);
        snd_pcm_close(pcm_);
    }
    // ALSA may take fewer frames than offered, so the loop goes on with the rest. After an
    // underrun or a suspend that could be recovered from, the same frames are offered again;
    // another error ends the write.
    bool Write(const int16_t* frames, int count) override
    {
        while (count > 0) {
            snd_pcm_sframes_t n = snd_pcm_writei(pcm_, frames, count);
            if (n < 0) {
                if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0) return false;
                continue;
            }
            // The pointer steps in samples, two to a frame: 512 frames taken move it by 1024.
            frames += n * 2;
            count -= static_cast<int>(n);
        }
        return true;
    }
    int64_t LatencyFrames() override
    {
        snd_pcm_sframes_t d = 0;
        return snd_pcm_delay(pcm_, &d) == 0 && d > 0 ? d : 0;
    }
    // The count is read first because dropping empties the queue. A dropped device does not accept
    // writes until it is prepared again.
    int64_t Flush() override
    {
        const int64_t queued = LatencyFrames();
        snd_pcm_drop(pcm_);
        snd_pcm_prepare(pcm_);
        return queued;
    }

private:
    snd_pcm_t* pcm_ = nullptr;
};

// Consumes in real time, keeping the latency ahead like a card would.
class NullOutput : public Output {
public:
    // At 44100 Hz and 40 ms, ahead_ is 1764 frames.
    NullOutput(int rate, int latencyMs) : rate_(rate), ahead_(static_cast<int64_t>(rate) * latencyMs / 1000)
    {
    }
    // start_ is when frame 0 would be heard, and the call sleeps until only ahead_ frames remain
    // unheard. A first block of 4410 frames at 44100 Hz with 1764 ahead is due after 2646 frames,
    // or 60 ms; LatencyFrames then gives about 1764.
    bool Write(const int16_t*, int count) override
    {
        using namespace std::chrono;
        // When the last written frame ended more than 50 ms ago, start_ is moved so that this
        // frame ends now, and the new block is paced from here. A shorter gap keeps the old start
        // and is made up by sleeping less.
        const auto now = steady_clock::now();
        // First write, or after the output was stopped: the "card" ran dry
        // and starts again with an empty buffer.
        if (written_ == 0 || now - (start_ + microseconds(written_ * 1000000 / rate_)) > milliseconds(50))
            start_ = now - microseconds(written_ * 1000000 / rate_);
        written_ += count;
        const auto due = start_ + microseconds((written_ - ahead_) * 1000000 / rate_);
        if (due > now) std::this_thread::sleep_until(due);
        return true;
    }
    int64_t LatencyFrames() override
    {
        using namespace std::chrono;
        if (written_ == 0) return 0;
        const int64_t played =
            duration_cast<microseconds>(steady_clock::now() - start_).count() * rate_ / 1000000;
        return written_ > played ? written_ - played : 0;
    }
    int64_t Flush() override
    {
        const int64_t queued = LatencyFrames();
        // Zero sends the next Write through its first-write case, which restarts the clock.
        written_ = 0;
        return queued;
    }

private:
    int rate_;
    int64_t ahead_;
    int64_t written_ = 0;
    std::chrono::steady_clock::time_point start_;
};

// Writes what would be heard into a 16-bit stereo WAV file; the sizes in the
// header are filled in when the device closes.
class WavOutput : public Output {
public:
    // Writes a header with a data size of 0 at once, so that the samples begin after its 44 bytes.
    // f_ and rate_ must be set first, since WriteHeader uses both.
    static std::unique_ptr<Output> Open(const std::string& path, int rate)
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return nullptr;
        auto out = std::make_unique<WavOutput>();
        out->f_ = f;
        out->rate_ = rate;
        out->WriteHeader();
        return out;
    }
    ~WavOutput() override
    {
        WriteHeader();
        std::fclose(f_);
    }
    // Items of 4 bytes make the result a count of whole frames. After a short write the frames
    // that did get through are still counted in dataBytes_.
    bool Write(const int16_t* frames, int count) override
    {
        const size_t n = std::fwrite(frames, 4, static_cast<size_t>(count), f_);
        dataBytes_ += n * 4;
        return n == static_cast<size_t>(count);
    }
    bool Unpaced() const override { return true; }

private:
    // Stores the lowest byte first, as WAV requires: 44100, or 0xAC44, becomes 44 AC 00 00.
    static void Put32(uint8_t* p, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    void WriteHeader()
    {
        uint8_t h[44] = {'R', 'I', 'F', 'F', 0,  0, 0, 0, 'W', 'A', 'V', 'E',
                         'f', 'm', 't', ' ', 16, 0, 0, 0, 1,   0,   2,   0};
        // Capped so that adding 36 for the RIFF size stays within 32 bits: 0xFFFFFFD3 + 36 is
        // 0xFFFFFFF7.
        const uint32_t data = dataBytes_ > 0xFFFFFFD3u ? 0xFFFFFFD3u : static_cast<uint32_t>(dataBytes_);
        Put32(h + 4, 36 + data);
        Put32(h + 24, static_cast<uint32_t>(rate_));
        Put32(h + 28, static_cast<uint32_t>(rate_) * 4);
        h[32] = 4;
        h[34] = 16;
        std::memcpy(h + 36, "data", 4);
        Put32(h + 40, data);
        std::fseek(f_, 0, SEEK_SET);
        std::fwrite(h, 1, sizeof h, f_);
        // Back to the end, or the samples written next would overwrite those already there.
        std::fseek(f_, 0, SEEK_END);
        std::fflush(f_);
    }
    FILE* f_ = nullptr;
    int rate_ = 44100;
    uint64_t dataBytes_ = 0;
};

}  // namespace

// Empty both when no server answers and when it has no sinks.
std::vector<PulseSink> ListPulseSinks()
{
    std::vector<PulseSink> sinks;
    AskPulseServer(&sinks);
    return sinks;
}

// The driver error is set beforehand, so an unknown spec and most failed opens need no code of
// their own; only the WAV branch replaces it.
std::unique_ptr<Output> OpenOutput(const OutputParams& p, int& error)
{
    std::unique_ptr<Output> out;
    const std::string& spec = p.spec;
    error = BASS_ERROR_DRIVER;
    if (spec == "null") {
        out = std::make_unique<NullOutput>(p.rate, p.latencyMs);
    } else if (spec.rfind("wav:", 0) == 0) {
        out = WavOutput::Open(spec.substr(4), p.rate);
        if (!out) error = BASS_ERROR_FILEOPEN;
    } else if (spec == "pulse") {
        out = PulseOutput::Open("", p);
        if (!out) out = AlsaOutput::Open("default", p.rate, p.latencyMs);  // no sound server: the card itself
    } else if (spec.rfind("pulse:", 0) == 0) {
        // A sink asked for by name has no fallback to ALSA, unlike plain "pulse".
        out = PulseOutput::Open(spec.substr(6), p);
    } else if (spec.rfind("alsa:", 0) == 0) {
        out = AlsaOutput::Open(spec.substr(5), p.rate, p.latencyMs);
    }
    if (out) error = BASS_OK;
    return out;
}

}  // namespace ruvo::audio
