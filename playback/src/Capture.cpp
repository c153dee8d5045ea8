// Starting and stopping the capture, its file names and the capture DSP.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "ruvo/playback/LameLibrary.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Capture.h"

namespace ruvo::playback {

namespace {

// At most maxBytes of UTF-8, cut between characters, so the whole name with
// its time, number and extension stays within a file name's 255 bytes.
WideString Shortened(const WideString& text, size_t maxBytes)
{
    size_t bytes = 0, i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < text.size();
        const size_t n = c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3;
        if (bytes + n > maxBytes) break;
        bytes += n;
        i += pair ? 2 : 1;
    }
    return text.substr(0, i);
}

}  // namespace

WideString CaptureFileName(const WideString& folder, const WideString& title, const WideString& ext)
{
    // Stream titles come from the station: no folder may be named through them.
    const WideString stem = MakePlainFileName(u"[" + Shortened(RemoveChars(title, kFileNameBadChars), 200) +
                                              u"] at " + TimeOfDayText());
    const WideString base = WideIncludeTrailingBackslash(folder) + stem;
    // Made here with O_EXCL, so no file that appeared meanwhile is replaced:
    // a name that exists already gives way to the next one.
    WideString name = base + ext;
    for (int n = 2; n < 10000; ++n) {
        const int fd = open(WideToUtf8(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
            break;
        }
        if (errno != EEXIST) break;  // the writer reports what is wrong
        const std::string suffix = " (" + std::to_string(n) + ")";
        name = base + WideString(suffix.begin(), suffix.end()) + ext;
    }
    return name;
}

TRuvoCapture::TRuvoCapture(const TRuvoStreamingSettings& settings)
    : Settings(settings), FreeSpace(&DiskFreeSpace), self_(std::make_shared<TRuvoCapture*>(this))
{
}

TRuvoCapture::~TRuvoCapture()
{
    OnCapture = nullptr;
    StopCapture();
    self_.reset();
}

bool TRuvoCapture::StartCapture(HCHANNEL channel, const WideString& title, const WideString& fallbackName)
{
    if (writer_) {
        StopCapture();
        return false;
    }
    LastError.clear();
    if (!Folder.empty()) {
        // A folder the owner named is made, or the capture fails: it never
        // goes elsewhere without a word.
        if (!WideDirectoryExists(Folder) && !WideForceDirectories(Folder)) {
            LastError = "cannot create the capture folder " + WideToUtf8(Folder);
            return false;
        }
        folder_ = Folder;
    } else {
        folder_ = WideDirectoryExists(Settings.CapFolder) ? Settings.CapFolder : MyDocumentsFolder();
    }
    folder_ = WideIncludeTrailingBackslash(folder_);
    WideString name = RemoveChars(title, kFileNameBadChars);
    if (WideTrim(name).empty()) name = RemoveChars(fallbackName, kFileNameBadChars);
    BASS_CHANNELINFO ci{};
    if (!channel || !BASS_ChannelGetInfo(channel, &ci) || ci.freq == 0 || ci.chans == 0) return false;
    const int bits = (ci.flags & BASS_SAMPLE_8BITS)   ? 8
                     : (ci.flags & BASS_SAMPLE_FLOAT) ? audio::TWaveProcessor::kFloatBits
                                                      : 16;
    const int rate = static_cast<int>(ci.freq), chans = static_cast<int>(ci.chans);
    std::unique_ptr<TCaptureStream> writer;
    mp3_ = false;
    if (Settings.CaptureFMT == 1 && LameAvailable()) {
        std::string error;
        writer = TMP3Stream::Create(CaptureFileName(folder_, name, u".mp3"), rate, bits, chans,
                                    CaptureBitrate(Settings.CaptureBPS), error);
        mp3_ = writer != nullptr;
    }
    // Any failure of the MP3 writer falls back to WAV.
    if (!writer)
        writer = std::make_unique<TWAVStream>(CaptureFileName(folder_, name, u".wav"), rate, bits, chans,
                                              WavLimit);
    if (!writer->Valid()) {
        LastError = "cannot create the capture file " + WideToUtf8(writer->FileName());
        return false;
    }
    file_ = writer->FileName();
    bytesPerSecond_ = static_cast<uint64_t>(rate) * static_cast<uint64_t>(chans) *
                      static_cast<uint64_t>(bits == 8    ? 1
                                            : bits == 16 ? 2
                                                         : 4);
    sinceCheck_ = bytesPerSecond_;  // the first block looks at the free space
    writer_ = std::move(writer);
    channel_ = channel;
    ++session_;
    capturing_ = true;
    // Priority 0: after the equalizer and the other effects of the channel.
    dsp_ = BASS_ChannelSetDSP(channel, &TRuvoCapture::CaptureDsp, this, 0);
    if (!dsp_) {
        capturing_ = false;
        writer_.reset();
        return false;
    }
    if (OnCapture) OnCapture(true, file_);
    return true;
}

void TRuvoCapture::StopCapture()
{
    capturing_ = false;
    // The DSP goes first: once removed it never runs, so the writer can close.
    if (dsp_) BASS_ChannelRemoveDSP(channel_, dsp_);
    dsp_ = 0;
    channel_ = 0;
    if (!writer_) return;
    writer_.reset();
    if (OnCapture) OnCapture(false, file_);
}

void TRuvoCapture::CaptureDsp(HDSP, DWORD, void* buffer, DWORD length, void* user)
{
    auto* self = static_cast<TRuvoCapture*>(user);
    if (!self->capturing_ || self->inside_.exchange(true)) return;
    self->Block(buffer, length);
    self->inside_ = false;
}

void TRuvoCapture::Block(const void* buffer, DWORD length)
{
    // The free space is looked at about once a second of sound.
    if (sinceCheck_ >= bytesPerSecond_) {
        sinceCheck_ = 0;
        const int64_t free = FreeSpace ? FreeSpace(folder_) : -1;
        if (free >= 0 && free < kMinFreeBytes) return Halt();
    }
    sinceCheck_ += length;
    if (writer_->Write(buffer, length) != static_cast<int64_t>(length)) Halt();
}

void TRuvoCapture::Halt()
{
    capturing_ = false;
    std::weak_ptr<TRuvoCapture*> weak = self_;
    const uint64_t session = session_;
    PostToMainThread([weak, session] {
        if (auto self = weak.lock(); self && (*self)->session_ == session) (*self)->StopCapture();
    });
}

}  // namespace ruvo::playback
