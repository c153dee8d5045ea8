// Stream capture: the playing radio channel written to a WAV file or, through
// libmp3lame loaded at run time, to an MP3 file.
//
// Threads: StartCapture and StopCapture run on the owner's thread; the
// capture DSP runs on the mixing thread. The DSP never closes the writer: when
// the disk fills or the writer refuses a block it only clears the capturing
// flag and posts StopCapture, which removes the DSP first and then finishes
// the file.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ruvo/audio/WaveProcessor.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/WideString.h"

namespace ruvo::playback {

class TLameEncoder;
struct TLameSettings;

// A writer stops taking blocks (Write gives less than asked) once it is full,
// then finishes its file when it is destroyed. Read gives nothing.
class TCaptureStream : public TRuvoFileStreamW {
public:
    using TRuvoFileStreamW::TRuvoFileStreamW;
    int64_t Read(void*, int64_t) override { return 0; }
    const WideString& FileName() const { return fileName_; }

protected:
    WideString fileName_;
};

// RIFF WAVE, PCM. The 44-byte header is written at once; the sizes are
// written again about once a second of sound and when the writer closes, so
// a file left by a crash holds its sound. The data never passes MaxDataBytes, so the RIFF
// sizes always fit their 32 bits: a block that would pass it is refused.
// Float input is stored as 16-bit; what the converter holds at the end is
// written when the writer closes.
class TWAVStream : public TCaptureStream {
public:
    static constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 44;

    // bits: 8, 16 or audio::TWaveProcessor::kFloatBits.
    TWAVStream(const WideString& fileName, int rate, int bits, int channels,
               uint64_t maxDataBytes = kMaxDataBytes);
    ~TWAVStream() override;
    int64_t Write(const void* buffer, int64_t count) override;
    uint64_t DataBytes() const { return data_; }

private:
    bool Put(const uint8_t* pcm, size_t n);
    void WriteSizes();
    audio::TWaveProcessor converter_;
    uint64_t data_ = 0, max_ = 0, sinceSizes_ = 0, bytesPerSecond_ = 0;
    int block_ = 1;
};

// MP3 at a constant bit rate. 16-bit stereo at 32000, 44100 or 48000 Hz is
// encoded as it is; anything else is converted to 44100 Hz 16-bit stereo
// first. The encoder's output rate is always its input rate.
class TMP3Stream : public TCaptureStream {
public:
    // Null with error "MP3 Initialize fail!" when the encoder library or one
    // of its functions is missing or the encoder refuses the settings; no
    // file is made then.
    static std::unique_ptr<TMP3Stream> Create(const WideString& fileName, int rate, int bits, int channels,
                                              int kbps, std::string& error);
    // The source converted to the settings' rate as 16-bit stereo, encoded
    // as the settings say; with an info frame, it is written over the
    // stream's first frame when the writer closes.
    static std::unique_ptr<TMP3Stream> Create(const WideString& fileName, int rate, int bits, int channels,
                                              const TLameSettings& settings, std::string& error);
    ~TMP3Stream() override;
    int64_t Write(const void* buffer, int64_t count) override;
    int EncoderRate() const;

private:
    TMP3Stream(const WideString& fileName, std::unique_ptr<TLameEncoder> encoder,
               std::unique_ptr<audio::TWaveProcessor> converter);
    bool Encode(const uint8_t* pcm, size_t bytes);

    std::unique_ptr<TLameEncoder> Encoder;
    std::vector<uint8_t> OutBuffer;
    size_t ChunkSize = 0;  // bytes of 16-bit stereo PCM per encoder call
    std::unique_ptr<audio::TWaveProcessor> Converter;
    std::vector<int16_t> frames_;
    bool failed_ = false;
};

// The MP3 bit rate of the CaptureBPS index: 0 = 96 .. 5 = 320 kbit/s; other
// values give 128.
int CaptureBitrate(int index);

// "[" + title + "] at hh-mm-ss" + ext in the folder, made there empty. The
// title loses \ < > * : ? | / and is then made a plain file name; an
// existing file is never replaced (" (2)", " (3)"... are added; the file is
// created exclusively, so one made meanwhile is not either).
WideString CaptureFileName(const WideString& folder, const WideString& title, const WideString& ext);

// The capture of one channel at a time.
class TRuvoCapture {
public:
    // Free bytes of the folder's file system (statvfs); tests may drive it.
    using TFreeSpace = std::function<int64_t(const WideString& folder)>;
    static constexpr int64_t kMinFreeBytes = 1048576;

    explicit TRuvoCapture(const TRuvoStreamingSettings& settings);
    ~TRuvoCapture();
    TRuvoCapture(const TRuvoCapture&) = delete;
    TRuvoCapture& operator=(const TRuvoCapture&) = delete;

    // Starts writing the channel: the title (else fallbackName) names the
    // file. A running capture is stopped instead (the capture command toggles)
    // and false returned; false too when the channel gives no information.
    bool StartCapture(HCHANNEL channel, const WideString& title, const WideString& fallbackName = {});
    // Removes the DSP, then finishes the file. Safe to call at any time, so
    // an owner ending on a signal (Ctrl-C, SIGTERM, SIGHUP) calls it to leave
    // a finished file.
    void StopCapture();
    bool Capturing() const { return writer_ != nullptr; }
    // The file being written, or the last one finished.
    const WideString& CaptureFile() const { return file_; }
    bool IsMp3() const { return mp3_; }

    TRuvoStreamingSettings Settings;
    // A folder the owner names (the command line's): made when missing, and
    // when it cannot be, StartCapture fails. Empty: Settings.CapFolder, or
    // the documents folder when that does not exist.
    WideString Folder;
    // Why the last StartCapture failed, for the owner to show.
    std::string LastError;
    TFreeSpace FreeSpace;
    // Sound bytes a WAV capture takes before it finishes itself (its RIFF
    // sizes must fit 32 bits).
    uint64_t WavLimit = TWAVStream::kMaxDataBytes;
    // Called on the owner's thread when a capture starts (true) or ends.
    std::function<void(bool started, const WideString& file)> OnCapture;

private:
    static void CaptureDsp(HDSP, DWORD channel, void* buffer, DWORD length, void* user);
    void Block(const void* buffer, DWORD length);
    void Halt();

    std::unique_ptr<TCaptureStream> writer_;
    HCHANNEL channel_ = 0;
    HDSP dsp_ = 0;
    WideString file_, folder_;
    bool mp3_ = false;
    std::atomic<bool> capturing_{false};
    std::atomic<bool> inside_{false};
    uint64_t bytesPerSecond_ = 0, sinceCheck_ = 0;
    // Counts the captures, so a stop posted for one never ends the next.
    uint64_t session_ = 0;
    // Shared with posted calls: they find the capture or nothing.
    std::shared_ptr<TRuvoCapture*> self_;
};

}  // namespace ruvo::playback
