/*
 * Tells what an audio file holds from its leading bytes, and maps the answer to a display name or
 * a tag kind. The stream overload of DetectFileFormat does the matching; the file name overload
 * opens the file for it, and TagKindOf builds on that, turning to the name's extension only when
 * the content says nothing. No state is kept between calls, but detection moves the stream's
 * position.
 */
#include "ruvo/tags/FileFormat.h"

#include <cstring>

#include "TagKind.h"
#include "WriteGuard.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Stream.h"
#include "ruvo/tags/OggVorbis.h"

namespace ruvo::tags {

TFileFormat DetectFileFormat(TRuvoStream& stream)
{
    // Signatures are looked for behind a leading ID3v2 tag, as one may stand before FLAC and
    // others too.
    const int64_t start = LeadingID3v2Size(stream);
    uint8_t m[40] = {};
    if (stream.Seek(start, SeekOrigin::Begin) != start) return TFileFormat::Unknown;
    const int64_t n = stream.Read(m, sizeof m);
    if (n < 4) return start > 0 ? TFileFormat::Mpeg : TFileFormat::Unknown;
    auto is = [&](size_t at, const char* magic) {
        const size_t len = std::strlen(magic);
        return at + len <= size_t(n) && std::memcmp(m + at, magic, len) == 0;
    };
    static const uint8_t asf[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                    0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    if (is(0, "OggS")) {
        // The first packet starts after the 27-byte header and its lacing values.
        const size_t body = 27 + (n > 26 ? m[26] : 0);
        // One lacing value puts the packet at 28, so "OpusHead" ends at 36, inside the 40 bytes
        // read. From 13 lacing values on, body reaches 40 and the answer is plain Ogg.
        if (body < size_t(n)) {
            if (is(body, "\x01vorbis")) return TFileFormat::OggVorbis;
            if (is(body, "OpusHead")) return TFileFormat::OggOpus;
            // The literal is split because F is a hex digit and would be drawn into the \x7F
            // escape.
            if (is(body,
                   "\x7F"
                   "FLAC"))
                return TFileFormat::OggFlac;
        }
        return TFileFormat::Ogg;
    }
    if (is(0, "fLaC")) return TFileFormat::Flac;
    if (n >= 16 && std::memcmp(m, asf, 16) == 0) return TFileFormat::Asf;
    if ((is(0, "RIFF") || is(0, "RF64") || is(0, "BW64")) && is(8, "WAVE")) return TFileFormat::Wav;
    if (is(4, "ftyp")) return TFileFormat::Mp4;
    if (is(0, "FORM") && (is(8, "AIFF") || is(8, "AIFC"))) return TFileFormat::Aiff;
    if (is(0, "MAC ")) return TFileFormat::Ape;
    if (is(0, "wvpk")) return TFileFormat::WavPack;
    if (is(0, "MPCK") || is(0, "MP+")) return TFileFormat::Musepack;
    if (is(0, "MThd")) return TFileFormat::Midi;
    // Needs eleven set sync bits and a layer field other than 0. FF FB passes (FB & 06 is 02); FF
    // F1, as in ADTS AAC, has layer bits 0 and does not.
    if (m[0] == 0xFF && (m[1] & 0xE0) == 0xE0 && (m[1] & 0x06) != 0) return TFileFormat::Mpeg;
    return start > 0 ? TFileFormat::Mpeg : TFileFormat::Unknown;
}

TFileFormat DetectFileFormat(const std::string& utf8FileName)
{
    TRuvoFileStreamW file(utf8FileName, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
    return file.Valid() ? DetectFileFormat(file) : TFileFormat::Unknown;
}

const char* FileFormatName(TFileFormat format)
{
    switch (format) {
        case TFileFormat::Unknown:
            return "unknown";
        case TFileFormat::Mpeg:
            return "MPEG audio";
        case TFileFormat::OggVorbis:
            return "Ogg Vorbis";
        case TFileFormat::OggOpus:
            return "Ogg Opus";
        case TFileFormat::OggFlac:
            return "Ogg FLAC";
        case TFileFormat::Ogg:
            return "Ogg";
        case TFileFormat::Flac:
            return "FLAC";
        case TFileFormat::Asf:
            return "WMA";
        case TFileFormat::Wav:
            return "WAV";
        case TFileFormat::Mp4:
            return "MP4";
        case TFileFormat::Aiff:
            return "AIFF";
        case TFileFormat::Ape:
            return "Monkey's Audio";
        case TFileFormat::WavPack:
            return "WavPack";
        case TFileFormat::Musepack:
            return "Musepack";
        case TFileFormat::Midi:
            return "MIDI";
    }
    return "unknown";
}

bool ContentIsOther(TFileFormat expected, TFileFormat found)
{
    // Unrecognised content is no proof of another format, so junk before MPEG audio does not turn
    // the file away.
    return found != TFileFormat::Unknown && found != expected;
}

TTagKind TagKindOf(const WideString& fileName, const std::string& file)
{
    // The name counts only for Unknown, which a file that cannot be opened gives too. A WAV file
    // named .mp3 therefore ends in None.
    switch (DetectFileFormat(file)) {
        case TFileFormat::Mpeg:
            return TTagKind::Id3;
        case TFileFormat::Flac:
            return TTagKind::Flac;
        case TFileFormat::OggVorbis:
            return TTagKind::Vorbis;
        case TFileFormat::Asf:
            return TTagKind::Wma;
        case TFileFormat::Unknown:
            // MPEG audio after junk is not recognised by content; its name says what it is.
            return FileInMaskList(fileName, u"*.mp3;*.mp2;*.mp1;") ? TTagKind::Id3 : TTagKind::None;
        default:
            return TTagKind::None;
    }
}

}  // namespace ruvo::tags
