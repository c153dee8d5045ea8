// The WAV writer: the source converted to the chosen PCM format, behind the
// capture's WAV stream (header first, sizes patched as it goes and at close).
#include <memory>

#include "EncoderCommon.h"
#include "ruvo/audio/WaveProcessor.h"
#include "ruvo/playback/Capture.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo::encoders {

namespace {

constexpr char16_t kSection[] = u"WAVE ENCODER";

struct TWAVEncoder {
    audio::TWaveProcessor Converter;
    std::unique_ptr<playback::TWAVStream> Stream;

    int32_t Put(const uint8_t* pcm, size_t n)
    {
        return n ? static_cast<int32_t>(Stream->Write(pcm, static_cast<int64_t>(n))) : 0;
    }
};

const char* Info(int32_t type) noexcept
{
    switch (type) {
        case RUVO_INFO_NAME:
            return "Ruvo WAV Encoder";
        case RUVO_INFO_DESCRIPTION:
            return "ruvo_utils";
        case RUVO_INFO_AUTHOR:
            return kAuthor;
        case RUVO_INFO_MASKS:
            return "";
        default:
            return nullptr;
    }
}

uint8_t Count(int32_t kind) noexcept
{
    return kind == RUVO_COUNT_ENCODERS ? 1 : 0;
}

const char* Name(int32_t) noexcept
{
    return "WAV Encoder";
}

int32_t DefaultFormat(int32_t) noexcept
{
    return StoredDefault(kSection, static_cast<int32_t>(WavFormats().size() - 1));
}

const char* Text(int32_t, int32_t setting) noexcept
{
    try {
        return Keep(WavFormatText(setting));
    } catch (...) {
        return "";
    }
}

int32_t Configure(int32_t, int32_t setting) noexcept
{
    return RunConfigure("WAV Encoder", setting);
}

const RUVO_WCHAR* Extension(int32_t) noexcept
{
    return u".wav";
}

RUVO_HANDLE Open(const RUVO_WCHAR* file, TStreamFormat format, int32_t, const TConverterEntry*) noexcept
{
    if (!file) return 0;
    try {
        const TWavFormat f = WavFormat(format.Setting);
        auto e = std::make_unique<TWAVEncoder>();
        if (!e->Converter.Setup(format.SampleRate, format.Bits, format.Channels, f.Rate, f.Bits, f.Channels))
            return 0;
        // The converter's writer keeps going past 4 GiB; the sizes are clamped.
        e->Stream =
            std::make_unique<playback::TWAVStream>(WideString(file), f.Rate, f.Bits, f.Channels, UINT64_MAX);
        if (!e->Stream->Valid()) return 0;
        return reinterpret_cast<RUVO_HANDLE>(e.release());
    } catch (...) {
        return 0;
    }
}

int32_t Write(RUVO_HANDLE handle, const void* buffer, int32_t* size) noexcept
{
    auto* e = reinterpret_cast<TWAVEncoder*>(handle);
    if (!e || !buffer || !size || *size <= 0) return 0;
    try {
        size_t n = static_cast<size_t>(*size);
        const uint8_t* pcm = e->Converter.Convert(buffer, n);
        return e->Put(pcm, n);
    } catch (...) {
        return 0;
    }
}

void Close(RUVO_HANDLE handle) noexcept
{
    std::unique_ptr<TWAVEncoder> e(reinterpret_cast<TWAVEncoder*>(handle));
    if (!e) return;
    try {
        size_t n = 0;
        const uint8_t* rest = e->Converter.Flush(n);
        e->Put(rest, n);
    } catch (...) {
        // The file is still finished with what it holds.
    }
}

}  // namespace

extern const TRuvoCodecRecordW kWavRecord = {
    .Reserved = 0,
    .Info = Info,
    .Count = Count,
    .EncoderName = Name,
    .DefaultFormat = DefaultFormat,
    .FormatText = Text,
    .Configure = Configure,
    .CanDecode = nullptr,
    .OpenDecoder = nullptr,
    .Read = nullptr,
    .CloseDecoder = nullptr,
    .Extension = Extension,
    .OpenEncoder = Open,
    .Write = Write,
    .CloseEncoder = Close,
};

}  // namespace ruvo::encoders
