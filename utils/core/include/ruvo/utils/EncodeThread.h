// One conversion job: a worker that pumps decoded PCM from a reader into a
// writer in blocks of 10240 bytes, counting what it decoded and wrote for the
// owner's display, until the source ends, the owner clears its converting
// flag, or the output's disk runs low.
//
// The owner reads the counters from its own thread without locking (a value
// may be one block old) and takes BytesSinceUpdate with one exchange.
#pragma once

#include <atomic>
#include <cstdint>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ruvo/common/WideString.h"
#include "ruvo/utils/CodecLayer.h"

namespace ruvo {

// Free bytes of the file system holding folder (statvfs); -1 when unknown.
int64_t FreeBytes(const WideString& folder);
// The physical cores of the machine (hyper-threads counted once), at least 1:
// how many jobs run at once by default.
int PhysicalCores();

// The free space of the disks a run writes to: one figure per file system
// for all of the run's jobs, each write taken off at once, the real figure
// read (statvfs of the writing job's folder) at most once a second.
class TFreeSpaceBudget {
public:
    using TRead = std::function<int64_t(const WideString& folder)>;
    explicit TFreeSpaceBudget(TRead read = FreeBytes) : read_(std::move(read)) {}
    // The bytes left on the folder's file system once `written` more are
    // taken off; -1 when unknown.
    int64_t Take(const WideString& folder, int64_t written);

private:
    struct TDisk {
        int64_t Free = -1;
        std::chrono::steady_clock::time_point Read;
    };
    std::mutex lock_;
    std::map<uint64_t, TDisk> disks_;  // by device
    TRead read_;
};

class TEncodeThread {
public:
    static constexpr int32_t kBufferSize = 10240;
    static constexpr int64_t kMinFreeBytes = 1048576;
    // Reads in a row that give nothing before the source counts as ended.
    static constexpr int kMaxEmptyReads = 255;

    enum class TResult {
        Running,
        Done,      // the source ended; the output is closed and named
        Stopped,   // the owner stopped it; the output is closed and named
        LowSpace,  // the disk ran low; the output is closed and named, converting cleared
        Failed,    // nothing is left under the output's name; Error says why
    };
    using TFreeSpace = std::function<int64_t(const WideString& folder)>;

    // folder: the output's folder, whose free space is watched.
    TEncodeThread(std::unique_ptr<TRuvoReader> reader, std::unique_ptr<TRuvoWriter> writer, WideString folder,
                  std::atomic<bool>& converting);
    ~TEncodeThread();  // waits for the worker
    TEncodeThread(const TEncodeThread&) = delete;
    TEncodeThread& operator=(const TEncodeThread&) = delete;

    // Runs the job on a thread of its own; done is called on that thread
    // when it has ended (the owner posts its next step from there).
    void Start(std::function<void(TEncodeThread&)> done = {});
    // Runs the job on the calling thread.
    void Execute();
    void Wait();

    // 0: below normal (nice 10 for the worker alone); 1: normal.
    int Priority = 1;
    // Where the free space comes from: the run's shared budget when set,
    // else one of the job's own over FreeSpace.
    TFreeSpace FreeSpace = FreeBytes;
    std::shared_ptr<TFreeSpaceBudget> Budget;

    // Fixed at the start of Execute.
    int64_t ExpectedBytes = 0;  // decoded bytes the source should give
    int64_t DurationMs = 0;
    int64_t SourceSize = 0;
    // Counters the owner's display reads.
    std::atomic<int64_t> InputPosition{0};  // source bytes consumed, estimated from Percent
    std::atomic<int64_t> DecodedBytes{0};
    std::atomic<int64_t> OutputBytes{0};
    std::atomic<int64_t> BytesSinceUpdate{0};
    std::atomic<int> Percent{0};

    // Valid once the job has ended.
    std::atomic<TResult> Result{TResult::Running};
    std::string Error;
    WideString OutputName;    // the name the output got
    bool ReachedEnd = false;  // the last progress was 100 or more

private:
    void Run();
    std::unique_ptr<TRuvoReader> reader_;
    std::unique_ptr<TRuvoWriter> writer_;
    WideString folder_;
    std::atomic<bool>& converting_;
    std::jthread thread_;
};

}  // namespace ruvo
