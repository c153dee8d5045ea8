// ID3v1 and Lyrics3 reader and writer: any bytes read cleanly, a second read
// agrees, and the Lyrics3 fields found lie inside the stream. Writing what was
// read keeps every byte before the trailing blocks, and writing the result
// again changes nothing.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ruvo/common/Stream.h"
#include "ruvo/tags/ID3v1.h"
#include "ruvo/tags/TagError.h"

namespace {

std::vector<uint8_t> WriteBack(const std::string& path)
{
    ruvo::tags::TID3v1Info info;
    ruvo::tags::ReadID3v1(path, info);
    ruvo::tags::WriteID3v1(path, info, false);
    ruvo::TRuvoFileStreamW f(path, ruvo::TRuvoFileStreamW::fmOpenRead);
    return f.ReadAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ruvo::TRuvoMemoryStream in(data, size);
    ruvo::tags::TID3v1Info a, b;
    const bool found = ruvo::tags::ReadID3v1(in, a);
    if (ruvo::tags::ReadID3v1(in, b) != found || a.Title != b.Title || a.Lyrics != b.Lyrics ||
        a.Size != b.Size)
        std::abort();
    if (a.Size < 0 || size_t(a.Size) > size) std::abort();
    const auto layout = ruvo::tags::LocateTrailer(in);
    size_t total = 0;
    for (const auto& f : ruvo::tags::ReadLyrics3Fields(in, layout)) total += 8 + f.Data.size();
    if (total > size) std::abort();

    static const std::string path = "/tmp/fuzz_id3v1." + std::to_string(getpid()) + ".mp3";
    {
        ruvo::TRuvoFileStreamW out(path, ruvo::TRuvoFileStreamW::fmCreate);
        out.Write(data, int64_t(size));
    }
    try {
        const auto once = WriteBack(path);
        if (once.size() < size_t(layout.TrailerStart) ||
            !std::equal(data, data + layout.TrailerStart, once.begin()))
            std::abort();
        if (WriteBack(path) != once) std::abort();
    } catch (const ruvo::tags::ETagError&) {
        // A Lyrics3 block too large for its format is refused; the file stays.
    }
    unlink(path.c_str());
    return 0;
}
