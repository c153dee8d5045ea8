// ruvo play on a terminal: a status line while it plays, keys from the
// terminal, and the terminal's settings as they were afterwards. Without a
// terminal none of it.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "CliTestSupport.h"
#include "play_terminal.h"

namespace ruvo::test {
namespace {

// Everything the child wrote until it exits or `ms` pass.
std::string ReadFor(int fd, int ms)
{
    std::string out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

TEST(PlayTerminal, StatusLineAndKeysAndTheTerminalRestored)
{
    TempDir dir;
    WriteToneWav(dir / "long.wav", 30);
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string tool = BuiltTool(), file = (dir / "long.wav").string();
        execl(tool.c_str(), tool.c_str(), "play", "--device", "null", "--no-fade", file.c_str(), nullptr);
        _exit(127);
    }
    termios before{};
    ASSERT_EQ(tcgetattr(master, &before), 0);
    // The status line shows the title, elapsed and total time and a bar.
    const std::string shown = ReadFor(master, 2500);
    EXPECT_NE(shown.find("long.wav  0:0"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" / 0:30 ["), std::string::npos) << shown;
    // While it plays the terminal neither echoes nor waits for a line.
    termios playing{};
    ASSERT_EQ(tcgetattr(master, &playing), 0);
    EXPECT_EQ(playing.c_lflag & (ICANON | ECHO), 0u);
    ASSERT_EQ(write(master, " ", 1), 1);  // pause
    EXPECT_NE(ReadFor(master, 600).find("|| "), std::string::npos);
    ASSERT_EQ(write(master, "q", 1), 1);
    ReadFor(master, 1000);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    termios after{};
    ASSERT_EQ(tcgetattr(master, &after), 0);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), before.c_lflag & (ICANON | ECHO));
    close(master);
}

// A signal is another way out: the terminal is given back as it was.
TEST(PlayTerminal, ASignalRestoresTheTerminalToo)
{
    TempDir dir;
    WriteToneWav(dir / "long.wav", 30);
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string tool = BuiltTool(), file = (dir / "long.wav").string();
        execl(tool.c_str(), tool.c_str(), "play", "--device", "null", "--no-fade", file.c_str(), nullptr);
        _exit(127);
    }
    termios before{};
    ASSERT_EQ(tcgetattr(master, &before), 0);
    ReadFor(master, 2000);
    kill(child, SIGTERM);
    ReadFor(master, 1000);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143) << status;
    termios after{};
    ASSERT_EQ(tcgetattr(master, &after), 0);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), before.c_lflag & (ICANON | ECHO));
    close(master);
}

TEST(PlayTerminal, NoStatusLineWithoutATerminal)
{
    TempDir dir;
    WriteToneWav(dir / "short.wav", 0.3);
    const Result r = RunRuvo("play --device null " + ShellQuote((dir / "short.wav").string()));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\x1b["), std::string::npos) << r.out;
}

TEST(PlayTerminal, StatusLineText)
{
    EXPECT_EQ(cli::StatusLine("A - B", 65000, 130000, false, 10), "> A - B  1:05 / 2:10 [#####-----]");
    EXPECT_EQ(cli::StatusLine("Radio", 3000, -1, false), "> Radio  0:03 (live)");
    EXPECT_EQ(cli::StatusLine("X", 0, 1000, true, 4), "|| X  0:00 / 0:01 [----]");
    EXPECT_EQ(cli::Clock(3725000), "1:02:05");
}

}  // namespace
}  // namespace ruvo::test
