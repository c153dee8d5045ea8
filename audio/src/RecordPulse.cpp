// Recording through PulseAudio: sources (monitors of sinks included), their
// ports as inputs, the source volume as the level, and record streams. Each
// session runs its own main loop on the calling thread, so every wait is a
// bounded poll that a flag can cancel; the server is never spawned.
#include <pulse/pulseaudio.h>
#include "PulseLazy.h"

#include <chrono>
#include <cstring>

#include "RecordDevice.h"
#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_record.h"

namespace ruvo::audio {

namespace {

// Used twice when a capture opens, once for the context and once for the stream, so
// OpenPulseCapture can wait about four seconds before it gives up.
constexpr int kConnectMs = 2000;
// Counts for a single operation, not for a whole call: ListPulseSources runs two after connecting
// and can take about 2 + 2 + 2 seconds.
constexpr int kRequestMs = 2000;

// One server connection on a private loop. Nothing advances unless Run turns that loop, so
// callbacks run inside Run on the calling thread and can write to the caller's locals without a
// lock.
class PulseSession {
public:
    PulseSession()
    {
        // Either pointer may stay null here; Connect tests ctx_, which is null as well when the
        // loop could not be made.
        loop_ = pa_mainloop_new();
        if (loop_) ctx_ = pa_context_new(pa_mainloop_get_api(loop_), "Ruvo Classic");
    }
    ~PulseSession()
    {
        // The context goes first because it works through the loop's API table.
        if (ctx_) {
            pa_context_disconnect(ctx_);
            pa_context_unref(ctx_);
        }
        if (loop_) pa_mainloop_free(loop_);
    }
    PulseSession(const PulseSession&) = delete;
    PulseSession& operator=(const PulseSession&) = delete;

    bool Connect()
    {
        // A negative result means the attempt did not even start; otherwise the handshake goes on
        // inside Run.
        if (!ctx_ || pa_context_connect(ctx_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
        Run([&] { return pa_context_get_state(ctx_) == PA_CONTEXT_READY; }, kConnectMs);
        // Run's own result is not needed: after a time-out or a refusal the state is simply not
        // READY.
        return pa_context_get_state(ctx_) == PA_CONTEXT_READY;
    }

    pa_context* Context() const { return ctx_; }

    // Runs the loop until done() holds, the connection fails, the time is up
    // or cancel is set; true when done() holds.
    template <typename F>
    bool Run(F done, int timeoutMs, const std::atomic<bool>* cancel = nullptr)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // done() is asked before anything else, so a condition that already holds wins over a set
        // cancel flag or a lost connection.
        while (!done()) {
            const pa_context_state_t st = pa_context_get_state(ctx_);
            if (!PA_CONTEXT_IS_GOOD(st) || (cancel && *cancel)) return false;
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            // Microseconds, the unit pa_mainloop_prepare takes; the cap also keeps the value
            // within an int.
            const long slice = std::min<long>(left.count(), 50000);  // looks at cancel every 50 ms
            // These three calls make up one loop iteration and must come in this order. A poll
            // that merely times out is not an error, so the while condition is then tested again.
            if (pa_mainloop_prepare(loop_, static_cast<int>(slice)) < 0 || pa_mainloop_poll(loop_) < 0 ||
                pa_mainloop_dispatch(loop_) < 0)
                return false;
        }
        return true;
    }

    // Waits for an operation; one that does not finish in time is cancelled.
    bool Finish(pa_operation* op)
    {
        // A null operation means the request could not be issued. True from here says only that
        // the operation stopped running; whether the server accepted it is for the callback to
        // tell.
        if (!op) return false;
        const bool done = Run([&] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, kRequestMs);
        // Cancelling keeps the callback from firing later, when the locals it writes to (a list, a
        // flag, a string) have gone out of scope.
        if (!done) pa_operation_cancel(op);
        pa_operation_unref(op);
        return done;
    }

private:
    pa_mainloop* loop_ = nullptr;
    pa_context* ctx_ = nullptr;
};

// Own copy of a source's data, since the server's record is valid only during the callback. ports
// and portNames run in parallel: the first is shown as input names, the second is what a port
// switch needs.
struct SourceRecord {
    std::string name, description;
    std::vector<std::string> ports;  // descriptions
    std::vector<std::string> portNames;
    // Index into both port lists; stays 0 when the server names no active port.
    int activePort = 0;
    pa_cvolume volume{};
    bool muted = false;
    int rate = 44100, channels = 2;
};

SourceRecord ToRecord(const pa_source_info* i)
{
    SourceRecord r;
    r.name = i->name ? i->name : "";
    // Missing texts fall back to the name, here and for the ports, so that a null pointer never
    // reaches a std::string.
    r.description = i->description ? i->description : r.name;
    for (uint32_t p = 0; p < i->n_ports && i->ports && i->ports[p]; ++p) {
        r.portNames.push_back(i->ports[p]->name ? i->ports[p]->name : "");
        r.ports.push_back(i->ports[p]->description ? i->ports[p]->description : r.portNames.back());
        // active_port points at one of the entries of ports, so comparing addresses is enough.
        if (i->ports[p] == i->active_port) r.activePort = static_cast<int>(p);
    }
    r.volume = i->volume;
    r.muted = i->mute != 0;
    r.rate = static_cast<int>(i->sample_spec.rate);
    r.channels = i->sample_spec.channels;
    return r;
}

bool ListSources(PulseSession& s, std::vector<SourceRecord>& out)
{
    struct Ctx {
        std::vector<SourceRecord>* out;
    } c{&out};
    return s.Finish(pa_context_get_source_info_list(
        s.Context(),
        [](pa_context*, const pa_source_info* i, int eol, void* u) {
            // The callback runs once per source with eol 0 and a last time with eol non-zero and
            // no record, at the end or on an error.
            if (eol == 0 && i) static_cast<Ctx*>(u)->out->push_back(ToRecord(i));
        },
        &c));
}

// Fetches the whole list and takes the first source of that name. False means either no such
// source or a failed listing.
bool FindSource(PulseSession& s, const std::string& name, SourceRecord& out)
{
    std::vector<SourceRecord> all;
    if (!ListSources(s, all)) return false;
    for (auto& r : all)
        if (r.name == name) {
            out = std::move(r);
            return true;
        }
    return false;
}

// Averages the channels and rounds to the nearest percent, so that a level set here reads back the
// same: 65 is stored as 42598, which plain division would turn into 64.
int Percent(const pa_cvolume& v)
{
    return static_cast<int>((static_cast<uint64_t>(pa_cvolume_avg(&v)) * 100 + PA_VOLUME_NORM / 2) /
                            PA_VOLUME_NORM);
}

// ok is a reference because the operation is already under way when this is called, and its
// callback fills ok only while Finish runs the loop.
bool Succeeded(PulseSession& s, pa_operation* op, int& ok)
{
    return s.Finish(op) && ok != 0;
}

void StoreSuccess(pa_context*, int success, void* u)
{
    *static_cast<int*>(u) = success;
}

}  // namespace

bool PulseAnswers()
{
    PulseSession s;
    return s.Connect();
}

std::vector<RecordDeviceInfo> ListPulseSources(int& defaultIndex)
{
    defaultIndex = 0;
    std::vector<RecordDeviceInfo> out;
    PulseSession s;
    if (!s.Connect()) return out;
    std::vector<SourceRecord> all;
    if (!ListSources(s, all)) return out;
    std::string defaultName;
    // The result is ignored on purpose: without the default's name the list is still worth
    // returning.
    s.Finish(pa_context_get_server_info(
        s.Context(),
        [](pa_context*, const pa_server_info* i, void* u) {
            if (i && i->default_source_name) *static_cast<std::string*>(u) = i->default_source_name;
        },
        &defaultName));
    for (auto& r : all) {
        // The size before the push is the index this source is about to get.
        if (r.name == defaultName) defaultIndex = static_cast<int>(out.size());
        out.push_back(RecordDeviceInfo{r.name, r.description, true});
    }
    return out;
}

bool ReadPulseSource(const std::string& name, RecordDeviceState& out)
{
    PulseSession s;
    SourceRecord r;
    if (!s.Connect() || !FindSource(s, name, r)) return false;
    // out is touched only once the source has been found; the reset drops inputs left from an
    // earlier read.
    out = RecordDeviceState{};
    out.muted = r.muted;
    out.volume = Percent(r.volume);
    out.rate = r.rate;
    out.channels = r.channels;
    // A source without ports still shows one input, the source itself; SetPulseInput counts inputs
    // the same way.
    if (r.ports.empty()) {
        out.inputs.push_back(RecordInputInfo{r.description, !r.muted, out.volume});
    } else {
        // Ports have no volume or mute of their own, so each reports the source's level, and only
        // the active one can be on. With ports 0 and 1, port 1 active and no mute, the inputs read
        // off, on.
        for (size_t p = 0; p < r.ports.size(); ++p)
            out.inputs.push_back(
                RecordInputInfo{r.ports[p], static_cast<int>(p) == r.activePort && !r.muted, out.volume});
    }
    return true;
}

// Applies the on/off part first and the level after it. The steps are separate requests: when a
// later one fails, the earlier ones stay in force. With both switch bits set, on wins.
bool SetPulseInput(const std::string& name, int input, uint32_t setting)
{
    PulseSession s;
    SourceRecord r;
    if (!s.Connect() || !FindSource(s, name, r)) return false;
    const int inputs = r.ports.empty() ? 1 : static_cast<int>(r.ports.size());
    // Checked before anything is sent, and it keeps the portNames index below within range.
    if (input < -1 || input >= inputs) return false;
    const bool isActive = input == -1 || r.ports.empty() || input == r.activePort;
    int ok = 1;
    if (setting & BASS_INPUT_ON) {
        // The chosen port becomes the source's one, and the source is heard.
        if (!isActive && !Succeeded(s,
                                    pa_context_set_source_port_by_name(
                                        s.Context(), name.c_str(),
                                        r.portNames[static_cast<size_t>(input)].c_str(), &StoreSuccess, &ok),
                                    ok))
            return false;
        // Uses the mute state read at the start, so a source that is already audible costs no
        // request.
        if (r.muted &&
            !Succeeded(
                s, pa_context_set_source_mute_by_name(s.Context(), name.c_str(), 0, &StoreSuccess, &ok), ok))
            return false;
    } else if (setting & BASS_INPUT_OFF) {
        // A port that is not the source's is off already; the source's own
        // one goes off by muting the source.
        if (isActive &&
            !Succeeded(
                s, pa_context_set_source_mute_by_name(s.Context(), name.c_str(), 1, &StoreSuccess, &ok), ok))
            return false;
    }
    // The level goes to the source as a whole, whichever input was named.
    if (setting & BASS_INPUT_LEVEL) {
        // The low 16 bits carry the percentage; anything above 100 counts as 100.
        const uint32_t level = std::min<uint32_t>(setting & 0xFFFF, 100);
        pa_cvolume v;
        // Each channel gets the same value, which flattens a balance set elsewhere. Level 50 gives
        // 65536 * 50 / 100 = 32768.
        pa_cvolume_set(&v, r.volume.channels ? r.volume.channels : 2,
                       static_cast<pa_volume_t>(static_cast<uint64_t>(PA_VOLUME_NORM) * level / 100));
        if (!Succeeded(
                s, pa_context_set_source_volume_by_name(s.Context(), name.c_str(), &v, &StoreSuccess, &ok),
                ok))
            return false;
    }
    return true;
}

namespace {

class PulseCapture : public Capture {
public:
    ~PulseCapture() override
    {
        // Runs before session_ is destroyed, so the stream is gone before its context and loop.
        if (stream_) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
    }

    bool Open(const std::string& name, int rate, int channels)
    {
        if (!session_.Connect()) return false;
        // Native-endian 32-bit floats, four bytes a sample: the 4 in the fragment size and in Read
        // rests on this. The server converts from the source's own format.
        const pa_sample_spec ss{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(rate),
                                static_cast<uint8_t>(channels)};
        stream_ = pa_stream_new(session_.Context(), "Recording", &ss, nullptr);
        if (!stream_) return false;
        channels_ = channels;
        pa_buffer_attr attr;
        std::memset(&attr, 0xff, sizeof attr);                            // the server's defaults, but:
        // At 44100 Hz stereo this is 882 * 2 * 4 = 7056 bytes.
        attr.fragsize = static_cast<uint32_t>(rate / 50 * channels * 4);  // blocks of 20 ms
        // A null name lets the server choose its default source.
        if (pa_stream_connect_record(stream_, name.empty() ? nullptr : name.c_str(), &attr,
                                     PA_STREAM_ADJUST_LATENCY) < 0)
            return false;
        // Leaving CREATING may also mean failure, and a time-out leaves the state there, so the
        // state below decides.
        session_.Run([&] { return pa_stream_get_state(stream_) != PA_STREAM_CREATING; }, kConnectMs);
        return pa_stream_get_state(stream_) == PA_STREAM_READY;
    }

    int Read(std::vector<float>& out, const std::atomic<bool>& cancel) override
    {
        auto broken = [&] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)); };
        session_.Run([&] { return broken() || pa_stream_readable_size(stream_) > 0; }, 200, &cancel);
        if (broken() || !PA_CONTEXT_IS_GOOD(pa_context_get_state(session_.Context()))) return -1;
        size_t added = 0;
        // Takes everything that is buffered, so a caller that comes late gets more than 200 ms of
        // sound in one go.
        while (pa_stream_readable_size(stream_) > 0) {
            const void* data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(stream_, &data, &bytes) < 0) return -1;
            // An empty buffer: there is no fragment to drop, and pa_stream_drop would be an error
            // here.
            if (bytes == 0) break;
            if (data) {  // null data is a hole: nothing was recorded there
                const auto* f = static_cast<const float*>(data);
                out.insert(out.end(), f, f + bytes / 4);
                added += bytes / 4;
            }
            // Needed for a hole too; until the drop, peek returns the same fragment.
            pa_stream_drop(stream_);
        }
        // Samples to frames: 1764 stereo samples are 882 frames.
        return static_cast<int>(added / static_cast<size_t>(channels_));
    }

private:
    PulseSession session_;
    pa_stream* stream_ = nullptr;
    int channels_ = 2;
};

}  // namespace

// error is written only on failure, with one code for whatever went wrong; the capture's
// destructor clears up a half-made connection.
std::unique_ptr<Capture> OpenPulseCapture(const std::string& name, int rate, int channels, int& error)
{
    auto c = std::make_unique<PulseCapture>();
    if (!c->Open(name, rate, channels)) {
        error = BASS_ERROR_DRIVER;
        return nullptr;
    }
    return c;
}

}  // namespace ruvo::audio
