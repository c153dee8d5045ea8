/*
 * Publishes the player's current track in a shared memory block, reads that block from another
 * process, and answers remote messages. The block object creates the memory, registers for
 * information events and rewrites the record on each one. Writer and reader share no lock: a
 * sequence count in the block is odd during a write, and the reader copies again until it sees the
 * same even count before and after. RemoteMessage and RemotePlaylists work directly on the control
 * interface and do not touch the block.
 */
#include "ruvo/plugins/RemoteInfo.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "ruvo/plugins/InputStream.h"

namespace ruvo {

namespace {

constexpr int kWmClose = 0x10;

// The count lives inside the mapping, so both processes reach it through an atomic view of the raw
// bytes. Its offset must be aligned for a uint32_t and lie beyond the record, which is copied to
// the start of the block.
std::atomic_ref<uint32_t> Sequence(unsigned char* memory)
{
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(memory + RUVO_REMOTE_BLOCK_SEQUENCE));
}

// The user value is the block's own address, so the event must be unregistered before the block
// goes away.
void OnInfo(uintptr_t user, int32_t)
{
    reinterpret_cast<TRuvoRemoteBlock*>(user)->Update();
}

}  // namespace

// The variable counts only with a leading slash and no other: "/test1" is taken, while "test1" and
// "/a/b" fall back to the name with the user's id.
std::string RemoteBlockName()
{
    // Tests that run several players at once give each a name of its own.
    if (const char* name = std::getenv("RUVO_REMOTE_BLOCK");
        name && name[0] == '/' && !std::strchr(name + 1, '/'))
        return name;
    return RUVO_REMOTE_BLOCK_PREFIX + std::to_string(geteuid());
}

// A failure does not throw: memory_ stays null, error_ holds the reason, and Write and the
// destructor then do nothing.
TRuvoRemoteBlock::TRuvoRemoteBlock(TRuvoClassicCTRL& control, std::string name)
    : control_(control), name_(std::move(name))
{
    int fd = shm_open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        // Left by a copy that died, or another user's.
        const int old = shm_open(name_.c_str(), O_RDONLY | O_CLOEXEC, 0);
        struct stat st {};
        // Only a block owned by the same user may be removed and created anew. O_EXCL on both
        // tries makes sure that the block used is one created here.
        const bool ours = old >= 0 && fstat(old, &st) == 0 && st.st_uid == geteuid();
        if (old >= 0) close(old);
        if (!ours) {
            error_ = name_ + ": the shared block belongs to another user";
            return;
        }
        shm_unlink(name_.c_str());
        fd = shm_open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        error_ = name_ + ": " + std::strerror(errno);
        return;
    }
    struct stat own {};
    fstat(fd, &own);
    // Device and inode identify this very block, so the destructor can tell it from a later one of
    // the same name.
    device_ = own.st_dev;
    inode_ = own.st_ino;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, RUVO_REMOTE_BLOCK_SIZE) == 0)
        memory = mmap(nullptr, RUVO_REMOTE_BLOCK_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // The mapping stays valid without the descriptor.
    close(fd);
    if (memory == MAP_FAILED) {
        error_ = name_ + ": " + std::strerror(errno);
        shm_unlink(name_.c_str());
        return;
    }
    memory_ = static_cast<unsigned char*>(memory);
    // Readers should find a proper empty record before the first event arrives. On the fresh,
    // zero-filled block this moves the count from 0 over 1 to 2.
    Write(EmptyFileInfo());
    control_.RegisterEvent(RUVO_EVENT_INFO, reinterpret_cast<void*>(&OnInfo),
                           reinterpret_cast<uintptr_t>(this));
}

TRuvoRemoteBlock::~TRuvoRemoteBlock()
{
    if (!memory_) return;
    // Events must stop before the memory is unmapped, or Update would write to an address that is
    // gone.
    control_.UnregisterEvent(RUVO_EVENT_INFO, reinterpret_cast<void*>(&OnInfo));
    munmap(memory_, RUVO_REMOTE_BLOCK_SIZE);
    // Only our own: a later copy may have replaced it under the name.
    const int fd = shm_open(name_.c_str(), O_RDONLY | O_CLOEXEC, 0);
    struct stat st {};
    const bool ours = fd >= 0 && fstat(fd, &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
    if (fd >= 0) close(fd);
    if (ours) shm_unlink(name_.c_str());
}

// Expects a single writer. An even count of 4 goes to 5 and then 6; a count left odd at 5 stays 5
// and also ends at 6, so the result is even either way.
void TRuvoRemoteBlock::Write(const TRuvoFileInfoRecord& record)
{
    if (!memory_) return;
    auto sequence = Sequence(memory_);
    const uint32_t start = sequence.load(std::memory_order_relaxed);
    sequence.store(start | 1, std::memory_order_relaxed);  // odd: being written
    // Keeps the record's bytes from becoming visible ahead of the odd count.
    std::atomic_thread_fence(std::memory_order_release);
    std::memcpy(memory_, &record, sizeof record);
    sequence.store((start | 1) + 1, std::memory_order_release);
}

void TRuvoRemoteBlock::Update()
{
    TRuvoFileInfoRecord record = EmptyFileInfo();
    // A failed call may have filled part of the record, so it starts over from the empty one.
    if (!control_.CurrentTrackInfo(&record)) record = EmptyFileInfo();
    Write(record);
}

// On false the record must not be used, since it may hold a half-written copy. The error pointer
// may be null.
bool ReadRemoteBlock(TRuvoFileInfoRecord& record, std::string* error, const std::string& name)
{
    const int fd = shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    struct stat st {};
    // The size is checked before mapping, because touching pages beyond the end of the object
    // would raise a bus error. The owner is checked so that another user's block is not read as
    // the player's.
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_uid != geteuid() || st.st_size < RUVO_REMOTE_BLOCK_SIZE) {
        if (error) *error = fd < 0 ? "no running player" : name + ": not a shared block of this user";
        if (fd >= 0) close(fd);
        return false;
    }
    void* memory = mmap(nullptr, RUVO_REMOTE_BLOCK_SIZE, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (memory == MAP_FAILED) {
        if (error) *error = name + ": " + std::strerror(errno);
        return false;
    }
    auto* bytes = static_cast<unsigned char*>(memory);
    auto sequence = Sequence(bytes);
    // A write takes microseconds; a count still odd after this long was left
    // by a player that died while writing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    bool read = false;
    while (!read && std::chrono::steady_clock::now() < deadline) {
        const uint32_t before = sequence.load(std::memory_order_acquire);
        if (before & 1) {
            std::this_thread::yield();
            continue;
        }
        std::memcpy(&record, bytes, sizeof record);
        std::atomic_thread_fence(std::memory_order_acquire);
        // An unchanged count means that no write began during the copy; otherwise the copy may mix
        // two tracks and the loop tries again.
        read = sequence.load(std::memory_order_relaxed) == before;
    }
    munmap(memory, RUVO_REMOTE_BLOCK_SIZE);
    if (!read && error) *error = name + ": the player left the shared block half written";
    return read;
}

// The wParam selects the request and lParam carries its argument. Other messages return 0, while
// an unknown wParam returns 1.
int32_t RemoteMessage(TRuvoClassicCTRL& control, uint32_t message, int64_t wParam, int64_t lParam)
{
    if (message == kWmClose) return control.RunCommand(RUVO_CMD_CLOSE) ? 1 : 0;
    if (message != RUVO_REMOTE_MESSAGE) return 0;
    const auto l = static_cast<int32_t>(lParam);
    switch (wParam) {
        case 1:
            return control.GetStatus(l);
        case 2:
            // Two 16-bit values travel in one argument: 0x00020005 calls SetStatus with 2 and 5.
            control.SetStatus((l >> 16) & 0xFFFF, l & 0xFFFF);
            return 1;
        case 3:
            control.RunCommand(l);
            return 1;
        case 4:
            return RUVO_ADDON_PLAYER_VERSION;
        default:
            return 1;
    }
}

// Gives one line per playlist with name, count and duration, separated by tabs. The list ends
// early at the first playlist that gives no information.
std::string RemotePlaylists(TRuvoClassicCTRL& control)
{
    std::string text;
    IAddonControl* c = control.Control();
    const int32_t count = c->lpVtbl->PlaylistCount(c);
    for (int32_t i = 0; i < count; ++i) {
        TAddonPlaylistInfo info{};
        if (!control.GetPlaylistInfo(i, &info)) break;
        std::string name = info.Name ? info.Name : "";
        // Tabs and line breaks in a name would be read as separators, so they become spaces.
        std::replace(name.begin(), name.end(), '\t', ' ');
        std::replace(name.begin(), name.end(), '\n', ' ');
        text += name + "\t" + std::to_string(info.Count) + "\t" + std::to_string(info.Duration) + "\n";
    }
    return text;
}

}  // namespace ruvo
