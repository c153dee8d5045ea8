// ruvo plugins lists every file of the folder with its state and the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ruvo/testsupport.h"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// Fills a folder with good, duplicate, unsuitable, broken, cut and foreign files, runs ruvo
// plugins --json on it and compares the whole output with the expected lines. The order of the
// lines counts as much as their text.
TEST(PluginsCommand, ListsEveryFileWithItsStateAndReason)
{
    const fs::path plugins = RUVO_TEST_PLUGIN_DIR;
    if (!fs::exists(plugins / "player_sine.so")) GTEST_SKIP() << "the test plug-ins are not built";
    TempDir dir;
    fs::copy_file(plugins / "player_sine.so", dir / "a_sine.so");
    // Needs a file system that tells upper from lower case; elsewhere this copy would find its
    // target already there and throw.
    fs::copy_file(plugins / "player_sine.so", dir / "A_SINE.so");  // sorts first: it is loaded
    fs::copy_file(plugins / "ctor_marker.so", dir / "addon.so");
    fs::copy_file(plugins / "broken.so", dir / "broken.so");
    const auto whole = ReadBytes(plugins / "player_sine.so");
    // The first 200 bytes keep the start of the library's header, so the file is reported as a
    // damaged shared object, while readme.txt is not one at all.
    WriteBytes(dir / "cut.so", std::vector<uint8_t>(whole.begin(), whole.begin() + 200));
    WriteText(dir / "readme.txt", "not a library\n");

    std::string out;
    const int status = ruvo::test::Run(ShellQuote(std::string(RUVO_PROGRAM_DIR) + "/ruvo") +
                                           " plugins --json " + ShellQuote(dir.path()) + " 2>/dev/null",
                                       &out);
    EXPECT_EQ(status, 1);  // broken.so is refused, cut.so damaged
    // The raw strings use the delimiter x because the addon line contains a closing parenthesis
    // followed by a quote, which would end a plain raw string.
    const std::string want[] = {
        R"x({"file":"A_SINE.so","kinds":["input"],"loaded":true,"name":"Sine Player","extensions":"*.sine;","state":"loaded"})x",
        R"x({"file":"a_sine.so","kinds":["input"],"loaded":false,"state":"not loaded","reason":"a file of this name, ignoring case, is loaded"})x",
        R"x({"file":"addon.so","kinds":["general","addon"],"loaded":false,"state":"not loaded","reason":"runs inside the player only (the ruvo tool hosts input plug-ins)"})x",
        R"x({"file":"broken.so","kinds":["input","codec"],"loaded":false,"state":"refused","reason":"RUVO_QueryPlayer returned no record"})x",
        R"x({"file":"cut.so","kinds":[],"loaded":false,"state":"not a plug-in","reason":"a damaged or truncated shared object"})x",
        R"x({"file":"readme.txt","kinds":[],"loaded":false,"state":"not a plug-in","reason":"not a shared object"})x",
    };
    std::string expected;
    for (const std::string& line : want) expected += line + "\n";
    // Comparing everything at once also catches an extra, missing or misplaced line.
    EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace ruvo::test
