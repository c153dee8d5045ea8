/*
 * Reads and writes byte streams held in memory, in a plain file or in a file that replaces its
 * target in one step. The base class builds its buffer, text and copy helpers on the Read, Write
 * and Seek of each kind. Both file kinds work through the Fd helpers, which retry after EINTR and
 * answer -1 without a descriptor. The atomic file collects its data in a temporary file in the
 * target's folder, and only Commit, called last, puts it under the target name; destroying the
 * object without Commit drops the data.
 */
#include "ruvo/common/Stream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

// Measures by seeking to the end and back, so the caller's position is kept.
int64_t TRuvoStream::Size()
{
    const int64_t pos = Position();
    const int64_t end = Seek(0, SeekOrigin::End);
    Seek(pos, SeekOrigin::Begin);
    return end;
}

int64_t TRuvoStream::Remaining()
{
    // A position past the end makes this negative: size 10 at position 15 gives -5, reported as 0.
    const int64_t left = Size() - Position();
    return left > 0 ? left : 0;
}

// Read may deliver less than asked, hence the loop. If the data ends before count bytes, this
// throws too, with the bytes read so far already in the buffer.
void TRuvoStream::ReadBuffer(void* buffer, int64_t count)
{
    auto* p = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        const int64_t n = Read(p, count);
        if (n <= 0) throw EStreamError("stream read error");
        p += n, count -= n;
    }
}

void TRuvoStream::WriteBuffer(const void* buffer, int64_t count)
{
    auto* p = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        const int64_t n = Write(p, count);
        // Zero counts as failure as well; otherwise a stream that accepts nothing would keep this
        // loop running forever.
        if (n <= 0) throw EStreamError("stream write error");
        p += n, count -= n;
    }
}

void TRuvoStream::WriteText(const WideString& text, bool ansi)
{
    if (ansi) {
        WriteAnsi(WideToAnsi(text));
        return;
    }
    // The UTF-16 little-endian byte-order mark. It is written even before an empty text, so "ab"
    // takes 6 bytes and "" takes 2.
    static const uint8_t mark[2] = {0xFF, 0xFE};
    WriteBuffer(mark, 2);
    WriteBuffer(text.data(), static_cast<int64_t>(text.size() * 2));
}

std::vector<uint8_t> TRuvoStream::ReadAll()
{
    std::vector<uint8_t> out;
    // The size is only a hint for reserving memory; the loop below goes by what Read returns, so a
    // wrong or unknown size does no harm.
    const int64_t left = Remaining();
    if (left > 0) out.reserve(static_cast<size_t>(left));
    uint8_t buf[65536];
    for (;;) {
        const int64_t n = Read(buf, sizeof buf);
        // An error ends the loop just like the end of the data. A file stream remembers the
        // difference in readFailed_.
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

// A negative count copies until the source ends. Otherwise at most count bytes are copied, so
// 100000 is asked for as 65536 and then 34464. The result is smaller than count when the source
// ends early.
int64_t TRuvoStream::CopyFrom(TRuvoStream& source, int64_t count)
{
    uint8_t buf[65536];
    int64_t copied = 0;
    while (count < 0 || copied < count) {
        int64_t want = sizeof buf;
        if (count >= 0) want = std::min<int64_t>(want, count - copied);
        const int64_t n = source.Read(buf, want);
        if (n < 0) throw EStreamError("stream read error");
        if (n == 0) break;
        WriteBuffer(buf, n);
        copied += n;
    }
    return copied;
}

// --- memory -----------------------------------------------------------------

int64_t TRuvoMemoryStream::Read(void* buffer, int64_t count)
{
    // Seek may have left the position past the end, so this test must come before the subtraction
    // below.
    if (count <= 0 || pos_ >= Size()) return 0;
    const int64_t n = std::min(count, Size() - pos_);
    std::memcpy(buffer, data_.data() + pos_, static_cast<size_t>(n));
    pos_ += n;
    return n;
}

int64_t TRuvoMemoryStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0) return 0;
    // Writing past the end grows the data, and resize fills any gap with zeros: size 4, position
    // 10 and 2 bytes give size 12 with bytes 4 to 9 zero.
    if (pos_ + count > Size()) data_.resize(static_cast<size_t>(pos_ + count));
    std::memcpy(data_.data() + pos_, buffer, static_cast<size_t>(count));
    pos_ += count;
    return count;
}

int64_t TRuvoMemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? pos_ : Size();
    const int64_t target = base + offset;
    // A target before the start is refused and the position stays. One past the end is accepted,
    // and the data grows only when something is written there.
    if (target < 0) return -1;
    pos_ = target;
    return pos_;
}

bool TRuvoMemoryStream::SetSize(int64_t size)
{
    if (size < 0) return false;
    data_.resize(static_cast<size_t>(size));
    if (pos_ > size) pos_ = size;
    return true;
}

// --- files ------------------------------------------------------------------

namespace {

int64_t FdRead(int fd, void* buffer, int64_t count)
{
    if (fd < 0) return -1;
    if (count <= 0) return 0;
    for (;;) {
        // One call moves at most 1 GiB, so a larger request comes back short and the caller has to
        // loop, as ReadBuffer does.
        const ssize_t n = ::read(fd, buffer, static_cast<size_t>(std::min<int64_t>(count, 1 << 30)));
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

int64_t FdWrite(int fd, const void* buffer, int64_t count)
{
    if (fd < 0) return -1;
    if (count <= 0) return 0;
    for (;;) {
        // The same 1 GiB limit as in FdRead; WriteBuffer carries on after a short write.
        const ssize_t n = ::write(fd, buffer, static_cast<size_t>(std::min<int64_t>(count, 1 << 30)));
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

int64_t FdSeek(int fd, int64_t offset, SeekOrigin origin)
{
    if (fd < 0) return -1;
    const int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                       : origin == SeekOrigin::Current ? SEEK_CUR
                                                       : SEEK_END;
    return ::lseek(fd, offset, whence);
}

int64_t FdSize(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) return -1;
    return st.st_size;
}

mode_t CurrentUmask()
{
    // umask(2) cannot be read without changing it, which would race with other
    // threads; the kernel reports it in /proc.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is octal: "Umask:" followed by 0022 is parsed as 022, and strtoul skips the
        // blank in front of it.
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    // The common default, used when /proc is not mounted or has no such field.
    return 022;
}

}  // namespace

TRuvoFileStreamW::TRuvoFileStreamW(const WideString& fileName, uint16_t mode)
{
    Open(NativePath(fileName), mode);
}

TRuvoFileStreamW::TRuvoFileStreamW(const std::string& utf8FileName, uint16_t mode)
{
    Open(utf8FileName, mode);
}

// Throws nothing on failure: each early return leaves fd_ unassigned, so callers have to test the
// stream before using it.
void TRuvoFileStreamW::Open(const std::string& path, uint16_t mode)
{
    if (path.empty()) return;
    int flags = O_CLOEXEC;
    // fmCreate is compared as a whole value. For other modes the low two bits select the access: 0
    // reads, 1 writes, 2 does both, and 3 opens nothing.
    if (mode == fmCreate) {
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    } else {
        switch (mode & 3) {
            case 0:
                flags |= O_RDONLY;
                break;
            case 1:
                flags |= O_WRONLY;
                break;
            case 2:
                flags |= O_RDWR;
                break;
            default:
                return;
        }
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return;
    struct stat st;
    // open succeeds on a folder when only reading is asked for, so folders are turned away here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

TRuvoFileStreamW::~TRuvoFileStreamW()
{
    if (fd_ >= 0) ::close(fd_);
}

int64_t TRuvoFileStreamW::Read(void* buffer, int64_t count)
{
    const int64_t n = FdRead(fd_, buffer, count);
    // Stays set once a read has failed, so the error can still be noticed after a loop that took
    // it for the end.
    if (n < 0) readFailed_ = true;
    return n;
}
int64_t TRuvoFileStreamW::Write(const void* buffer, int64_t count)
{
    return FdWrite(fd_, buffer, count);
}
int64_t TRuvoFileStreamW::Seek(int64_t offset, SeekOrigin origin)
{
    return FdSeek(fd_, offset, origin);
}
int64_t TRuvoFileStreamW::Size()
{
    // Asks the descriptor, not Seek as the base class does, so the file position is never moved.
    return FdSize(fd_);
}
bool TRuvoFileStreamW::SetSize(int64_t size)
{
    return fd_ >= 0 && ::ftruncate(fd_, size) == 0;
}
bool TRuvoFileStreamW::Flush()
{
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

// --- atomic replacement -----------------------------------------------------

bool IsReadOnlyFile(const std::string& utf8Path)
{
    struct stat st;
    if (::stat(utf8Path.c_str(), &st) != 0) return false;
    // Judges by the mode bits alone: 0444 is read-only, 0644 is not, whoever is asking. A file
    // that cannot be examined counts as not read-only.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

TRuvoAtomicFileW::TRuvoAtomicFileW(const WideString& target)
{
    Open(NativePath(target));
}
TRuvoAtomicFileW::TRuvoAtomicFileW(const std::string& utf8Target)
{
    Open(utf8Target);
}

// fd_ is assigned last, after the target has been checked and the temporary file has its
// permissions. Each earlier return sets error_ and leaves no descriptor behind.
void TRuvoAtomicFileW::Open(const std::string& target)
{
    if (target.empty()) {
        error_ = "no file name";
        return;
    }
    // Write beside the real file when the name is a link, so the link stays.
    target_ = target;
    char resolved[PATH_MAX];
    struct stat lst;
    if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && ::realpath(target.c_str(), resolved))
        target_ = resolved;

    struct stat st;
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error_ = "is a folder";
        return;
    }
    // rename needs write access to the folder, not to the file, so without this test a read-only
    // target would be replaced.
    if (exists && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        error_ = "the file is read-only";
        return;
    }
    const size_t slash = target_.rfind('/');
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // For "/a.txt" the slash is at 0 and the folder must stay "/", not become empty. For "d/a.txt"
    // the folder is "d" and the pattern "d/.a.txt~XXXXXX".
    const std::string dir = slash == std::string::npos ? "." : target_.substr(0, slash == 0 ? 1 : slash);
    pattern_ =
        (slash == std::string::npos ? std::string() : target_.substr(0, slash + 1)) + "." + base + "~XXXXXX";
    // An unnamed file where the file system has them: a write killed before
    // Commit leaves nothing behind. It gets its name only at Commit, through
    // /proc, so that must be there too.
    int fd =
        ::access("/proc/self/fd", X_OK) == 0 ? ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
    // mkostemp writes the chosen name into its argument, so it gets a copy of the pattern. A
    // filled temp_ later tells Commit that the file already has a name.
    if (fd < 0) {
        std::string pattern = pattern_;
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            error_ = std::strerror(errno);
            return;
        }
        temp_ = pattern;
    }
    if (exists) {
        ::fchmod(fd, st.st_mode & 07777);
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Not our file to give away; the group and owner stay ours.
        }
    } else {
        ::fchmod(fd, 0666 & ~CurrentUmask());
    }
    fd_ = fd;
}

TRuvoAtomicFileW::~TRuvoAtomicFileW()
{
    // Does nothing after Commit, which leaves fd_ at -1 and temp_ empty on each of its paths.
    Discard();
}

int64_t TRuvoAtomicFileW::Read(void* buffer, int64_t count)
{
    return FdRead(fd_, buffer, count);
}

int64_t TRuvoAtomicFileW::Write(const void* buffer, int64_t count)
{
    const int64_t n = FdWrite(fd_, buffer, count);
    if (count > 0 && n <= 0) {
        // Remembered so that Commit refuses an incomplete file even if the caller ignored the
        // result. The first error text is kept.
        failed_ = true;
        if (error_.empty()) error_ = n < 0 ? std::strerror(errno) : "short write (disk full?)";
    }
    // A large file starts going to the disk while it is written, so the
    // flush of Commit does not wait for all of it at the end.
    if (n > 0 && (unflushed_ += n) >= kWritebackStep) {
        // Starting the writeback may change errno, which the caller may still want to read after
        // Write.
        const int saved = errno;
        ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
        errno = saved;
        unflushed_ = 0;
    }
    return n;
}

int64_t TRuvoAtomicFileW::Seek(int64_t offset, SeekOrigin origin)
{
    return FdSeek(fd_, offset, origin);
}
int64_t TRuvoAtomicFileW::Size()
{
    return FdSize(fd_);
}
bool TRuvoAtomicFileW::SetSize(int64_t size)
{
    return fd_ >= 0 && ::ftruncate(fd_, size) == 0;
}

// Ends the object's work whether it succeeds or not: the descriptor is closed and the temporary
// name is gone, so a second call returns false.
bool TRuvoAtomicFileW::Commit()
{
    if (fd_ < 0 || failed_) {
        Discard();
        return false;
    }
    // The contents must be on the disk before the rename; otherwise a crash could leave the target
    // name on a file with missing data.
    bool ok = ::fsync(fd_) == 0;
    if (ok && temp_.empty()) {
        // The unnamed file gets a unique name beside the target and is renamed
        // over it at once, with signals held, so an interrupt cannot fall between.
        sigset_t all, old;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &old);
        // linkat cannot replace an existing file, so the link gets a name of its own first and
        // rename then swaps it in. The descriptor must stay open until the link is made.
        ok = LinkUnnamed() && ::rename(temp_.c_str(), target_.c_str()) == 0;
        if (!ok && error_.empty()) error_ = std::strerror(errno);
        if (!ok && !temp_.empty()) ::unlink(temp_.c_str());
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        ::close(fd_);
        fd_ = -1;
        if (!ok) {
            temp_.clear();
            return false;
        }
        temp_.clear();
        SyncFolder();
        return true;
    }
    // close can report a delayed write error, so its result decides too. The descriptor is given
    // up either way.
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        if (error_.empty()) error_ = std::strerror(errno);
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    // The name has moved to the target; clearing it keeps Discard from unlinking that path.
    temp_.clear();
    SyncFolder();
    return true;
}

bool TRuvoAtomicFileW::LinkUnnamed()
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = pattern_;
        // Replaces the six X characters at the end of the pattern. A name already taken leads to
        // another attempt, up to 100; a different error gives up at once.
        for (size_t i = name.size() - 6; i < name.size(); ++i)
            name[i] = kChars[random() % (sizeof kChars - 1)];
        // The flag makes linkat follow the /proc entry to the open file instead of linking the
        // entry itself.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temp_ = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

void TRuvoAtomicFileW::SyncFolder()
{
    // Make the rename itself durable.
    const size_t slash = target_.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target_.substr(0, slash == 0 ? 1 : slash);
    // Best effort: the rename has already happened, so a failure here is not reported.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

void TRuvoAtomicFileW::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

// A size of 0 skips the write and commits an empty file. On failure the target keeps its old
// contents, and the destructor removes the temporary file.
bool WriteFileAtomically(const std::string& utf8Path, const void* bytes, size_t size, std::string* error)
{
    TRuvoAtomicFileW file(utf8Path);
    bool written = file.Valid();
    // A short write (a full disk, a size limit) must not be committed as the whole file.
    if (written && size > 0) {
        try {
            file.WriteBuffer(bytes, static_cast<int64_t>(size));
        } catch (const EStreamError&) {
            written = false;
        }
    }
    const bool ok = written && file.Commit();
    if (!ok && error) *error = file.Error();
    return ok;
}

}  // namespace ruvo
