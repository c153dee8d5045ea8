// Reads title, artist, album, year, genre, comment and track of every file
// named on standard input with our readers; prints a checksum of the texts
// so no read can be optimised away, and the same one as the TagLib program.
#include <cstdio>
#include <iostream>
#include <string>

#include "ruvo/tags/FlacFile.h"
#include "ruvo/tags/ID3v2.h"
#include "ruvo/tags/OggVorbis.h"
#include "ruvo/tags/WmaFile.h"

namespace {

size_t Sum(const ruvo::WideString& s)
{
    return s.size();
}

bool EndsWith(const std::string& s, const char* tail)
{
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

int main()
{
    size_t files = 0, sum = 0;
    std::string path;
    while (std::getline(std::cin, path)) {
        ++files;
        if (EndsWith(path, ".flac")) {
            ruvo::TFLACfile f;
            f.ReadTag(path);
            for (const char* n : {"TITLE", "ARTIST", "ALBUM", "DATE", "GENRE", "COMMENT"})
                sum += Sum(f.Field(n));
            sum += f.Field("TRACKNUMBER").empty() ? 0 : 1;
        } else if (EndsWith(path, ".ogg")) {
            ruvo::TOggVorbis o;
            o.ReadTag(path);
            sum += Sum(o.Title) + Sum(o.Artist) + Sum(o.Album) + Sum(o.Date) + Sum(o.Genre) + Sum(o.Comment);
            sum += o.Track ? 1 : 0;
        } else if (EndsWith(path, ".wma")) {
            ruvo::TWMAFile w;
            w.ReadTag(path);
            sum += Sum(w.Title) + Sum(w.Artist) + Sum(w.Album) + Sum(w.Year) + Sum(w.Genre) + Sum(w.Comment);
            sum += w.Track.empty() ? 0 : 1;
        } else {
            ruvo::tags::TID3v2 t;
            t.ReadTag(path);
            sum += Sum(t.Title) + Sum(t.Artist) + Sum(t.Album) + Sum(t.Year) + Sum(t.Genre) + Sum(t.Comment);
            sum += t.Track ? 1 : 0;
        }
    }
    std::printf("%zu files, checksum %zu\n", files, sum);
    return 0;
}
