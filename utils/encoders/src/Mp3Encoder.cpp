// The MP3 writer over the run-time loaded libmp3lame: the capture's MP3
// stream with the setting's rate, channel mode and bit rate mode, then an
// ID3v2 tag in front of the audio.
#include <algorithm>
#include <memory>

#include "EncoderCommon.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Capture.h"
#include "ruvo/playback/LameLibrary.h"
#include "ruvo/tags/ID3v2.h"
#include "ruvo/plugins/PluginItem.h"
#include "ruvo/utils/CodecLayer.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo::encoders {

namespace {

// Turns the packed setting into LAME's terms. For 0x01040414 the low byte is 20, so mode 2 and
// quality 0; rate index 4 is 44100 Hz and bit rate index 4 is 224. The result is joint stereo VBR
// between 32 and 224 kbit/s.
playback::TLameSettings LameSettings(int32_t setting)
{
    using Mode = playback::TLameSettings::TBitrateMode;
    const TMp3Setting s = UnpackMp3(setting);
    playback::TLameSettings l;
    l.Rate = Mp3Rate(s);
    // The cast relies on the enumerators having the values 0 to 2 in the setting's order;
    // UnpackMp3 has already limited the number to 2.
    l.ChannelMode = static_cast<playback::TLameSettings::TChannelMode>(s.ChannelMode);
    l.Kbps = Mp3Bitrate(s);
    // Every file gets an info frame, so players show the length of ABR and
    // VBR files right.
    l.InfoFrame = true;
    // Mode 0 matches neither branch and keeps the bit rate mode TLameSettings starts with. For
    // ABR, Kbps is the average and 320 the ceiling; for VBR the chosen bit rate becomes the
    // ceiling.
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

struct TMp3Encoder {
    static constexpr const char* kName = "Ruvo MP3 Encoder";
    static constexpr const char* kEncoderName = "MP3 Encoder";
    static constexpr const char16_t* kSection = kMp3Section;
    static constexpr int32_t kDefault = kMp3DefaultSetting;
    static constexpr const char16_t* kExtension = u".mp3";
    static std::string Description()
    {
        return "with " + playback::LameLibraryName() + " (Lame Enc v" + playback::LameVersion() + ")";
    }
    static std::string FormatText(int32_t setting) { return Mp3FormatText(setting); }

    static std::unique_ptr<TMp3Encoder> Open(const WideString& file, const TStreamFormat& format,
                                             const TEncoderTags& tags)
    {
        auto e = std::make_unique<TMp3Encoder>();
        // The name and tags are kept because the tag is written only in Finish, after the audio.
        e->FileName = file;
        e->Tags = tags;
        std::string error;
        e->Stream = playback::TMP3Stream::Create(file, format.SampleRate, format.Bits, format.Channels,
                                                 LameSettings(format.Setting), error);
        // A null Stream is the sign of failure; the error text is dropped.
        return e->Stream ? std::move(e) : nullptr;
    }

    // The growth of the stream's position is the output of this call.
    int32_t Write(const uint8_t* pcm, size_t n)
    {
        const int64_t before = Stream->Position();
        Stream->Write(pcm, static_cast<int64_t>(n));
        return static_cast<int32_t>(Stream->Position() - before);
    }

    void Finish()
    {
        // This must come before the tag: WriteTag works on the file by its name, so the audio has
        // to be complete by then.
        Stream.reset();  // flushes and writes the info frame
        tags::TID3v2 tag;
        tag.Title = Tags.Title;
        tag.Artist = Tags.Artist;
        tag.Album = Tags.Album;
        tag.Genre = Tags.Genre;
        tag.Year = Tags.Year;
        tag.Encoder = AsciiToWide(kEncoderText);
        tag.Track = Tags.Track;
        tag.WriteTag(NativePath(FileName));
    }

    std::unique_ptr<playback::TMP3Stream> Stream;
    WideString FileName;
    TEncoderTags Tags;
};

}  // namespace

const TRuvoCodecRecordW kMp3Record = TEncoderRecord<TMp3Encoder>::kRecord;

}  // namespace ruvo::encoders

namespace ruvo {

// False only for a built-in encoder fed by a reader without a PlugIn. Built-in encoders are
// recognised by the address of their record, so a copy of a record would not match.
bool RunsAlone(const TRuvoReader& reader, const TEncoderObj& encoder)
{
    const auto records = BuiltInEncoders();
    const bool builtInWriter = encoder.Plugin && std::find(records.begin(), records.end(),
                                                           encoder.Plugin->WideRecord) != records.end();
    return !builtInWriter || reader.PlugIn;
}

// The pointers refer to records that live as long as the program, so the caller frees nothing.
// MP3, WMA and Ogg are listed only if available, while WAV, FLAC and Opus are unconditional. MP3
// comes first when present.
std::vector<const TRuvoCodecRecordW*> BuiltInEncoders()
{
    std::vector<const TRuvoCodecRecordW*> out;
    if (playback::LameAvailable()) out.push_back(&encoders::kMp3Record);
    out.push_back(&encoders::kWavRecord);
    if (encoders::WmaAvailable()) out.push_back(&encoders::kWmaRecord);
    if (encoders::OggAvailable()) out.push_back(&encoders::kOggRecord);
    out.push_back(&encoders::kFlacRecord);
    out.push_back(&encoders::kOpusRecord);
    return out;
}

}  // namespace ruvo
