/*
 * Checks the APE tag reader on three kinds of input: a fixture file, a tag written by mutagen, and
 * tags built in memory whose sizes are false. The first two go through a file name, the last
 * through a memory stream.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "id3_test_util.h"
#include "ruvo/common/Stream.h"
#include "ruvo/tags/APETag.h"

namespace ruvo::tags {
namespace {

using namespace test;
using ruvo::test::TempDir;

TEST(APETag, FoundBeforeLyrics3AndID3v1WithWholeValues)
{
    TAPETag tag;
    ASSERT_TRUE(ReadAPETag(Fixture("ape_lyrics3.mp3").string(), tag));
    ASSERT_EQ(tag.Fields.size(), 5u);
    EXPECT_EQ(FindAPEValue(tag, "title"), u"APE Заголовок");
    EXPECT_EQ(FindAPEValue(tag, "ARTIST"), u"APE artist");
    // A value of 300 bytes is read whole and the next item is still found.
    EXPECT_EQ(FindAPEValue(tag, "Album"), WideString(300, u'A'));
    EXPECT_EQ(FindAPEValue(tag, "Year"), u"2004");
    EXPECT_EQ(FindAPEValue(tag, "Comment"), u"");
}

TEST(APETag, ReadsTagsWrittenByMutagen)
{
    TempDir dir;
    const auto path = MakeMp3(dir, "a.mp3");
    // The APE tag is saved first and the ID3v1 tag after it; the final delete drops the ID3v2 tag
    // that the save also wrote. The reader thus has to find an APE tag that is not at the very end
    // of the file.
    Py("import mutagen.apev2, mutagen.id3\n"
       "t = mutagen.apev2.APEv2()\n"
       "t['Title'] = 'Ни 日本 😀'\nt['Track'] = '3/12'\nt['Genre'] = 'Rock'\n"
       "t['Cover Art (Front)'] = mutagen.apev2.APEValue(b'cover.jpg\\x00' + bytes(range(256)) * 4, "
       "mutagen.apev2.BINARY)\n"
       "t.save(" +
       ShellQuote(path.string()) +
       ")\n"
       "v1 = mutagen.id3.ID3()\nv1.add(mutagen.id3.TIT2(text=['v1']))\n"
       "v1.save(" +
       ShellQuote(path.string()) +
       ", v1=2, v2_version=3)\n"
       "mutagen.id3.ID3(" +
       ShellQuote(path.string()) + ").delete(delete_v1=False, delete_v2=True)\n");
    TAPETag tag;
    ASSERT_TRUE(ReadAPETag(path.string(), tag));
    // Stored as "Title", so this also checks that the lookup ignores case.
    EXPECT_EQ(FindAPEValue(tag, "TITLE"), u"Ни 日本 😀");
    EXPECT_EQ(FindAPEValue(tag, "Track"), u"3/12");
    EXPECT_EQ(tag.Version, 2000u);
}

TEST(APETag, MalformedSizesEndTheReadWithWhatWasRead)
{
    // The declared length is separate from the real value, so a row can lie about it. The other
    // four of the eight leading bytes stay zero.
    auto item = [](const std::string& key, const std::string& value, uint32_t declared) {
        std::string b(8, '\0');
        std::memcpy(&b[0], &declared, 4);
        return b + key + '\0' + value;
    };
    // Makes 32 bytes: 8 of signature, 16 of numbers, 8 of zeros. The size passed in counts the
    // items and the footer: the 16-byte "Title" item gives 48.
    auto footer = [](uint32_t size, uint32_t count) {
        std::string f = "APETAGEX";
        const uint32_t v[4] = {2000, size, count, 0};
        f.append(reinterpret_cast<const char*>(v), 16);
        return f + std::string(8, '\0');
    };
    const std::string good = item("Title", "ok", 2);
    // The second item claims 0x7FFFFFF0 bytes but has two, so only the first can be read.
    const std::string items = good + item("Artist", "xy", 0x7FFFFFF0);
    struct Row {
        std::string bytes;
        size_t wantFields;
    } rows[] = {
        {std::string(64, 'a') + items + footer(uint32_t(items.size() + 32), 2),
         1},  // value runs past the tag
        {std::string(64, 'a') + good + footer(uint32_t(good.size() + 32), 1000000),
         1},                                                       // count larger than the tag
        {std::string(64, 'a') + good + footer(0x7FFFFFFF, 1), 0},  // tag larger than the file
        {std::string(64, 'a') + good + footer(3, 1), 0},           // tag smaller than its footer
        {footer(32, 1).substr(0, 20), 0},
    };
    for (const Row& r : rows) {
        TRuvoMemoryStream s(r.bytes.data(), r.bytes.size());
        TAPETag tag;
        // The return value is left unchecked; what counts is how many fields survive.
        ReadAPETag(s, tag);
        EXPECT_EQ(tag.Fields.size(), r.wantFields);
    }
}

}  // namespace
}  // namespace ruvo::tags
