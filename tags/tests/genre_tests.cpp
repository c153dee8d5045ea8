/*
 * Pins the genre table and the lookups built on it: index to name, name to index, name to preset
 * group, and the filled list. Expected values are written out here, so a moved or respelled entry
 * fails by number. 255 stands for "no such genre" in both directions.
 */
#include <gtest/gtest.h>

#include <string>

#include "ruvo/common/StringList.h"
#include "ruvo/tags/Genres.h"

namespace ruvo::tags {
namespace {

TEST(Genres, TableHoldsThePublishedNamesInOrder)
{
    // Spellings such as "Psychadelic" and "Bebob" belong to the table and are compared as they
    // stand.
    const std::pair<int, const char16_t*> rows[] = {
        {0, u"Blues"},  {17, u"Rock"},       {67, u"Psychadelic"}, {79, u"Hard Rock"}, {80, u"Folk"},
        {85, u"Bebob"}, {123, u"A capella"}, {145, u"Anime"},      {146, u"JPop"},     {147, u"Synthpop"},
    };
    for (const auto& [index, name] : rows) EXPECT_EQ(WideString(GenreNames[index]), name) << index;
    // 148 is the first index past the end and must give an empty name.
    EXPECT_EQ(GenreName(148), u"");
    EXPECT_EQ(GenreName(255), u"");
}

TEST(Genres, IndexIgnoresAsciiCaseButDoesNotTrim)
{
    EXPECT_EQ(GenreIndex(u"rock"), 17);
    EXPECT_EQ(GenreIndex(u"SYNTHPOP"), 147);
    EXPECT_EQ(GenreIndex(u"Polka "), 255);
    EXPECT_EQ(GenreIndex(u""), 255);
    // Every name finds itself: no two entries are equal ignoring case.
    for (int i = 0; i < kGenreCount; ++i) EXPECT_EQ(GenreIndex(GenreNames[i]), i) << i;
}

TEST(Genres, PresetGroupsFollowTheTable)
{
    // "rock" in lower case still lands in group 1; a name outside the table gives 0, as does one
    // in no group.
    const std::pair<const char16_t*, int> rows[] = {
        {u"Classic Rock", 1}, {u"Thrash Metal", 1}, {u"Hip-Hop", 2},        {u"Christian Gangsta Rap", 2},
        {u"Pop", 3},          {u"Pop/Funk", 3},     {u"Synthpop", 3},       {u"Dance", 4},
        {u"Club-House", 4},   {u"Blues", 5},        {u"National Folk", 5},  {u"Country", 6},
        {u"Meditative", 6},   {u"Punk", 7},         {u"Christian Rock", 7}, {u"Classical", 8},
        {u"Symphony", 8},     {u"Grunge", 0},       {u"Not a genre", 0},    {u"rock", 1},
    };
    for (const auto& [name, group] : rows)
        EXPECT_EQ(GenrePresetGroup(name), group) << WideString(name).size();
    // Every index of the table, group by group.
    const char* const members[] = {
        "",
        "1 9 17 20 22 40 47 48 49 50 56 79 91 92 93 137 138 144",
        "7 14 15 27 41 59 61 119 136",
        "13 46 60 62 63 64 65 66 67 68 69 70 71 72 132 145 146 147",
        "3 4 5 18 25 31 33 51 52 53 54 55 112 113 114 124 125 126 127 128 129",
        "0 8 29 30 74 77 80 81 82",
        "2 19 42 44 45",
        "43 73 78 94 95 121 134 141",
        "32 75 76 103 105 106",
    };
    // Indexes are joined in ascending order, so group 6 must read exactly "2 19 42 44 45". Genres
    // of group 0 are not collected, and the comparison starts at 1.
    std::string found[9];
    for (int i = 0; i < kGenreCount; ++i) {
        const int group = GenrePresetGroup(GenreNames[i]);
        ASSERT_TRUE(group >= 0 && group <= 8) << i;
        if (group > 0) found[group] += (found[group].empty() ? "" : " ") + std::to_string(i);
    }
    for (int g = 1; g <= 8; ++g) EXPECT_EQ(found[g], members[g]) << "group " << g;
    EXPECT_EQ(WideString(GenrePresetNames[0]), u"");
    EXPECT_EQ(WideString(GenrePresetNames[5]), u"?");
    EXPECT_EQ(WideString(GenrePresetNames[8]), u"Classic");
}

TEST(Genres, FillGenreListReplacesTheListWithAllNames)
{
    TRuvoStringListW list;
    // This entry must be gone afterwards, or the count would be one too high.
    list.Add(u"stale");
    FillGenreList(list);
    ASSERT_EQ(list.Count(), kGenreCount);
    EXPECT_EQ(list.Strings(0), u"Blues");
    EXPECT_EQ(list.Strings(147), u"Synthpop");
}

}  // namespace
}  // namespace ruvo::tags
