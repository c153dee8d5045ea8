/*
 * Checks the playlist entry record and the functions around it: text slots, filling and merging
 * from scanned data, title templates, duration and size text, and the rules for addresses and file
 * URIs. Sample() supplies a filled entry that the merge and template tests then alter. Many cases
 * are rows of a table run through one loop. FormatEntry can change the entry it formats, so the
 * template table builds a new one for each pattern.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Address.h"
#include "ruvo/playlist/Entry.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/testsupport.h"

using namespace ruvo;

namespace {

// 4503000 ms is 75 min 3 s, so %T gives 75:03; 5 * 1048576 + 524288 bytes is 5.5 units of 1048576,
// so %S gives 5.50 Mb. slDuration stays unset, which the merge test relies on.
TRuvoPlaylistEntry Sample()
{
    TRuvoPlaylistEntry e;
    e.SetText(slAlbum, u"Album");
    e.SetText(slArtist, u"Artist");
    e.SetText(slYear, u"1999");
    e.SetText(slFileName, u"/music/dir/Song.name.flac");
    e.SetText(slGenre, u"Rock");
    e.SetText(slTitle, u"Title");
    e.Numbers.Channels = 2;
    e.Numbers.Bitrate = 320;
    e.Numbers.Duration = 4503000;
    e.Numbers.SampleRate = 44100;
    e.Numbers.Track = 7;
    e.Numbers.FileSize = 5 * 1048576 + 524288;
    return e;
}

}  // namespace

TEST(PlaylistEntry, SlotsAreExactlySizedAndNullUntilSet)
{
    TRuvoPlaylistEntry e;
    for (int s = 0; s < 8; ++s) EXPECT_EQ(e.TextBuffer(s), nullptr);
    e.SetText(slTitle, u"abc");
    ASSERT_NE(e.TextBuffer(slTitle), nullptr);
    EXPECT_EQ(std::u16string(e.TextBuffer(slTitle)), u"abc");
    // Valid slots run from 0 to 7. Writing to a slot outside that range does nothing, and reading
    // one gives an empty text.
    e.SetText(8, u"ignored");
    e.SetText(-1, u"ignored");
    EXPECT_EQ(e.GetText(8), u"");
    EXPECT_EQ(e.GetText(-1), u"");
    TRuvoPlaylistEntry copy = e;
    EXPECT_EQ(copy.GetText(slTitle), u"abc");
    // A copy owns its own buffers: the text is equal but the pointers differ, so changing or
    // clearing one entry leaves the other alone.
    EXPECT_NE(copy.TextBuffer(slTitle), e.TextBuffer(slTitle));
    e.Numbers.Duration = 5;
    e.Clear();
    EXPECT_EQ(e.TextBuffer(slTitle), nullptr);
    // Unary + hands gtest a copied value instead of a reference to the field, and makes one-byte
    // fields print as numbers rather than characters.
    EXPECT_EQ(+e.Numbers.Duration, 0u);
}

TEST(PlaylistEntry, FillFromInfoCopiesTheNumericRunAsOneBlock)
{
    TFullInfo info;
    info.FileName = u"/a.mp3";
    info.Artist = u"Ar";
    info.Album = u"Al";
    info.Genre = u"Ge";
    info.Year = u"2001";
    info.Title = u"Ti";
    info.Comment = u"not kept";
    info.Numbers = {2, 3, 128, 1000, 44100, 9, 123456789012LL};
    TRuvoPlaylistEntry e;
    e.FillFromInfo(info);
    // The count of 26 bytes has to follow the layout of Numbers: a field added or resized there
    // needs a new count here.
    EXPECT_EQ(std::memcmp(&e.Numbers, &info.Numbers, 26), 0);
    EXPECT_EQ(e.GetText(slFileName), u"/a.mp3");
    EXPECT_EQ(e.GetText(slArtist), u"Ar");
    EXPECT_EQ(e.GetText(slAlbum), u"Al");
    EXPECT_EQ(e.GetText(slGenre), u"Ge");
    EXPECT_EQ(e.GetText(slYear), u"2001");
    EXPECT_EQ(e.GetText(slTitle), u"Ti");
    EXPECT_FALSE(e.Available);
}

// A scanned rating of 0 means "none": own 4 with scanned 0 stays 4, while scanned 2 replaces it.
TEST(PlaylistEntry, MergeScannedKeepsTheOwnRatingWhenTheScanHasNone)
{
    struct Row {
        uint8_t own, scanned, expected;
    } rows[] = {{4, 0, 4}, {4, 2, 2}, {0, 0, 0}};
    for (const Row& r : rows) {
        TRuvoPlaylistEntry target, scanned = Sample();
        target.Numbers.Rating = r.own;
        target.SetText(slDuration, u"keep");
        scanned.Numbers.Rating = r.scanned;
        scanned.Available = true;
        MergeScanned(target, scanned);
        EXPECT_EQ(+target.Numbers.Rating, r.expected);
        EXPECT_EQ(+target.Numbers.Duration, 4503000u);
        EXPECT_TRUE(target.Available);
        EXPECT_EQ(target.GetText(slTitle), u"Title");
        // Sample() has no text in slDuration, so the merge must leave the target's own text there.
        EXPECT_EQ(target.GetText(slDuration), u"keep");
    }
}

// Unknown codes and "%%" pass through unchanged, and blanks and dashes at the start of the result
// are dropped. %f and %E split at the last dot only, so "Song.name.flac" gives "Song.name" and
// "FLAC". %Dc and %tc give their placeholder words when the entry's file is not there to be dated.
TEST(TitleTemplate, EveryCode)
{
    struct Row {
        std::u16string pattern, expected;
    } rows[] = {
        {u"%T", u"75:03"},
        {u"%A", u"Album"},
        {u"%a", u"Artist"},
        {u"%E", u"FLAC"},
        {u"%G", u"Rock"},
        {u"%H", u"44.1 kHz"},
        {u"%B", u"320 kbps"},
        {u"%C", u"Chans: 2"},
        {u"%S", u"5.50 Mb"},
        {u"%Y", u"1999"},
        {u"%Dc", u"Year.Month.Day"},
        {u"%tc", u"hh:mm:ss"},
        {u"%tn", u"007"},
        {u"%f", u"Song.name"},
        {u"%N", u"Title"},
        {u"%a - %N [%T]", u"Artist - Title [75:03]"},
        {u"%x %N %%", u"%x Title %%"},
        {u"  - -%N", u"Title"},
    };
    for (const Row& r : rows) {
        TRuvoPlaylistEntry e = Sample();
        EXPECT_EQ(WideToUtf8(FormatEntry(r.pattern, e)), WideToUtf8(r.expected)) << WideToUtf8(r.pattern);
    }
}

TEST(TitleTemplate, EmptyTitleBecomesTheFileNameInTheEntry)
{
    TRuvoPlaylistEntry e;
    e.SetText(slFileName, u"/x/My Song.mp3");
    // The artist is empty, so the text would begin with " - "; that is trimmed, leaving the file
    // name without folder and extension.
    EXPECT_EQ(FormatEntry(u"%a - %N", e), u"My Song");
    EXPECT_EQ(e.GetText(slTitle), u"My Song");
}

TEST(TitleTemplate, InsertedTextIsNotSearchedAgainForTheSameCode)
{
    TRuvoPlaylistEntry e = Sample();
    e.SetText(slTitle, u"%N%N");
    EXPECT_EQ(FormatEntry(u"%N", e), u"%N%N");
    // A later code still sees text that an earlier one inserted.
    e.SetText(slAlbum, u"%N");
    // Codes are replaced one after another: %A puts in the album "%N", then the %N step turns that
    // into the title "%N%N" and stops there.
    EXPECT_EQ(FormatEntry(u"%A", e), u"%N%N");
}

TEST(TitleTemplate, SampleRateAndTrackAndDates)
{
    TRuvoPlaylistEntry e = Sample();
    e.Numbers.SampleRate = 8000;
    e.Numbers.Track = 123;
    // The kHz value is padded to two digits before the point (8000 gives 08.0) and the track to
    // three, so 123 stays as it is.
    EXPECT_EQ(FormatEntry(u"%H %tn", e), u"08.0 kHz 123");
    ruvo::test::TempDir dir;
    ruvo::test::WriteText(dir / "a.mp3", "x");
    e.SetText(slFileName, Utf8ToWide((dir / "a.mp3").string()));
    const std::string date = WideToUtf8(FormatEntry(u"%Dc", e));
    const std::string time = WideToUtf8(FormatEntry(u"%tc", e));
    // The date depends on when the test runs, so only the length and the place of a separator are
    // checked.
    EXPECT_EQ(date.size(), 10u);
    EXPECT_EQ(date[4], '.');
    EXPECT_EQ(time.size(), 8u);
    EXPECT_EQ(time[2], ':');
    e.SetText(slFileName, u"http://radio.example/stream");
    EXPECT_EQ(FormatEntry(u"%Dc", e), u"Year.Month.Day");
}

// Whole seconds are cut off, not rounded (59999 gives 59), except that anything from 1 to 999 ms
// should show as one second; negative values count as 0. The short form keeps counting minutes
// past 60: 12 days and 61 s is 12 * 1440 + 1 = 17281 minutes. The long form is days, hours,
// minutes, seconds.
TEST(Formatters, Durations)
{
    struct Row {
        int64_t ms;
        std::u16string shortText, longText;
    } rows[] = {
        {0, u"00:00", u"00:00:00:00"},
        {-5, u"00:00", u"00:00:00:00"},
        {500, u"00:01", u"00:00:00:01"},
        {1000, u"00:01", u"00:00:00:01"},
        {59999, u"00:59", u"00:00:00:59"},
        {4503000, u"75:03", u"00:01:15:03"},
        {3723000, u"62:03", u"00:01:02:03"},
        {86400000LL * 12 + 61000, u"17281:01", u"12:00:01:01"},
        {86400000LL * 400, u"576000:00", u"400:00:00:00"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(WideToUtf8(FormatDuration(r.ms)), WideToUtf8(r.shortText)) << r.ms;
        EXPECT_EQ(WideToUtf8(FormatLongDuration(r.ms)), WideToUtf8(r.longText)) << r.ms;
    }
}

// The unit is chosen before rounding, so 1048575 bytes stays in Kb and shows as 1024.00. With the
// flag false, Mb is the largest unit.
TEST(Formatters, Sizes)
{
    const int64_t gib = 1073741824;
    struct Row {
        int64_t bytes;
        bool gigabytes;
        std::u16string text;
    } rows[] = {
        {0, true, u"0 b"},           {1023, true, u"1023 b"},
        {1024, true, u"1.00 Kb"},    {1048575, true, u"1024.00 Kb"},
        {1048576, true, u"1.00 Mb"}, {gib - 1, true, u"1024.00 Mb"},
        {gib, true, u"1.00 Gb"},     {5 * gib, false, u"5120.00 Mb"},
        {5 * gib, true, u"5.00 Gb"},
    };
    for (const Row& r : rows) EXPECT_EQ(WideToUtf8(FormatSize(r.bytes, r.gigabytes)), WideToUtf8(r.text));
    EXPECT_EQ(ZeroPad2(0), u"00");
    EXPECT_EQ(ZeroPad2(9), u"09");
    EXPECT_EQ(ZeroPad2(10), u"10");
    EXPECT_EQ(ZeroPad2(123), u"123");
}

// An address needs a known scheme, in either case, followed by "://". Its query and fragment are
// cut before the extension is looked for.
TEST(Addresses, OneRuleForPlaylistsScannerAndEngine)
{
    struct Case {
        const char16_t* text;
        bool address;
        const char16_t* extension;
    };
    const Case cases[] = {
        {u"http://host/a.mp3", true, u".mp3"},
        {u"HTTPS://host/live.ogg?id=1&x=.txt", true, u".ogg"},
        {u"https://host/stream#part.aac", true, u""},
        {u"ftp://host/b.flac", true, u".flac"},
        {u"ftp:/host/b.flac", false, u".flac"},
        {u"/music/a.b/c?.mp3", false, u".mp3"},  // a "?" in a file name is part of it
        {u"/music/https", false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.text));
        EXPECT_EQ(IsNetworkAddress(c.text), c.address);
        EXPECT_EQ(SourceExtension(c.text), c.extension);
    }
}

// Only an empty host or "localhost" is local; other hosts leave the text unchanged. An incomplete
// escape such as the "%" in "100%.mp3" stays as written.
TEST(Addresses, FileUrisBecomePaths)
{
    const std::pair<const char16_t*, WideString> cases[] = {
        {u"file:///music/a%20b%25.mp3", u"/music/a b%.mp3"},
        {u"FILE://localhost/m/%D0%A0%D0%BE%D0%BA.mp3", u"/m/\u0420\u043e\u043a.mp3"},
        {u"file:///m/caf%E9.mp3", PathFromNative("/m/caf\xE9.mp3")},  // bytes, as on the disk
        {u"file:///m/100%.mp3", u"/m/100%.mp3"},
        {u"file:///m/\u00e9\U0001F3B5.mp3", u"/m/\u00e9\U0001F3B5.mp3"},
        {u"file://otherhost/m/a.mp3", u"file://otherhost/m/a.mp3"},
        {u"/m/plain.mp3", u"/m/plain.mp3"},
    };
    for (const auto& [uri, path] : cases) {
        SCOPED_TRACE(WideToUtf8(uri));
        EXPECT_EQ(FileUriToPath(uri), path);
    }
}
