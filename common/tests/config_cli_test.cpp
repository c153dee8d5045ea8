// ruvo config, the scripts' view of the folders and the typed settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ruvo/testsupport.h"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// RUVO_PROGRAM_DIR is a macro that the build has to define as a string literal.
std::string Ruvo()
{
    return std::string(RUVO_PROGRAM_DIR) + "/ruvo";
}

TEST(ConfigCommand, ShowsFoldersAndSettingsWithoutWritingAnything)
{
    if (!fs::exists(Ruvo())) GTEST_SKIP() << "the ruvo tool is not built";
    TempDir dir;
    // The assignment stands before the command, so the shell sets the variable for that one run
    // and the test's own environment stays unchanged.
    const std::string env = "XDG_CONFIG_HOME=" + ShellQuote((dir / "xdg").string()) + " ";
    std::string out;
    ASSERT_EQ(ruvo::test::Run(env + ShellQuote(Ruvo()) + " config paths", &out), 0);
    EXPECT_NE(out.find("mode=per-user\n"), std::string::npos) << out;
    EXPECT_NE(out.find("config=" + (dir / "xdg" / "ruvo" / "RUVO.INI").string() + "\n"), std::string::npos)
        << out;
    // The folder was named in the output but must not have been created by asking for it.
    EXPECT_FALSE(fs::exists(dir / "xdg"));
    // Commands that look up folders write no configuration either.
    ASSERT_EQ(ruvo::test::Run(env + ShellQuote(Ruvo()) + " plugins > /dev/null"), 0);
    EXPECT_FALSE(fs::exists(dir / "xdg" / "ruvo" / "RUVO.INI"));

    // One value is not a number and one is valid, which separates the two outcomes below: "loud"
    // is shown as 100, while 70 is kept.
    WriteText(dir / "RUVO.INI", "[System]\r\nVolume=loud\r\nspeed=70\r\n");
    ASSERT_EQ(
        ruvo::test::Run(ShellQuote(Ruvo()) + " config show " + ShellQuote((dir / "RUVO.INI").string()), &out),
        0);
    EXPECT_NE(out.find("Volume=100\r\n"), std::string::npos);
    EXPECT_NE(out.find("speed=70\r\n"), std::string::npos);
    // Neither this key nor SortPatterns is in the file, so the command must also show settings
    // left at their defaults.
    EXPECT_NE(out.find("RegVersion=1778\r\n"), std::string::npos);
    EXPECT_NE(out.find("SortPatterns=<Artist - Title> %a - %N|<Creation Date> %Dc\r\n"), std::string::npos);

    // The exit codes differ: 1 for a file that cannot be found, 2 for an unknown subcommand.
    EXPECT_EQ(ruvo::test::Run(ShellQuote(Ruvo()) + " config show " + ShellQuote((dir / "missing").string()) +
                              " 2>/dev/null"),
              1);
    EXPECT_EQ(ruvo::test::Run(ShellQuote(Ruvo()) + " config bogus 2>/dev/null"), 2);
}

}  // namespace
}  // namespace ruvo::test
