/*
 * Checks the string list: how text is split into items, how both encodings are read and written,
 * and how indexes, lookups, update brackets and sorting behave. Most tests fill a list, copy it
 * out with Items and compare that with the expected lines. The 8-bit form depends on the
 * process-wide system code page, which CodePageScope switches and puts back. The last test feeds
 * the loader through PipeStream and demands the same items that SetText finds in the whole text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ruvo/common/IniFile.h"
#include "ruvo/common/StringList.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/testsupport.h"

using namespace ruvo;

namespace {

std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

using test::Utf16Bytes;

std::vector<WideString> Items(const TRuvoStringListW& l)
{
    std::vector<WideString> out;
    for (int i = 0; i < l.Count(); ++i) out.push_back(l.Strings(i));
    return out;
}

// The list starts with an item of its own, so a load that appended instead of replacing would show
// up in every comparison, even for empty input.
TRuvoStringListW Loaded(const std::vector<uint8_t>& bytes)
{
    TRuvoStringListW l;
    l.Add(u"previous content");
    TRuvoMemoryStream in(bytes);
    EXPECT_TRUE(l.LoadFromStream(in));
    return l;
}

// Restores the system code page a test changes.
struct CodePageScope {
    // The old name is taken in the initialiser list, before the body switches. Taken afterwards,
    // it would "restore" the test's own code page.
    explicit CodePageScope(const std::string& cp) : saved(SystemCodePage()) { SetSystemCodePage(cp); }
    ~CodePageScope() { SetSystemCodePage(saved); }
    std::string saved;
};

}  // namespace

TEST(StringList, LineSplitting)
{
    struct Case {
        WideString text;
        std::vector<WideString> lines;
    };
    // A run of line breaks of any mix ends just one line, but a break at the very start first
    // yields one empty item. Texts with NUL inside need an explicit length, or the string would
    // end at the first one. The literal with \x2028 is split because the "d" after it would be
    // read as another hex digit.
    const std::vector<Case> cases = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\r\nb\r\n", {u"a", u"b"}},
        {u"a\nb\rc\x2028"
         u"d",
         {u"a", u"b", u"c", u"d"}},
        {u"a\r\n\r\n\n\rb", {u"a", u"b"}},  // blank lines disappear
        {u"\r\n\r\na", {u"", u"a"}},        // one empty first item
        {u"\n", {u""}},
        {WideString(u"a\0b\r\n\0\0c", 8), {WideString(u"a\0b", 3), u"c"}},  // NUL kept inside, skipped after
        {u"  spaced  \r\n", {u"  spaced  "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.text));
        TRuvoStringListW l;
        l.SetText(c.text);
        EXPECT_EQ(Items(l), c.lines);
    }
}

TEST(StringList, ReadsBothEncodings)
{
    CodePageScope cp("UTF-8");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<WideString> lines;
    };
    std::vector<uint8_t> odd = Utf16Bytes(u"Рок\r\n😀");
    odd.push_back(0x41);  // an odd last byte is ignored
    // Only the bytes FF FE at the start select UTF-16. Without them "ab" in UTF-16, 61 00 62 00,
    // becomes four characters, two of them NUL. FE FF is invalid UTF-8, so each of the two bytes
    // turns into U+FFFD. A single byte gives no item at all, although 41 alone would be "A".
    const std::vector<Case> cases = {
        {"0 bytes", {}, {}},
        {"1 byte", {0x41}, {}},
        {"the mark alone", {0xFF, 0xFE}, {}},
        {"UTF-16 LE with mark", odd, {u"Рок", u"😀"}},
        {"8-bit text in the system code page", Bytes("one\r\n\xC3\xA9t\xC3\xA9\n"), {u"one", u"été"}},
        {"a UTF-8 mark is dropped", Bytes("\xEF\xBB\xBFx"), {u"x"}},
        {"only at the start", Bytes("x\r\n\xEF\xBB\xBFy"), {u"x", u"\xFEFFy"}},
        {"a big-endian mark is not recognised",
         {0xFE, 0xFF, 0x00, 0x41},
         {WideString(u"\xFFFD\xFFFD\0A", 4)}},
        {"UTF-16 without a mark reads as 8-bit", Utf16Bytes(u"ab", false), {WideString(u"a\0b\0", 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Items(Loaded(c.bytes)), c.lines);
    }
}

TEST(StringList, EightBitFilesUseTheSystemCodePage)
{
    {
        CodePageScope cp("CP1251");
        EXPECT_EQ(Items(Loaded(Bytes("\xD0\xEE\xEA"))), std::vector<WideString>{u"Рок"});
        TRuvoStringListW l;
        l.Add(u"Рок");
        TRuvoMemoryStream out;
        // The flag true selects the system code page, false UTF-16 with a mark.
        l.SaveToStream(out, true);
        EXPECT_EQ(out.Bytes(), Bytes("\xD0\xEE\xEA\r\n"));
    }
    {
        // A UTF-8 mark read in Windows-1252 is three characters.
        CodePageScope cp("WINDOWS-1252");
        EXPECT_EQ(Items(Loaded(Bytes("\xEF\xBB\xBFx"))), std::vector<WideString>{u"ï»¿x"});
    }
    {
        // In UTF-8 an editor's mark is no part of the first line, for the
        // lists and for every INI text read through them.
        CodePageScope cp("UTF-8");
        EXPECT_EQ(Items(Loaded(Bytes("\xEF\xBB\xBF[playlist]\r\nx"))),
                  (std::vector<WideString>{u"[playlist]", u"x"}));
        EXPECT_EQ(Items(Loaded(Bytes("\xEF\xBB\xBF"))), std::vector<WideString>{});
        // Two of the mark's three bytes are no mark but a cut sequence, which decodes to one
        // replacement character.
        EXPECT_EQ(Items(Loaded(Bytes("\xEF\xBB"))), std::vector<WideString>{u"\uFFFD"});
        const std::vector<uint8_t> ini = Bytes("\xEF\xBB\xBF[System]\r\nLangFile=English.lng\r\n");
        EXPECT_EQ(DecodeTextFile(ini.data(), ini.size()), u"[System]\r\nLangFile=English.lng\r\n");
        TRuvoIniFileW store;
        TRuvoMemoryStream in(ini);
        store.LoadFromStream(in);
        // Had the mark stayed in the text, the first line would not start with "[" and the section
        // could not be found by its name.
        EXPECT_EQ(store.ReadString(u"System", u"LangFile", u""), u"English.lng");
    }
}

TEST(StringList, WritesBothEncodings)
{
    CodePageScope cp("UTF-8");
    TRuvoStringListW l;
    l.Add(u"Рок");
    l.Add(u"");
    l.Add(u"😀");
    // Each item gets its own line break, an empty one too. Reading this text back would give only
    // two items, because the splitter joins neighbouring breaks.
    EXPECT_EQ(l.Text(), u"Рок\r\n\r\n😀\r\n");
    TRuvoMemoryStream wide, ansi;
    l.SaveToStream(wide, false);
    l.SaveToStream(ansi, true);
    EXPECT_EQ(wide.Bytes(), Utf16Bytes(u"Рок\r\n\r\n😀\r\n"));
    EXPECT_EQ(ansi.Bytes(), Bytes("Рок\r\n\r\n😀\r\n"));

    TRuvoStringListW empty;
    TRuvoMemoryStream e;
    empty.SaveToStream(e, false);
    // An empty list still writes the mark, so the file remains recognisable as UTF-16.
    EXPECT_EQ(e.Bytes(), (std::vector<uint8_t>{0xFF, 0xFE}));
}

TEST(StringList, FileRoundTripAndFailures)
{
    ruvo::test::TempDir dir;
    const WideString name = Utf8ToWide((dir / "list.txt").string());
    TRuvoStringListW l;
    l.Add(u"first");
    l.Add(u"второй");
    // Written as UTF-16, so the Cyrillic item does not depend on the system code page.
    l.SaveToFile(name, false);
    TRuvoStringListW back;
    EXPECT_TRUE(back.LoadFromFile(name));
    EXPECT_EQ(Items(back), Items(l));

    // A missing file leaves the list untouched.
    EXPECT_FALSE(back.LoadFromFile(Utf8ToWide((dir / "missing.txt").string())));
    EXPECT_EQ(back.Count(), 2);

    // Saving does not create folders. It reports failure by an exception, whereas loading returns
    // false.
    EXPECT_THROW(l.SaveToFile(Utf8ToWide((dir / "no/such/list.txt").string()), false), EStreamError);
}

TEST(StringList, IndexesOutsideTheListAreIgnored)
{
    TRuvoStringListW l;
    l.Add(u"a");
    int tag = 0;
    // With one item these are the index before the first, the one just past the end, and one far
    // beyond.
    for (int bad : {-1, 1, 100}) {
        EXPECT_FALSE(l.Delete(bad));
        EXPECT_EQ(l.Strings(bad), u"");
        EXPECT_EQ(l.Objects(bad), nullptr);
        l.SetStrings(bad, u"x");
        l.SetObjects(bad, &tag);
        l.Exchange(0, bad);
    }
    l.Insert(5, u"x");
    EXPECT_EQ(Items(l), std::vector<WideString>{u"a"});
    l.Insert(1, u"b", &tag);  // before Count is the end
    l.Insert(0, u"c");
    EXPECT_EQ(Items(l), (std::vector<WideString>{u"c", u"a", u"b"}));
    // The object travels with its text: put at index 1 with "b", it moves to 2 when "c" is
    // inserted in front.
    EXPECT_EQ(l.Objects(2), &tag);
    EXPECT_EQ(l.IndexOfObject(&tag), 2);
}

TEST(StringList, LookupsIgnoreCaseOverUnicode)
{
    TRuvoStringListW l;
    l.Add(u"Рок");
    l.Add(u"ΣΟΦΟΣ=wise");
    l.Add(u"Key=1");
    EXPECT_EQ(l.IndexOf(u"рок"), 0);
    // IndexOf compares the whole item, value included, and final sigma matches the capital as the
    // ordinary small one does. A mere beginning such as "ро" finds nothing.
    EXPECT_EQ(l.IndexOf(u"σοφος=WISE"), 1);
    EXPECT_EQ(l.IndexOf(u"ро"), -1);
    EXPECT_EQ(l.IndexOfName(u"σοφοσ"), 1);
    EXPECT_EQ(l.IndexOfName(u"KEY"), 2);
    EXPECT_EQ(l.IndexOfName(u"Рок"), -1);  // no "=": no name
    EXPECT_EQ(l.Names(1), u"ΣΟΦΟΣ");
}

namespace {

// Counts the bracket calls and passes them on, so the list still does its own update handling.
// This works only because the list calls both methods virtually.
class CountingList : public TRuvoStringListW {
public:
    void BeginUpdate() override
    {
        ++begins;
        TRuvoStringListW::BeginUpdate();
    }
    void EndUpdate() override
    {
        ++ends;
        TRuvoStringListW::EndUpdate();
    }
    int begins = 0;
    int ends = 0;
};

}  // namespace

TEST(StringList, ChangesAreBracketedWithUpdateCalls)
{
    CountingList l;
    l.Add(u"b");
    l.Add(u"a");
    l.Delete(7);  // also a failed change
    l.Exchange(0, 1);
    l.Clear();
    // One pair for each of the five calls above: two adds, the failed delete, the exchange and the
    // clear.
    EXPECT_EQ(l.begins, 5);
    EXPECT_EQ(l.ends, 5);
    EXPECT_EQ(l.UpdateCount, 0);
}

TEST(StringList, SortsByCollationWithObjectsAndNotWhileUpdating)
{
    // A named locale fixes the expected order, which would otherwise vary with the machine's
    // settings.
    ASSERT_TRUE(SetCollationLocale("en_US.UTF-8"));
    TRuvoStringListW l;
    int objs[5];
    const WideString texts[5] = {u"b", u"B", u"a", u"é", u"A"};
    for (int i = 0; i < 5; ++i) l.AddObject(texts[i], &objs[i]);

    l.BeginUpdate();
    // A sort asked for during an update is dropped, not postponed: the order is still the old one
    // after EndUpdate.
    l.Sort();
    l.EndUpdate();
    EXPECT_EQ(Items(l), (std::vector<WideString>{u"b", u"B", u"a", u"é", u"A"}));

    l.Sort();
    // Case-sensitive by the locale: letters before their accented forms and
    // lower case before upper case, not code point order.
    EXPECT_EQ(Items(l), (std::vector<WideString>{u"a", u"A", u"b", u"B", u"é"}));
    // Each object points into objs, so its distance from the start is the item's original index.
    // This shows that texts and objects moved together.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(WideString(l.Strings(i)), texts[static_cast<int*>(l.Objects(i)) - objs]);
    ASSERT_TRUE(SetCollationLocale(""));
}

namespace {

// A stream that cannot seek or tell its size, as a pipe, and hands out a
// few bytes per read, so lines and line breaks straddle the pieces.
class PipeStream : public TRuvoStream {
public:
    PipeStream(std::vector<uint8_t> bytes, int64_t step) : inner_(std::move(bytes)), step_(step) {}
    // Cuts each request to step_ bytes, so a short read here does not mean the end of the data.
    int64_t Read(void* buffer, int64_t count) override { return inner_.Read(buffer, std::min(count, step_)); }
    int64_t Write(const void*, int64_t) override { return -1; }
    int64_t Seek(int64_t, SeekOrigin) override { return -1; }
    bool SetSize(int64_t) override { return false; }

private:
    TRuvoMemoryStream inner_;
    int64_t step_;
};

}  // namespace

TEST(StringList, LoadsFromAStreamOfUnknownSizeInSmallPieces)
{
    WideString text = u"\r\n";
    for (int i = 0; i < 300; ++i) {
        text += u"строка " + AsciiToWide(std::to_string(i));
        // Three kinds of break take turns, and "\r\r\n\n" must still count as one. The NULs added
        // after every seventh line follow a break, where the splitter skips them.
        text += (i % 3 == 0) ? u"\r\n" : (i % 3 == 1) ? u"\r\r\n\n" : u"\x2028";
        if (i % 7 == 0) text += WideString(u"\0\0", 2);
    }
    text += u"no end";
    TRuvoStringListW expected;
    expected.SetText(text);
    // One empty item from the leading break, 300 numbered lines and the unfinished last line make
    // 302.
    ASSERT_EQ(expected.Count(), 302);

    // Odd steps split UTF-16 units and UTF-8 sequences, and step 1 also separates every CR from
    // its LF. The UTF-16 form has over 7000 bytes, so even 4096 needs more than one read.
    for (int64_t step : {1, 2, 3, 7, 4096}) {
        SCOPED_TRACE(step);
        PipeStream wide(Utf16Bytes(text), step);
        TRuvoStringListW a;
        a.LoadFromStream(wide);
        EXPECT_EQ(Items(a), Items(expected));

        // These bytes carry no mark and are decoded in the system code page. The test does not set
        // it, so it must be UTF-8 at this point, and a test that changes it has to put it back.
        PipeStream narrow(Bytes(WideToUtf8(text)), step);
        TRuvoStringListW b;
        b.LoadFromStream(narrow);
        EXPECT_EQ(Items(b), Items(expected));
    }
}
