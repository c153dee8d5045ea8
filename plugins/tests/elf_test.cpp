#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ruvo/plugins/ElfSymbols.h"
#include "ruvo/testsupport.h"

using namespace ruvo;

namespace {

const std::string kDir = RUVO_TEST_PLUGIN_DIR;

bool Has(const std::vector<std::string>& names, const std::string& n)
{
    return std::find(names.begin(), names.end(), n) != names.end();
}

}  // namespace

TEST(ElfExports, ListsDefinedExportsOnly)
{
    const auto bytes = test::ReadBytes(kDir + "/player_sine.so");
    std::vector<std::string> names;
    ASSERT_EQ(ReadElfExports(bytes.data(), bytes.size(), names), TElfReadResult::Ok);
    EXPECT_TRUE(Has(names, "RUVO_QueryPlayer"));
    EXPECT_TRUE(Has(names, "sine_stats"));
    // Imports and hidden functions are not exports.
    EXPECT_FALSE(Has(names, "fopen"));
    EXPECT_FALSE(Has(names, "Open"));
}

TEST(ElfExports, RefusesWhatIsNoElfFile)
{
    struct Case {
        std::vector<uint8_t> bytes;
        TElfReadResult want;
    };
    const std::vector<Case> cases = {
        {{}, TElfReadResult::NotElf},
        {{'M', 'Z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, TElfReadResult::NotElf},
        // Class 3 is no ELF class.
        {{0x7f, 'E', 'L', 'F', 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, TElfReadResult::NotElf},
        // A valid start and nothing after it.
        {{0x7f, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, TElfReadResult::Corrupt},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        EXPECT_EQ(ReadElfExports(c.bytes.data(), c.bytes.size(), names), c.want);
        EXPECT_TRUE(names.empty());
    }
    std::vector<std::string> names;
    EXPECT_EQ(ReadElfExportsFromFile(u"/nonexistent/lib.so", names), TElfReadResult::NotElf);
}

// Every prefix of a real library and every byte of its headers changed must
// give a result without reading outside the data (the sanitizer build checks
// the reads).
TEST(ElfExports, TruncatedAndDamagedFilesStayInBounds)
{
    const auto whole = test::ReadBytes(kDir + "/kind_dsp.so");
    ASSERT_GT(whole.size(), 1000u);
    for (size_t len = 0; len < whole.size(); len += 97) {
        std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(len));
        std::vector<std::string> names;
        const TElfReadResult r = ReadElfExports(part.data(), part.size(), names);
        if (r != TElfReadResult::Ok) {
            EXPECT_TRUE(names.empty());
        }
    }
    // The section header table is at the end: cutting it off is corrupt.
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 8);
    std::vector<std::string> names;
    EXPECT_EQ(ReadElfExports(cut.data(), cut.size(), names), TElfReadResult::Corrupt);
    // Each header byte changed: the same answer twice, names only with Ok,
    // and a damaged signature, class or byte order is no ELF file.
    for (size_t at = 0; at < 64; ++at) {
        std::vector<uint8_t> bad = whole;
        bad[at] ^= 0xFF;
        std::vector<std::string> n, again;
        const TElfReadResult r = ReadElfExports(bad.data(), bad.size(), n);
        EXPECT_EQ(ReadElfExports(bad.data(), bad.size(), again), r) << at;
        EXPECT_EQ(again, n) << at;
        if (r != TElfReadResult::Ok) {
            EXPECT_TRUE(n.empty()) << at;
        }
        if (at < 6) {
            EXPECT_EQ(r, TElfReadResult::NotElf) << at;
        }
    }
}

// A 32-bit library (made with gcc -m32 -nostdlib -shared from two empty
// functions, stripped).
TEST(ElfExports, ReadsThirtyTwoBitLibraries)
{
    const auto bytes = test::ReadBytes(std::string(RUVO_TEST_DATA) + "/elf32_two_exports.so");
    std::vector<std::string> names;
    ASSERT_EQ(ReadElfExports(bytes.data(), bytes.size(), names), TElfReadResult::Ok);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"RUVO_QueryVis", "winampDSPGetHeader2"}));
}

// Without section headers the table is found as the dynamic linker finds it:
// a 32-bit file with a DT_HASH table (made like the one above with
// --hash-style=sysv, its section header fields then zeroed), and a 64-bit
// one with DT_GNU_HASH made here from a test plug-in.
TEST(ElfExports, FilesWithoutSectionHeaders)
{
    auto bytes = test::ReadBytes(std::string(RUVO_TEST_DATA) + "/elf32_sysv_no_sections.so");
    std::vector<std::string> names;
    ASSERT_EQ(ReadElfExports(bytes.data(), bytes.size(), names), TElfReadResult::Ok);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"RUVO_QueryVis", "winampDSPGetHeader2"}));

    bytes = test::ReadBytes(kDir + "/player_sine.so");
    std::vector<std::string> withSections;
    ASSERT_EQ(ReadElfExports(bytes.data(), bytes.size(), withSections), TElfReadResult::Ok);
    std::memset(&bytes[0x28], 0, 8);  // e_shoff
    std::memset(&bytes[0x3C], 0, 4);  // e_shnum, e_shstrndx
    std::vector<std::string> without;
    ASSERT_EQ(ReadElfExports(bytes.data(), bytes.size(), without), TElfReadResult::Ok);
    std::sort(withSections.begin(), withSections.end());
    std::sort(without.begin(), without.end());
    EXPECT_EQ(without, withSections);
}
