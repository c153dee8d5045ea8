// The built-in encoders: each a codec record with one encoder and no
// decoder, its settings packed into one 32-bit value that the converter
// keeps, shows through FormatText and hands back to OpenEncoder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ruvo_codec.h"

namespace ruvo {

class TRuvoIniFileW;

struct TEncoderObj;
class TRuvoReader;

// Whether a job runs alone: its reader or writer is a plug-in codec, whose
// maker need not have made it safe to run beside another.
bool RunsAlone(const TRuvoReader& reader, const TEncoderObj& encoder);

// The records in the order the encoder list shows them: MP3 (only when
// libmp3lame loads), WAV, WMA (only when the audio library encodes it),
// Ogg Vorbis (only when libvorbisenc loads), FLAC, Opus.
std::vector<const TRuvoCodecRecordW*> BuiltInEncoders();

// Where DefaultFormat reads the key "Default" of each encoder's section and
// the settings dialogs write it; null gives the built-in defaults.
void SetEncoderConfig(TRuvoIniFileW* config);
// The settings dialogs, set by the program: the encoder's name and the
// setting in, the new setting out. Without one, Configure changes nothing.
using TEncoderConfigure = std::function<int32_t(const std::string& encoderName, int32_t setting)>;
void SetEncoderConfigure(TEncoderConfigure configure);
// The stored default of a built-in encoder (by its encoder name), as
// DefaultFormat gives it, and the settings dialogs' way to change it (written
// into the configuration and saved); unknown names read -1 and write nothing.
int32_t EncoderDefault(const std::string& encoderName);
void StoreEncoderDefault(const std::string& encoderName, int32_t setting);

// ---- WAV ----

struct TWavFormat {
    int Rate, Bits, Channels;
};
// Every rate of 8000..48000 Hz (outer) with 8 and 16 bits and 1 and 2
// channels: 32 formats. The setting is an index into it; others give the last.
const std::vector<TWavFormat>& WavFormats();
constexpr int32_t kWavDefaultSetting = 31;  // the last format of the list
TWavFormat WavFormat(int32_t setting);
std::string WavFormatText(int32_t setting);

// ---- MP3 ----

struct TMp3Setting {
    int Mode = 0;          // 0 CBR, 1 ABR, 2 VBR (CBR below 32000 Hz)
    int Quality = 0;       // VBR quality 0..9
    int RateIndex = 4;     // into Mp3Rates
    int BitrateIndex = 1;  // into Mp3Bitrates(rate)
    int ChannelMode = 0;   // 0 stereo, 1 joint stereo, 2 dual channel
};
constexpr int32_t kMp3DefaultSetting = 0x00010400;  // 44100 Hz, stereo, CBR 128 kbit/s
// byte 0 = mode x 10 + quality, byte 1 = rate index, byte 2 = bit rate
// index, byte 3 = channel mode. Unpacking brings every part into range.
int32_t PackMp3(const TMp3Setting& s);
TMp3Setting UnpackMp3(int32_t setting);
const std::vector<int>& Mp3Rates();
// The bit rates (kbit/s) offered at the rate index.
const std::vector<int>& Mp3Bitrates(int rateIndex);
int Mp3Rate(const TMp3Setting& s);
int Mp3Bitrate(const TMp3Setting& s);
std::string Mp3FormatText(int32_t setting);

// ---- Ogg Vorbis ----

struct TOggSetting {
    int Rate = 44100, Channels = 2, Kbps = 160;
};
constexpr int32_t kOggDefaultSetting = static_cast<int32_t>(0xAC44040A);  // 44100 Hz, stereo, 160 kbit/s
// byte 0 = channel index x 10 (0 mono, 1 stereo; 100 or more has 100 taken
// off first), byte 1 = bit rate index (others give 160), bytes 2 and 3 = the
// rate in Hz (one not offered gives 44100).
TOggSetting UnpackOgg(int32_t setting);
int32_t PackOgg(int rate, int channels, int bitrateIndex);
const std::vector<int>& OggRates();
const std::vector<int>& OggBitrates();
std::string OggFormatText(int32_t setting);

// ---- WMA ----

struct TWmaSetting {
    int Rate = 44100, Channels = 2;
    bool Vbr = false;
    int Value = 128;  // kbit/s, or the VBR quality in percent
};
constexpr int32_t kWmaDefaultSetting = 0x01660080;  // 44100 Hz, 2 channels, CBR 128 kbit/s
// bits 0..15 = kbit/s (CBR) or quality (VBR), byte 2 = channels + 100 for
// CBR or channels for VBR, byte 3 = rate index into WmaRates.
TWmaSetting UnpackWma(int32_t setting);
int32_t PackWma(int rateIndex, int channels, bool vbr, int value);
const std::vector<int>& WmaRates();
std::string WmaFormatText(int32_t setting);

// ---- FLAC ----

// The source's rate, channels and bit depth (8, 16 or 24), losslessly.
constexpr int32_t kFlacDefaultSetting = 5;
// byte 0 = the compression level 0..8 (others give 5); the rest is unused.
int FlacLevel(int32_t setting);
std::string FlacFormatText(int32_t setting);

// ---- Opus ----

struct TOpusSetting {
    int Kbps = 128, Channels = 2;
    bool Cbr = false;
};
constexpr int32_t kOpusDefaultSetting = 0x00020080;  // stereo, VBR 128 kbit/s
// bits 0..15 = kbit/s (brought into 6..510), byte 2 = channels (1 mono,
// others stereo), byte 3 = 1 for a constant bit rate, else VBR. Opus is
// always 48000 Hz.
TOpusSetting UnpackOpus(int32_t setting);
int32_t PackOpus(const TOpusSetting& s);
std::string OpusFormatText(int32_t setting);

}  // namespace ruvo
