// ruvo remote against a running cRuvo on the X server: status, add, play,
// volume, pause, next and the playing track from the shared block.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <unistd.h>

#include "XServer.h"
#include "ruvo/testsupport.h"

namespace ruvo {
namespace {

// Runs the player as a separate process in a temporary home and judges it only by the exit status
// and output of the command-line remote. SetUp prepares the folders, builds one environment string
// and starts the player; Remote reuses that string so both sides meet in the same runtime folder
// and block. The player may act after a command has returned, so results are polled for a limited
// time. TearDown ends the process before the home goes away.
class RemotePlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::XApp();
        namespace fs = std::filesystem;
        fs::create_directories(home / "config" / "ruvo");
        fs::create_directories(home / "runtime");
        // An XDG runtime folder must belong to its user alone (mode 0700), while
        // create_directories leaves the mode to the umask.
        fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        // A configuration of a start before: no first-start dialogs, no logo.
        test::WriteBytes(home / "config" / "ruvo" / "RUVO.INI",
                         test::Utf16Bytes(u"[System]\r\nLangFile=English.lng\r\nLogon=0\r\n"));
        // The test's process id in the block name keeps runs at the same time apart.
        env = "HOME=" + home.path().string() + " XDG_CONFIG_HOME=" + (home / "config").string() +
              " XDG_RUNTIME_DIR=" + (home / "runtime").string() + " RUVO_REMOTE_BLOCK=/RuvoRemoteInfo-test-" +
              std::to_string(getpid()) +
              " RUVO_AUDIO_DEVICE=null QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
              test::XDisplay();
        // The player runs in the background, so 0 only says that the shell did its part; the
        // polling below finds out whether the player is up.
        ASSERT_EQ(test::Run(env + " " RUVO_PROGRAM_DIR "/cRuvo >/dev/null 2>&1 & echo $! >" +
                            (home / "pid").string()),
                  0);
        pid = test::ReadText(home / "pid");
        // A newline left in would cut "kill -0 <pid> 2>/dev/null" into two shell commands.
        pid.erase(pid.find_last_not_of(" \n") + 1);
        // Up once its remote socket answers.
        for (int i = 0; i < 200 && Remote("status") != 0; ++i) QTest::qWait(50);
    }
    void TearDown() override
    {
        // Signal 0 only tests that the process exists; the wait lasts about ten seconds at most.
        test::Run("kill -TERM " + pid);
        for (int i = 0; i < 100 && test::Run("kill -0 " + pid + " 2>/dev/null") == 0; ++i) QTest::qWait(100);
    }
    int Remote(const std::string& args, std::string* out = nullptr)
    {
        return test::Run(env + " " RUVO_PROGRAM_DIR "/ruvo remote " + args + " 2>&1", out);
    }
    // Waits until `ruvo remote status` holds the text.
    bool StatusHas(const std::string& text)
    {
        std::string out;
        for (int i = 0; i < 100; ++i) {
            if (Remote("status", &out) == 0 && out.find(text) != std::string::npos) return true;
            QTest::qWait(50);
        }
        ADD_FAILURE() << out;
        return false;
    }
    test::TempDir home;
    std::string env, pid;
};

TEST_F(RemotePlayer, DrivesTheRunningPlayer)
{
    std::string out;
    ASSERT_EQ(Remote("status", &out), 0) << out;
    EXPECT_NE(out.find("state=stopped"), std::string::npos) << out;

    const auto a = (home / "a.wav").string(), b = (home / "b.wav").string();
    for (const auto& f : {a, b})
        ASSERT_EQ(test::Run("ffmpeg -v error -f lavfi -i sine=d=20 " + test::ShellQuote(f)), 0);
    ASSERT_EQ(Remote("add " + test::ShellQuote(a) + " " + test::ShellQuote(b), &out), 0) << out;
    std::string lists;
    // The tab in the search text keeps "12 entries" from matching.
    for (int i = 0;
         i < 100 && (Remote("playlists", &lists) != 0 || lists.find("\t2 entries") == std::string::npos); ++i)
        QTest::qWait(50);
    EXPECT_NE(lists.find("\t2 entries"), std::string::npos) << lists;

    ASSERT_EQ(Remote("play"), 0);
    EXPECT_TRUE(StatusHas("state=playing"));
    ASSERT_EQ(Remote("volume 50"), 0);
    EXPECT_TRUE(StatusHas("volume=50"));
    ASSERT_EQ(Remote("pause"), 0);
    EXPECT_TRUE(StatusHas("state=paused"));
    ASSERT_EQ(Remote("next"), 0);
    std::string now;
    // Only the query repeats; sending "next" again could step past b.wav.
    for (int i = 0; i < 100 && (Remote("now --json", &now) != 0 || now.find("b.wav") == std::string::npos);
         ++i)
        QTest::qWait(50);
    EXPECT_NE(now.find("b.wav"), std::string::npos) << now;
    // Status 2 marks a refused argument, unlike the 1 for no running player.
    EXPECT_EQ(Remote("volume 101", &out), 2) << out;
}

TEST(RemoteNoPlayer, SaysSoWithStatusOne)
{
    test::TempDir runtime;
    std::string out;
    EXPECT_EQ(test::Run("XDG_RUNTIME_DIR=" + runtime.path().string() +
                            " " RUVO_PROGRAM_DIR "/ruvo remote status 2>&1",
                        &out),
              1);
    EXPECT_EQ(out, "ruvo: no running player\n");
}

}  // namespace
}  // namespace ruvo
