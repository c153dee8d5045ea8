// The WMA writer over the audio library's WMA encoder (FFmpeg's wmav2): the
// source converted to the setting's rate and channels, then the WMA tag.
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "EncoderCommon.h"
#include "ruvo/audio/WaveProcessor.h"
#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_wma.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/WmaFile.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo {

// Handles the WMA setting, a rate index, channel count, VBR flag and value packed into 32 bits,
// and encodes PCM to a WMA file with it. Open unpacks the setting and prepares the converter and
// the BASS encoder; Write feeds converted PCM and reports how far the file grew; Finish drains the
// converter, closes the encoder and then writes the tag. The destructor closes an encoder that
// Finish never reached.
const std::vector<int>& WmaRates()
{
    // A packed setting holds a position in this list, so reordering it changes what existing
    // settings mean.
    static const std::vector<int> rates = {48000, 44100, 32000, 22050, 16000, 8000};
    return rates;
}

// The inverse of PackWma. For example 0x05650020 has rate index 5, channel byte 101 and value 32:
// 8000 Hz, constant bit rate, one channel, 32 kbit/s.
TWmaSetting UnpackWma(int32_t setting)
{
    const auto v = static_cast<uint32_t>(setting);
    TWmaSetting s;
    s.Value = static_cast<int>(v & 0xFFFF);
    int chans = static_cast<int>((v >> 16) & 0xFF);
    // Constant bit rate is marked by 100 added to the channel count, so 102 is CBR stereo and 2 is
    // VBR stereo.
    s.Vbr = chans <= 100;
    if (!s.Vbr) chans -= 100;
    s.Channels = chans;
    // An index past the end takes the last rate, 8000 Hz.
    s.Rate = WmaRates()[std::min<size_t>((v >> 24) & 0xFF, WmaRates().size() - 1)];
    return s;
}

// Each field is masked to its width, so a value of 65536 wraps to 0 instead of spilling into the
// channel byte.
int32_t PackWma(int rateIndex, int channels, bool vbr, int value)
{
    return static_cast<int32_t>((static_cast<uint32_t>(rateIndex & 0xFF) << 24) |
                                (static_cast<uint32_t>((vbr ? channels : channels + 100) & 0xFF) << 16) |
                                static_cast<uint32_t>(value & 0xFFFF));
}

std::string WmaFormatText(int32_t setting)
{
    if (setting == 0) return {};
    const TWmaSetting s = UnpackWma(setting);
    char text[96];
    if (s.Vbr)
        std::snprintf(text, sizeof text, "%d KHz, %d Chan, VBR: %d %%", s.Rate / 1000, s.Channels, s.Value);
    else
        std::snprintf(text, sizeof text, "%d KHz, %d Chan, %d Kbps", s.Rate / 1000, s.Channels, s.Value);
    return text;
}

namespace encoders {

namespace {

int64_t FileSize(const WideString& file)
{
    struct stat st {};
    return ::stat(NativePath(file).c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

struct TWMAEncoder {
    static constexpr const char* kName = "Ruvo WMA Encoder";
    static constexpr const char* kEncoderName = "WMA Encoder";
    static constexpr const char16_t* kSection = kWmaSection;
    static constexpr int32_t kDefault = kWmaDefaultSetting;
    static constexpr const char16_t* kExtension = u".wma";
    static std::string Description() { return "with the audio library's WMA encoder (FFmpeg wmav2)"; }
    static std::string FormatText(int32_t setting) { return WmaFormatText(setting); }

    static std::unique_ptr<TWMAEncoder> Open(const WideString& file, const TStreamFormat& format,
                                             const TEncoderTags& tags)
    {
        const TWmaSetting s = UnpackWma(format.Setting);
        // VBR is not offered; a setting asking for it cannot be encoded.
        if (s.Vbr || s.Channels < 1 || s.Channels > 2) return nullptr;
        auto e = std::make_unique<TWMAEncoder>();
        // The converter's output is fixed at 16 bits; the setting chooses only rate and channels.
        if (!e->Converter.Setup(format.SampleRate, format.Bits, format.Channels, s.Rate, 16, s.Channels))
            return nullptr;
        // The setting counts in kbit/s and the encoder in bit/s: 128 becomes 128000.
        e->Handle = BASS_WMA_EncodeOpenFile(static_cast<DWORD>(s.Rate), static_cast<DWORD>(s.Channels),
                                            BASS_UNICODE, static_cast<DWORD>(s.Value) * 1000, file.c_str());
        // An encoder that did not open fails the job, rather than writing nothing.
        if (!e->Handle) return nullptr;
        e->FileName = file;
        e->Tags = tags;
        // Taken after opening, so bytes already in the file are not counted as growth by the first
        // Write.
        e->Size = FileSize(file);
        return e;
    }

    // Returns the growth of the file on disk, not the PCM consumed; 0 is normal while the encoder
    // still holds data.
    int32_t Write(const uint8_t* pcm, size_t n)
    {
        pcm = Converter.Convert(pcm, n);
        if (n) BASS_WMA_EncodeWrite(Handle, pcm, static_cast<DWORD>(n));
        const int64_t now = FileSize(FileName);
        const int64_t grown = now - Size;
        Size = now;
        return static_cast<int32_t>(grown > 0 ? grown : 0);
    }

    void Finish()
    {
        size_t n = 0;
        const uint8_t* rest = Converter.Flush(n);
        if (n) BASS_WMA_EncodeWrite(Handle, rest, static_cast<DWORD>(n));
        BASS_WMA_EncodeClose(Handle);
        // Keeps the destructor from closing the handle again.
        Handle = 0;
        TWMAFile tag;
        tag.Title = Tags.Title;
        tag.Artist = Tags.Artist;
        tag.Album = Tags.Album;
        tag.Genre = Tags.Genre;
        tag.Year = Tags.Year;
        tag.Track = AsciiToWide(std::to_string(Tags.Track));
        tag.Encoder = AsciiToWide(kEncoderText);
        // Written by file name, so it has to follow the close above.
        tag.WriteTag(WideToUtf8(FileName));
    }

    ~TWMAEncoder()
    {
        if (Handle) BASS_WMA_EncodeClose(Handle);
    }

    audio::TWaveProcessor Converter;
    HWMENCODE Handle = 0;
    WideString FileName;
    TEncoderTags Tags;
    int64_t Size = 0;
};

}  // namespace

const TRuvoCodecRecordW kWmaRecord = TEncoderRecord<TWMAEncoder>::kRecord;

// A null list, or one that starts with its terminating 0, means no encoder for 44100 Hz stereo.
bool WmaAvailable()
{
    const DWORD* rates = BASS_WMA_EncodeGetRates(44100, 2, 0);
    return rates && rates[0] != 0;
}

}  // namespace encoders

}  // namespace ruvo
