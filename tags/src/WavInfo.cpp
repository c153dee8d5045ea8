// The RIFF WAVE reader (RF64 and BW64 too): format facts from the fmt chunk,
// the audio length from the data chunk (bounded by the file), the common
// fields from a LIST INFO or an "id3 " chunk.
#include <cstring>

#include "ByteReader.h"
#include "TagMerge.h"
#include "TagText.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/tags/ID3v2.h"

namespace ruvo::tags {
namespace {

constexpr int kMaxChunks = 4096;
constexpr uint32_t kUnknownSize = 0xFFFFFFFF;
constexpr int64_t kMaxTagChunk = int64_t(16) << 20;

bool ReadAt(TRuvoStream& s, int64_t pos, void* buf, int64_t count)
{
    return s.Seek(pos, SeekOrigin::Begin) == pos && s.Read(buf, count) == count;
}

// INFO texts are 8-bit: UTF-8 when they are valid UTF-8 (as ffmpeg and
// sox write them), else the tag code page.
WideString InfoText(const std::vector<uint8_t>& bytes)
{
    std::string s(bytes.begin(), bytes.end());
    s = s.substr(0, s.find('\0'));
    const WideString utf8 = Utf8ToWide(s);
    return TrimControl(utf8.find(u'\xFFFD') == WideString::npos ? utf8 : TagTextToWide(s));
}

void ReadInfoList(const std::vector<uint8_t>& list, TFullInfo& info, int32_t& track)
{
    struct Field {
        const char* id;
        WideString TFullInfo::*field;
    };
    static const Field fields[] = {{"INAM", &TFullInfo::Title},  {"IART", &TFullInfo::Artist},
                                   {"IPRD", &TFullInfo::Album},  {"ICRD", &TFullInfo::Year},
                                   {"IGNR", &TFullInfo::Genre},  {"ICMT", &TFullInfo::Comment},
                                   {"ISFT", &TFullInfo::Encoder}};
    for (size_t pos = 4; pos + 8 <= list.size();) {
        const uint32_t size = GetU32LE(&list[pos + 4]);
        if (size > list.size() - pos - 8) break;
        const std::vector<uint8_t> body(list.begin() + long(pos + 8), list.begin() + long(pos + 8 + size));
        for (const Field& f : fields)
            if (!std::memcmp(&list[pos], f.id, 4)) info.*f.field = InfoText(body);
        if (!std::memcmp(&list[pos], "ITRK", 4) || !std::memcmp(&list[pos], "IPRT", 4))
            track = TrackOf(InfoText(body));
        pos += 8 + size + (size & 1);
    }
}

}  // namespace

bool ReadWavInfo(TRuvoStream& stream, TFullInfo& info)
{
    uint8_t h[12];
    // 44 bytes: the smallest file with a format and a data chunk header.
    if (stream.Size() < 44 || !ReadAt(stream, 0, h, 12) || std::memcmp(h + 8, "WAVE", 4)) return false;
    const bool large = !std::memcmp(h, "RF64", 4) || !std::memcmp(h, "BW64", 4);
    if (!large && std::memcmp(h, "RIFF", 4)) return false;
    const int64_t fileSize = stream.Size();

    // Walk the chunk list: "fmt " need not come first (BWF puts "bext" there,
    // ffmpeg a "JUNK" chunk), and the sizes of RF64 live in "ds64".
    uint8_t fmt[16] = {};
    bool haveFmt = false;
    int64_t fmtEnd = 0, audio = -1, ds64Data = -1;
    int32_t track = 0;
    TID3v2 id3;
    int64_t pos = 12;
    for (int chunks = 0; chunks < kMaxChunks && pos + 8 <= fileSize; ++chunks) {
        uint8_t c[8];
        if (!ReadAt(stream, pos, c, 8)) break;
        int64_t size = GetU32LE(c + 4);
        const int64_t body = pos + 8;
        if (!std::memcmp(c, "ds64", 4) && size >= 16) {
            uint8_t d[16];
            if (ReadAt(stream, body, d, 16)) ds64Data = int64_t(GetU64LE(d + 8) & INT64_MAX);
        } else if (!std::memcmp(c, "fmt ", 4) && size >= 16) {
            haveFmt = ReadAt(stream, body, fmt, 16);
            fmtEnd = body + size;
        } else if (!std::memcmp(c, "data", 4)) {
            if (size == kUnknownSize) size = large && ds64Data >= 0 ? ds64Data : fileSize - body;
            size = std::min(size, fileSize - body);
            if (audio < 0) audio = size;
        } else if ((!std::memcmp(c, "LIST", 4) || !std::memcmp(c, "id3 ", 4) || !std::memcmp(c, "ID3 ", 4)) &&
                   size >= 4 && size <= kMaxTagChunk && body + size <= fileSize) {
            std::vector<uint8_t> bytes(static_cast<size_t>(size));
            if (ReadAt(stream, body, bytes.data(), size)) {
                if (c[0] == 'L' && !std::memcmp(bytes.data(), "INFO", 4)) {
                    ReadInfoList(bytes, info, track);
                } else if (c[0] != 'L') {
                    TRuvoMemoryStream tag(std::move(bytes));
                    id3.ReadTag(tag);
                }
            }
        }
        pos = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFmt) return false;
    const uint16_t channels = GetU16LE(fmt + 2);
    if (channels == 0) return false;
    const uint32_t byteRate = GetU32LE(fmt + 8);
    TFullInfoNumbers& n = info.Numbers;
    n.FileSize = fileSize - 44;
    n.SampleRate = GetU32LE(fmt + 4);
    n.Channels = uint8_t(std::min<uint16_t>(channels, 255));
    n.Bitrate = uint32_t(uint64_t(byteRate) * 8 / 1000);
    // Without a data chunk, the audio is what follows the fmt chunk, as the
    // plain layout has it.
    if (audio < 0) audio = std::max<int64_t>(0, fileSize - (fmtEnd + 8));
    info.DataSize = audio;
    // A byte rate of 0 gives no duration; the file is still listed.
    const int64_t ms = byteRate ? audio / byteRate * 1000 + audio % byteRate * 1000 / byteRate : 0;
    n.Duration = uint32_t(std::min<int64_t>(ms, UINT32_MAX));
    // The INFO list first, the ID3 tag after it by the merge rule.
    if (id3.Exists) MergeTagFields(info, id3);
    n.Track = track > 0 ? track : id3.Track;
    return true;
}

bool ReadWavFileInfo(const WideString& fileName, TFullInfo& info)
{
    try {
        TRuvoFileStreamW s(fileName, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
        return s.Valid() && ReadWavInfo(s, info);
    } catch (...) {
        return false;
    }
}

}  // namespace ruvo::tags
