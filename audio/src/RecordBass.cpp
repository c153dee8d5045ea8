// The BASS_Record operations: devices of the sound server (or ALSA), their
// inputs, and recordings. A recording is a channel of the handle table whose
// source owns the capture and the thread that reads it; that thread hands
// each block to the callback under the channel's lock, so a stop or free,
// which takes the lock, returns only after the callback has finished.
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "Channel.h"
#include "RecordDevice.h"
#include "ruvo/audio/bass_record.h"

namespace ruvo::audio {

// A recording's newest frames, for its levels, data and FFT as a playing
// channel's mixed frames are; the position counts what was recorded.
void Channel::Captured(const float* interleaved, int frames)
{
    // Needs the channel's lock, as Deliver holds it. Mono goes to both sides, and of more than two
    // channels only the first two are kept: with 6 channels, frame 1 takes samples 6 and 7.
    out_.resize(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        out_[2 * i] = interleaved[i * chans_];
        out_[2 * i + 1] = interleaved[i * chans_ + (chans_ > 1 ? 1 : 0)];
    }
    Remember(out_.data(), frames);
    position_ += frames;
}

namespace {

struct AlsaInputState {
    int volume = 100;
    bool on = true;
};
// ALSA devices get one input, whose state is kept here.
std::mutex g_alsaMutex;
// Keyed by device name, so settings survive freeing and initialising the device again. A name not
// seen before gets full volume and on.
std::map<std::string, AlsaInputState> g_alsaInputs;

}  // namespace

// The list is of one kind throughout: ALSA devices appear only when the sound server offers no
// source. Index 0 is then the "default" entry that ListAlsaCapture puts first.
std::vector<RecordDeviceInfo> ListRecordDevices(int& defaultIndex)
{
    auto pulse = ListPulseSources(defaultIndex);
    if (!pulse.empty()) return pulse;
    defaultIndex = 0;
    return ListAlsaCapture();
}

// For an ALSA device, out is reset first so that nothing from an earlier call remains, and the
// device-wide volume and mute repeat those of its single input.
bool ReadRecordDevice(const RecordDeviceInfo& device, RecordDeviceState& out)
{
    if (device.pulse) return ReadPulseSource(device.name, out);
    std::lock_guard lock(g_alsaMutex);
    const AlsaInputState s = g_alsaInputs[device.name];
    out = RecordDeviceState{};
    out.inputs.push_back(RecordInputInfo{"Capture", s.on, s.volume});
    out.volume = s.volume;
    out.muted = !s.on;
    return true;
}

// For ALSA, input -1 (the whole device) and input 0 change the same state. The level is the low 16
// bits, capped at 100, so 150 is stored as 100. Bits that are not set leave their part unchanged.
bool SetRecordInput(const RecordDeviceInfo& device, int input, uint32_t setting)
{
    if (device.pulse) return SetPulseInput(device.name, input, setting);
    if (input < -1 || input > 0) return false;
    std::lock_guard lock(g_alsaMutex);
    AlsaInputState& s = g_alsaInputs[device.name];
    if (setting & BASS_INPUT_ON) s.on = true;
    if (setting & BASS_INPUT_OFF) s.on = false;
    if (setting & BASS_INPUT_LEVEL) s.volume = static_cast<int>(std::min<uint32_t>(setting & 0xFFFF, 100));
    return true;
}

std::unique_ptr<Capture> OpenCapture(const RecordDeviceInfo& device, int rate, int channels, int& error)
{
    return device.pulse ? OpenPulseCapture(device.name, rate, channels, error)
                        : OpenAlsaCapture(device.name, rate, channels, error);
}

namespace {

// Joins the capture thread to the channel. Audio is pushed into the channel through Deliver, so
// Read, the pulling side of a Source, gives nothing.
class RecordSource : public Source {
public:
    // A block has at least one frame; 100 ms at 44100 Hz are 4410.
    RecordSource(std::unique_ptr<Capture> capture, int rate, int chans, int bytesPerSample, int periodMs,
                 RECORDPROC proc, void* user)
        : capture_(std::move(capture)),
          rate_(rate),
          chans_(chans),
          bps_(bytesPerSample),
          periodFrames_(std::max(1, rate * periodMs / 1000)),
          proc_(proc),
          user_(user)
    {
    }

    // stop_ is set before joining, because Loop checks it around each read. The join keeps
    // capture_ and the buffers alive until the thread has left them. A source that was not started
    // has nothing to join.
    ~RecordSource() override
    {
        stop_ = true;
        if (!thread_.joinable()) return;
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();  // cannot happen through FreeChannel, which defers; kept safe anyway
        else
            thread_.join();
    }

    // channel_ and handle_ are set before the thread starts, as it reads them without a lock. The
    // weak pointer keeps the thread from holding its own channel alive.
    void Start(std::weak_ptr<Channel> channel, HRECORD handle)
    {
        channel_ = std::move(channel);
        handle_ = handle;
        thread_ = std::thread([this] { Loop(); });
    }

    int Rate() const override { return rate_; }
    int Channels() const override { return chans_; }
    int64_t Read(float*, int64_t) override { return 0; }
    int64_t LengthFrames() override { return -1; }
    bool SeekFrame(int64_t) override { return false; }
    uint32_t ChannelType() const override { return BASS_CTYPE_RECORD; }

private:
    // Cuts what the device delivers into blocks of exactly one period and keeps the remainder for
    // the next read. With 4410 stereo frames to a block, 20000 pending samples give two blocks of
    // 8820 and leave 2360.
    void Loop()
    {
        std::vector<float> pending;
        const size_t block = static_cast<size_t>(periodFrames_) * static_cast<size_t>(chans_);
        while (!stop_) {
            const int n = capture_->Read(pending, stop_);
            // Checked again because the read may have returned on account of the stop; what it
            // brought is dropped.
            if (stop_) return;
            if (n < 0) {
                Deliver(nullptr, 0);  // the device is gone: the recording ends
                return;
            }
            size_t used = 0;
            for (; pending.size() - used >= block; used += block)
                if (!Deliver(pending.data() + used, periodFrames_)) return;
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(used));
        }
    }

    // Hands one block over; false when the recording has ended.
    bool Deliver(const float* data, int frames)
    {
        // The reference keeps the channel alive during the delivery. It is declared before the
        // lock, so the lock is released before the reference is dropped.
        auto ch = channel_.lock();
        if (!ch) return false;
        ChannelLock lock(*ch);
        if (ch->Freed()) return false;
        const DWORD state = ch->State();
        if (state == BASS_ACTIVE_STOPPED) return false;
        // A null block passes this test, so losing the device ends a paused recording too.
        if (data && state == BASS_ACTIVE_PAUSED) return true;  // dropped while paused
        bool more = data != nullptr;
        if (more) {
            // The channel gets the samples before the callback runs, so levels asked for inside
            // the callback include this block.
            ch->Captured(data, frames);
            if (proc_) {
                const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(chans_);
                bytes_.resize(samples * static_cast<size_t>(bps_));
                FloatToFormat(data, samples, bps_, bytes_.data());
                // Runs with the channel's lock held. The length is in bytes: 4410 stereo frames of
                // 16 bits are 17640. A zero result asks for the recording to end.
                more = proc_(handle_, bytes_.data(), static_cast<DWORD>(bytes_.size()), user_) != 0;
                if (ch->Freed()) return false;  // the callback stopped or freed it
            }
        }
        if (more) return true;
        ch->Stop();
        const HRECORD h = handle_;
        // Freeing here would make this thread wait for itself, so the work is posted to the
        // library's thread. The handle is copied because this source may be gone by the time it
        // runs.
        LibraryThread().Post([h] { FreeChannel(h); });
        return false;
    }

    std::unique_ptr<Capture> capture_;
    const int rate_, chans_, bps_, periodFrames_;
    const RECORDPROC proc_;
    void* const user_;
    std::weak_ptr<Channel> channel_;
    HRECORD handle_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<uint8_t> bytes_;
    std::thread thread_;
};

// The mutex guards all the fields. open holds copies made when a device was initialised, so a
// later change in the device list does not alter them. current is -1 when no device is
// initialised, and recordings pairs a device number with each handle started on it.
struct RecorderState {
    std::mutex mutex;
    std::map<int, RecordDeviceInfo> open;  // initialised devices by number
    int current = -1;
    std::vector<std::pair<int, HRECORD>> recordings;
};

RecorderState& Recorder()
{
    static auto* s = new RecorderState;  // recording threads may outlive exit's destructors
    return *s;
}

// Texts handed out stay valid while the process runs; there are few of them.
const char* Intern(const std::string& text)
{
    // Elements of a std::set do not move when others are added, so pointers given out earlier stay
    // good; a repeated text returns the one already stored.
    static std::mutex m;
    static std::set<std::string> texts;
    std::lock_guard lock(m);
    return texts.insert(text).first->c_str();
}

// Hands out a copy, so the callers can query the device without holding the mutex.
bool CurrentDevice(RecordDeviceInfo& out)
{
    RecorderState& r = Recorder();
    std::lock_guard lock(r.mutex);
    auto it = r.open.find(r.current);
    if (it == r.open.end()) return false;
    out = it->second;
    return true;
}

}  // namespace

}  // namespace ruvo::audio

using namespace ruvo::audio;

extern "C" {

// The devices are listed before the mutex is taken. -1 selects the default device, and a device
// that is initialised already is refused without becoming the current one.
BOOL BASS_RecordInit(int device)
{
    int defaultIndex = 0;
    const auto devices = ListRecordDevices(defaultIndex);
    if (devices.empty()) return Fail(BASS_ERROR_DRIVER, FALSE);
    if (device == -1) device = defaultIndex;
    if (device < 0 || static_cast<size_t>(device) >= devices.size()) return Fail(BASS_ERROR_DEVICE, FALSE);
    RecorderState& r = Recorder();
    std::lock_guard lock(r.mutex);
    if (r.open.count(device)) return Fail(BASS_ERROR_ALREADY, FALSE);
    r.open[device] = devices[static_cast<size_t>(device)];
    r.current = device;
    return Ok(TRUE);
}

BOOL BASS_RecordFree(void)
{
    // The handles are collected under the mutex but freed after it is released. FreeChannel waits
    // for a running callback, and a callback that calls one of these functions needs the mutex, so
    // freeing under it could leave both waiting.
    std::vector<HRECORD> ending;
    {
        RecorderState& r = Recorder();
        std::lock_guard lock(r.mutex);
        if (!r.open.count(r.current)) return Fail(BASS_ERROR_INIT, FALSE);
        for (auto it = r.recordings.begin(); it != r.recordings.end();) {
            if (it->first == r.current) {
                ending.push_back(it->second);
                it = r.recordings.erase(it);
            } else {
                ++it;
            }
        }
        r.open.erase(r.current);
        // The lowest device number still open becomes current: with 0 and 2 open, freeing 2
        // selects 0.
        r.current = r.open.empty() ? -1 : r.open.begin()->first;
    }
    for (HRECORD h : ending) FreeChannel(h);  // waits for a running callback
    return Ok(TRUE);
}

BOOL BASS_RecordSetDevice(DWORD device)
{
    RecorderState& r = Recorder();
    std::lock_guard lock(r.mutex);
    if (!r.open.count(static_cast<int>(device))) return Fail(BASS_ERROR_INIT, FALSE);
    r.current = static_cast<int>(device);
    return Ok(TRUE);
}

DWORD BASS_RecordGetDevice(void)
{
    RecorderState& r = Recorder();
    std::lock_guard lock(r.mutex);
    if (!r.open.count(r.current)) return Fail(BASS_ERROR_INIT, static_cast<DWORD>(-1));
    return Ok(static_cast<DWORD>(r.current));
}

const char* BASS_RecordGetDeviceDescription(DWORD device)
{
    int defaultIndex = 0;
    const auto devices = ListRecordDevices(defaultIndex);
    if (device >= devices.size()) return Fail(BASS_ERROR_DEVICE, static_cast<const char*>(nullptr));
    // The device list is local to this call, so the text is interned to outlive it.
    return Ok(Intern(devices[device].description));
}

BOOL BASS_RecordGetDeviceInfo(DWORD device, BASS_DEVICEINFO* info)
{
    if (!info) return Fail(BASS_ERROR_ILLPARAM, FALSE);
    int defaultIndex = 0;
    const auto devices = ListRecordDevices(defaultIndex);
    if (device >= devices.size()) return Fail(BASS_ERROR_DEVICE, FALSE);
    info->name = Intern(devices[device].description);
    info->driver = Intern(devices[device].name);
    info->flags = BASS_DEVICE_ENABLED;
    if (static_cast<int>(device) == defaultIndex) info->flags |= BASS_DEVICE_DEFAULT;
    RecorderState& r = Recorder();
    std::lock_guard lock(r.mutex);
    // The number alone is not enough, because the list is read afresh and may have shifted since
    // the device was initialised; the name has to match as well.
    if (auto it = r.open.find(static_cast<int>(device));
        it != r.open.end() && it->second.name == devices[device].name)
        info->flags |= BASS_DEVICE_INIT;
    return Ok(TRUE);
}

BOOL BASS_RecordGetInfo(BASS_RECORDINFO* info)
{
    if (!info) return Fail(BASS_ERROR_ILLPARAM, FALSE);
    RecordDeviceInfo device;
    if (!CurrentDevice(device)) return Fail(BASS_ERROR_INIT, FALSE);
    RecordDeviceState state;
    if (!ReadRecordDevice(device, state)) return Fail(BASS_ERROR_DRIVER, FALSE);
    // The server converts to any rate, channel count and sample size.
    info->flags = 0;
    // The low 12 bits are all set and the channel count sits in the top byte, so 2 channels give
    // 0x02000FFF. The clamp keeps the count within that byte.
    info->formats = 0xFFFu | (static_cast<DWORD>(std::clamp(state.channels, 1, 255)) << 24);
    info->inputs = static_cast<DWORD>(state.inputs.size());
    info->singlein = TRUE;
    info->freq = static_cast<DWORD>(state.rate);
    return Ok(TRUE);
}

const char* BASS_RecordGetInputName(int input)
{
    RecordDeviceInfo device;
    if (!CurrentDevice(device)) return Fail(BASS_ERROR_INIT, static_cast<const char*>(nullptr));
    RecordDeviceState state;
    if (!ReadRecordDevice(device, state)) return Fail(BASS_ERROR_DRIVER, static_cast<const char*>(nullptr));
    if (input < 0 || static_cast<size_t>(input) >= state.inputs.size())
        return Fail(BASS_ERROR_ILLPARAM, static_cast<const char*>(nullptr));
    return Ok(Intern(state.inputs[static_cast<size_t>(input)].name));
}

// The volume is in the low bits, with the off flag added when muted; -1 asks about the device as a
// whole. The error value is also -1, as an unsigned number.
DWORD BASS_RecordGetInput(int input)
{
    RecordDeviceInfo device;
    if (!CurrentDevice(device)) return Fail(BASS_ERROR_INIT, static_cast<DWORD>(-1));
    RecordDeviceState state;
    if (!ReadRecordDevice(device, state)) return Fail(BASS_ERROR_DRIVER, static_cast<DWORD>(-1));
    if (input == -1) return Ok((state.muted ? DWORD{BASS_INPUT_OFF} : 0) | static_cast<DWORD>(state.volume));
    if (input < 0 || static_cast<size_t>(input) >= state.inputs.size())
        return Fail(BASS_ERROR_ILLPARAM, static_cast<DWORD>(-1));
    const RecordInputInfo& in = state.inputs[static_cast<size_t>(input)];
    return Ok((in.on ? 0 : DWORD{BASS_INPUT_OFF}) | static_cast<DWORD>(in.volume));
}

BOOL BASS_RecordSetInput(int input, DWORD setting)
{
    RecordDeviceInfo device;
    if (!CurrentDevice(device)) return Fail(BASS_ERROR_INIT, FALSE);
    // On and off together contradict each other and are refused here, before either is applied.
    if ((setting & (BASS_INPUT_ON | BASS_INPUT_OFF)) == (BASS_INPUT_ON | BASS_INPUT_OFF))
        return Fail(BASS_ERROR_ILLPARAM, FALSE);
    return SetRecordInput(device, input, setting) ? Ok(TRUE) : Fail(BASS_ERROR_ILLPARAM, FALSE);
}

// Copies the current device under the mutex and opens it after letting go. A rate or channel count
// of 0 means 44100 Hz or stereo.
HRECORD BASS_RecordStart(DWORD freq, DWORD chans, DWORD flags, RECORDPROC proc, void* user)
{
    RecordDeviceInfo device;
    int number = -1;
    {
        RecorderState& r = Recorder();
        std::lock_guard lock(r.mutex);
        auto it = r.open.find(r.current);
        if (it == r.open.end()) return Fail(BASS_ERROR_INIT, HRECORD{0});
        device = it->second;
        number = it->first;
    }
    if (freq == 0) freq = 44100;
    if (chans == 0) chans = 2;
    if (freq < 1000 || freq > 192000 || chans > 8) return Fail(BASS_ERROR_FORMAT, HRECORD{0});
    // The upper half of flags is the callback period in milliseconds: 0x00320000 asks for 50, a
    // request for 2 is raised to 5, and 0 means 100.
    const DWORD period = flags >> 16;
    const DWORD sampleFlags = flags & (BASS_SAMPLE_8BITS | BASS_SAMPLE_FLOAT);
    // When both format flags are given, float wins over 8 bits.
    const int bps = (sampleFlags & BASS_SAMPLE_FLOAT) ? 4 : (sampleFlags & BASS_SAMPLE_8BITS) ? 1 : 2;
    int error = BASS_OK;
    auto capture = OpenCapture(device, static_cast<int>(freq), static_cast<int>(chans), error);
    if (!capture) return Fail(error, HRECORD{0});
    auto source = std::make_unique<RecordSource>(
        std::move(capture), static_cast<int>(freq), static_cast<int>(chans), bps,
        period ? static_cast<int>(std::clamp<DWORD>(period, 5, 1000)) : 100, proc, user);
    // Kept because the channel takes over the source below; the pointer is good as long as the
    // channel keeps it.
    RecordSource* rec = source.get();
    // Stopping a recording frees it, as for an auto-free stream.
    auto ch = std::make_shared<Channel>(std::move(source), sampleFlags | BASS_STREAM_AUTOFREE, false, 0);
    ch->self = ch;
    const HRECORD h = Handles().Add(HandleKind::Channel, ch);
    {
        // The handle and the playing or paused state are set before the thread starts. Deliver
        // ends the recording when it finds the channel stopped, so starting the thread first could
        // end it at the first block.
        ChannelLock lock(*ch);
        ch->handle = h;
        ch->Play(false);
        if (flags & BASS_RECORD_PAUSE) ch->Pause();
    }
    rec->Start(ch, h);
    {
        RecorderState& r = Recorder();
        std::lock_guard lock(r.mutex);
        // Recordings that ended by themselves are not removed from the list when they end, so they
        // are cleared out whenever a new one starts.
        std::erase_if(r.recordings, [](auto& e) { return !Handles().FindChannel(e.second); });  // ended ones
        r.recordings.emplace_back(number, h);
    }
    return Ok(h);
}

}  // extern "C"
