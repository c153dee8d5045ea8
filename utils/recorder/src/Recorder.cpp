/*
 * Turns a chosen device, format and encoder into a running recording and ends it again. Start
 * opens the output, prepares the gate and only then starts the BASS channel; from there each block
 * goes through RecordBlock and OnBlock to the gate's Block, which measures, counts and writes it.
 * Poll notices a dead channel or a nearly full disk and ends the recording through Stop. A nonzero
 * handle_ marks a running recording, and writer_ must exist for as long as the callback can run.
 */
#include "ruvo/utils/Recorder.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_record.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/utils/EncodeThread.h"

namespace ruvo {

const std::vector<TRecordFormat>& RecordFormats()
{
    static const std::vector<TRecordFormat> formats = {
        {WAVE_FORMAT_1M08, "11025 Hz, Mono, 8 Bit", 11025, 1, 8},
        {WAVE_FORMAT_1S08, "11025 Hz, Stereo, 8 Bit", 11025, 2, 8},
        {WAVE_FORMAT_1M16, "11025 Hz, Mono, 16 Bit", 11025, 1, 16},
        {WAVE_FORMAT_1S16, "11025 Hz, Stereo, 16 Bit", 11025, 2, 16},
        {WAVE_FORMAT_2M08, "22050 Hz, Mono, 8 Bit", 22050, 1, 8},
        {WAVE_FORMAT_2S08, "22050 Hz, Stereo, 8 Bit", 22050, 2, 8},
        {WAVE_FORMAT_2M16, "22050 Hz, Mono, 16 Bit", 22050, 1, 16},
        {WAVE_FORMAT_2S16, "22050 Hz, Stereo, 16 Bit", 22050, 2, 16},
        {WAVE_FORMAT_4M08, "44100 Hz, Mono, 8 Bit", 44100, 1, 8},
        {WAVE_FORMAT_4S08, "44100 Hz, Stereo, 8 Bit", 44100, 2, 8},
        {WAVE_FORMAT_4M16, "44100 Hz, Mono, 16 Bit", 44100, 1, 16},
        {WAVE_FORMAT_4S16, "44100 Hz, Stereo, 16 Bit", 44100, 2, 16},
    };
    return formats;
}

std::vector<TRecordFormat> ListRecordFormats(uint32_t formatFlags)
{
    std::vector<TRecordFormat> out;
    for (const TRecordFormat& f : RecordFormats())
        if (formatFlags & f.Flag) out.push_back(f);
    return out;
}

// The result is a position in the list passed in, which may be a filtered one, not in
// RecordFormats().
int PreferredRecordFormat(const std::vector<TRecordFormat>& formats)
{
    for (size_t i = 0; i < formats.size(); ++i)
        if (formats[i].Flag == WAVE_FORMAT_4S16) return static_cast<int>(i);
    return formats.empty() ? -1 : 0;
}

std::vector<TRecordDevice> ListRecordingDevices()
{
    std::vector<TRecordDevice> out;
    BASS_DEVICEINFO info{};
    // Numbers run from 0 until the call fails, so position and Index agree, and
    // FindRecordingDevice can check a stored index against the list's size.
    for (DWORD n = 0; BASS_RecordGetDeviceInfo(n, &info); ++n)
        out.push_back(
            TRecordDevice{static_cast<int>(n), info.name ? info.name : "", info.driver ? info.driver : ""});
    return out;
}

int FindRecordingDevice(const std::vector<TRecordDevice>& devices, const std::string& name, int index)
{
    if (devices.empty()) return -1;
    if (!name.empty())
        for (const TRecordDevice& d : devices)
            if (d.Name == name) return d.Index;
    return index >= 0 && static_cast<size_t>(index) < devices.size() ? index : 0;
}

void BlockLevels(const void* data, uint32_t length, int bits, int channels, int& left, int& right)
{
    int peak[2] = {0, 0};
    const int chans = std::max(1, channels);
    if (bits == 8) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (uint32_t i = 0; i < length; ++i) {
            // 128 is the midpoint of unsigned 8-bit sound; times 256 puts it on the 16-bit scale,
            // so 192 gives 16384 and level 50.
            const int v = std::abs((static_cast<int>(p[i]) - 128) * 256);
            // With one channel the remainder is 0 and everything lands in peak[0]; channels past
            // the second count as left too.
            int& m = peak[(i % static_cast<uint32_t>(chans)) == 1 ? 1 : 0];
            m = std::max(m, v);
        }
    } else {
        const auto* p = static_cast<const uint8_t*>(data);
        for (uint32_t i = 0; i + 1 < length; i += 2) {
            // Two little-endian bytes become a signed sample, widened to int before abs: -32768
            // gives 32768, which int16_t cannot hold, and 32768 / 327 is 100.
            const int v = std::abs(static_cast<int>(static_cast<int16_t>(p[i] | (p[i + 1] << 8))));
            int& m = peak[((i / 2) % static_cast<uint32_t>(chans)) == 1 ? 1 : 0];
            m = std::max(m, v);
        }
    }
    if (chans == 1) peak[1] = peak[0];
    left = std::min(100, peak[0] / 327);
    right = std::min(100, peak[1] / 327);
}

const TEncoderObj* FindEncoder(const std::vector<TEncoderObj>& encoders, const WideString& key)
{
    // All names are tried before any extension, so a name match wins even over an earlier
    // encoder's extension. The result points into the list passed in.
    for (const TEncoderObj& e : encoders)
        if (WideSameText(e.Name, key)) return &e;
    for (const TEncoderObj& e : encoders)
        if (e.Plugin && WideSameText(TRuvoCodec(*e.Plugin).Extension(e.Index), u"." + key)) return &e;
    return nullptr;
}

WideString RecordFileName(const WideString& typed)
{
    const WideString name = RemoveChars(typed, kFileNameBadChars);
    return name.empty() ? TimeOfDayText() : name;
}

namespace {

BOOL RecordBlock(HRECORD, const void* buffer, DWORD length, void* user)
{
    static_cast<TRecorder*>(user)->OnBlock(buffer, length);
    return TRUE;
}

}  // namespace

TRecorder::~TRecorder()
{
    // The callback holds a plain pointer to this object, so the channel must stop before the
    // members go.
    Stop();
}

void TRecordGate::Reset(int bits, int channels)
{
    // Block reads these plain fields on the recording thread, so they may change only while no
    // channel runs. Threshold is not reset: a value set before Start holds.
    bits_ = bits;
    channels_ = channels;
    InputBytes = 0;
    PassedBytes = 0;
    WrittenBytes = 0;
    LeftLevel = 0;
    RightLevel = 0;
    Paused = false;
}

void TRecordGate::Block(const void* buffer, uint32_t length, TRuvoWriter* writer)
{
    InputBytes += length;
    // The gate reads this block's own levels, so the first block of sound
    // after silence is written.
    int left = 0, right = 0;
    BlockLevels(buffer, length, bits_, channels_, left, right);
    LeftLevel = left;
    RightLevel = right;
    // exchange returns the old value; the early return leaves the flag for the outer call to
    // clear.
    if (inside_.exchange(true)) return;  // a re-entered call only counts
    if (!Paused && GatePasses(left, right, Threshold) && writer) {
        const int32_t written = writer->Write(buffer, static_cast<int32_t>(length));
        if (written > 0) WrittenBytes += written;
        PassedBytes += length;
    }
    inside_ = false;
}

TRecorder::TStart TRecorder::Start(const TJob& job)
{
    if (Recording()) Stop();
    Error = 0;
    Folder = WideIncludeTrailingBackslash(job.Folder);
    if (!WideDirectoryExists(Folder) && !WideForceDirectories(Folder)) return TStart::FolderMissing;
    TStreamFormat format{};
    format.EncoderIndex = job.Encoder.Index;
    format.Setting = job.Setting;
    format.Duration = 0;
    format.SampleRate = job.Format.Rate;
    format.Bits = job.Format.Bits;
    format.Channels = job.Format.Channels;
    Gate.Reset(job.Format.Bits, job.Format.Channels);
    // Opened before the channel starts, since the first block may arrive before BASS_RecordStart
    // returns.
    writer_ = OpenTarget(job.Encoder, TRuvoCodecTags{}, format, Folder + RecordFileName(job.Name));
    if (!writer_ || !writer_->IsOpen()) {
        writer_.reset();
        return TStart::NoTarget;
    }
    BASS_RECORDINFO info{};
    HRECORD handle = 0;
    if (BASS_RecordGetInfo(&info)) {
        // All inputs go off first, leaving just the chosen one on. Volume is clamped because it
        // shares a DWORD with the flags, where a negative value would set flag bits.
        for (DWORD i = 0; i < info.inputs; ++i) BASS_RecordSetInput(static_cast<int>(i), BASS_INPUT_OFF);
        BASS_RecordSetInput(
            job.Input, BASS_INPUT_ON | BASS_INPUT_LEVEL | static_cast<DWORD>(std::clamp(job.Volume, 0, 100)));
        handle =
            BASS_RecordStart(static_cast<DWORD>(job.Format.Rate), static_cast<DWORD>(job.Format.Channels),
                             job.Format.Bits == 8 ? BASS_SAMPLE_8BITS : 0, &RecordBlock, this);
    }
    if (!handle) {
        // handle is 0 here also when BASS_RecordGetInfo failed.
        Error = BASS_ErrorGetCode();
        // Nothing was recorded: the target goes again.
        writer_->Discard();
        writer_.reset();
        return TStart::RecorderError;
    }
    handle_ = handle;
    OutputName = writer_->FileName;
    return TStart::Started;
}

bool TRecorder::Stop()
{
    // closed_ starts as true, so a Stop before the first recording reports success.
    if (!handle_) return closed_;
    // The stop returns after the last callback has, so the writer is free.
    BASS_ChannelStop(handle_);
    handle_ = 0;
    const bool closed = closed_ = writer_ && writer_->Close();
    if (writer_) OutputName = writer_->FileName;
    writer_.reset();
    // The byte counters stay, so the totals can still be read after the stop.
    Gate.Paused = false;
    Gate.LeftLevel = 0;
    Gate.RightLevel = 0;
    return closed;
}

int64_t TRecorder::FreeBytesNow() const
{
    return FreeSpace ? FreeSpace(Folder) : FreeBytes(Folder);
}

TRecorder::TEnd TRecorder::Poll()
{
    if (!handle_) return TEnd::NotRecording;
    if (BASS_ChannelIsActive(handle_) == BASS_ACTIVE_STOPPED) {
        Stop();
        return TEnd::DeviceLost;
    }
    const int64_t free = FreeBytesNow();
    // An unknown size (-1) does not end the recording; 1048576 free bytes go on, 1048575 stop.
    if (free >= 0 && free < kMinFreeBytes) {
        Stop();
        return TEnd::LowSpace;
    }
    return TEnd::Running;
}

}  // namespace ruvo
