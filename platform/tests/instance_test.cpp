// Single instance and command passing: the frame and line forms, the
// receiver's pending list, and real starts as separate processes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLockFile>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "QtApp.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/InstanceFrame.h"
#include "ruvo/platform/SingleInstance.h"
#include "ruvo/testsupport.h"

namespace fs = std::filesystem;

namespace ruvo {
namespace {

// Runs the event loop until the call on another thread has returned.
template <typename F>
auto WhileServing(F call)
{
    // The result starts as a default value that the thread overwrites, so the call must return a
    // type that can be default-constructed, not void.
    decltype(call()) result{};
    bool done = false;
    std::thread t([&] {
        result = call();
        done = true;
    });
    QElapsedTimer timer;
    // The 10 seconds limit only the serving. The join after it still waits for the call, so the
    // call needs a time-out of its own.
    timer.start();
    while (!done && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    t.join();
    // One more pass handles events that were queued while the call was returning, so handlers have
    // run before the caller checks their effect.
    QCoreApplication::processEvents();
    return result;
}

// A title of the test's own, so tests do not meet each other's sockets.
WideString UniqueTitle()
{
    // The process id separates test programs running at the same time, and the counter separates
    // tests within one, as in "Ruvo Test 4711-2".
    static int n = 0;
    return u"Ruvo Test " + Utf8ToWide(std::to_string(getpid()) + "-" + std::to_string(++n));
}

TEST(InstanceFrame, RoundTripsEveryKind)
{
    // The last string of the first frame holds a character outside the basic plane, which takes
    // two UTF-16 units, so a length counted in characters would break the round trip.
    const TInstanceFrame frames[] = {
        {TInstanceFrameKind::HandOver, u"token-1", {}, {}, {u"/a b.mp3", u"/c/d.ogg", u"\u00e9\U0001F3B5"}},
        {TInstanceFrameKind::Execute, {}, u"cRuvo", u"System", {u"[Open(/x.mp3)]"}},
        {TInstanceFrameKind::HandOver, {}, {}, {}, {}},
        {TInstanceFrameKind::Ack, {}, {}, {}, {}},
    };
    for (const TInstanceFrame& f : frames) {
        std::vector<uint8_t> bytes = EncodeInstanceFrame(f);
        TInstanceFrame back;
        size_t used = 0;
        // Every proper prefix asks for more bytes.
        for (size_t n = 0; n < bytes.size(); ++n)
            ASSERT_EQ(DecodeInstanceFrame(bytes.data(), n, back, used), TFrameParse::Incomplete) << n;
        bytes.push_back(0x42);  // the next frame's first byte stays unread
        // The same object went through all the incomplete tries, so the comparison below also
        // fails if one of them leaves something behind. The count of used bytes tells a reader
        // where the next frame starts.
        ASSERT_EQ(DecodeInstanceFrame(bytes.data(), bytes.size(), back, used), TFrameParse::Complete);
        EXPECT_EQ(back, f);
        EXPECT_EQ(used, bytes.size() - 1);
    }
}

TEST(InstanceFrame, RejectsWhatIsNoFrame)
{
    // Puts a four-byte length, low byte first, before the payload: {9} becomes 1, 0, 0, 0, 9. Only
    // the first byte is filled in, so payloads must stay below 256 bytes.
    auto raw = [](std::vector<uint8_t> payload) {
        std::vector<uint8_t> out{static_cast<uint8_t>(payload.size()), 0, 0, 0};
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    };
    // Each case must be Invalid, not Incomplete, or a receiver would go on waiting for bytes that
    // cannot help. The second has to be refused from its length alone. In the fifth, twelve zero
    // bytes are three empty strings with four-byte lengths, and the line count of 0xFFFFFFFF
    // follows them.
    const std::vector<std::vector<uint8_t>> cases = {
        {0, 0, 0, 0},                                                          // empty payload
        {0xFF, 0xFF, 0xFF, 0x7F},                                              // longer than any frame
        raw({9}),                                                              // unknown kind
        raw({1, 5, 0, 0, 0, 'a'}),                                             // string past the end
        raw({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),  // line count past the end
        raw({3, 0}),                                                           // bytes left over
    };
    for (const auto& bytes : cases) {
        TInstanceFrame f;
        size_t used = 0;
        EXPECT_EQ(DecodeInstanceFrame(bytes.data(), bytes.size(), f, used), TFrameParse::Invalid);
    }
}

// Paths are resolved against the sender's folder because the receiver may run in another one:
// "../up/c.wav" from /home/me becomes /home/up/c.wav. File URLs for this machine are decoded to
// paths, while one naming another host stays as it is. A command letter and its argument join into
// one line, an empty argument is dropped, and no arguments at all give "R ".
TEST(InstanceLines, OneLinePerArgumentMadeAbsolute)
{
    struct Case {
        TWideStrArr args;
        TWideStrArr lines;
    } cases[] = {
        {{}, {u"R "}},
        {{u"a.mp3", u"/music/with space.ogg", u"../up/c.wav"},
         {u"/home/me/a.mp3", u"/music/with space.ogg", u"/home/up/c.wav"}},
        {{u"file:///music/a%20b.mp3", u"file://localhost/x.ogg", u"file://other/x.ogg"},
         {u"/music/a b.mp3", u"/x.ogg", u"file://other/x.ogg"}},
        {{u"C", u"/dev/sr0"}, {u"C /dev/sr0"}},
        {{u"D", u"cdda://sr0"}, {u"D cdda://sr0"}},
        {{u"A"}, {u"/home/me/A"}},  // a letter alone is a file name
        {{u"http://radio/stream", u""}, {u"http://radio/stream"}},
    };
    for (const Case& c : cases) EXPECT_EQ(HandOverLines(c.args, u"/home/me"), c.lines);
}

// The second value is the letter in force before the line. A line with a letter and a blank
// replaces it, and other lines inherit it: "/m/b.mp3" after C stays with C. The macro ends at its
// last closing bracket, so "(1)" within a file name survives.
TEST(InstanceLines, CommandItemsCarryTheirLetter)
{
    struct Case {
        const char16_t* line;
        char16_t before;
        TCommandItem item;
    } cases[] = {
        {u"[Open(/m/a.mp3)]", 0, {0, u"/m/a.mp3"}},
        {u"[Open(/m/(1).mp3)]", u'A', {u'A', u"/m/(1).mp3"}},
        {u"[Open]", u'F', {u'F', u""}},
        {u"C /dev/sr0", 0, {u'C', u"/dev/sr0"}},
        {u"R ", 0, {u'R', u""}},
        {u"/m/b.mp3", u'C', {u'C', u"/m/b.mp3"}},
        {u"x", u'F', {u'F', u"x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCommandItem(c.line, c.before), c.item) << WideToUtf8(c.line);

    // The kind of argument outweighs most letters: a playlist gives P even after S. A playable
    // file after A keeps A, and an argument of unknown kind keeps the letter it had.
    EXPECT_EQ(InferCommandLetter(0, TArgumentKind::Playable), u'F');
    EXPECT_EQ(InferCommandLetter(u' ', TArgumentKind::Folder), u'D');
    EXPECT_EQ(InferCommandLetter(u'S', TArgumentKind::Playlist), u'P');
    EXPECT_EQ(InferCommandLetter(0, TArgumentKind::Skin), u'S');
    EXPECT_EQ(InferCommandLetter(u'S', TArgumentKind::Other), u'S');
    EXPECT_EQ(InferCommandLetter(u'A', TArgumentKind::Playable), u'A');
}

// The result is an index into the list of drives, or -1 when the argument names none of them.
TEST(InstanceLines, AutoPlayArgumentsNameTheirDrive)
{
    test::TempDir dir;
    const fs::path sr0 = dir / "sr0", sr1 = dir / "sr1";
    // Empty plain files are enough here, since the match goes by path and link target and not by
    // the type of device.
    test::WriteText(sr0, "");
    test::WriteText(sr1, "");
    fs::create_symlink(sr1, dir / "cdrom");
    const TWideStrArr drives = {Utf8ToWide(sr0.string()), Utf8ToWide(sr1.string()), u"/images/disc.cue"};
    // The mount table writes a blank in a path as \040, so the entry must be decoded before it can
    // match "/media/me/Audio CD".
    const std::string mounts =
        "proc /proc proc rw 0 0\n" + sr1.string() + " /media/me/Audio\\040CD iso9660 ro 0 0\n";
    struct Case {
        std::string argument;
        int drive;
    } cases[] = {
        {sr0.string(), 0},
        {(dir / "cdrom").string(), 1},  // a link to the device
        {"/media/me/Audio CD", 1},      // the folder it is mounted on
        {"file:///media/me/Audio%20CD/", 1},
        {"/images/disc.cue", 2},
        {"/media/me/other", -1},
        {"cdda://", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoPlayDrive(Utf8ToWide(c.argument), drives, mounts), c.drive) << c.argument;
    // GVfs names the device without its folder.
    EXPECT_EQ(AutoPlayDrive(u"cdda://sr0/", {u"/dev/sr0"}, ""), 0);
}

// Makes the test process itself the running instance. Each test gets its own title, and with it a
// fresh socket and lock.
class InstanceServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::App();
        title_ = UniqueTitle();
        instance_ = std::make_unique<TRuvoSingleInstance>(TInstanceOptions{title_, u"cRuvo", 2000});
        // The order matters: the title has to be won before listening, since only the primary may
        // own the socket.
        ASSERT_EQ(instance_->BecomeOrHandOver({}), TInstanceStart::Primary);
        ASSERT_TRUE(instance_->Listen()) << instance_->Error();
    }
    // The server answers from this thread's event loop, so sending directly from here would block
    // the very loop that has to reply and end in a time-out. WhileServing moves the send to
    // another thread.
    TSendResult Send(const TInstanceFrame& f)
    {
        const std::string path = InstanceSocketPath(title_);
        return WhileServing([&] { return SendInstanceFrame(path, f, 2000); });
    }
    WideString title_;
    std::unique_ptr<TRuvoSingleInstance> instance_;
};

TEST_F(InstanceServer, HandOversAreAppendedUntilAHandlerTakesThem)
{
    const TInstanceFrame first = StartUpFrame({u"/m/one.mp3", u"/m/two with space.mp3"});
    const TInstanceFrame second = StartUpFrame({u"/m/three.mp3"});
    ASSERT_EQ(Send(first), TSendResult::Accepted);
    ASSERT_EQ(Send(second), TSendResult::Accepted);
    // An earlier start's files are kept, not replaced by the later one's.
    EXPECT_EQ(instance_->Pending(), (TWideStrArr{u"/m/one.mp3", u"/m/two with space.mp3", u"/m/three.mp3"}));

    std::vector<TWideStrArr> batches;
    // Setting the handler delivers what is waiting at once, before the call returns: the three
    // lines of both starts come as one batch and the list is emptied.
    instance_->SetCommandHandler([&](const TWideStrArr& lines) { batches.push_back(lines); });
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].size(), 3u);
    EXPECT_TRUE(instance_->Pending().empty());

    // A start without files still reaches the handler, as the single line "R ", so the running
    // copy learns of it.
    ASSERT_EQ(Send(StartUpFrame({})), TSendResult::Accepted);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1], TWideStrArr{u"R "});
}

TEST_F(InstanceServer, ExecutesNeedTheServiceAndTopic)
{
    std::vector<TWideStrArr> batches;
    instance_->SetCommandHandler([&](const TWideStrArr& lines) { batches.push_back(lines); });
    // Ten selected files from a file manager: ten open macros in quick succession.
    for (int i = 0; i < 10; ++i) {
        const WideString macro = u"[Open(/m/f" + Utf8ToWide(std::to_string(i)) + u".mp3)]";
        // The service name is compared without regard to case, so "CRUVO" reaches "cRuvo".
        ASSERT_EQ(WhileServing([&] { return ExecuteInstanceCommand(title_, u"CRUVO", macro, 2000); }),
                  TSendResult::Accepted);
    }
    // With a handler set, commands are not merged: ten macros make ten batches, in the order they
    // were sent.
    ASSERT_EQ(batches.size(), 10u);
    char16_t letter = 0;
    for (int i = 0; i < 10; ++i) {
        const TCommandItem item = ParseCommandItem(batches[i].at(0), letter);
        EXPECT_EQ(InferCommandLetter(item.Letter, TArgumentKind::Playable), u'F');
        EXPECT_EQ(item.Argument, u"/m/f" + Utf8ToWide(std::to_string(i)) + u".mp3");
    }
    EXPECT_EQ(WhileServing([&] { return ExecuteInstanceCommand(title_, u"ruvo_utils", u"R ", 2000); }),
              TSendResult::Refused);
    EXPECT_EQ(Send({TInstanceFrameKind::Execute, {}, u"cRuvo", u"Other", {u"R "}}), TSendResult::Refused);
    // Text with several lines is split at the line ends, and the closing one adds no empty third
    // line.
    ASSERT_EQ(
        WhileServing([&] { return ExecuteInstanceCommand(title_, u"cRuvo", u"A /x\r\nD /y\r\n", 2000); }),
        TSendResult::Accepted);
    EXPECT_EQ(batches.back(), (TWideStrArr{u"A /x", u"D /y"}));
    // Ten macros and the two-line text make 11. The two refused commands never reached the
    // handler.
    EXPECT_EQ(batches.size(), 11u);
}

TEST(Instance, GivesUpOnAHolderThatNeverAnswers)
{
    test::App();
    const WideString title = UniqueTitle();
    const std::string path = InstanceSocketPath(title);
    ASSERT_FALSE(path.empty());
    // Holding the lock file makes this test look like a running instance, so the second one cannot
    // become primary and has to try to hand over.
    QLockFile holder(QString::fromStdString(path + ".lock"));
    ASSERT_TRUE(holder.tryLock(0));

    // Nobody listens at all, then a listener that takes the connection and
    // never answers: both end in Failed after the time-out, never Primary.
    for (bool listen : {false, true}) {
        int server = -1;
        if (listen) {
            server = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            // The address is zeroed and one byte less than its size is copied, so the path stays
            // terminated.
            std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
            // bind fails if anything already exists at the path, even a socket nobody uses any
            // more.
            unlink(path.c_str());
            ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            // A socket open to others would be turned down as unsafe, and the wait for an answer
            // would not be tested.
            chmod(path.c_str(), 0700);
            // The kernel completes connections up to the backlog without an accept, so the sender
            // connects, writes and then waits in vain.
            ASSERT_EQ(::listen(server, 4), 0);
        }
        TRuvoSingleInstance second(TInstanceOptions{title, u"cRuvo", 300});
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(second.BecomeOrHandOver(StartUpFrame({u"/m/a.mp3"})), TInstanceStart::Failed);
        // The limit is 300 ms; 10 ms less is accepted to allow for the rounding of timers.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
        EXPECT_FALSE(second.Error().empty());
        if (server >= 0) close(server);
        unlink(path.c_str());
    }
}

TEST(Instance, RefusesFoldersAndSocketsOpenToOthers)
{
    test::App();
    const std::string folder = InstanceFolder();
    ASSERT_FALSE(folder.empty());
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const WideString title = UniqueTitle();
    const std::string path = InstanceSocketPath(title);
    int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(server, 4), 0);
    // The listener itself would take a connection, so only the open mode can be the reason for the
    // refusal.
    chmod(path.c_str(), 0777);
    EXPECT_EQ(SendInstanceFrame(path, StartUpFrame({}), 500), TSendResult::Unsafe);
    // Only root may give a file to another user, so the owner check runs only then. The mode goes
    // back to 0700 first, which leaves the foreign owner as the one thing wrong.
    if (geteuid() == 0) {
        chmod(path.c_str(), 0700);
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        EXPECT_EQ(SendInstanceFrame(path, StartUpFrame({}), 500), TSendResult::Unsafe);
    }
    close(server);
    unlink(path.c_str());

    // A folder others can read yields no path at all, and a start then fails outright instead of
    // running without a lock. The checks up to the chmod back are EXPECTs, so the mode is restored
    // for later tests even if one fails.
    chmod(folder.c_str(), 0755);
    EXPECT_TRUE(InstanceFolder().empty());
    EXPECT_EQ(TRuvoSingleInstance({title, u"cRuvo", 500}).BecomeOrHandOver({}), TInstanceStart::Failed);
    chmod(folder.c_str(), 0700);
    EXPECT_FALSE(InstanceFolder().empty());
}

// ---- Real starts, each its own process ----

// Killed and reaped when the test ends early.
struct Child {
    pid_t pid = -1;
    fs::path out;
    bool reaped = false;
    Child(pid_t p, fs::path o) : pid(p), out(std::move(o)) {}
    // The moved-from object gets pid -1, so only one owner ends the process. The destructor's test
    // for a positive pid matters here: kill with -1 would signal every process the user may
    // signal.
    Child(Child&& other) noexcept : pid(std::exchange(other.pid, -1)), out(other.out), reaped(other.reaped) {}
    ~Child()
    {
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

Child Start(const fs::path& out, const std::vector<std::string>& args, const char* cwd = nullptr)
{
    Child c{-1, out};
    // Creates the file before the fork, so WaitFor can read it before the child has opened it.
    test::WriteText(out, "");
    // The pointers refer to the strings in args, which live until the call ends. The list is built
    // before the fork, so the child only has to change folder, redirect its output and exec.
    std::vector<char*> argv{const_cast<char*>(RUVO_INSTANCE_PROBE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    c.pid = fork();
    if (c.pid == 0) {
        if (cwd && chdir(cwd) != 0) _exit(3);
        // This happens after the change of folder, so a relative output path would land in cwd.
        FILE* f = std::freopen(out.c_str(), "w", stdout);
        if (!f) _exit(3);
        execv(argv[0], argv.data());
        // Reached only if exec fails. _exit skips the exit handlers and buffers copied from the
        // test program, and 3 differs from the 0 and 1 expected of the probe.
        _exit(3);
    }
    return c;
}

// Waits until the child's output holds the text.
bool WaitFor(const Child& c, const std::string& text, int ms = 10000)
{
    // Counts the sleeps, not the clock: 10000 / 20 is 500 tries, and reading the file adds to the
    // real time. The whole file is searched each time, so text written earlier matches too.
    for (int waited = 0; waited < ms; waited += 20) {
        if (test::ReadText(c.out).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Blocks without a limit, so call it only for a child that will end by itself or has been
// signalled. An end by signal gives 128 plus its number, 137 for SIGKILL.
int WaitExit(Child& c)
{
    int status = 0;
    if (waitpid(c.pid, &status, 0) != c.pid) return -1;
    // After this the system may reuse the pid, so the destructor must not signal it.
    c.reaped = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(InstanceProcesses, TwoStartsAtOnceGiveOneRunningCopy)
{
    test::TempDir dir;
    const std::string title = WideToUtf8(UniqueTitle());
    fs::create_directories(dir / "music");
    Child a = Start(dir / "a.txt", {title, "5000", "one.mp3"}, (dir / "music").c_str());
    Child b = Start(dir / "b.txt", {title, "5000", "two with space.mp3"}, (dir / "music").c_str());
    // One of them hands over and ends with 0; the other runs and receives it.
    pid_t first = -1;
    int status = 0;
    for (int i = 0; i < 500 && first <= 0; ++i) {
        // Which child ends first is open, so any is waited for, without blocking, for about 10
        // seconds. If none ends, first stays 0, the assertion below fails and the destructors kill
        // both.
        first = waitpid(-1, &status, WNOHANG);
        if (first == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(first == a.pid || first == b.pid);
    (first == a.pid ? a : b).reaped = true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Child& running = first == a.pid ? b : a;
    const std::string handed = first == a.pid ? "one.mp3" : "two with space.mp3";
    EXPECT_TRUE(WaitFor(running, "PRIMARY"));
    EXPECT_TRUE(WaitFor(running, "BATCH 1\n" + (dir / "music" / handed).string() + "\n"))
        << test::ReadText(running.out);

    // A start with three files, one relative, one with a space: three lines in one batch.
    Child c = Start(dir / "c.txt", {title, "5000", "rel.mp3", "/abs/with space.ogg", "file:///u%20ri.wav"},
                    (dir / "music").c_str());
    EXPECT_EQ(WaitExit(c), 0);
    EXPECT_TRUE(WaitFor(
        running, "BATCH 3\n" + (dir / "music" / "rel.mp3").string() + "\n/abs/with space.ogg\n/u ri.wav\n"))
        << test::ReadText(running.out);

    // Killed outright, it leaves its lock and socket behind; the next start runs anyway.
    kill(running.pid, SIGKILL);
    // Reaping makes sure the process is really gone before the next start meets the lock it left.
    WaitExit(running);
    Child d = Start(dir / "d.txt", {title, "5000"});
    EXPECT_TRUE(WaitFor(d, "PRIMARY")) << test::ReadText(d.out);
    Child e = Start(dir / "e.txt", {title, "5000"});
    EXPECT_EQ(WaitExit(e), 0);
    EXPECT_TRUE(WaitFor(d, "BATCH 1\nR \n"));
    kill(d.pid, SIGTERM);
    WaitExit(d);
}

TEST(InstanceProcesses, AHolderThatNeverAnswersEndsTheSenderWithStatusOne)
{
    test::TempDir dir;
    const std::string title = WideToUtf8(UniqueTitle());
    // With --hold the probe takes the title but gives no answer, so the sender has to run into its
    // full 5 seconds.
    Child holder = Start(dir / "h.txt", {title, "5000", "--hold"});
    ASSERT_TRUE(WaitFor(holder, "PRIMARY"));
    // The real time-out, once.
    const auto start = std::chrono::steady_clock::now();
    Child sender = Start(dir / "s.txt", {title, "5000", "/m/a.mp3"});
    EXPECT_EQ(WaitExit(sender), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4900));
    kill(holder.pid, SIGKILL);
    WaitExit(holder);
}

}  // namespace
}  // namespace ruvo
