// ID3v2 reader and writer: any bytes read cleanly and a second read agrees;
// the frames found, written out again as a tag of their own, read back the
// same; and changing one field of a file changes that field only, with the
// bytes after the tag kept.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "id3v2/ID3v2Frames.h"
#include "ruvo/common/Stream.h"
#include "ruvo/tags/ID3v2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ruvo::tags;
    ruvo::TRuvoMemoryStream in(data, size);
    TID3v2 a, b;
    a.ReadTag(in);
    b.ReadTag(in);
    if (a.Title != b.Title || a.Comment != b.Comment || a.Genre != b.Genre || a.Size != b.Size) std::abort();
    const id3v2::TTag tag = id3v2::ParseTag(in);
    if (!tag.Exists) return 0;
    const uint8_t version = tag.Version == 4 ? 4 : 3;
    ruvo::TRuvoMemoryStream again(id3v2::RenderTag(version, tag.Frames, 0));
    const id3v2::TTag back = id3v2::ParseTag(again);
    if (tag.Version < 2 || tag.Version > 4) return 0;
    if (back.Frames.size() != tag.Frames.size()) std::abort();
    for (size_t i = 0; i < tag.Frames.size(); ++i) {
        if (back.Frames[i].Id != tag.Frames[i].Id || back.Frames[i].Data != tag.Frames[i].Data) std::abort();
    }
    if (tag.Truncated || (tag.Version == 2 && (tag.Flags & 0x40))) return 0;

    static const std::string path = "/tmp/fuzz_id3v2." + std::to_string(getpid()) + ".mp3";
    {
        ruvo::TRuvoFileStreamW out(path, ruvo::TRuvoFileStreamW::fmCreate);
        out.Write(data, int64_t(size));
    }
    // The last input byte picks the field to change; the others must stay.
    TID3v2 t, want = a;
    t.ReadTag(path);
    switch (size ? data[size - 1] % 5 : 0) {
        case 0:
            t.Title = want.Title = u"changed";
            break;
        case 1:
            t.Comment = want.Comment = u"новый";
            break;
        case 2:
            t.Link = want.Link = u"http://example.org/";
            break;
        case 3:
            t.Year = want.Year = u"1999";
            break;
        default:
            t.Track = 7, t.TrackText.clear();
            want.TrackText = u"7";
    }
    if (!t.WriteTag(path)) std::abort();
    TID3v2 r;
    r.ReadTag(path);
    if (r.Title != want.Title || r.Artist != want.Artist || r.Album != want.Album ||
        r.Comment != want.Comment || r.Genre != want.Genre || r.TrackText != want.TrackText ||
        r.Year != want.Year || r.Link != want.Link)
        std::abort();
    ruvo::TRuvoFileStreamW f(path, ruvo::TRuvoFileStreamW::fmOpenRead);
    const std::vector<uint8_t> now = f.ReadAll();
    const size_t oldEnd = size_t(tag.Size), newEnd = size_t(r.Size);
    if (now.size() - newEnd != size - oldEnd || !std::equal(data + oldEnd, data + size, now.begin() + newEnd))
        std::abort();
    unlink(path.c_str());
    return 0;
}
