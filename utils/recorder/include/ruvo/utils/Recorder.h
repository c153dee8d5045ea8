// The sound recorder's engine: recording devices and formats, and one
// recording that hands each recorded block through a noise gate to an
// encoder while it arrives.
//
// The audio library calls the block callback on its recording thread, and
// the writer is used there; the owner's thread reads the counters and levels
// (atomics) and flips Paused and Threshold, which the callback reads at each
// block. The writer is closed only after the channel has stopped, and the
// library guarantees that no callback runs once the stop has returned.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ruvo/common/WideString.h"
#include "ruvo/utils/CodecLayer.h"

namespace ruvo {

struct TRecordFormat {
    uint32_t Flag;  // the WAVE_FORMAT_ flag of the device's format list
    const char* Text;
    int Rate, Channels, Bits;
};

// The twelve formats in their order.
const std::vector<TRecordFormat>& RecordFormats();
// Those the device's format flags list.
std::vector<TRecordFormat> ListRecordFormats(uint32_t formatFlags);
// "44100 Hz, Stereo, 16 Bit" when listed, else the first; -1 for none.
int PreferredRecordFormat(const std::vector<TRecordFormat>& formats);

struct TRecordDevice {
    int Index = 0;
    std::string Description;
    std::string Name;  // the sound server's (or ALSA's) name of the device
};

// Every recording device, however many there are (each sink's monitor is one).
std::vector<TRecordDevice> ListRecordingDevices();
// The device stored by name (found first, so a changed list still selects
// it), else the stored index when it exists, else 0; -1 for an empty list.
int FindRecordingDevice(const std::vector<TRecordDevice>& devices, const std::string& name, int index);

// The block's own levels, 0..100 per channel: the peak / 327 (a mono block
// gives the same level to both).
void BlockLevels(const void* data, uint32_t length, int bits, int channels, int& left, int& right);
// Whether a block of these levels is written: the mean, rounded up by one,
// above the threshold, so threshold 0 writes silence too.
inline bool GatePasses(int left, int right, int threshold)
{
    return (left + right + 2) / 2 > threshold;
}

// The encoder named key: its name ("MP3 Encoder", any case) or its file
// extension without the dot ("mp3"); null when none is.
const TEncoderObj* FindEncoder(const std::vector<TEncoderObj>& encoders, const WideString& key);

// A typed file name without the characters "\<>*:?|/" (kFileNameBadChars);
// when nothing is left, the time as "hh-mm-ss".
WideString RecordFileName(const WideString& typed);

// What the recording thread does with each block: counts it, measures its
// levels and hands it to the writer when not paused and the gate lets it
// through. The counters and levels are read from other threads.
class TRecordGate {
public:
    void Reset(int bits, int channels);
    void Block(const void* buffer, uint32_t length, TRuvoWriter* writer);

    std::atomic<bool> Paused{false};
    std::atomic<int> Threshold{0};
    std::atomic<int64_t> InputBytes{0};
    std::atomic<int64_t> PassedBytes{0};
    std::atomic<int64_t> WrittenBytes{0};
    int64_t SkippedBytes() const { return InputBytes - PassedBytes; }
    // The levels of the newest block, 0..100.
    std::atomic<int> LeftLevel{0};
    std::atomic<int> RightLevel{0};

private:
    int bits_ = 16, channels_ = 2;
    std::atomic<bool> inside_{false};
};

class TRecorder {
public:
    static constexpr int64_t kMinFreeBytes = 1048576;
    using TFreeSpace = std::function<int64_t(const WideString& folder)>;

    enum class TStart {
        Started,
        FolderMissing,  // message 29 with the folder
        NoTarget,       // message 26 with the encoder's name
        RecorderError,  // message 26 with "Recorder error = " and Error
    };
    // Why a recording ended by itself.
    enum class TEnd { Running, LowSpace, DeviceLost, NotRecording };

    struct TJob {
        TEncoderObj Encoder;
        int32_t Setting = 0;
        TRecordFormat Format{};
        int Input = 0;
        int Volume = 100;
        WideString Folder;  // made when missing
        WideString Name;    // typed; cleaned by RecordFileName
    };

    TRecorder() = default;
    ~TRecorder();  // stops a running recording
    TRecorder(const TRecorder&) = delete;
    TRecorder& operator=(const TRecorder&) = delete;

    // Opens the target and starts recording from the current device of the
    // audio library (BASS_RecordInit / BASS_RecordSetDevice). On failure
    // nothing is left behind: the target is removed again.
    TStart Start(const TJob& job);
    // Stops the channel, then closes the writer; false when the output could
    // not be finished. When not recording, the result of the last close.
    bool Stop();
    // The owner's check (every second): the disk's free space and whether the
    // channel still records. A recording that ended is stopped here, its
    // file closed and kept.
    TEnd Poll();

    bool Recording() const { return handle_ != 0; }
    // The free bytes of the output folder's file system; -1 when unknown.
    int64_t FreeBytesNow() const;
    // Paused, the threshold, the counters and the levels.
    TRecordGate Gate;
    TFreeSpace FreeSpace;  // default: the file system's free bytes

    int Error = 0;          // the audio library's code after RecorderError
    WideString OutputName;  // the file being written; after Stop, the name it got
    WideString Folder;

    // One recorded block, on the recording thread.
    void OnBlock(const void* buffer, uint32_t length) { Gate.Block(buffer, length, writer_.get()); }

private:
    std::unique_ptr<TRuvoWriter> writer_;
    uint32_t handle_ = 0;
    bool closed_ = true;
};

}  // namespace ruvo
