// The remote window's messages and the shared block other programs read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "AddonTestHost.h"
#include "PluginTestSupport.h"
#include "ruvo/common/Posting.h"
#include "ruvo/plugins/InputStream.h"
#include "ruvo/plugins/RemoteInfo.h"

namespace ruvo {
namespace {

using namespace ruvo::test;

// Checks two ways for other programs to reach the player: numbered messages given to
// RemoteMessage, and a POSIX shared memory block that holds one file record. The message test
// reads its results from the fake host that SetUp attaches to the control. The block tests create
// or fake a block under the fixture's name and read it back, either in this process with
// ReadRemoteBlock or from a separate C program while a thread keeps rewriting it.
class RemoteInfoTest : public ::testing::Test {
protected:
    void SetUp() override { ctl.SetHost(&host); }
    TestHost host;
    TRuvoClassicCTRL ctl;
    // The process id keeps test processes that run at the same time off each other's block.
    const std::string name = "/RuvoRemoteInfo-test-" + std::to_string(getpid());
};

TEST_F(RemoteInfoTest, MessagesOfTheRemoteWindow)
{
    // The low word 0x0032 is 50, which lands in the volume; message 1 then reads the same number
    // back.
    EXPECT_EQ(RemoteMessage(ctl, RUVO_REMOTE_MESSAGE, 2, 0x00010032), 1);
    EXPECT_EQ(host.status[RUVO_STATUS_VOLUME], 50);
    EXPECT_EQ(RemoteMessage(ctl, RUVO_REMOTE_MESSAGE, 1, RUVO_STATUS_VOLUME), 50);
    EXPECT_EQ(RemoteMessage(ctl, RUVO_REMOTE_MESSAGE, 3, RUVO_CMD_NEXT), 1);
    EXPECT_EQ(host.commands, std::vector<int>{RUVO_CMD_NEXT});
    EXPECT_EQ(RemoteMessage(ctl, RUVO_REMOTE_MESSAGE, 4, 0), 1778);
    EXPECT_EQ(RemoteMessage(ctl, RUVO_REMOTE_MESSAGE, 9, 0), 1);
    EXPECT_EQ(RemoteMessage(ctl, 0x10, 0, 0), 1);  // WM_CLOSE, posted
    DrainPostedCalls();
    EXPECT_EQ(host.commands.back(), RUVO_CMD_CLOSE);
}

TEST_F(RemoteInfoTest, TheBlockReplacesAStaleOneAndIsRemovedAtExit)
{
    {
        // Left by a copy that died.
        const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // Ten bytes cannot hold a record, so the new block cannot simply use the old one as it
        // stands.
        ASSERT_EQ(ftruncate(fd, 10), 0);
        // Closing the descriptor leaves the name in place, just as a process that died would.
        close(fd);
    }
    {
        TRuvoRemoteBlock block(ctl, name);
        ASSERT_TRUE(block.Ok()) << block.Error();
        TRuvoFileInfoRecord r{};
        ASSERT_TRUE(ReadRemoteBlock(r, nullptr, name));
        EXPECT_EQ(r.Size, uint32_t{RUVO_FILEINFO_SIZE});
        // Event 5 writes the current track.
        ctl.Raise(RUVO_EVENT_INFO);
        ASSERT_TRUE(ReadRemoteBlock(r, nullptr, name));
        EXPECT_EQ(r.Size, uint32_t{RUVO_FILEINFO_SIZE});
    }
    TRuvoFileInfoRecord r{};
    std::string error;
    EXPECT_FALSE(ReadRemoteBlock(r, &error, name));
    EXPECT_EQ(error, "no running player");

    // A copy that ends after another took the name over leaves the other's.
    auto first = std::make_unique<TRuvoRemoteBlock>(ctl, name);
    TRuvoRemoteBlock second(ctl, name);
    ASSERT_TRUE(second.Ok());
    // The name now belongs to the second block, so the first one's destructor must not unlink it.
    first.reset();
    EXPECT_TRUE(ReadRemoteBlock(r, nullptr, name));
}

TEST_F(RemoteInfoTest, ABlockLeftHalfWrittenIsAnErrorNotAHang)
{
    // A player that died while writing leaves the count odd for good.
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // The full size gets the reader past any length check and on to the count.
    ASSERT_EQ(ftruncate(fd, RUVO_REMOTE_BLOCK_SIZE), 0);
    const uint32_t odd = 7;
    ASSERT_EQ(pwrite(fd, &odd, sizeof odd, RUVO_REMOTE_BLOCK_SEQUENCE), ssize_t{sizeof odd});
    close(fd);
    TRuvoFileInfoRecord r{};
    std::string error;
    EXPECT_FALSE(ReadRemoteBlock(r, &error, name));
    EXPECT_EQ(error, name + ": the player left the shared block half written");
    // No TRuvoRemoteBlock owns this name, and shared memory outlives the process, so the test
    // unlinks it itself.
    shm_unlink(name.c_str());
}

TEST_F(RemoteInfoTest, AReaderInCNeverSeesATornRecord)
{
    TRuvoRemoteBlock block(ctl, name);
    ASSERT_TRUE(block.Ok()) << block.Error();
    std::atomic<bool> stop{false};
    std::jthread writer([&] {
        // k runs from 1 to 9 and back to 1, so the title's first character stays a digit and Track
        // is never 0, which the reader would not check.
        for (uint32_t k = 1; !stop; k = k % 9 + 1) {
            TRuvoPlaylistEntry e;
            e.SetText(slTitle, Utf8ToWide(std::string(1, static_cast<char>('0' + k)) + std::string(30, 'x')));
            e.SetText(slFileName, WideString(200, u'a' + static_cast<char16_t>(k)));
            e.Numbers.Track = static_cast<int32_t>(k);
            // Track 3 goes with 3000; a copy that pairs 3 with 4000 mixes two writes, and the
            // reader reports it as torn.
            e.Numbers.Duration = k * 1000;
            TRuvoFileInfoRecord r;
            FillFileInfo(e, r);
            block.Write(r);
        }
    });
    std::string out;
    EXPECT_EQ(test::Run(ShellQuote(RUVO_REMOTE_READER) + " " + name + " 1", &out), 0) << out;
    // The jthread joins when it is destroyed but does not set this flag, so without this line the
    // test would hang.
    stop = true;
    EXPECT_EQ(out.substr(0, 3), "ok ");
}

}  // namespace
}  // namespace ruvo
