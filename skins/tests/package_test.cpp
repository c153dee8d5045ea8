/*
 * Checks that skin packages built in memory give back the right entries, and that broken or
 * oversized ones are refused with nothing kept. Each test makes a package as raw bytes, passes it
 * through Load() into a fresh TRuvoCustomFile, then looks entries up by name or index. Two layouts
 * are covered: method 0 deflates each entry separately behind its own header, while method 2
 * deflates names, sizes and data as one area. Damaged input comes from cutting or patching good
 * bytes, or from giving WritePackage() false counts and sizes.
 */
#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "ruvo/skins/Package.h"

namespace ruvo::skins {
namespace {

using test::AliasRecord;
using test::Bytes;
using test::PackEntry;
using test::WritePackage;

std::string Text(const std::vector<uint8_t>* data)
{
    return data ? std::string(data->begin(), data->end()) : std::string("<none>");
}

bool Load(TRuvoCustomFile& file, const std::vector<uint8_t>& bytes)
{
    TRuvoMemoryStream stream(bytes);
    return file.LoadFromStream(stream);
}

// "main.bmp" and "equa.bmp" exist here only as aliases: the first leads to "Other.bmp", the second
// to the first. Case differs between entry, alias and lookup, so a case-sensitive compare would
// miss them.
std::vector<PackEntry> MixedEntries()
{
    return {{"Main.INI", Bytes("[SKIN_OBJS]\n")},
            {"Other.bmp", Bytes("other bitmap")},
            {"second.bmp", Bytes("second bitmap")},
            {"links.system", [] {
                 std::vector<uint8_t> l = AliasRecord("MAIN.bmp", "other.BMP");
                 const std::vector<uint8_t> chain = AliasRecord("equa.bmp", "main.bmp");
                 l.insert(l.end(), chain.begin(), chain.end());
                 l.insert(l.end(), 20, 'x');  // a short tail is ignored
                 return l;
             }()}};
}

// Both methods read the same entries; names match ignoring ASCII case and
// aliases go one level deep.
TEST(SkinPackage, BothMethodsMixedCaseAndAliases)
{
    for (int method : {0, 2}) {
        SCOPED_TRACE(method);
        TRuvoCustomFile file;
        ASSERT_TRUE(Load(file, WritePackage(method, MixedEntries(), "Blue Steel", "Someone")));
        EXPECT_EQ(file.SkinName(), "Blue Steel");
        EXPECT_EQ(file.SkinAuthor(), "Someone");
        EXPECT_EQ(file.EntryCount(), 4);
        EXPECT_EQ(Text(file.FindEntry("main.ini", false)), "[SKIN_OBJS]\n");
        EXPECT_EQ(Text(file.FindEntry("main.bmp", true)), "other bitmap");
        // With false, aliases are not followed; the null result proves that the text found above
        // came through "links.system".
        EXPECT_EQ(file.FindEntry("main.bmp", false), nullptr);
        // An alias whose target is an alias finds nothing.
        EXPECT_EQ(file.FindEntry("equa.bmp", true), nullptr);
        auto stream = file.GetEntryStream("SECOND.BMP", true);
        ASSERT_TRUE(stream);
        EXPECT_EQ(std::string(stream->Bytes().begin(), stream->Bytes().end()), "second bitmap");
        EXPECT_EQ(file.GetEntryStream("missing", true), nullptr);
    }
}

// An entry of its own wins over an alias of the same name.
TEST(SkinPackage, OwnEntryBeatsAlias)
{
    TRuvoCustomFile file;
    ASSERT_TRUE(Load(file, WritePackage(2, {{"main.bmp", Bytes("own")},
                                            {"other.bmp", Bytes("other")},
                                            {"links.system", AliasRecord("main.bmp", "other.bmp")}})));
    EXPECT_EQ(Text(file.FindEntry("main.bmp", true)), "own");
}

TEST(SkinPackage, RejectsWhatIsNoPackage)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> method1 = WritePackage(2, {{"a", Bytes("x")}});
    // Byte 4 holds the method. Patching it leaves the rest as written, so the method alone is what
    // gets refused.
    method1[4] = 1;
    std::vector<uint8_t> badMagic = WritePackage(2, {{"a", Bytes("x")}});
    badMagic[0] = 'X';
    const std::vector<uint8_t> full = WritePackage(0, MixedEntries());
    const std::vector<uint8_t> full2 = WritePackage(2, MixedEntries());
    // The header takes 76 bytes, so a cut at 50 falls inside it and a cut at 76 + 20 falls in the
    // first entry's own header. In the later cases the third value of an entry replaces its
    // declared size and the fourth its compressed size.
    const Case cases[] = {
        {"empty", {}},
        {"short header", std::vector<uint8_t>(full.begin(), full.begin() + 50)},
        {"wrong magic", badMagic},
        {"method 1", method1},
        {"method 0 cut in an entry", std::vector<uint8_t>(full.begin(), full.end() - 5)},
        {"method 0 cut in a header", std::vector<uint8_t>(full.begin(), full.begin() + 76 + 20)},
        {"method 2 cut", std::vector<uint8_t>(full2.begin(), full2.end() - 7)},
        {"count past the file", WritePackage(0, MixedEntries(), "n", "a", 1000000)},
        {"count past the area", WritePackage(2, MixedEntries(), "n", "a", 1000000)},
        {"negative count", WritePackage(2, MixedEntries(), "n", "a", INT32_MIN + 0)},
        {"compressed size past the file", WritePackage(0, {{"a", Bytes("abc"), {}, 1 << 30}})},
        {"negative compressed size", WritePackage(0, {{"a", Bytes("abc"), {}, -5}})},
        {"method 2 record past the area", WritePackage(2, {{"a", Bytes("abc"), 1 << 20}})},
        {"method 2 negative record size", WritePackage(2, {{"a", Bytes("abc"), INT32_MIN + 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRuvoCustomFile file;
        EXPECT_FALSE(Load(file, c.bytes));
        EXPECT_FALSE(file.Error().empty());
        // Nothing half-read is kept.
        EXPECT_EQ(file.EntryCount(), 0);
        EXPECT_TRUE(file.SkinName().empty());
    }
}

// The declared size is only a first guess of the buffer.
TEST(SkinPackage, DeclaredSizeIsAnEstimate)
{
    const std::vector<uint8_t> data(50000, 'q');
    // 0 and 10 are too small, so the buffer has to grow. 100000000 is about 95 MiB, above the 64
    // MiB limit, and must still load because only 50000 bytes really come out.
    for (int32_t declared : {0, 10, 50000, 100000000}) {
        SCOPED_TRACE(declared);
        TRuvoCustomFile file;
        ASSERT_TRUE(Load(file, WritePackage(0, {{"big.bin", data, declared}})));
        ASSERT_EQ(file.EntryCount(), 1);
        EXPECT_EQ(file.EntryAt(0).Size, 50000);
        EXPECT_EQ(file.EntryAt(0).Data, data);
    }
}

// Ten entries of 30 MiB of zeros, deflated as they stream by, so the test
// never holds the inflated bytes itself.
std::vector<uint8_t> BombPackage(int method)
{
    constexpr int32_t kEntry = 30 * 1024 * 1024;
    const std::vector<uint8_t> zeros(1024 * 1024, 0);
    // The count says 10 although no entries are passed; the hand-made records are appended after
    // the header below.
    std::vector<uint8_t> out = WritePackage(method, {}, "bomb", "a", 10);
    out.resize(76);  // the header only
    std::vector<uint8_t> packed;
    z_stream z{};
    auto feed = [&](const uint8_t* data, size_t size, int flush) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(size);
        // A full buffer means deflate() may hold more output, so it is called again; space left
        // over means the input is used up and, with Z_FINISH, the stream is complete.
        do {
            uint8_t buf[65536];
            z.next_out = buf;
            z.avail_out = sizeof buf;
            deflate(&z, flush);
            packed.insert(packed.end(), buf, buf + (sizeof buf - z.avail_out));
        } while (z.avail_out == 0);
    };
    auto zeroes = [&] {
        for (int i = 0; i < kEntry / static_cast<int32_t>(zeros.size()); ++i)
            feed(zeros.data(), zeros.size(), Z_NO_FLUSH);
    };
    // Method 2 needs a single stream over all ten records, so names and sizes are fed through the
    // same deflate state as the data.
    if (method == 2) {
        deflateInit(&z, 9);
        for (int e = 0; e < 10; ++e) {
            std::vector<uint8_t> head;
            test::PutName(head, "bomb" + std::to_string(e));
            test::PutI32(head, kEntry);
            feed(head.data(), head.size(), Z_NO_FLUSH);
            zeroes();
        }
        feed(nullptr, 0, Z_FINISH);
        deflateEnd(&z);
        out.insert(out.end(), packed.begin(), packed.end());
        return out;
    }
    // Method 0 entries are separate streams, so 30 MiB is deflated once and the same packed bytes
    // are appended ten times.
    deflateInit(&z, 9);
    zeroes();
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    for (int e = 0; e < 10; ++e) {
        test::PutName(out, "bomb" + std::to_string(e));
        test::PutI32(out, 0);
        test::PutI32(out, kEntry);
        test::PutI32(out, static_cast<int32_t>(packed.size()));
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

// About 300 KB that would inflate to 300 MB stops at the limit.
TEST(SkinPackage, InflateStopsAtTheLimit)
{
    // One entry of 30 MiB is under the limit by itself. Two make 60 MiB and the third would make
    // 90, so for method 0 the limit must count the sum over the entries.
    for (int method : {0, 2}) {
        SCOPED_TRACE(method);
        const std::vector<uint8_t> bomb = BombPackage(method);
        EXPECT_LT(bomb.size(), 400u * 1024);
        EXPECT_GT(bomb.size(), 200u * 1024);
        TRuvoCustomFile file;
        EXPECT_FALSE(Load(file, bomb));
        EXPECT_NE(file.Error().find("limit of 64 MiB"), std::string::npos) << file.Error();
        EXPECT_EQ(file.EntryCount(), 0);
    }
}

}  // namespace
}  // namespace ruvo::skins
