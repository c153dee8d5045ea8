/*
 * Checks the text conversions and comparisons on UTF-16 strings: UTF-8, file names, code pages,
 * case and collation. Most tests walk a table and convert each row both ways. Plain text decoding
 * may lose broken input to U+FFFD, while file name decoding has to keep every byte so that the
 * file can be opened again. System code page and collation locale are process-wide settings, so
 * tests that change them set them back, and two tests use several threads at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ruvo/common/Unicode.h"

using namespace ruvo;

TEST(Unicode, Utf8BothWays)
{
    struct Case {
        const char* what;
        std::string utf8;
        WideString wide;
    };
    // Beyond U+FFFF a character takes two units: U+1F600 less 0x10000 is 0xF600, whose upper ten
    // bits 0x3D and lower ten bits 0x200 give D83D DE00. The row with NUL states its length, or
    // the text would end after "a".
    const std::vector<Case> cases = {
        {"ASCII", "abc", u"abc"},
        {"two bytes", "\xC3\xA9", u"é"},
        {"three bytes", "\xE2\x82\xAC", u"€"},
        {"four bytes: an emoji is a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"four bytes: rare CJK", "\xF0\xA0\x80\x80", u"\xD840\xDC00"},
        {"the highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"NUL inside", std::string("a\0b", 3), WideString(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
        EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
    }
}

TEST(Unicode, MalformedUtf8BecomesReplacementAndDecodingGoesOn)
{
    struct Case {
        const char* what;
        std::string utf8;
        WideString wide;
    };
    // A sequence of the right shape but a forbidden value, such as the overlong E0 80 AF, costs
    // one replacement as a whole, and so does one that is cut short. Bytes that cannot start a
    // sequence cost one each. The byte that interrupts a sequence is not swallowed: the "z" after
    // E2 82 survives.
    const std::vector<Case> cases = {
        {"a stray continuation byte", "a\x80z", u"a\xFFFDz"},
        {"a lead byte cut by the end", "a\xC3", u"a\xFFFD"},
        {"a three-byte sequence cut by an ASCII byte", "\xE2\x82z", u"\xFFFDz"},
        {"bytes never used in UTF-8", "\xFF\xFE\xC0\xC1", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"an overlong form", "\xE0\x80\xAF!", u"\xFFFD!"},
        {"an encoded surrogate half", "\xED\xA0\x80!", u"\xFFFD!"},
        {"above U+10FFFF", "\xF4\x90\x80\x80!", u"\xFFFD!"},
        {"a four-byte sequence cut short", "\xF0\x9F\x98", u"\xFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
    }
}

TEST(Unicode, LoneSurrogatesEncodeAsReplacement)
{
    // The literal is split because "b" would otherwise be read as a further hex digit. EF BF BD is
    // U+FFFD in UTF-8.
    EXPECT_EQ(WideToUtf8(u"a\xD83D"
                         u"b"),
              "a\xEF\xBF\xBD"
              "b");
    // Low half before high half is no pair, so each is replaced on its own.
    EXPECT_EQ(WideToUtf8(u"\xDE00\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(WideToUtf8(u"\xD83D"), "\xEF\xBF\xBD");
}

TEST(Unicode, EveryCodePointRoundTrips)
{
    WideString all;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        // Surrogate halves are not characters and would come back as U+FFFD, so they cannot take
        // part in a round trip.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (cp < 0x10000) {
            all.push_back(static_cast<char16_t>(cp));
        } else {
            // For the last code point, 0x10FFFF, the remainder 0xFFFFF splits into 0x3FF and
            // 0x3FF, giving DBFF DFFF.
            all.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            all.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    EXPECT_EQ(Utf8ToWide(WideToUtf8(all)), all);
}

TEST(Unicode, FileNamesRoundTripByteForByte)
{
    struct Case {
        const char* what;
        std::string native;
        WideString wide;
    };
    // A byte that is not part of valid UTF-8 becomes U+EF00 plus its value, so E9 is stored as
    // U+EFE9. The valid sequence EE BE 80 would decode to U+EF80, the very unit that stands for a
    // stray byte 80. It is therefore mapped byte by byte as well, or the way back would be
    // ambiguous.
    const std::vector<Case> cases = {
        {"UTF-8 as usual", "/m/Caf\xC3\xA9 \xF0\x9F\x8E\xB5.mp3", u"/m/Caf\u00e9 \U0001F3B5.mp3"},
        {"a Latin-1 byte", "caf\xE9.mp3", u"caf\uEFE9.mp3"},
        {"a cut sequence before ASCII",
         "\xC3"
         "A",
         u"\uEFC3"
         "A"},
        {"overlong, surrogate and stray continuation", "\xC0\xAF\xED\xA0\x80\x80",
         u"\uEFC0\uEFAF\uEFED\uEFA0\uEF80\uEF80"},
        {"a valid sequence inside the reserved block maps byte by byte", "\xEE\xBE\x80",
         u"\uEFEE\uEFBE\uEF80"},
        {"every byte but NUL and ASCII", "", u""},
    };
    // Taken by value, because the row without bytes is filled in below.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        if (c.native.empty()) {
            for (int b = 0x80; b <= 0xFF; ++b) c.native.push_back(static_cast<char>(b));
            // The expected text comes from the function under test, so what counts for this row is
            // its length and the way back. In rising order no lead byte is followed by a
            // continuation byte, so all 128 bytes are invalid and give one unit each.
            c.wide = PathFromNative(c.native);
            EXPECT_EQ(c.wide.size(), c.native.size());
        }
        EXPECT_EQ(PathFromNative(c.native), c.wide);
        EXPECT_EQ(NativePath(c.wide), c.native);
    }
    // Texts keep the replacement rule; a name in the block never looks valid.
    EXPECT_EQ(Utf8ToWide("caf\xE9"), u"caf\uFFFD");
    EXPECT_TRUE(IsValidUtf8("Caf\xC3\xA9"));
    EXPECT_FALSE(IsValidUtf8("caf\xE9"));
}

TEST(Unicode, ComparisonIgnoringCaseCoversAllScripts)
{
    struct Case {
        WideString a, b;
        bool same;
    };
    const std::vector<Case> cases = {
        {u"Рок", u"рок", true},
        {u"РОК-Н-РОЛЛ", u"рок-н-ролл", true},
        {u"ΣΊΣΥΦΟΣ", u"σίσυφος", true},  // final sigma
        {u"ΣΊΣΥΦΟΣ", u"σίσυφοσ", true},
        {u"Ärger", u"äRGER", true},
        {u"\xD801\xDC00", u"\xD801\xDC28", true},  // Deseret, outside the BMP
        {u"abc", u"ABD", false},
        {u"abc", u"abcd", false},
        {u"Рок", u"Рак", false},
        {u"", u"", true},
        {u"a ", u"a", false},  // no trimming
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.a) + " / " + WideToUtf8(c.b));
        EXPECT_EQ(WideSameText(c.a, c.b), c.same);
        // Both functions must agree on equality, or a list sorted with one could not be searched
        // with the other.
        EXPECT_EQ(WideCompareText(c.a, c.b) == 0, c.same);
    }
    // By code point "B" comes before "a", so this order holds only if case is ignored.
    EXPECT_LT(WideCompareText(u"apple", u"BANANA"), 0);
    EXPECT_GT(WideCompareText(u"яблоко", u"АРБУЗ"), 0);
    EXPECT_LT(WideCompareText(u"ab", u"ABC"), 0);
}

TEST(Unicode, CaseMapping)
{
    // Mapping goes character by character, so ß stays: its capital form would be two letters. Both
    // forms of small sigma give the same capital.
    EXPECT_EQ(WideUpperCase(u"straße рок σοφός"), u"STRAßE РОК ΣΟΦΌΣ");
    EXPECT_EQ(WideLowerCase(u"ÄÖÜ РОК \xD801\xDC00"), u"äöü рок \xD801\xDC28");
    EXPECT_EQ(WideCharUpper(u'ж'), u'Ж');
    EXPECT_EQ(WideCharLower(u'Ж'), u'ж');
    EXPECT_EQ(WideCharUpper(u'\xD801'), u'\xD801');  // a surrogate half is left alone
}

TEST(Unicode, CollationWithAFixedLocale)
{
    // Needs this locale installed on the machine; without it the test stops here.
    ASSERT_TRUE(SetCollationLocale("en_US.UTF-8"));
    EXPECT_LT(WideCompareStr(u"a", u"B"), 0);  // not code point order
    EXPECT_LT(WideCompareStr(u"a", u"A"), 0);  // case-sensitive: never equal
    EXPECT_LT(WideCompareStr(u"e", u"é"), 0);
    EXPECT_LT(WideCompareStr(u"é", u"f"), 0);
    EXPECT_EQ(WideCompareStr(u"same", u"same"), 0);
    ASSERT_TRUE(SetCollationLocale("C"));
    // The C locale orders by code: "B" is 0x42 and "a" is 0x61.
    EXPECT_LT(WideCompareStr(u"B", u"a"), 0);
    EXPECT_FALSE(SetCollationLocale("xx_NOWHERE.UTF-8"));
    ASSERT_TRUE(SetCollationLocale(""));
}

TEST(Unicode, CodePageRoundTrips)
{
    struct Case {
        const char* codePage;
        WideString wide;
        std::string bytes;
    };
    // Byte 80 tells the two Western tables apart: it is the euro sign in Windows-1252 and the
    // control character U+0080 in ISO-8859-1. Code page names are accepted in either case.
    const std::vector<Case> cases = {
        {"CP1251", u"Привет, Рок!", "\xCF\xF0\xE8\xE2\xE5\xF2, \xD0\xEE\xEA!"},
        {"WINDOWS-1252", u"€ café ÿ", "\x80 caf\xE9 \xFF"},
        {"windows-1252", u"“quotes”", "\x93quotes\x94"},
        {"ISO-8859-1", u"é\x80", "\xE9\x80"},
        {"UTF-8", u"Рок 😀", "Рок 😀"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(WideToCodePage(c.wide, c.codePage), c.bytes);
        EXPECT_EQ(CodePageToWide(c.bytes, c.codePage), c.wide);
    }
}

TEST(Unicode, UnmappableCharactersAndUndefinedBytes)
{
    // A character the code page cannot hold is one "?", a surrogate pair too.
    EXPECT_EQ(WideToCodePage(u"aЖb😀c", "WINDOWS-1252"), "a?b?c");
    // CP1251 has no "é" but does hold the euro sign, as byte 88.
    EXPECT_EQ(WideToCodePage(u"é€", "CP1251"), "?\x88");
    EXPECT_EQ(WideToCodePage(u"Ж😀", "ISO-8859-1"), "??");
    EXPECT_EQ(WideToCodePage(u"a\xD800", "CP1251"), "a?");
    // A byte the code page does not define is U+FFFD, and decoding goes on.
    EXPECT_EQ(CodePageToWide("a\x98z", "CP1251"), u"a\xFFFDz");
    // An unknown code page keeps the bytes as Latin-1 rather than lose them.
    EXPECT_EQ(CodePageToWide("\xE9", "NO-SUCH-CODEPAGE"), u"é");
}

TEST(Unicode, LongTextsThroughIconv)
{
    // Longer than the conversion buffer, with an unmappable character at the seam.
    WideString wide(5000, u'ж');
    // The euro sign exists in CP1251, so the text survives the round trip exactly.
    wide[2048] = u'€';
    const std::string bytes = WideToCodePage(wide, "CP1251");
    // CP1251 uses one byte per character here, so 5000 units give 5000 bytes and index 2048 means
    // the same character on both sides.
    ASSERT_EQ(bytes.size(), wide.size());
    EXPECT_EQ(CodePageToWide(bytes, "CP1251"), wide);
    EXPECT_EQ(bytes[2048], '\x88');
}

TEST(Unicode, CodePagesOnManyThreadsAtOnce)
{
    const WideString text = u"Привет, мир! Рок-н-ролл.";
    const std::string expected = WideToCodePage(text, "CP1251");
    std::vector<std::thread> threads;
    // Each thread counts in its own element, so no lock is needed, and the totals are read only
    // after join.
    std::vector<int> bad(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const char* cp = t % 2 ? "CP1251" : "KOI8-R";
            for (int i = 0; i < 500; ++i) {
                const std::string b = WideToCodePage(text, cp);
                if (CodePageToWide(b, cp) != text) ++bad[static_cast<size_t>(t)];
                // The bytes in expected are CP1251, so only the odd threads can be held against
                // them. The KOI8-R threads are judged by their round trip alone.
                if (t % 2 && b != expected) ++bad[static_cast<size_t>(t)];
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad, std::vector<int>(4, 0));
}

TEST(Unicode, SystemAndTagCodePages)
{
    // Expects the default, so it fails if an earlier test left another code page behind.
    EXPECT_EQ(SystemCodePage(), "UTF-8");
    EXPECT_EQ(TagCodePage(), "WINDOWS-1252");
    SetSystemCodePage("CP1251");
    EXPECT_EQ(AnsiToWide("\xD0\xEE\xEA"), u"Рок");
    EXPECT_EQ(WideToAnsi(u"Рок"), "\xD0\xEE\xEA");
    SetSystemCodePage("");
    EXPECT_EQ(SystemCodePage(), "UTF-8");
    EXPECT_EQ(AsciiToWide("Key1"), u"Key1");
    EXPECT_EQ(WideToAscii(u"Kéy"), "K?y");
}

TEST(Unicode, CollationMayChangeWhileOtherThreadsCompare)
{
    std::vector<std::thread> threads;
    std::vector<int> wrong(2, 0);
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            // "apple" sorts before "banana" in both locales the main thread switches between, so
            // any other result means a comparison was disturbed by the change.
            for (int i = 0; i < 20000; ++i)
                if (WideCompareStr(u"apple", u"banana") >= 0) ++wrong[static_cast<size_t>(t)];
        });
    for (int i = 0; i < 200; ++i) SetCollationLocale(i % 2 ? "C" : "en_US.UTF-8");
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong, std::vector<int>(2, 0));
    ASSERT_TRUE(SetCollationLocale(""));
}
