/*
 * Holds the state behind the library's calls: an error code and a lock depth for each thread, a
 * table from handles to channels, and one worker thread. Callers queue work with Post, and Loop
 * takes it out in order and runs it one item at a time. The queue and the running work have
 * separate mutexes, so work can be posted while a callback runs.
 */
#include "Library.h"

#include "Channel.h"
#include "ruvo/common/Unicode.h"

namespace ruvo::audio {

namespace {
thread_local int t_error = 0;
thread_local int t_lockDepth = 0;
}  // namespace

void SetError(int code)
{
    t_error = code;
}
int& ChannelLockDepth()
{
    return t_lockDepth;
}

std::string PathArgument(const void* file, DWORD flags)
{
    if (!file) return {};
    if (flags & BASS_UNICODE) return NativePath(static_cast<const char16_t*>(file));
    return static_cast<const char*>(file);
}

uint32_t HandleTable::Add(HandleKind kind, std::shared_ptr<Channel> channel)
{
    std::lock_guard lock(mutex_);
    // The counter starts at 1, so 0 is free to mean no handle.
    const uint32_t h = next_++;
    entries_[h] = Entry{kind, std::move(channel)};
    return h;
}

uint32_t HandleTable::NextValue()
{
    std::lock_guard lock(mutex_);
    return next_++;
}

bool HandleTable::Find(uint32_t handle, Entry& out) const
{
    std::lock_guard lock(mutex_);
    auto it = entries_.find(handle);
    if (it == entries_.end()) return false;
    out = it->second;
    return true;
}

std::shared_ptr<Channel> HandleTable::FindChannel(uint32_t handle) const
{
    std::lock_guard lock(mutex_);
    auto it = entries_.find(handle);
    if (it == entries_.end() || it->second.kind != HandleKind::Channel) return nullptr;
    return it->second.channel;
}

void HandleTable::Remove(uint32_t handle)
{
    // Declared before the lock, so it is destroyed after it; a channel's destructor may then use
    // the table without deadlock.
    std::shared_ptr<Channel> keep;  // released outside the lock
    std::lock_guard lock(mutex_);
    auto it = entries_.find(handle);
    if (it == entries_.end()) return;
    keep = std::move(it->second.channel);
    entries_.erase(it);
}

// The table and the library thread live until the process ends: mixer
// threads of devices nobody freed may still use them during exit.
HandleTable& Handles()
{
    static auto* table = new HandleTable;
    return *table;
}

Dispatcher::Dispatcher() : thread_([this](std::stop_token st) { Loop(st); }) {}

Dispatcher::~Dispatcher()
{
    // Only asks the thread to stop; the join happens when thread_ is destroyed, first of the
    // members because it is declared last.
    thread_.request_stop();
    wake_.notify_all();
}

void Dispatcher::Post(std::function<void()> work)
{
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void Dispatcher::WaitForRunning()
{
    // The library thread already holds runMutex_ while it runs work, so locking it here would
    // deadlock.
    if (OnThread()) return;
    std::lock_guard lock(runMutex_);
}

void Dispatcher::Loop(std::stop_token stop)
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(queueMutex_);
            wake_.wait(lock, stop, [&] { return !queue_.empty(); });
            // An empty queue here means stop was requested; work still queued at that moment is
            // run first.
            if (queue_.empty()) return;  // stop requested
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        std::lock_guard run(runMutex_);
        try {
            work();
        } catch (...) {
            // a callback's exception must not end the library thread
        }
    }
}

Dispatcher& LibraryThread()
{
    static auto* dispatcher = new Dispatcher;
    return *dispatcher;
}

}  // namespace ruvo::audio

extern "C" int BASS_ErrorGetCode(void)
{
    return ruvo::audio::t_error;
}
extern "C" void BASS_SetErrorCode(int code)
{
    ruvo::audio::SetError(code);
}
