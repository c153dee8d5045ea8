// The naming patterns of conversion outputs.
#include <gtest/gtest.h>

#include "ruvo/common/Unicode.h"
#include "ruvo/utils/OutputNames.h"

namespace ruvo {
namespace {

TEST(OutputNames, EachPatternWithItsNumberAndRemovedCharacters)
{
    TRuvoCodecTags tags;
    tags.Title = u"Tïtle: one?";
    tags.Artist = u"A/B";
    tags.Album = u"<Album>";
    const WideString source = u"/music/in/song.v1.flac";
    const struct {
        int pattern, number;
        const char16_t* name;
    } cases[] = {
        {0, 3, u"song.v1"},
        {1, 3, u"Track 03"},
        {1, 10, u"Track 10"},
        {2, 9, u"09. Tïtle one"},
        {3, 3, u"AB - 03. Tïtle one"},
        {4, 3, u"03 - AB. Tïtle one"},
        {5, 123, u"123 - AB. Album - Tïtle one"},
        {6, 3, u"AB. Album - Tïtle one"},
        {7, 3, u"Tïtle one"},
        {8, 3, u"AB - Tïtle one"},
        {9, 3, u"song.v1"},  // no such pattern: the source's name
        {-1, 3, u"song.v1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputPatternName(c.pattern, c.number, tags, source), c.name) << c.pattern;

    // An empty title is the source's name; a CD track's name too.
    EXPECT_EQ(OutputPatternName(7, 1, {}, u"cda://0/2/AudioTrack 3.cda"), u"AudioTrack 3");
    EXPECT_EQ(OutputPatternName(2, 1, {}, u"cda:\\\\0\\2\\AudioTrack 3.cda"), u"01. AudioTrack 3");
    // A name of nothing but removed characters or dots names no file of its
    // own: the source's name instead.
    TRuvoCodecTags odd;
    odd.Title = u"..";
    EXPECT_EQ(OutputPatternName(7, 1, odd, source), u"song.v1");
    odd.Title = u"/?*";
    EXPECT_EQ(OutputPatternName(7, 1, odd, source), u"song.v1");
    EXPECT_STREQ(OutputPatternCaption(3), "%Artist% - %Number%. %Title%");
}

}  // namespace
}  // namespace ruvo
