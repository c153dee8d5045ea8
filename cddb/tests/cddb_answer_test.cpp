// Reading CDDB answers and writing request addresses, from texts in memory.
#include <gtest/gtest.h>

#include "ruvo/cddb/CDDBAnswer.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {
namespace {

// Turns UTF-8 literals into the wide lines the parser takes. Each comes as a C string, so a line
// cannot contain a NUL.
std::vector<WideString> W(std::initializer_list<const char*> lines)
{
    std::vector<WideString> out;
    for (const char* l : lines) out.push_back(Utf8ToWide(l));
    return out;
}

// A line ends at LF and loses one CR directly before it. Therefore "y\r" without an LF keeps its
// CR, "\n\nz" starts with two empty lines, and the LF at the end of "ab\ncd\n" opens no third
// line.
TEST(CDDBAnswer, SplitsLinesDroppingOnlyACarriageReturn)
{
    struct Case {
        std::string bytes;
        std::vector<WideString> lines;
    } cases[] = {
        {"200 rock 1 A\r\n", W({"200 rock 1 A"})},
        {"a\r\nb\nc", W({"a", "b", "c"})},  // the last line has no LF
        {"ab\ncd\n", W({"ab", "cd"})},      // no CR: nothing else is dropped
        {"x\r\r\ny\r", W({"x\r", "y\r"})},  // one CR per LF only
        {"\n\nz", W({"", "", "z"})},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(SplitCDDBAnswer(c.bytes), c.lines);
    }
    // Protocol level 5 answers are ISO-8859-1.
    EXPECT_EQ(SplitCDDBAnswer("DTITLE=Bj\xF6rk / D\xE9\x62ut"),
              std::vector<WideString>{u"DTITLE=Björk / Début"});
}

// The status code decides where matches are looked for. A 200 line carries its single match behind
// the code; 210 and 211 list theirs on the following lines up to "." or the end, so "rock 9 Z"
// must not appear. A 200 line with nothing behind the code gives none.
TEST(CDDBAnswer, MatchesOfEachQueryStatus)
{
    struct Case {
        const char* name;
        std::vector<WideString> lines, matches;
    } cases[] = {
        {"exact, alone on its line", W({"200 rock 0a0b0c02 Band / Disc"}), W({"rock 0a0b0c02 Band / Disc"})},
        {"several exact",
         W({"210 Found exact matches, list follows", "rock 1 A", "jazz 2 B", ".", "rock 9 Z"}),
         W({"rock 1 A", "jazz 2 B"})},
        {"inexact", W({"211 Found inexact matches", "misc 3 C"}), W({"misc 3 C"})},  // no "." at all
        {"no match", W({"202 No match found"}), {}},
        {"error", W({"403 Database entry is corrupt"}), {}},
        {"short lines", W({"20", "200", "200 "}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseCDDBMatches(c.lines), c.matches);
    }
}

// A slash with blanks around it goes before a bare one, so AC/DC stays whole, and the first such
// slash wins, leaving "Title / More" as the title. Only without one does "Band/Title" split at the
// bare slash.
TEST(CDDBAnswer, SplitsArtistFromTitle)
{
    struct Case {
        const char16_t* text;
        bool split;
        const char16_t *artist, *title;
    } cases[] = {
        {u"AC/DC / Back in Black", true, u"AC/DC", u"Back in Black"},
        {u"Band / Title / More", true, u"Band", u"Title / More"},
        {u"Band/Title", true, u"Band", u"Title"},
        {u"  Band  /  Title  ", true, u"Band", u"Title"},
        {u"No slash here", false, u"", u""},
    };
    for (const Case& c : cases) {
        // New for each row, so a text without a slash has to leave both empty.
        WideString artist, title;
        EXPECT_EQ(SplitCDDBTitle(c.text, artist, title), c.split);
        EXPECT_EQ(artist, c.artist);
        EXPECT_EQ(title, c.title);
    }
}

TEST(CDDBAnswer, ReadsADiscEntry)
{
    const auto lines = W({
        "210 rock 0a0b0c02 CD database entry follows (until terminating `.')",
        "# xmcd",
        "# Generated: Sun Jan 01 00:00:00 2023",
        "# Disc length: 2544 seconds",
        "DISCID=0a0b0c02",
        "DTITLE=AC/DC / Back in Black",
        "DYEAR=1980",
        "DGENRE=Hard Rock",
        "TTITLE0=Hells Bells",
        "TTITLE1=Shoot to Thrill and a title long enough that the server ",
        "TTITLE1=continued it on a second line",
        "TTITLE2=Guest / What Do You Do for Money Honey",
        "EXTD=",
        ".",
        "TTITLE3=after the end",
    });
    TCDDBAlbum album;
    ASSERT_TRUE(ParseCDDBEntry(lines, album));
    // The two TTITLE1 lines are joined with nothing between them, so the blank at the end of the
    // first has to survive. TTITLE3 stands after "." and gives no fourth title.
    EXPECT_EQ(album.Titles,
              (std::vector<WideString>{u"Hells Bells",
                                       u"Shoot to Thrill and a title long enough that the server "
                                       u"continued it on a second line",
                                       u"What Do You Do for Money Honey"}));
    // A title with a slash names its own artist; the others take the one from DTITLE.
    EXPECT_EQ(album.Artists, (std::vector<WideString>{u"AC/DC", u"AC/DC", u"Guest"}));
    EXPECT_EQ(album.Album, u"Back in Black");
    EXPECT_EQ(album.Year, u"1980");
    EXPECT_EQ(album.Genre, u"Hard Rock");
    EXPECT_EQ(album.Generated, u"Sun Jan 01 00:00:00 2023");
    EXPECT_EQ(album.DiscLength, u"2544");
}

// The number in the key, not the line's position, places a title: TTITLE1 before TTITLE0 still
// comes second, and TTITLE01 counts as track 1. A repeated DTITLE is joined before it is split, so
// "Some Ba" and "nd / Some Album" give the artist Some Band.
TEST(CDDBAnswer, TracksAreFoundByTheirNumbers)
{
    struct Case {
        const char* name;
        std::vector<WideString> lines;
        std::vector<WideString> titles, artists;
        WideString album;
    } cases[] = {
        {"out of order, a title without a slash takes an empty disc artist",
         W({"210 x", "DTITLE=Only An Album", "TTITLE1=Second", "TTITLE0=First"}), W({"First", "Second"}),
         W({"", ""}), u"Only An Album"},
        {"a gap in the numbers leaves that track empty",
         W({"210 x", "DTITLE=B / A", "TTITLE0=T0", "TTITLE2=T2"}), W({"T0", ""}), W({"B", "B"}), u"A"},
        {"numbers of 100 and above and other keys are not tracks",
         W({"210 x", "TTITLE0=T0", "TTITLE100=no", "TTITLE=no", "TTITLE1x=no", "TTITLE-1=no", "TTITLE01=T1"}),
         W({"T0", "T1"}), W({"", ""}), u""},
        {"control characters are blanks", W({"210 x", "DTITLE=A\rB / C\t", "TTITLE0=x\r[other section]"}),
         W({"x [other section]"}), W({"A B"}), u"C"},
        {"DTITLE continued", W({"210 x", "DTITLE=Some Ba", "DTITLE=nd / Some Album", "TTITLE0=T"}), W({"T"}),
         W({"Some Band"}), u"Some Album"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCDDBAlbum album;
        ASSERT_TRUE(ParseCDDBEntry(c.lines, album));
        EXPECT_EQ(album.Titles, c.titles);
        EXPECT_EQ(album.Artists, c.artists);
        EXPECT_EQ(album.Album, c.album);
    }
}

TEST(CDDBAnswer, OnlyAReadAnswerWithTitlesIsAnEntry)
{
    TCDDBAlbum album;
    // Old content, to show that a refused answer also clears the album.
    album.Album = u"stale";
    EXPECT_FALSE(ParseCDDBEntry(W({"401 rock 0a0b0c02 No such CD entry in database"}), album));
    EXPECT_EQ(album, TCDDBAlbum());
    EXPECT_FALSE(ParseCDDBEntry(W({"210 rock 1 entry follows", "DTITLE=A / B", "."}), album));
    // Titles count for nothing without the 210 line before them.
    EXPECT_FALSE(ParseCDDBEntry(W({"DTITLE=A / B", "TTITLE0=x"}), album));
    // Titles that are all empty (or blank) name nothing.
    EXPECT_FALSE(
        ParseCDDBEntry(W({"210 rock 1 entry follows", "DTITLE=A / B", "TTITLE0=", "TTITLE1= ", "."}), album));
    EXPECT_EQ(album, TCDDBAlbum());
    // One title is enough, even with an empty one before it.
    EXPECT_TRUE(
        ParseCDDBEntry(W({"210 rock 1 entry follows", "DTITLE=A / B", "TTITLE0=", "TTITLE1=x", "."}), album));
    EXPECT_FALSE(ParseCDDBEntry({}, album));
}

TEST(CDDBAnswer, StoredTextsAreCutToTheirLengths)
{
    // Longer than the limits, so artist, album and title are each cut to 100 characters. The genre
    // below keeps the blank its cut ends on.
    const std::string longText(150, 'x');
    TCDDBAlbum album;
    ASSERT_TRUE(ParseCDDBEntry(
        W({"210 x", ("DTITLE=" + longText + " / " + longText).c_str(), "DYEAR=19801",
           "DGENRE=A genre name longer than twenty", ("TTITLE0=" + longText + " / " + longText).c_str()}),
        album));
    EXPECT_EQ(album.Album.size(), 100u);
    EXPECT_EQ(album.Artists[0].size(), 100u);
    EXPECT_EQ(album.Titles[0].size(), 100u);
    EXPECT_EQ(album.Year, u"1980");
    EXPECT_EQ(album.Genre, u"A genre name longer ");
}

TEST(CDDBRequest, EachFieldIsEscapedButNotTheSeparators)
{
    // Blanks become plus signs, so a real plus has to be sent as %2B. A character outside ASCII is
    // escaped byte by byte from its UTF-8 form, é as C3 A9.
    EXPECT_EQ(EscapeCDDBField(u"Ruvo Classic"), "Ruvo+Classic");
    EXPECT_EQ(EscapeCDDBField(u"say \"hi\"&x=1+2"), "say+%22hi%22%26x%3D1%2B2");
    EXPECT_EQ(EscapeCDDBField(u"é/~_.-"), "%C3%A9%2F~_.-");

    TCDDBInfo info;
    info.Server = u"http://127.0.0.1:8080/";
    info.EMail = u"some one@host.example";
    info.ClientName = u"Ruvo \"Classic\"";
    info.ClientVersion = u"1778";
    // The plus signs between words are separators and stay unescaped. The @ of the mail address
    // becomes one too, the client name gets quotes around it, and the server's closing slash is
    // not doubled.
    EXPECT_EQ(CDDBRequestUrl(info, {u"cddb", u"query", u"0a0b0c02", u"2", u"150", u"525", u"9"}),
              "http://127.0.0.1:8080/~cddb/cddb.cgi?cmd=cddb+query+0a0b0c02+2+150+525+9"
              "&hello=some+one+host.example+%22Ruvo+%22Classic%22%22+1778&proto=5");
    // A category from an answer cannot add parameters of its own.
    EXPECT_EQ(CDDBRequestUrl(info, {u"cddb", u"read", u"rock&cmd=x", u"1"}).substr(0, 70),
              "http://127.0.0.1:8080/~cddb/cddb.cgi?cmd=cddb+read+rock%26cmd%3Dx+1&he");
}

}  // namespace
}  // namespace ruvo
