// Reading ID3v2 tags made by real taggers and by the byte-level generator.
#include <gtest/gtest.h>

#include "id3_test_util.h"
#include "id3v2/ID3v2Frames.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/ID3v2.h"

namespace ruvo::tags {
namespace {

using namespace test;
using ruvo::test::TempDir;

TEST(ID3v2Read, MutagenTagsInEveryVersionAndEncoding)
{
    // The encoding is the number stored in a text frame: 0 is ISO-8859-1, 1 UTF-16 with a BOM, 2
    // UTF-16 big-endian without one, 3 UTF-8. The titles for 0 stay within Latin-1; the emoji in
    // the others need surrogate pairs in UTF-16.
    struct Row {
        int version, encoding;
        const char16_t* title;
    } rows[] = {
        {3, 0, u"Café Noël"},    {3, 1, u"Привет 日本語 😀"}, {4, 0, u"ÿes Ünïcode"},
        {4, 1, u"Ωmega 中文 🎵"}, {4, 2, u"Big Endian ёж 😀"}, {4, 3, u"UTF-8 한국어 🎶"},
    };
    TempDir dir;
    for (const Row& r : rows) {
        // Written afresh on each round under the same name, so no tag of the previous row is left
        // in the file.
        const auto path = MakeMp3(dir, "m.mp3");
        const std::string e = std::to_string(r.encoding);
        const std::string title = WideToUtf8(r.title);
        // The titles are pasted into single-quoted Python strings, so a new row must not contain a
        // quote or a backslash. Two comments are added: the iTunNORM one has a description and
        // must be passed over for the German one, whose description is empty.
        Py(std::string(kMutagenId3) +
           "t = ID3()\n"
           "t.add(TIT2(encoding=" +
           e + ", text=['" + title +
           "']))\n"
           "t.add(TPE1(encoding=" +
           e + ", text=['Artist " + e +
           "']))\n"
           "t.add(TALB(encoding=" +
           e + ", text=['" + title +
           "']))\n"
           "t.add(TRCK(encoding=0, text=['3/12']))\n"
           "t.add(TCON(encoding=" +
           e +
           ", text=['(17)']))\n"
           "t.add(COMM(encoding=" +
           e +
           ", lang='eng', desc='iTunNORM', text=[' 0000 1111']))\n"
           "t.add(COMM(encoding=" +
           e + ", lang='deu', desc='', text=['" + title +
           "']))\n"
           "t.add(TCOP(encoding=" +
           e +
           ", text=['© someone']))\n"
           "t.add(WXXX(encoding=" +
           e + ", desc='" + title +
           "', url='http://example.org/a'))\n"
           "t.add(TDRC(encoding=0, text=['2004-05-06']))\n"
           "t.save(" +
           ShellQuote(path.string()) + ", v2_version=" + std::to_string(r.version) + ")\n");
        TID3v2 t;
        ASSERT_TRUE(t.ReadTag(path.string()));
        SCOPED_TRACE(title);
        EXPECT_TRUE(t.Exists);
        EXPECT_EQ(t.Version, r.version);
        // mutagen writes 2.3 tags in encodings 0 and 1 only, which our reader must not mind.
        EXPECT_EQ(t.Title, r.title);
        EXPECT_EQ(t.Album, r.title);
        EXPECT_EQ(t.Artist, u"Artist " + AsciiToWide(e));
        // One TRCK frame fills two fields: "3/12" gives the number 3, and the text is kept whole.
        EXPECT_EQ(t.Track, 3);
        EXPECT_EQ(t.TrackText, u"3/12");
        EXPECT_EQ(t.Genre, u"Rock");
        EXPECT_EQ(t.Comment, r.title);
        EXPECT_EQ(t.Copyright, u"© someone");
        EXPECT_EQ(t.Link, u"http://example.org/a");
        EXPECT_EQ(t.Year, u"2004");
    }
}

TEST(ID3v2Read, EyeD3Tags)
{
    // eyeD3 is optional on the test machine, so its absence skips the test instead of failing it.
    if (!ruvo::test::HaveTool("eyeD3")) GTEST_SKIP() << "eyeD3 missing";
    struct Row {
        const char* args;
        int version;
    } rows[] = {
        {"--to-v2.3 --encoding utf16", 3},
        {"--to-v2.4 --encoding utf16-be", 4},
        {"--to-v2.4 --encoding utf8", 4},
        {"--to-v2.3 --encoding latin1", 3},
    };
    TempDir dir;
    for (const Row& r : rows) {
        const auto path = MakeMp3(dir, "e.mp3");
        // Latin-1 cannot hold the Cyrillic and Chinese title, so that row gets one which fits.
        const bool latin = std::string(r.args).find("latin1") != std::string::npos;
        const std::string title = latin ? "Ça va" : "Тест 漢字 😀";
        std::string out;
        // The exit status is not looked at; a run that wrote nothing shows up in the checks below.
        ruvo::test::Run(std::string("eyeD3 --quiet --no-color ") + r.args + " -t " + ShellQuote(title) +
                            " -a Artist -A Album -n 7 -G Jazz -c " + ShellQuote(title) + " " +
                            ShellQuote(path.string()) + " >/dev/null 2>&1",
                        &out);
        TID3v2 t;
        ASSERT_TRUE(t.ReadTag(path.string()));
        EXPECT_EQ(t.Version, r.version) << r.args;
        EXPECT_EQ(t.Title, Utf8ToWide(title)) << r.args;
        EXPECT_EQ(t.Artist, u"Artist") << r.args;
        EXPECT_EQ(t.Track, 7) << r.args;
        EXPECT_EQ(t.Genre, u"Jazz") << r.args;
        EXPECT_EQ(t.Comment, Utf8ToWide(title)) << r.args;
    }
}

TEST(ID3v2Read, GeneratedLayoutsNoTaggerWrites)
{
    // ÿ is byte 0xFF in Latin-1, the byte that unsynchronisation has to escape, so the titles of
    // the unsync rows come out right only when the escaping is undone. An empty artist means the
    // field must stay empty.
    struct Row {
        const char* file;
        int version;
        const char16_t* title;
        const char16_t* artist;
    } rows[] = {
        {"v22.mp3", 2, u"Title 22", u"Артист"},  {"unsync23.mp3", 3, u"ÿÿ Unsync ÿ", u"Artist ÿ"},
        {"unsync24.mp3", 4, u"ÿ24", u"Ünïcödé"}, {"ext23.mp3", 3, u"Extended 23", u""},
        {"ext24.mp3", 4, u"Extended 24 ✓", u""}, {"bebom.mp3", 3, u"Big Ёndian", u"Без метки"},
        {"oversize.mp3", 3, u"Kept", u"x"},  // a frame past the tag holds what is there, as mutagen reads it
    };
    for (const Row& r : rows) {
        TID3v2 t;
        ASSERT_TRUE(t.ReadTag(Fixture(r.file).string()));
        EXPECT_EQ(t.Version, r.version) << r.file;
        EXPECT_EQ(t.Title, r.title) << r.file;
        EXPECT_EQ(t.Artist, r.artist) << r.file;
    }
    // Version 2.2 has three-letter frame ids, so more of its fields are checked to have found
    // their place.
    TID3v2 t;
    t.ReadTag(Fixture("v22.mp3").string());
    EXPECT_EQ(t.Album, u"Album 22");
    EXPECT_EQ(t.TrackText, u"5/9");
    EXPECT_EQ(t.Genre, u"Rock");
    EXPECT_EQ(t.Comment, u"Comment 22");
}

// Builds a 2.3 tag of text frames in memory.
std::vector<uint8_t> Tag23(const std::vector<std::pair<std::string, std::string>>& frames,
                           uint32_t declared = 0)
{
    std::vector<id3v2::TFrame> list;
    for (const auto& [id, body] : frames)
        list.push_back({id, id, 0, std::vector<uint8_t>(body.begin(), body.end())});
    auto tag = id3v2::RenderTag(3, list, 16);
    // Overwrites the size in bytes 6 to 9 of the header, seven bits to a byte with the highest
    // first. 0x0FFFFFFF has 28 bits set, so the four bytes become 0x7F. Zero leaves the true size.
    if (declared) {
        for (int i = 0; i < 4; ++i) tag[6 + i] = (declared >> (21 - 7 * i)) & 0x7F;
    }
    return tag;
}

TEST(ID3v2Read, GenreReferencesMapToNames)
{
    // The first byte of a body is the encoding, and the lengths are given because of the NULs. The
    // literals are split before digits, as "\017" would be one octal escape. A reference alone
    // becomes its name, text after a reference wins over it, "((" stands for a plain parenthesis,
    // an unknown number gives nothing, and two values are joined by a slash.
    const std::pair<std::string, const char16_t*> rows[] = {
        {std::string("\0(17)", 5), u"Rock"},
        {std::string("\0"
                     "17",
                     3),
         u"Rock"},
        {std::string("\0(17)Rock & Roll", 16), u"Rock & Roll"},
        {std::string("\0(RX)", 5), u"Remix"},
        {std::string("\0Rock (Live)", 12), u"Rock (Live)"},
        {std::string("\0((parens))", 11), u"(parens))"},
        {std::string("\0"
                     "300",
                     4),
         u""},
        {std::string("\0"
                     "13\0"
                     "Jazz",
                     8),
         u"Pop/Jazz"},
    };
    for (const auto& [body, want] : rows) {
        TRuvoMemoryStream s(Tag23({{"TCON", body}}));
        TID3v2 t;
        t.ReadTag(s);
        EXPECT_EQ(t.Genre, want) << body.substr(1);
    }
}

TEST(ID3v2Read, UnicodeDescriptionsEndAtAnEvenTerminator)
{
    // "AĀ" in UTF-16 LE is 41 00 00 01: a terminator searched byte by byte
    // would be found inside it.
    const std::vector<uint8_t> body = {0xFF, 0xFE, 0x41, 0x00, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xFE, 'Z', 0x00};
    WideString description;
    // The zero bytes at offsets 3 and 4 belong to two different characters; the real terminator is
    // at 6 and 7. The rest starts at offset 8 with its own BOM.
    const auto rest = id3v2::SplitDescription(1, body, description);
    EXPECT_EQ(description, u"AĀ");
    EXPECT_EQ(id3v2::DecodeText(1, rest), u"Z");
    // A comment with a description is not the comment; the URL after a UTF-16 description is ISO-8859-1.
    std::string comm(
        "\x01"
        "eng",
        4),
        wxxx("\x01", 1);
    comm.append(body.begin(), body.end());
    // Takes the first 8 bytes only: BOM, two characters and the terminator. The URL follows in
    // one-byte text, where 0xE9 is é.
    wxxx.append(body.begin(), body.begin() + 8);
    wxxx += "http://x.org/\xE9";
    TRuvoMemoryStream s(Tag23({{"COMM", comm}, {"WXXX", wxxx}}));
    TID3v2 t;
    t.ReadTag(s);
    EXPECT_EQ(t.Comment, u"");
    EXPECT_EQ(t.Link, u"http://x.org/é");
}

TEST(ID3v2Read, LongFramesAreReadWhole)
{
    const std::string title = std::string(1, '\0') + std::string(2000, 'x');
    TRuvoMemoryStream s(Tag23({{"TIT2", title}, {"TPE1", std::string("\0Next", 5)}}));
    TID3v2 t;
    t.ReadTag(s);
    EXPECT_EQ(t.Title, WideString(2000, u'x'));
    // The second frame is found only if the reader moved on by the full 2001 bytes of the first.
    EXPECT_EQ(t.Artist, u"Next");
}

TEST(ID3v2Read, MalformedSizesEndTheReadCleanly)
{
    const std::string title("\0First", 6);
    // In each case the good TIT2 comes first and must survive what is wrong after it or with the
    // tag size.
    const std::vector<std::vector<uint8_t>> cases = {
        Tag23({{"TIT2", title}}, 0x0FFFFFFF),  // tag larger than the stream
        Tag23({{"TIT2", title}, {"TPE1", std::string(3, '\0')}}),
        Tag23({{"TIT2", title}, {"TPE1", std::string("\x01\xFF", 2)}}),  // half a UTF-16 unit
    };
    for (const auto& bytes : cases) {
        TRuvoMemoryStream s(bytes);
        TID3v2 t;
        EXPECT_TRUE(t.ReadTag(s));
        EXPECT_EQ(t.Title, u"First");
    }
    TRuvoMemoryStream s(Tag23({{"TIT2", title}}, 0x0FFFFFFF));
    TID3v2 t;
    t.ReadTag(s);
    EXPECT_EQ(t.Size, 0);  // larger than the file
    // Truncated anywhere: never a crash, never more than was there.
    const auto full = Tag23({{"TIT2", title},
                             {"COMM", std::string("\x01"
                                                  "eng\xFF\xFE\0\0\xFF\xFEh\0i\0",
                                                  15)}});
    // Runs from the empty stream to the whole tag, both included. The return value is not checked,
    // since it depends on where the cut falls.
    for (size_t n = 0; n <= full.size(); ++n) {
        TRuvoMemoryStream cut(std::vector<uint8_t>(full.begin(), full.begin() + n));
        TID3v2 c;
        c.ReadTag(cut);
    }
}

TEST(ID3v2Read, MissingFileGivesFalseAndNoFields)
{
    TID3v2 t;
    // The old title must be gone afterwards: ReadTag clears the fields even when the file cannot
    // be opened.
    t.Title = u"old";
    EXPECT_FALSE(t.ReadTag("/nonexistent/file.mp3"));
    EXPECT_EQ(t.Title, u"");
    TID3v2Info info;
    EXPECT_FALSE(ReadID3v2Info("/nonexistent/file.mp3", info));
}

}  // namespace
}  // namespace ruvo::tags
