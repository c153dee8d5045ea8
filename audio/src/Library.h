// The library's shared inner parts: the per-thread error code, the handle
// table and the thread that runs syncs and deferred work.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "ruvo/audio/bass.h"

namespace ruvo::audio {

class Channel;

// Sets the calling thread's error code; returns the failure value given, so
// a facade function can end with `return Fail(BASS_ERROR_HANDLE, 0);`.
void SetError(int code);
template <typename T>
T Fail(int code, T result)
{
    SetError(code);
    return result;
}
template <typename T>
T Ok(T result)
{
    SetError(BASS_OK);
    return result;
}

enum class HandleKind { Channel, Dsp, Fx, Sync, Plugin, Font };

// Maps the operations' handles to objects. Values count up and are never
// handed out twice, so a stale handle finds nothing.
class HandleTable {
public:
    struct Entry {
        HandleKind kind;
        std::shared_ptr<Channel> channel;  // the channel itself, or the owner of a DSP, effect or sync
    };

    uint32_t Add(HandleKind kind, std::shared_ptr<Channel> channel);
    bool Find(uint32_t handle, Entry& out) const;
    std::shared_ptr<Channel> FindChannel(uint32_t handle) const;
    void Remove(uint32_t handle);
    // A handle value for objects kept elsewhere (plug-ins, fonts), from the
    // same counter so it is never reused either.
    uint32_t NextValue();

private:
    mutable std::mutex mutex_;
    uint32_t next_ = 1;
    std::unordered_map<uint32_t, Entry> entries_;
};

HandleTable& Handles();

// One library thread that runs queued work in order: sync callbacks, and
// the release of what must not be freed on the thread that asked.
class Dispatcher {
public:
    Dispatcher();
    ~Dispatcher();
    void Post(std::function<void()> work);
    // Waits until a callback that is running now has returned (does nothing
    // on the dispatcher's own thread).
    void WaitForRunning();
    bool OnThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void Loop(std::stop_token stop);
    std::mutex queueMutex_;
    std::condition_variable_any wake_;
    std::deque<std::function<void()>> queue_;
    std::mutex runMutex_;
    std::jthread thread_;
};

Dispatcher& LibraryThread();

// A file name handed to the library: UTF-16 when the flags have
// BASS_UNICODE, else UTF-8; empty for none.
std::string PathArgument(const void* file, DWORD flags);

// Number of channel locks the calling thread holds; code nested inside a
// render (a DSP that frees its channel) must not wait for other threads.
int& ChannelLockDepth();

}  // namespace ruvo::audio
