/*
 * Exercises the file stream, the memory stream and the atomic file, the file-based ones on real
 * files in temporary folders. The stream tests follow positions, sizes and the two ways of
 * failing: a negative result or an EStreamError. The atomic file tests turn on one sequence:
 * contents are gathered apart from the target, Commit puts them in its place, and an object
 * destroyed without a successful Commit leaves the target as it was. The blocks in braces matter,
 * because they end an object's life before the file or its folder is inspected.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/testsupport.h"

using namespace ruvo;
namespace fs = std::filesystem;

namespace {

// The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
mode_t ModeOf(const fs::path& p)
{
    // Zeroed first, so a failed stat yields mode 0 rather than stray memory.
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// Names in the folder other than the given ones (left-over temporaries).
std::vector<std::string> Others(const fs::path& dir, std::vector<std::string> known)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (std::find(known.begin(), known.end(), n) == known.end()) out.push_back(n);
    }
    return out;
}

}  // namespace

TEST(FileStream, OpenModes)
{
    ruvo::test::TempDir dir;
    const std::string path = (dir / "f.bin").string();
    {
        TRuvoFileStreamW missing(path, TRuvoFileStreamW::fmOpenRead);
        EXPECT_FALSE(missing.Valid());
        EXPECT_EQ(missing.Handle(), -1);
        EXPECT_EQ(missing.Read(nullptr, 4), -1);
    }
    {
        TRuvoFileStreamW create(Utf8ToWide(path), TRuvoFileStreamW::fmCreate);
        ASSERT_TRUE(create.Valid());
        create.WriteAnsi("hello world");
        EXPECT_EQ(create.Size(), 11);
        // "hello world" has 11 bytes; from offset 6 the five bytes of "world" reach the end
        // exactly. ReadBuffer needs the full count, so one byte more throws.
        EXPECT_EQ(create.Seek(6, SeekOrigin::Begin), 6);
        char buf[5];
        create.ReadBuffer(buf, 5);
        EXPECT_EQ(std::string(buf, 5), "world");
        EXPECT_THROW(create.ReadBuffer(buf, 1), EStreamError);
    }
    {
        TRuvoFileStreamW read(path, TRuvoFileStreamW::fmOpenRead);
        ASSERT_TRUE(read.Valid());
        // Write reports the failure as a negative result, while WriteAnsi turns the same failure
        // into an exception.
        EXPECT_LT(read.Write("x", 1), 0);  // opened for reading only
        EXPECT_THROW(read.WriteAnsi("x"), EStreamError);
        EXPECT_EQ(read.ReadAll().size(), 11u);
    }
    {
        TRuvoFileStreamW shared(path, TRuvoFileStreamW::fmShareDenyNone);
        TRuvoFileStreamW second(path, TRuvoFileStreamW::fmShareDenyNone);
        EXPECT_TRUE(shared.Valid());
        EXPECT_TRUE(second.Valid());
    }
    {
        TRuvoFileStreamW rw(path, TRuvoFileStreamW::fmOpenReadWrite);
        ASSERT_TRUE(rw.Valid());
        // Opening for reading and writing keeps the contents and starts at offset 0: "J" replaces
        // "h", giving "Jello world", and the cut to 5 bytes leaves "Jello".
        rw.WriteAnsi("J");
        EXPECT_TRUE(rw.SetSize(5));
    }
    EXPECT_EQ(ruvo::test::ReadText(dir / "f.bin"), "Jello");
    {
        TRuvoFileStreamW again(path, TRuvoFileStreamW::fmCreate);  // create truncates
        EXPECT_EQ(again.Size(), 0);
    }
    // A folder is no file.
    TRuvoFileStreamW folder(dir.path().string(), TRuvoFileStreamW::fmOpenRead);
    EXPECT_FALSE(folder.Valid());
}

TEST(FileStream, DescriptorZeroIsAValidHandle)
{
    ruvo::test::TempDir dir;
    ruvo::test::WriteText(dir / "z.txt", "zero");
    const int savedStdin = ::dup(0);
    // Checked before descriptor 0 is closed; without a saved copy, standard input could not be
    // restored.
    ASSERT_GE(savedStdin, 0);
    ::close(0);
    {
        // POSIX hands out the lowest free descriptor, so this open gets 0. The block must end
        // before the dup2 below: a stream closing its handle later would close the restored
        // standard input.
        TRuvoFileStreamW f((dir / "z.txt").string(), TRuvoFileStreamW::fmOpenRead);
        EXPECT_EQ(f.Handle(), 0);
        EXPECT_TRUE(f.Valid());
        EXPECT_EQ(f.ReadAll().size(), 4u);
    }
    ::dup2(savedStdin, 0);
    ::close(savedStdin);
}

TEST(FileStream, SixtyFourBitPositions)
{
    ruvo::test::TempDir dir;
    TRuvoFileStreamW f((dir / "big.bin").string(), TRuvoFileStreamW::fmCreate);
    ASSERT_TRUE(f.Valid());
    // This is 4294967306, which would shrink to 10 if any step kept only 32 bits.
    const int64_t past4G = (int64_t{1} << 32) + 10;
    ASSERT_TRUE(f.SetSize(past4G));  // sparse
    EXPECT_EQ(f.Size(), past4G);
    EXPECT_EQ(f.Seek(-1, SeekOrigin::End), past4G - 1);
    // The byte lands on the last position, 4294967305, so the file does not grow and the position
    // ends at its size.
    f.WriteAnsi("!");
    EXPECT_EQ(f.Position(), past4G);
}

TEST(MemoryStream, ReadWriteSeek)
{
    TRuvoMemoryStream m;
    m.WriteAnsi("abcdef");
    // Two back from the end of six bytes is offset 4, and ReadAll starts there, not at the
    // beginning.
    EXPECT_EQ(m.Seek(-2, SeekOrigin::End), 4);
    EXPECT_EQ(m.ReadAll(), (std::vector<uint8_t>{'e', 'f'}));
    EXPECT_EQ(m.Seek(-1, SeekOrigin::Begin), -1);
    m.SetPosition(8);  // past the end: a write fills the gap with zeros
    m.WriteAnsi("x");
    EXPECT_EQ(m.Size(), 9);
    EXPECT_EQ(m.Bytes()[6], 0);
    // Shrinking pulls the position along: it stood at 9 after the write and may not stay beyond
    // the new end.
    EXPECT_TRUE(m.SetSize(3));
    EXPECT_EQ(m.Position(), 3);
    TRuvoMemoryStream copy;
    m.SetPosition(1);
    // CopyFrom reads at the source's current position, so offset 1 yields "b".
    EXPECT_EQ(copy.CopyFrom(m, 1), 1);
    EXPECT_EQ(copy.Bytes(), (std::vector<uint8_t>{'b'}));
}

TEST(AtomicFile, ReplacesWholeAndKeepsPermissions)
{
    ruvo::test::TempDir dir;
    const fs::path target = dir / "RUVO.INI";
    ruvo::test::WriteText(target, "old");
    ::chmod(target.c_str(), 0640);
    {
        TRuvoAtomicFileW f(target.string());
        ASSERT_TRUE(f.Valid()) << f.Error();
        // The temporary may have no name yet. If it has one, it must lie in the target's folder,
        // since a rename cannot cross file systems.
        if (!f.TempPath().empty()) {
            EXPECT_EQ(fs::path(f.TempPath()).parent_path(), target.parent_path());
        }
        f.WriteAnsi("new contents");
        EXPECT_EQ(ruvo::test::ReadText(target), "old");  // untouched until Commit
        EXPECT_TRUE(f.Commit());
    }
    EXPECT_EQ(ruvo::test::ReadText(target), "new contents");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_TRUE(Others(dir.path(), {"RUVO.INI"}).empty());

    // A new file gets the usual mode for new files.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // umask can be read only by setting it, hence the pair of calls above. With a mask of 022 the
    // expected mode is 0666 & ~022 = 0644.
    ASSERT_TRUE(WriteFileAtomically((dir / "fresh").string(), "x", 1));
    EXPECT_EQ(ModeOf(dir / "fresh"), 0666u & ~mask);
}

TEST(AtomicFile, WithoutCommitTheOriginalStays)
{
    ruvo::test::TempDir dir;
    const fs::path target = dir / "list.plc";
    ruvo::test::WriteText(target, "original");
    {
        TRuvoAtomicFileW f(target.string());
        f.WriteAnsi("half a fi");
    }
    EXPECT_EQ(ruvo::test::ReadText(target), "original");
    EXPECT_TRUE(Others(dir.path(), {"list.plc"}).empty());
}

TEST(AtomicFile, AFailedWriteLeavesTheOriginalUntouched)
{
    ruvo::test::TempDir dir;
    const fs::path target = dir / "lib.ini";
    ruvo::test::WriteText(target, "original");
    // The file size limit makes the write fail as a full disk would.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Starts as true, so the later check passes only if Commit itself returned false.
    bool committed = true;
    std::string error;
    {
        TRuvoAtomicFileW f(target.string());
        const std::string big(5000, 'x');
        EXPECT_THROW(f.WriteAnsi(big), EStreamError);
        committed = f.Commit();
        error = f.Error();
    }
    // The outcomes are kept in variables and judged after the limit is lifted, since it binds
    // every file this process writes, a redirected test log included.
    const bool direct = WriteFileAtomically(target.string(), std::string(5000, 'y').data(), 5000);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(committed);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(direct);
    EXPECT_EQ(ruvo::test::ReadText(target), "original");
    EXPECT_TRUE(Others(dir.path(), {"lib.ini"}).empty());
}

TEST(AtomicFile, ReadOnlyIsRefusedEvenForRoot)
{
    ruvo::test::TempDir dir;
    const fs::path target = dir / "ro.txt";
    ruvo::test::WriteText(target, "keep");
    ::chmod(target.c_str(), 0444);
    // Root passes the kernel's permission check even at mode 0444, so the refusal has to come from
    // looking at the mode bits.
    EXPECT_TRUE(IsReadOnlyFile(target.string()));
    TRuvoAtomicFileW f(target.string());
    EXPECT_FALSE(f.Valid());
    EXPECT_FALSE(f.Error().empty());
    EXPECT_FALSE(f.Commit());
    EXPECT_EQ(ruvo::test::ReadText(target), "keep");
    EXPECT_FALSE(IsReadOnlyFile((dir / "missing").string()));
}

TEST(AtomicFile, ASymbolicLinkStaysALink)
{
    ruvo::test::TempDir dir;
    fs::create_directory(dir / "real");
    const fs::path real = dir / "real" / "RUVO.INI";
    ruvo::test::WriteText(real, "old");
    const fs::path link = dir / "link.ini";
    fs::create_symlink(real, link);
    // A rename onto the link's own path would replace the link by a plain file. The write has to
    // reach the file behind it, so left-overs are looked for in that folder.
    ASSERT_TRUE(WriteFileAtomically(link.string(), "new", 3));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ruvo::test::ReadText(real), "new");
    EXPECT_TRUE(Others(dir / "real", {"RUVO.INI"}).empty());
}

TEST(AtomicFile, MissingFolderOrAFolderTarget)
{
    ruvo::test::TempDir dir;
    TRuvoAtomicFileW noFolder((dir / "none" / "x").string());
    EXPECT_FALSE(noFolder.Valid());
    TRuvoAtomicFileW folder(dir.path().string());
    EXPECT_FALSE(folder.Valid());
    std::string error;
    EXPECT_FALSE(WriteFileAtomically("", "x", 1, &error));
    EXPECT_FALSE(error.empty());
}

// Writers killed at random moments, over and over: the target is always one
// whole version and no temporary stays behind, on the test folder's file
// system and on tmpfs. (SIGKILL cannot be held off for the few microseconds
// between naming the finished file and renaming it; every other signal is.)
TEST(AtomicFile, KilledWritesLeaveNoTemporary)
{
    ruvo::test::TempDir local;
    std::vector<fs::path> folders = {local.path()};
    std::error_code ec;
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path shm = fs::path("/dev/shm") / ("ruvo-test-" + std::to_string(::getpid()));
    if (fs::is_directory("/dev/shm") && fs::create_directory(shm, ec)) folders.push_back(shm);
    // The texts differ in letter and length, so a cut or mixed file equals neither.
    const std::string a(40000, 'a'), b(60000, 'b');
    unsigned seed = 12345;
    for (const fs::path& dir : folders) {
        const fs::path target = dir / "lib.ini";
        // A whole version exists before the first child starts, so even a child killed before
        // finishing one write leaves a valid target.
        ASSERT_TRUE(WriteFileAtomically(target.string(), a.data(), a.size()));
        for (int kill = 0; kill < 500; ++kill) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // The child has no way out of this loop but a signal, so it does not run on into
                // the parent's part of the test.
                for (int i = 0;; ++i) {
                    const std::string& text = i % 2 ? a : b;
                    WriteFileAtomically(target.string(), text.data(), text.size());
                }
            }
            // Unsigned overflow wraps by definition, and the fixed seed repeats the same delays in
            // each run. The upper bits, modulo 1000, give a pause of 0 to 999 microseconds.
            seed = seed * 1103515245 + 12345;
            ::usleep(useconds_t(seed >> 16) % 1000);
            const int signals[] = {SIGTERM, SIGINT, SIGHUP};
            ::kill(pid, signals[kill % 3]);
            // Waiting here means the child is gone before the next writer starts or the folder is
            // inspected.
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        const std::string now = ruvo::test::ReadText(target);
        EXPECT_TRUE(now == a || now == b) << dir;
        EXPECT_TRUE(Others(dir, {"lib.ini"}).empty()) << dir;
    }
    fs::remove_all(shm, ec);
}
