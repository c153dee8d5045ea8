// libmp3lame, loaded at run time: the encoder is optional, exactly as the
// encoder library of the original was. Shared by the stream capture and the
// converter's MP3 encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ruvo::playback {

// The library's file name ("libmp3lame.so.0"); tests point it elsewhere to
// see what a missing or incomplete library does. Set before the first use.
void SetLameLibraryName(const std::string& name);
const std::string& LameLibraryName();
// True when the library loads and has every function the encoder calls.
bool LameAvailable();
// "3.100", or empty when the library is not available.
std::string LameVersion();

// What an encoder is opened with. Bit rates in kbit/s.
struct TLameSettings {
    enum class TBitrateMode { Cbr, Abr, Vbr };
    // LAME's own channel modes; Mono is taken for one input channel.
    enum class TChannelMode { Stereo = 0, JointStereo = 1, DualChannel = 2, Mono = 3 };
    int Rate = 44100;  // input and output
    int Channels = 2;
    TChannelMode ChannelMode = TChannelMode::Stereo;
    TBitrateMode Mode = TBitrateMode::Cbr;
    int Kbps = 128;                // CBR: the rate; ABR: the mean
    int MinKbps = 0, MaxKbps = 0;  // ABR and VBR bounds; 0 leaves LAME's own
    int Quality = 4;               // VBR: 0 best .. 9
    // A LAME info frame leads the stream (FillInfoFrame writes it at the end),
    // so players know the length of a VBR or ABR file.
    bool InfoFrame = false;
};

// One encoder of interleaved 16-bit PCM (1 or 2 channels).
class TLameEncoder {
public:
    // Null when the library or a function is missing or the encoder refuses
    // the settings. The output rate is the input rate.
    static std::unique_ptr<TLameEncoder> Open(int rate, int channels, int kbps);
    static std::unique_ptr<TLameEncoder> Open(const TLameSettings& settings);
    ~TLameEncoder();
    TLameEncoder(const TLameEncoder&) = delete;
    TLameEncoder& operator=(const TLameEncoder&) = delete;

    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    // Frames per call that keep the output within OutputCapacity.
    static constexpr int kChunkFrames = 4608;
    size_t OutputCapacity() const;
    // Encodes whole frames; the bytes written to out, or -1 on an error.
    int Encode(const int16_t* pcm, int frames, uint8_t* out, size_t capacity);
    // What the encoder still holds, at the end.
    int Flush(uint8_t* out, size_t capacity);
    // After Flush: the info frame that replaces the stream's first frame;
    // its size, 0 when the encoder was opened without one.
    size_t InfoFrame(uint8_t* out, size_t capacity);

private:
    TLameEncoder() = default;
    const void* api_ = nullptr;
    void* flags_ = nullptr;
    int rate_ = 0, channels_ = 0;
    bool infoFrame_ = false;
};

}  // namespace ruvo::playback
