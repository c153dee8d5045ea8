/*
 * Holds the numbered genre table and translates between genre names, their numbers and
 * equalizer-like preset groups. The position in GenreNames is the genre number, the same one the
 * ID3v1 code stores in the tag's last byte. Lookups by name go through GenreIndex, and
 * GenrePresetGroup feeds its result into a table of number ranges. The tables are constant, so
 * calls need no order.
 */
#include "ruvo/tags/Genres.h"

#include "ruvo/common/StringList.h"

namespace ruvo::tags {

// Order is data here: inserting or moving a name changes what the genre bytes in existing tags
// mean, and shifts the numbers that kPresetRanges refers to. Spelling counts as well, since
// GenreIndex forgives only differences in ASCII case.
const std::array<const char16_t*, kGenreCount> GenreNames = {
    u"Blues",
    u"Classic Rock",
    u"Country",
    u"Dance",
    u"Disco",
    u"Funk",
    u"Grunge",
    u"Hip-Hop",
    u"Jazz",
    u"Metal",
    u"New Age",
    u"Oldies",
    u"Other",
    u"Pop",
    u"R&B",
    u"Rap",
    u"Reggae",
    u"Rock",
    u"Techno",
    u"Industrial",
    u"Alternative",
    u"Ska",
    u"Death Metal",
    u"Pranks",
    u"Soundtrack",
    u"Euro-Techno",
    u"Ambient",
    u"Trip-Hop",
    u"Vocal",
    u"Jazz+Funk",
    u"Fusion",
    u"Trance",
    u"Classical",
    u"Instrumental",
    u"Acid",
    u"House",
    u"Game",
    u"Sound Clip",
    u"Gospel",
    u"Noise",
    u"AlternRock",
    u"Bass",
    u"Soul",
    u"Punk",
    u"Space",
    u"Meditative",
    u"Instrumental Pop",
    u"Instrumental Rock",
    u"Ethnic",
    u"Gothic",
    u"Darkwave",
    u"Techno-Industrial",
    u"Electronic",
    u"Pop-Folk",
    u"Eurodance",
    u"Dream",
    u"Southern Rock",
    u"Comedy",
    u"Cult",
    u"Gangsta",
    u"Top 40",
    u"Christian Rap",
    u"Pop/Funk",
    u"Jungle",
    u"Native American",
    u"Cabaret",
    u"New Wave",
    u"Psychadelic",
    u"Rave",
    u"Showtunes",
    u"Trailer",
    u"Lo-Fi",
    u"Tribal",
    u"Acid Punk",
    u"Acid Jazz",
    u"Polka",
    u"Retro",
    u"Musical",
    u"Rock & Roll",
    u"Hard Rock",
    u"Folk",
    u"Folk-Rock",
    u"National Folk",
    u"Swing",
    u"Fast Fusion",
    u"Bebob",
    u"Latin",
    u"Revival",
    u"Celtic",
    u"Bluegrass",
    u"Avantgarde",
    u"Gothic Rock",
    u"Progressive Rock",
    u"Psychedelic Rock",
    u"Symphonic Rock",
    u"Slow Rock",
    u"Big Band",
    u"Chorus",
    u"Easy Listening",
    u"Acoustic",
    u"Humour",
    u"Speech",
    u"Chanson",
    u"Opera",
    u"Chamber Music",
    u"Sonata",
    u"Symphony",
    u"Booty Bass",
    u"Primus",
    u"Porn Groove",
    u"Satire",
    u"Slow Jam",
    u"Club",
    u"Tango",
    u"Samba",
    u"Folklore",
    u"Ballad",
    u"Power Ballad",
    u"Rhythmic Soul",
    u"Freestyle",
    u"Duet",
    u"Punk Rock",
    u"Drum Solo",
    u"A capella",
    u"Euro-House",
    u"Dance Hall",
    u"Goa",
    u"Drum & Bass",
    u"Club-House",
    u"Hardcore",
    u"Terror",
    u"Indie",
    u"BritPop",
    u"Negerpunk",
    u"Polsk Punk",
    u"Beat",
    u"Christian Gangsta Rap",
    u"Heavy Metal",
    u"Black Metal",
    u"Crossover",
    u"Contemporary Christian",
    u"Christian Rock",
    u"Merengue",
    u"Salsa",
    u"Thrash Metal",
    u"Anime",
    u"JPop",
    u"Synthpop",
};

// One entry for each number GenrePresetGroup can return, 0 to 8. Group 1, for example, takes in
// Classic Rock, Metal and Rock, and entry 1 is "Rock".
const std::array<const char16_t*, 9> GenrePresetNames = {
    u"", u"Rock", u"Full Bass", u"Pop", u"Dance", u"?", u"Live", u"Soft Rock", u"Classic",
};

namespace {

char16_t AsciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// Ignores case for A to Z only, independent of the locale; other characters must be identical.
bool SameAsciiText(WideStringView a, WideStringView b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

// Both ends are inclusive, so {3, 5, 4} puts Dance, Disco and Funk in group 4. The ranges are
// listed by group, not by number, and need not cover every genre: 6 (Grunge) is in none.
struct PresetRange {
    uint8_t first, last, group;
};

// Genre index ranges by preset group.
constexpr PresetRange kPresetRanges[] = {
    {1, 1, 1},     {9, 9, 1},     {17, 17, 1}, {20, 20, 1},   {22, 22, 1},   {40, 40, 1},   {47, 50, 1},
    {56, 56, 1},   {79, 79, 1},   {91, 93, 1}, {137, 138, 1}, {144, 144, 1}, {7, 7, 2},     {14, 15, 2},
    {27, 27, 2},   {41, 41, 2},   {59, 59, 2}, {61, 61, 2},   {119, 119, 2}, {136, 136, 2}, {13, 13, 3},
    {46, 46, 3},   {60, 60, 3},   {62, 72, 3}, {132, 132, 3}, {145, 147, 3}, {3, 5, 4},     {18, 18, 4},
    {25, 25, 4},   {31, 31, 4},   {33, 33, 4}, {51, 55, 4},   {112, 114, 4}, {124, 129, 4}, {0, 0, 5},
    {8, 8, 5},     {29, 30, 5},   {74, 74, 5}, {77, 77, 5},   {80, 82, 5},   {2, 2, 6},     {19, 19, 6},
    {42, 42, 6},   {44, 45, 6},   {43, 43, 7}, {73, 73, 7},   {78, 78, 7},   {94, 95, 7},   {121, 121, 7},
    {134, 134, 7}, {141, 141, 7}, {32, 32, 8}, {75, 76, 8},   {103, 103, 8}, {105, 106, 8},
};

}  // namespace

// A linear search in which the whole name must match; an empty or unlisted name gives kNoGenre.
uint8_t GenreIndex(WideStringView name)
{
    for (int i = 0; i < kGenreCount; ++i) {
        if (SameAsciiText(name, GenreNames[i])) return static_cast<uint8_t>(i);
    }
    return kNoGenre;
}

void FillGenreList(TRuvoStringListW& list)
{
    list.Clear();
    for (const char16_t* name : GenreNames) list.Add(name);
}

int GenrePresetGroup(WideStringView name)
{
    // "Disco" gives 4, which falls in {3, 5, 4}, so the group is 4. An unlisted name has no test
    // of its own: it reaches the 0 below as long as kNoGenre lies above 147, the highest number in
    // the ranges.
    const int index = GenreIndex(name);
    for (const PresetRange& r : kPresetRanges) {
        if (index >= r.first && index <= r.last) return r.group;
    }
    return 0;
}

// Takes any int, so a genre byte straight from a tag can be passed; outside the table the name is
// empty.
WideString GenreName(int index)
{
    return (index >= 0 && index < kGenreCount) ? WideString(GenreNames[index]) : WideString();
}

}  // namespace ruvo::tags
