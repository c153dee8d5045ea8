// The WAV writer: the source converted to the chosen PCM format, behind the
// capture's WAV stream (header first, sizes patched as it goes and at close).
#include <memory>

#include "EncoderCommon.h"
#include "ruvo/audio/WaveProcessor.h"
#include "ruvo/playback/Capture.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo::encoders {

namespace {

struct TWAVEncoder {
    static constexpr const char* kName = "Ruvo WAV Encoder";
    static constexpr const char* kEncoderName = "WAV Encoder";
    static constexpr const char16_t* kSection = kWavSection;
    static constexpr int32_t kDefault = kWavDefaultSetting;
    static constexpr const char16_t* kExtension = u".wav";
    static std::string Description() { return "ruvo_utils"; }
    static std::string FormatText(int32_t setting) { return WavFormatText(setting); }

    static std::unique_ptr<TWAVEncoder> Open(const WideString& file, const TStreamFormat& format,
                                             const TEncoderTags&)
    {
        const TWavFormat f = WavFormat(format.Setting);
        auto e = std::make_unique<TWAVEncoder>();
        if (!e->Converter.Setup(format.SampleRate, format.Bits, format.Channels, f.Rate, f.Bits, f.Channels))
            return nullptr;
        // The converter's writer keeps going past 4 GiB; the sizes are clamped.
        e->Stream = std::make_unique<playback::TWAVStream>(file, f.Rate, f.Bits, f.Channels, UINT64_MAX);
        return e->Stream->Valid() ? std::move(e) : nullptr;
    }

    int32_t Write(const uint8_t* pcm, size_t n)
    {
        pcm = Converter.Convert(pcm, n);
        return Put(pcm, n);
    }

    void Finish()
    {
        size_t n = 0;
        const uint8_t* rest = Converter.Flush(n);
        Put(rest, n);
    }

    int32_t Put(const uint8_t* pcm, size_t n)
    {
        return n ? static_cast<int32_t>(Stream->Write(pcm, static_cast<int64_t>(n))) : 0;
    }

    audio::TWaveProcessor Converter;
    std::unique_ptr<playback::TWAVStream> Stream;
};

}  // namespace

const TRuvoCodecRecordW kWavRecord = TEncoderRecord<TWAVEncoder>::kRecord;

}  // namespace ruvo::encoders
