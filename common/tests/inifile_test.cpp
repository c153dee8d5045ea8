/*
 * Checks the INI store: how text becomes sections and keys, how lookups and writes behave, and
 * what reaches the disk. Most rules sit in one table whose rows load bytes into a fresh store, run
 * a few calls and compare one string. The later tests cover the cost of lookups, the two output
 * encodings, the life of a file from constructor to AutoSave, and a derived reader that hooks
 * loading and reading. Sections and keys ignore case, and with duplicates the first one counts;
 * much of the table rests on these two rules.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "ruvo/common/IniFile.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/testsupport.h"

using namespace ruvo;

namespace {

// A text file as the system writes it: FF FE and UTF-16 LE.
std::vector<uint8_t> Utf16File(const std::string& utf8)
{
    return test::Utf16Bytes(Utf8ToWide(utf8));
}

// Saves as UTF-16 and decodes the bytes again, so that expected results can be plain UTF-8
// literals. The byte order mark is gone after decoding: an empty store gives an empty string.
std::string Saved(const TRuvoIniFileW& ini)
{
    TRuvoMemoryStream out;
    ini.SaveToStream(out, false);
    const auto& b = out.Bytes();
    return WideToUtf8(DecodeTextFile(b.data(), b.size()));
}

std::string U8(const WideString& w)
{
    return WideToUtf8(w);
}

struct IniCase {
    const char* what;
    std::vector<uint8_t> file;
    // Packs everything it observes into one string, so a single comparison covers return values
    // and saved text alike.
    std::function<std::string(TRuvoIniFileW&)> act;
    std::string expected;
};

}  // namespace

TEST(IniFile, RulesOfTheStore)
{
    // A saved section is followed by a blank line, which is why the expected texts end in one line
    // break more than their input.
    const std::vector<IniCase> cases = {
        {"empty file", {}, [](TRuvoIniFileW& i) { return std::to_string(i.SectionCount()) + Saved(i); }, "0"},
        {"one-byte file", {'['}, [](TRuvoIniFileW& i) { return std::to_string(i.SectionCount()); }, "0"},
        {"header without closing bracket loses its last character", Utf16File("[Main\r\nk=v"),
         [](TRuvoIniFileW& i) { return U8(i.SectionName(0)) + "|" + U8(i.ReadString(u"Mai", u"k", u"-")); },
         "Mai|v"},
        {"header with a leading space is a line of the section", Utf16File("[S]\r\n [T]\r\nk=v\r\n"),
         [](TRuvoIniFileW& i) {
             // The line " [T]" is kept with its space, and the k=v behind it still belongs to S.
             return std::to_string(i.SectionCount()) + "|" + U8(i.SectionLines(0)->Strings(0)) + "|" +
                    U8(i.ReadString(u"S", u"k", u"-"));
         },
         "1| [T]|v"},
        {"lines before the first header are dropped", Utf16File("k=0\r\n[S]\r\nk=1\r\n"),
         [](TRuvoIniFileW& i) { return Saved(i); }, "[S]\r\nk=1\r\n\r\n"},
        {"keys differing in case are one key; a write keeps the caller's case",
         Utf16File("[Sect]\r\nKey=1\r\n"),
         [](TRuvoIniFileW& i) {
             // A write replaces the whole line, so KEY takes the place of Key. The section was
             // only looked up, and its header stays [Sect].
             const std::string before = U8(i.ReadString(u"SECT", u"kEY", u"-"));
             i.WriteString(u"sect", u"KEY", u"2");
             return before + "|" + Saved(i);
         },
         "1|[Sect]\r\nKEY=2\r\n\r\n"},
        {"a space before = is part of the name", Utf16File("[S]\r\nkey =1\r\n"),
         [](TRuvoIniFileW& i) {
             // The name is everything before "=", so "key" finds nothing and gives the default,
             // while "key " gives 1.
             return U8(i.ReadString(u"S", u"key", u"def")) + "|" + U8(i.ReadString(u"S", u"key ", u"def"));
         },
         "def|1"},
        {"values are verbatim after key and =", Utf16File("[S]\r\nk=  a=b  \r\n"),
         [](TRuvoIniFileW& i) { return "<" + U8(i.ReadString(u"S", u"k", u"")) + ">"; }, "<  a=b  >"},
        {"ReadBool is true only for 1", Utf16File("[S]\r\na=true\r\nb= 1\r\nc=1\r\nd=0\r\n"),
         [](TRuvoIniFileW& i) {
             std::string r;
             // The default is true here, yet "true" and " 1" read as false: a key that exists
             // never falls back to the default. Only the missing key below returns it, once as 1
             // and once as 0.
             for (const char16_t* k : {u"a", u"b", u"c", u"d"}) r += i.ReadBool(u"S", k, true) ? '1' : '0';
             r += i.ReadBool(u"S", u"missing", true) ? '1' : '0';
             r += i.ReadBool(u"S", u"missing", false) ? '1' : '0';
             return r;
         },
         "001010"},
        {"ValueExists is false for the stored value __DEMOSTR",
         Utf16File("[S]\r\ndemo=__DEMOSTR\r\nempty=\r\n"),
         [](TRuvoIniFileW& i) {
             // An empty value exists. The text __DEMOSTR counts as absent although its key is
             // there, so it cannot serve as a value that ValueExists has to find.
             return std::to_string(i.ValueExists(u"S", u"demo")) +
                    std::to_string(i.ValueExists(u"S", u"empty")) +
                    std::to_string(i.ValueExists(u"S", u"none")) +
                    std::to_string(i.ValueExists(u"X", u"demo"));
         },
         "0100"},
        {"blank lines go at the next save, ; lines stay",
         Utf16File("[S]\r\na=1\r\n\r\n\n\r\n;comment=x\r\nb=2\r\n"),
         [](TRuvoIniFileW& i) { return Saved(i); }, "[S]\r\na=1\r\n;comment=x\r\nb=2\r\n\r\n"},
        {"WriteString into a missing section appends it at the end",
         Utf16File("[A]\r\nx=1\r\n[B]\r\ny=2\r\n"),
         [](TRuvoIniFileW& i) {
             i.WriteString(u"C", u"z", u"3");
             // This section exists, so the key goes to the end of its lines and not to the end of
             // the file.
             i.WriteString(u"A", u"w", u"4");
             return Saved(i);
         },
         "[A]\r\nx=1\r\nw=4\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nz=3\r\n\r\n"},
        {"Sort between BeginUpdate and EndUpdate keeps the order", Utf16File("[b]\r\n[a]\r\n[c]\r\n"),
         [](TRuvoIniFileW& i) {
             // A sort during an update is dropped, not put off: after EndUpdate the saved order is
             // still b, a, c. The same call outside an update gives abc.
             i.Sections.BeginUpdate();
             i.Sections.Sort();
             i.Sections.EndUpdate();
             std::string r = Saved(i);
             i.Sections.Sort();
             return r + "|" + U8(i.SectionName(0)) + U8(i.SectionName(1)) + U8(i.SectionName(2));
         },
         "[b]\r\n\r\n[a]\r\n\r\n[c]\r\n\r\n|abc"},
        {"duplicate headers: the first is read and written, the second saved unchanged",
         Utf16File("[S]\r\na=1\r\n[T]\r\n[s]\r\na=2\r\nb=9\r\n"),
         [](TRuvoIniFileW& i) {
             const std::string a = U8(i.ReadString(u"S", u"a", u"-"));
             // The key b stands only in the second section, so the default comes back: sections of
             // one name are not merged.
             const std::string b = U8(i.ReadString(u"S", u"b", u"-"));
             i.WriteString(u"S", u"a", u"3");
             return a + b + "|" + Saved(i);
         },
         "1-|[S]\r\na=3\r\n\r\n[T]\r\n\r\n[s]\r\na=2\r\nb=9\r\n\r\n"},
        {"ReadBinaryStream of three hex digits writes one byte", Utf16File("[S]\r\nk=AbC\r\n"),
         [](TRuvoIniFileW& i) {
             // "Ab" gives 171 and the lone "C" is dropped. The 1 before the colon is the return
             // value, so an odd number of digits still counts as found.
             TRuvoMemoryStream m;
             const bool found = i.ReadBinaryStream(u"S", u"k", &m);
             std::string r = std::to_string(found) + ":";
             for (uint8_t b : m.Bytes()) r += std::to_string(b) + ",";
             return r;
         },
         "1:171,"},
        {"binary values are written as upper-case hex", Utf16File("[S]\r\n"),
         [](TRuvoIniFileW& i) {
             // The bytes 10 and 0 show that each byte takes two digits, with a leading zero where
             // needed.
             TRuvoMemoryStream m(std::vector<uint8_t>{0x0A, 0xFF, 0x00});
             i.WriteBinaryStream(u"S", u"b", m);
             return U8(i.ReadString(u"S", u"b", u""));
         },
         "0AFF00"},
        {"line breaks inside values are written as spaces", Utf16File("[S]\r\n"),
         [](TRuvoIniFileW& i) {
             // The literal is split behind \x2028 because the next letter, d, is a hex digit and
             // would become part of the escape. The \r\n at the end turns into two spaces, one for
             // each character.
             i.WriteString(u"S", u"k",
                           u"a\rb\nc\x2028"
                           u"d\r\n");
             TRuvoMemoryStream out;
             i.SaveToStream(out, false);
             out.SetPosition(0);
             TRuvoIniFileW again;
             again.LoadFromStream(out);
             // A line break left in the value would have split it, so after reloading the section
             // must hold exactly one line.
             return std::to_string(again.SectionLines(0)->Count()) + "|" +
                    U8(again.ReadString(u"S", u"k", u""));
         },
         "1|a b c d  "},
        {"keys that could not be read back are not written (a leading [ or an =)",
         Utf16File("[S]\r\na=1\r\nb=2\r\n"),
         [](TRuvoIniFileW& i) {
             // Read back, "[x=v" would be a section header and "a=b=v" would be the key a with the
             // value "b=v". The refused write to New must not leave an empty section behind
             // either.
             i.WriteString(u"S", u"[x", u"v");
             i.WriteString(u"New", u"[y", u"v");
             i.WriteString(u"S", u"a=b", u"v");
             return Saved(i);
         },
         "[S]\r\na=1\r\nb=2\r\n\r\n"},
        {"ReadString with remove deletes the line", Utf16File("[S]\r\na=1\r\nb=2\r\n"),
         [](TRuvoIniFileW& i) {
             const std::string v = U8(i.ReadString(u"S", u"a", u"", true));
             return v + "|" + Saved(i);
         },
         "1|[S]\r\nb=2\r\n\r\n"},
        {"ReadInteger: decimal, hex forms, default; text that is no number raises",
         Utf16File("[S]\r\nd=-42\r\nh=$1F\r\nx=0x10\r\nbad=12ab\r\nbig=2147483648\r\n"),
         [](TRuvoIniFileW& i) {
             // Both "$1F" and "0x10" are hexadecimal, giving 31 and 16.
             std::string r = std::to_string(i.ReadInteger(u"S", u"d", 0)) + "," +
                             std::to_string(i.ReadInteger(u"S", u"h", 0)) + "," +
                             std::to_string(i.ReadInteger(u"S", u"x", 0)) + "," +
                             std::to_string(i.ReadInteger(u"S", u"none", 7));
             // The text "12ab" is not cut to 12, and 2147483648 is one more than a signed 32-bit
             // integer holds. Both raise EConvertError, even though a default was passed.
             for (const char16_t* k : {u"bad", u"big"}) {
                 try {
                     i.ReadInteger(u"S", k, 0);
                     r += ",no error";
                 } catch (const EConvertError&) {
                     r += ",error";
                 }
             }
             return r;
         },
         "-42,31,16,7,error,error"},
        {"sections and keys are found ignoring case over all of Unicode", Utf16File("[Рок]\r\nΣΟΦΟΣ=1\r\n"),
         [](TRuvoIniFileW& i) { return U8(i.ReadString(u"рок", u"σοφος", u"-")); }, "1"},
        {"EraseSection and DeleteKey", Utf16File("[A]\r\na=1\r\nb=2\r\n[B]\r\nc=3\r\n"),
         [](TRuvoIniFileW& i) {
             i.DeleteKey(u"A", u"a");
             i.EraseSection(u"B");
             return std::to_string(i.SectionExists(u"B")) + Saved(i);
         },
         "0[A]\r\nb=2\r\n\r\n"},
        {"ReadSection lists the key names", Utf16File("[A]\r\na=1\r\n;note\r\nb=2\r\n"),
         [](TRuvoIniFileW& i) {
             TRuvoStringListW names;
             i.ReadSection(u"A", names);
             return U8(names.Text());
         },
         "a\r\nb\r\n"},
        {"after erasing the section between two of one name, the first still wins",
         Utf16File("[A]\r\na=1\r\n[X]\r\nx=0\r\n[A]\r\na=2\r\n"),
         [](TRuvoIniFileW& i) {
             // This read comes first so that an index exists when the section is erased. The
             // second [A] then moves up one place, and neither the read nor the write may land in
             // it.
             i.ReadString(u"X", u"x", u"");
             i.EraseSection(u"X");
             const std::string first = U8(i.ReadString(u"A", u"a", u"-"));
             i.WriteString(u"a", u"b", u"3");
             return first + Saved(i);
         },
         "1[A]\r\na=1\r\nb=3\r\n\r\n[A]\r\na=2\r\n\r\n"},
        {"an empty key matches only a line starting with \"=\", never a comment",
         Utf16File("[A]\r\n;note\r\n[B]\r\n;note\r\n=v\r\n"),
         [](TRuvoIniFileW& i) {
             // Section A has no line that starts with "=", so the default and 0 come back. In B
             // the line "=v" has an empty name and the value v.
             return U8(i.ReadString(u"A", u"", u"-")) + std::to_string(i.ValueExists(u"A", u"")) +
                    U8(i.ReadString(u"B", u"", u"-"));
         },
         "-0v"},
        {"duplicate keys: the first wins until it is deleted", Utf16File("[A]\r\nk=1\r\nK=2\r\nj=3\r\n"),
         [](TRuvoIniFileW& i) {
             // Only the first match is deleted, whatever its case: "K" removes k=1, and K=2
             // becomes visible. The next read removes that one too, so the third gives the default
             // and j is left alone.
             const std::string before = U8(i.ReadString(u"A", u"k", u"-"));
             i.DeleteKey(u"A", u"K");
             const std::string after = U8(i.ReadString(u"A", u"k", u"-", true));
             return before + after + U8(i.ReadString(u"A", u"k", u"-")) + U8(i.ReadString(u"A", u"j", u"-"));
         },
         "12-3"},
        {"lines changed behind the store's back are seen", Utf16File("[A]\r\nk=1\r\n"),
         [](TRuvoIniFileW& i) {
             // The first read lets the store build its index. The line and the section are then
             // inserted directly into the lists, not through the store's own methods, so an index
             // trusted without a check would still give 1.
             i.ReadString(u"A", u"k", u"");
             i.SectionLines(0)->Insert(0, u"k=0");
             i.Sections.Insert(0, u"A", i.SectionLines(0));
             return U8(i.ReadString(u"A", u"k", u"-")) + std::to_string(i.FindSection(u"a"));
         },
         "00"},
        {"8-bit file in the system code page",
         {'[', 'S', ']', '\n', 'k', '=', 0xC3, 0xA9, '\n'},
         [](TRuvoIniFileW& i) { return U8(i.ReadString(u"S", u"k", u"-")); },
         "\xC3\xA9"},
    };
    // Each row gets its own store, so neither LastSection nor an index carries over from the row
    // before.
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.what);
        TRuvoIniFileW ini;
        TRuvoMemoryStream in(c.file);
        ini.LoadFromStream(in);
        EXPECT_EQ(c.act(ini), c.expected);
    }
}

TEST(IniFile, EveryLookupCostsTheSameInBigFiles)
{
    // A PLS-sized section and as many small sections: after the one pass that
    // builds an index, each lookup is one comparison, whatever the size.
    constexpr int kN = 20000;
    std::string text = "[playlist]\r\n";
    for (int i = 1; i <= kN; ++i)
        text += "File" + std::to_string(i) + "=/m/" + std::to_string(i) + ".mp3\r\n";
    for (int i = 0; i < kN; ++i) text += "[S" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
    TRuvoIniFileW ini;
    TRuvoMemoryStream in(text.data(), text.size());
    ini.LoadFromStream(in);
    // Errors are counted, so that a broken lookup reports once and not thousands of times.
    int wrong = 0;
    for (int i = 1; i <= kN; ++i) {
        const WideString n = AsciiToWide(std::to_string(i));
        // The names differ in case from those in the text, "file" for "File" and "s" for "S", so
        // the low cost has to hold for lookups that ignore case.
        wrong += ini.ReadString(u"playlist", u"file" + n, u"") != u"/m/" + n + u".mp3";
        wrong += ini.ReadString(u"s" + AsciiToWide(std::to_string(i - 1)), u"K", u"") !=
                 AsciiToWide(std::to_string(i - 1));
        ini.WriteString(u"playlist", u"Title" + n, n);  // appends keep the index
    }
    EXPECT_EQ(wrong, 0);
    // The loop makes 60000 calls, three per round, and the limit is 200000 comparisons. Scanning
    // the section for each File key would take about 200 million, so a search that grows with the
    // file fails clearly.
    EXPECT_LT(ini.Comparisons, 10u * kN);
    EXPECT_EQ(ini.ReadString(u"playlist", u"title7", u""), u"7");
    ini.Clear();
    EXPECT_EQ(ini.SectionCount(), 0);
    // After Clear the index must have forgotten S1 as well, or this lookup would point at a
    // section that is gone.
    EXPECT_EQ(ini.ReadString(u"S1", u"k", u"-"), u"-");
}

TEST(IniFile, SavesUtf16WithMarkOrAnsiWithout)
{
    TRuvoIniFileW ini;
    ini.WriteString(u"Ж", u"k", u"é");
    TRuvoMemoryStream wide;
    ini.SaveToStream(wide, false);
    const std::vector<uint8_t> expectWide = Utf16File("[Ж]\r\nk=é\r\n\r\n");
    EXPECT_EQ(wide.Bytes(), expectWide);

    TRuvoMemoryStream ansi;
    // With true the text is written in 8 bits. The expected bytes are those of the UTF-8 literal,
    // with no mark in front.
    ini.SaveToStream(ansi, true);
    const std::string text = "[Ж]\r\nk=é\r\n\r\n";
    EXPECT_EQ(ansi.Bytes(), std::vector<uint8_t>(text.begin(), text.end()));

    TRuvoIniFileW empty;
    TRuvoMemoryStream e1, e2;
    empty.SaveToStream(e1, false);
    empty.SaveToStream(e2, true);
    // Even without sections the UTF-16 form consists of its two mark bytes, while the 8-bit form
    // is empty.
    EXPECT_EQ(e1.Bytes(), (std::vector<uint8_t>{0xFF, 0xFE}));
    EXPECT_TRUE(e2.Bytes().empty());
}

TEST(IniFile, LastSectionOutOfRangeIsReset)
{
    TRuvoIniFileW ini;
    ini.WriteString(u"A", u"k", u"1");
    ini.WriteString(u"B", u"k", u"2");
    // LastSection is public and remembers where the last search ended. A value past the end, or a
    // negative one as below, must not be used as an index; the search has to go on from a valid
    // place and store its result there.
    ini.LastSection = 17;
    EXPECT_EQ(ini.FindSection(u"b"), 1);
    EXPECT_EQ(ini.LastSection, 1);
    EXPECT_EQ(ini.FindSection(u"none"), -1);
    ini.LastSection = -5;
    EXPECT_EQ(ini.FindSection(u"A"), 0);
    EXPECT_EQ(ini.LastSection, 0);
}

TEST(IniFile, FileLifecycle)
{
    ruvo::test::TempDir dir;
    const WideString name = Utf8ToWide((dir / "RUVO.INI").string());
    {
        // A missing file is no error: the store starts empty and the file appears with the first
        // save.
        TRuvoIniFileW missing(name);
        EXPECT_EQ(missing.SectionCount(), 0);
        missing.WriteString(u"Main", u"Volume", u"80");
        missing.AnsiOutput = true;
        EXPECT_TRUE(missing.UpdateFile());
    }
    EXPECT_EQ(ruvo::test::ReadText(dir / "RUVO.INI"), "[Main]\r\nVolume=80\r\n\r\n");
    {
        // The second argument switches AutoSave on, so the destructor writes the file at the end
        // of the block.
        TRuvoIniFileW ini(name, true);
        EXPECT_EQ(ini.ReadString(u"Main", u"Volume", u""), u"80");
        ini.WriteString(u"Main", u"Volume", u"90");
    }  // AutoSave
    {
        TRuvoIniFileW ini(name, true);
        EXPECT_EQ(ini.ReadString(u"Main", u"Volume", u""), u"90");
        ini.WriteString(u"Main", u"Volume", u"10");
        // Switched off before the destructor runs, so the 10 is thrown away and the next store
        // still reads 90.
        ini.AutoSave = false;
    }
    TRuvoIniFileW ini(name);
    EXPECT_EQ(ini.ReadString(u"Main", u"Volume", u""), u"90");

    // A changed FileName is where the next save goes.
    ini.FileName = Utf8ToWide((dir / "moved.ini").string());
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_TRUE(std::filesystem::exists(dir / "moved.ini"));

    // A file that cannot be created: false, the store unchanged.
    ini.FileName = Utf8ToWide((dir / "no" / "such" / "x.ini").string());
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(ini.ReadString(u"Main", u"Volume", u""), u"90");

    // With no name there is nowhere to write, and the guarded call reports that by returning
    // false.
    ini.FileName.clear();
    EXPECT_FALSE(ini.UpdateFileGuarded());
}

TEST(IniFile, ReadOnlyFileIsNotReplaced)
{
    ruvo::test::TempDir dir;
    const auto path = dir / "ro.ini";
    ruvo::test::WriteText(path, "[S]\r\nk=old\r\n");
    ::chmod(path.c_str(), 0444);
    TRuvoIniFileW ini(Utf8ToWide(path.string()));
    ini.WriteString(u"S", u"k", u"new");
    // Renaming a new file over an old one needs write permission on the folder only, so a save
    // done that way would replace even a file with mode 0444. The save has to be refused and the
    // old text kept.
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(ruvo::test::ReadText(path), "[S]\r\nk=old\r\n");
}

TEST(IniFile, LoadFromFileAppendsAndAnUnreadableFileClears)
{
    ruvo::test::TempDir dir;
    ruvo::test::WriteText(dir / "a.ini", "[A]\nk=1\n");
    TRuvoIniFileW ini(Utf8ToWide((dir / "a.ini").string()));
    // The constructor has already loaded the file once.
    ini.LoadFromFile();  // appends: now two [A] sections
    EXPECT_EQ(ini.SectionCount(), 2);
    ini.FileName = Utf8ToWide((dir / "gone.ini").string());
    // A failed load does not keep the earlier content: both sections are gone.
    ini.LoadFromFile();
    EXPECT_EQ(ini.SectionCount(), 0);
}

namespace {

// A derived reader replaces LoadFromStream and loads from its constructor.
class UpperReader : public TRuvoIniFileW {
public:
    // While a base constructor runs, virtual calls do not reach the derived class, so loading
    // there would miss the override below. DeferLoad holds the base back, and LoadFromFile is
    // called from this body, where the override is in place.
    explicit UpperReader(const WideString& name) : TRuvoIniFileW(name, false, DeferLoad{}) { LoadFromFile(); }
    void LoadFromStream(TRuvoStream& stream) override
    {
        TRuvoStringListW text;
        text.LoadFromStream(stream);
        std::vector<WideString> lines;
        // The text is changed before AddLines parses it, so section and key names become upper
        // case as well as values: "name=english" arrives as "NAME=ENGLISH".
        for (int i = 0; i < text.Count(); ++i) lines.push_back(WideUpperCase(text.Strings(i)));
        AddLines(lines);
    }
    WideString ReadString(const WideString& s, const WideString& k, const WideString& d, bool r) override
    {
        // The base method is named in full, since a plain ReadString would call itself without
        // end. The brackets go around whatever the base returns, the default included.
        return u"<" + TRuvoIniFileW::ReadString(s, k, d, r) + u">";
    }
};

}  // namespace

TEST(IniFile, DerivedReadersHookLoadingAndValues)
{
    ruvo::test::TempDir dir;
    ruvo::test::WriteText(dir / "x.lng", "[file]\nname=english\n");
    UpperReader r(Utf8ToWide((dir / "x.lng").string()));
    // Both hooks show in one result: the capitals come from loading, the brackets from reading.
    // "File" and "Name" still match the upper-case names because lookups ignore case.
    EXPECT_EQ(r.ReadString(u"File", u"Name", u"", false), u"<ENGLISH>");
    // ReadBool and ValueExists go through the virtual ReadString.
    EXPECT_TRUE(r.ValueExists(u"File", u"Name"));
}
