// The RIFF WAVE reader: format facts from the fmt chunk, the audio length
// from the data chunk (bounded by the file).
#include <cstring>

#include "ByteReader.h"
#include "ruvo/tags/FileInfo.h"

namespace ruvo::tags {
namespace {

// Bytes of the "data" chunk, bounded by the end of the file; -1 when the
// chunk list holds none.
int64_t DataChunkSize(TRuvoStream& stream, int64_t fileSize)
{
    int64_t pos = 12;
    for (int chunks = 0; chunks < 4096 && pos + 8 <= fileSize; ++chunks) {
        uint8_t h[8];
        if (stream.Seek(pos, SeekOrigin::Begin) != pos || stream.Read(h, 8) != 8) break;
        const int64_t size = GetU32LE(h + 4);
        if (!std::memcmp(h, "data", 4)) return std::min(size, fileSize - (pos + 8));
        pos += 8 + size + (size & 1);  // chunks are padded to an even size
    }
    return -1;
}

}  // namespace

bool ReadWavInfo(TRuvoStream& stream, TFullInfo& info)
{
    uint8_t h[44];
    if (stream.Seek(0, SeekOrigin::Begin) != 0 || stream.Read(h, 44) != 44) return false;
    if (std::memcmp(h, "RIFF", 4) || std::memcmp(h + 8, "WAVE", 4) || std::memcmp(h + 12, "fmt ", 4))
        return false;
    const uint16_t channels = GetU16LE(h + 22);
    if (channels == 0) return false;
    const int64_t fileSize = stream.Size();
    const uint32_t byteRate = GetU32LE(h + 28);
    TFullInfoNumbers& n = info.Numbers;
    n.Track = 0;
    n.FileSize = fileSize - 44;
    n.SampleRate = GetU32LE(h + 24);
    n.Channels = uint8_t(channels);
    n.Bitrate = uint32_t(uint64_t(byteRate) * 8 / 1000);
    // The audio is the data chunk, wherever it lies; without one, what
    // follows the chunk after fmt, as the plain layout has it.
    int64_t audio = DataChunkSize(stream, fileSize);
    if (audio < 0) audio = std::max<int64_t>(0, fileSize - (int64_t(GetU32LE(h + 16)) + 28));
    info.DataSize = audio;
    // A byte rate of 0 gives no duration; the file is still listed.
    const int64_t ms = byteRate ? audio * 1000 / byteRate : 0;
    n.Duration = uint32_t(std::min<int64_t>(ms, UINT32_MAX));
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
