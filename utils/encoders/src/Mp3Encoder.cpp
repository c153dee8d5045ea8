// The MP3 writer over the run-time loaded libmp3lame: the capture's MP3
// stream with the setting's rate, channel mode and bit rate mode, then an
// ID3v2 tag in front of the audio.
#include <memory>

#include "EncoderCommon.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Capture.h"
#include "ruvo/playback/LameLibrary.h"
#include "ruvo/tags/ID3v2.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo::encoders {

namespace {

constexpr char16_t kSection[] = u"MP3_ENCODER";

struct TMp3Encoder {
    std::unique_ptr<playback::TMP3Stream> Stream;
    WideString FileName;
    TEncoderTags Tags;
};

playback::TLameSettings LameSettings(int32_t setting)
{
    using Mode = playback::TLameSettings::TBitrateMode;
    const TMp3Setting s = UnpackMp3(setting);
    playback::TLameSettings l;
    l.Rate = Mp3Rate(s);
    l.ChannelMode = static_cast<playback::TLameSettings::TChannelMode>(s.ChannelMode);
    l.Kbps = Mp3Bitrate(s);
    // Every file gets an info frame, so players show the length of ABR and
    // VBR files right.
    l.InfoFrame = true;
    if (s.Mode == 1) {
        l.Mode = Mode::Abr;
        l.MaxKbps = 320;
    } else if (s.Mode == 2) {
        l.Mode = Mode::Vbr;
        l.Quality = s.Quality;
        l.MinKbps = 32;
        l.MaxKbps = l.Kbps;
    }
    return l;
}

const char* Info(int32_t type) noexcept
{
    switch (type) {
        case RUVO_INFO_NAME:
            return "Ruvo MP3 Encoder";
        case RUVO_INFO_DESCRIPTION:
            try {
                return Keep("with " + playback::LameLibraryName() + " (Lame Enc v" + playback::LameVersion() +
                            ")");
            } catch (...) {
                return "";
            }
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
    return "MP3 Encoder";
}

int32_t DefaultFormat(int32_t) noexcept
{
    return StoredDefault(kSection, kMp3DefaultSetting);
}

const char* Text(int32_t, int32_t setting) noexcept
{
    try {
        return Keep(Mp3FormatText(setting));
    } catch (...) {
        return "";
    }
}

int32_t Configure(int32_t, int32_t setting) noexcept
{
    return RunConfigure("MP3 Encoder", setting);
}

const RUVO_WCHAR* Extension(int32_t) noexcept
{
    return u".mp3";
}

RUVO_HANDLE Open(const RUVO_WCHAR* file, TStreamFormat format, int32_t, const TConverterEntry* tags) noexcept
{
    if (!file) return 0;
    try {
        auto e = std::make_unique<TMp3Encoder>();
        e->FileName = file;
        e->Tags = CopyTags(tags);
        std::string error;
        e->Stream = playback::TMP3Stream::Create(e->FileName, format.SampleRate, format.Bits, format.Channels,
                                                 LameSettings(format.Setting), error);
        if (!e->Stream) return 0;
        return reinterpret_cast<RUVO_HANDLE>(e.release());
    } catch (...) {
        return 0;
    }
}

int32_t Write(RUVO_HANDLE handle, const void* buffer, int32_t* size) noexcept
{
    auto* e = reinterpret_cast<TMp3Encoder*>(handle);
    if (!e || !buffer || !size || *size <= 0) return 0;
    try {
        const int64_t before = e->Stream->Position();
        e->Stream->Write(buffer, *size);
        return static_cast<int32_t>(e->Stream->Position() - before);
    } catch (...) {
        return 0;
    }
}

void Close(RUVO_HANDLE handle) noexcept
{
    std::unique_ptr<TMp3Encoder> e(reinterpret_cast<TMp3Encoder*>(handle));
    if (!e) return;
    try {
        e->Stream.reset();  // flushes and writes the info frame
        tags::TID3v2 tag;
        tag.Title = e->Tags.Title;
        tag.Artist = e->Tags.Artist;
        tag.Album = e->Tags.Album;
        tag.Genre = e->Tags.Genre;
        tag.Year = e->Tags.Year;
        tag.Encoder = AsciiToWide(kEncoderText);
        tag.Track = e->Tags.Track;
        tag.WriteTag(NativePath(e->FileName));
    } catch (...) {
        // The audio is complete without its tag.
    }
}

}  // namespace

extern const TRuvoCodecRecordW kMp3Record = {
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

namespace ruvo {

std::vector<const TRuvoCodecRecordW*> BuiltInEncoders()
{
    std::vector<const TRuvoCodecRecordW*> out;
    if (playback::LameAvailable()) out.push_back(&encoders::kMp3Record);
    out.push_back(&encoders::kWavRecord);
    if (encoders::OggAvailable()) out.push_back(&encoders::kOggRecord);
    return out;
}

}  // namespace ruvo
