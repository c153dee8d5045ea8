// The file information readers of MPEG audio, Ogg Vorbis, FLAC and WMA.
#include <algorithm>
#include <cmath>

#include "TagMerge.h"
#include "TagText.h"
#include "WriteGuard.h"
#include "ruvo/audio/MpegFacts.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FileFormat.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/tags/FlacFile.h"
#include "ruvo/tags/ID3v2.h"
#include "ruvo/tags/OggVorbis.h"
#include "ruvo/tags/WmaFile.h"

namespace ruvo::tags {
namespace {

// Duration (ms, truncated) and decoded size of a compressed stream, as the
// Ogg, FLAC and WMA readers give them.
void SetStreamFacts(TFullInfo& info, double seconds, int channels, int rate, int bitrate, int64_t fileSize)
{
    TFullInfoNumbers& n = info.Numbers;
    n.Duration = ClampU32(std::trunc(seconds * 1000));
    n.Channels = uint8_t(std::clamp(channels, 0, 255));
    n.SampleRate = uint32_t(std::max(rate, 0));
    n.Bitrate = uint32_t(std::max(bitrate, 0));
    n.FileSize = fileSize;
    const double data = std::trunc(seconds * channels * 2 * rate);
    info.DataSize = data <= 0 ? 0 : data >= 9.2e18 ? INT64_MAX : int64_t(data);
}

// Rate, channels, decoded size and duration as the decoder gives them, for
// what the headers do not say; false when no decoder opens the file.
bool DecoderFacts(const WideString& fileName, TFullInfo& info)
{
    const HSTREAM h = BASS_StreamCreateFile(FALSE, fileName.c_str(), 0, 0, BASS_UNICODE | BASS_STREAM_DECODE);
    if (!h) return false;
    struct Free {
        HSTREAM h;
        ~Free() { BASS_StreamFree(h); }
    } freeStream{h};
    TFullInfoNumbers& n = info.Numbers;
    BASS_CHANNELINFO ci{};
    if (BASS_ChannelGetInfo(h, &ci)) {
        n.SampleRate = ci.freq;
        n.Channels = uint8_t(std::min<DWORD>(ci.chans, 255));
    }
    const QWORD length = BASS_ChannelGetLength(h);
    if (length != QWORD(-1)) {
        info.DataSize = int64_t(length);
        // Milliseconds from the byte length in integers: exact for any
        // length, where a float of seconds drifts past a day.
        const uint64_t bytesPerSample = (ci.flags & BASS_SAMPLE_FLOAT)   ? 4
                                        : (ci.flags & BASS_SAMPLE_8BITS) ? 1
                                                                         : 2;
        const uint64_t bytesPerSecond = uint64_t(ci.freq) * ci.chans * bytesPerSample;
        if (bytesPerSecond > 0)
            n.Duration = uint32_t(std::min<uint64_t>(
                length / bytesPerSecond * 1000 + length % bytesPerSecond * 1000 / bytesPerSecond,
                UINT32_MAX));
    }
    return true;
}

bool MpegFrameFacts(TRuvoStream& file, TFullInfo& info)
{
    const int64_t size = file.Size();
    audio::MpegFacts facts;
    auto readAt = [&](uint64_t pos, uint8_t* buf, size_t n) -> size_t {
        if (file.Seek(int64_t(pos), SeekOrigin::Begin) != int64_t(pos)) return 0;
        const int64_t got = file.Read(buf, int64_t(n));
        return got > 0 ? size_t(got) : 0;
    };
    if (size <= 0 || !audio::ScanMpegAudio(uint64_t(size), readAt, facts) || facts.rate <= 0 ||
        facts.channels <= 0)
        return false;
    TFullInfoNumbers& n = info.Numbers;
    n.SampleRate = uint32_t(facts.rate);
    n.Channels = uint8_t(std::min(facts.channels, 255));
    // 16-bit samples, as a decoding stream gives them.
    info.DataSize = facts.frames * facts.channels * 2;
    const int64_t rate = facts.rate;
    n.Duration = uint32_t(
        std::min<int64_t>(facts.frames / rate * 1000 + facts.frames % rate * 1000 / rate, UINT32_MAX));
    return true;
}

}  // namespace

bool ReadMpegFileInfo(const WideString& fileName, TFullInfo& info)
{
    try {
        TRuvoFileStreamW file(fileName, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
        HoldSharedLock(file);
        if (!file.Valid()) return false;
        // A WAV or MP4 file named ".mp3" is left to the readers of its own kind.
        if (ContentIsOther(TFileFormat::Mpeg, DetectFileFormat(file))) return false;
        // The facts from the frame headers, with no decoder and no stream;
        // what they do not make out (free format, junk before the audio) the
        // decoder tells.
        if (!MpegFrameFacts(file, info) && !DecoderFacts(fileName, info)) return false;
        TID3v1Info v1;
        ReadID3v1(file, v1);
        TID3v2 v2;
        v2.ReadTag(file);
        TAPETag ape;
        ReadAPETag(file, ape);

        TFullInfoNumbers& n = info.Numbers;
        n.FileSize = file.Size();
        const int64_t audioBytes =
            n.FileSize - v1.Size - (v2.Exists ? v2.Size : 0) - (ape.Exists ? ape.Size : 0);
        if (n.Duration > 0)
            n.Bitrate = ClampU32(RoundHalfEven(8.0 * double(audioBytes) / (n.Duration / 1000.0) / 1000));

        // ID3v1 first, so it keeps a tie; ID3v2 replaces what is shorter.
        MergeTagFields(info, v1);
        MergeTagFields(info, v2);
        MergeTagFields(info, ape);
        n.Track = std::max({int32_t(v1.Track), int32_t(v2.Track), TrackOf(FindAPEValue(ape, "Track"))});
        return true;
    } catch (...) {
        return false;
    }
}

bool ReadOggFileInfo(const WideString& fileName, TFullInfo& info)
{
    try {
        TOggVorbis ogg;
        if (!ogg.ReadTag(NativePath(fileName)) || !ogg.Valid()) return false;
        info.Artist = ogg.Artist;
        info.Album = ogg.Album;
        info.Title = ogg.Title;
        info.Genre = ogg.Genre;
        info.Comment = ogg.Comment;
        info.Year = ogg.Date;
        info.Numbers.Track = std::max(ogg.Track, 0);
        SetStreamFacts(info, ogg.Duration(), ogg.Channels(), ogg.SampleRate(), ogg.BitRate(), ogg.FileSize());
        return true;
    } catch (...) {
        return false;
    }
}

bool ReadFlacFileInfo(const WideString& fileName, TFullInfo& info)
{
    try {
        TFLACfile flac;
        if (!flac.ReadTag(NativePath(fileName)) || !flac.Valid()) return false;
        info.Artist = flac.Field("ARTIST");
        info.Album = flac.Field("ALBUM");
        info.Title = flac.Field("TITLE");
        info.Genre = flac.Field("GENRE");
        info.Year = flac.Field("DATE");
        info.Comment = flac.Field("COMMENT");
        info.Encoder = flac.Field("ENCODER");
        info.Numbers.Track = TrackOf(flac.Field("TRACKNUMBER"));  // "3/12" is track 3
        SetStreamFacts(info, flac.Duration(), flac.Channels(), flac.SampleRate(), flac.BitRate(),
                       flac.FileSize());
        if (flac.Samples() == 0 && DecoderFacts(fileName, info)) {
            // Of unknown length in its header: the decoder counts the samples.
            TFullInfoNumbers& n = info.Numbers;
            if (n.Duration > 0)
                n.Bitrate =
                    uint32_t(std::lround(8.0 * double(flac.FileSize() - flac.AudioStart()) / n.Duration));
            info.DataSize = int64_t(double(n.Duration) / 1000 * flac.Channels() * 2 * flac.SampleRate());
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool ReadWmaFileInfo(const WideString& fileName, TFullInfo& info)
{
    try {
        TWMAFile wma;
        if (!wma.ReadTag(NativePath(fileName)) || !wma.Exists()) return false;
        info.Title = wma.Title;
        info.Artist = wma.Artist;
        info.Album = wma.Album;
        info.Genre = wma.Genre;
        info.Year = wma.Year;
        info.Comment = wma.Comment;
        info.Numbers.Track = TrackOf(wma.Track);
        SetStreamFacts(info, wma.Duration(), wma.Channels(), wma.SampleRate(), wma.BitRate(), wma.FileSize());
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace ruvo::tags
