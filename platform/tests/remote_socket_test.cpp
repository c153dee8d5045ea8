// The remote socket: requests answered by the player's handler, and peers of
// other users refused.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "QtApp.h"
#include "ruvo/platform/RemoteSocket.h"
#include "ruvo/testsupport.h"
#include "ruvo_addon.h"

namespace ruvo {
namespace {

// Serves the event loop until done() is true (at most 10 s).
template <typename F>
void Serve(F done)
{
    // Lets a server on this thread work while the test waits. Each turn handles events for up to
    // 20 ms and then asks done() again. Once done() has returned true it is not called again,
    // which the waitpid condition below relies on: a reaped child cannot be waited for twice.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(RemoteSocket, RequestsReachTheHandlerAndItsAnswerComesBack)
{
    test::App();
    std::vector<std::array<int64_t, 3>> seen;
    // The handler runs while Serve processes events on this thread, so the vector needs no lock.
    // The text pointer is tested first because it may be null. The value 1778 goes back for
    // message 1141 with w equal to 4, and 1 for the rest.
    TRuvoRemoteServer server([&](uint32_t m, int64_t w, int64_t l, std::string* text) {
        seen.push_back({m, w, l});
        if (text) *text = "Default\t2\t0\n";
        return m == 1141 && w == 4 ? 1778 : 1;
    });
    test::TempDir dir;
    const std::string path = (dir.path() / "remote").string();
    ASSERT_TRUE(server.Listen(path)) << server.Error();

    int32_t answers[3] = {0, 0, 0};
    TSendResult results[3];
    std::string text;
    std::atomic<bool> done{false};
    // The sender waits for its answer, so it needs a thread of its own while this one serves the
    // requests. The third call passes a string to receive the text of the answer as well as the
    // number.
    std::thread client([&] {
        results[0] = SendRemoteMessage(1141, 2, 0x00010032, answers[0], 3000, nullptr, path);
        results[1] = SendRemoteMessage(1141, 4, 0, answers[1], 3000, nullptr, path);
        results[2] = SendRemoteMessage(RUVO_REMOTE_PLAYLISTS, 0, 0, answers[2], 3000, nullptr, path, &text);
        done = true;
    });
    Serve([&] { return done.load(); });
    client.join();
    EXPECT_EQ(results[0], TSendResult::Accepted);
    EXPECT_EQ(answers[0], 1);
    EXPECT_EQ(answers[1], 1778);
    EXPECT_EQ(results[2], TSendResult::Accepted);
    EXPECT_EQ(text, "Default\t2\t0\n");
    ASSERT_EQ(seen.size(), 3u);
    // The last argument needs more than 16 bits, so this shows that it arrives uncut.
    EXPECT_EQ(seen[0], (std::array<int64_t, 3>{1141, 2, 0x00010032}));

    // With no socket at the path, the call reports NoPeer and explains it in the error text.
    int32_t none = 0;
    std::string error;
    EXPECT_EQ(SendRemoteMessage(1141, 1, 1, none, 500, &error, (dir.path() / "nobody").string()),
              TSendResult::NoPeer);
    EXPECT_NE(error.find("no running program"), std::string::npos);
}

TEST(RemoteSocket, APeerOfAnotherUserGetsNoAnswer)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    test::App();
    int calls = 0;
    TRuvoRemoteServer server([&](uint32_t, int64_t, int64_t, std::string*) { return ++calls; });
    // A place another user can reach, so only the peer check stands between.
    const std::string folder = "/tmp/ruvo-remote-test-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/remote";
    ASSERT_TRUE(server.Listen(path)) << server.Error();
    // Opens the socket file to all users, so file permissions do not stop the child's connection.
    chmod(path.c_str(), 0777);

    // The child gives up root before connecting. It leaves through _exit, so the test framework's
    // clean-up does not run twice. Its status tells the outcome: 0 for no answer, 1 for an answer
    // received, 3 when the user could not be changed and 4 when the connection failed.
    const pid_t child = fork();
    if (child == 0) {
        if (setuid(65534) != 0) _exit(3);
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(4);
        const auto request = EncodeRemoteRequest(1141, 2, 0x00010032);
        if (send(s, request.data(), request.size(), MSG_NOSIGNAL) < 0) _exit(0);  // already dropped
        char answer[4];
        _exit(recv(s, answer, sizeof answer, 0) > 0 ? 1 : 0);
    }
    // The start value -1 does not count as a normal exit, so a child that outlasts Serve fails the
    // WIFEXITED check. The wait must not block, because the server needs this thread's event loop
    // to deal with the connection.
    int status = -1;
    Serve([&] { return waitpid(child, &status, WNOHANG) == child; });
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(calls, 0);
    unlink(path.c_str());
    rmdir(folder.c_str());
}

}  // namespace
}  // namespace ruvo
