/*
 * Runs one conversion on its own thread, and measures free disk space and processor cores. Start
 * launches Execute, which lets Run copy blocks from reader to writer, closes the reader, and then
 * discards the output or closes it under its final name. The done callback comes last, on the same
 * thread. The converting flag is held by reference: clearing it ends the loop at its next turn,
 * and a job that finds the disk nearly full clears it too.
 */
#include "ruvo/utils/EncodeThread.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "ruvo/common/Unicode.h"

namespace ruvo {

int64_t FreeBytes(const WideString& folder)
{
    struct statvfs st {};
    if (::statvfs(NativePath(folder).c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}

int PhysicalCores()
{
    std::set<std::pair<std::string, std::string>> cores;
    const unsigned logical = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned cpu = 0; cpu < logical; ++cpu) {
        const std::string dir = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
        std::ifstream package(dir + "physical_package_id"), core(dir + "core_id");
        std::string p, c;
        if (!(package >> p) || !(core >> c)) return static_cast<int>(logical);
        // Logical processors of one core share the same pair, so the set counts that core once.
        cores.emplace(p, c);
    }
    return std::max<int>(1, static_cast<int>(cores.size()));
}

// Gives an estimate between readings, which are at least a second apart. If the first call reads
// 1000, two calls within that second that wrote 300 each get 700 and 400. A negative reading is
// passed on unchanged until the next one.
int64_t TFreeSpaceBudget::Take(const WideString& folder, int64_t written)
{
    if (!read_) return -1;
    struct stat st {};
    const uint64_t device =
        ::stat(NativePath(folder).c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_dev) : 0;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard guard(lock_);
    auto [it, fresh] = disks_.try_emplace(device);
    TDisk& disk = it->second;
    if (fresh || now - disk.Read >= std::chrono::seconds(1)) {
        disk.Free = read_(folder);
        disk.Read = now;
    } else if (disk.Free >= 0) {
        disk.Free -= written;
    }
    return disk.Free;
}

TEncodeThread::TEncodeThread(std::unique_ptr<TRuvoReader> reader, std::unique_ptr<TRuvoWriter> writer,
                             WideString folder, std::atomic<bool>& converting)
    : reader_(std::move(reader)),
      writer_(std::move(writer)),
      folder_(std::move(folder)),
      converting_(converting)
{
}

TEncodeThread::~TEncodeThread()
{
    // The thread works on this object's members, so it has to end before they are destroyed.
    Wait();
}

void TEncodeThread::Start(std::function<void(TEncodeThread&)> done)
{
    thread_ = std::jthread([this, done = std::move(done)] {
        // Linux keeps the nice value per thread, so the thread id slows this job and not the whole
        // program.
        if (Priority == 0) ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
        Execute();
        if (done) done(*this);
    });
}

void TEncodeThread::Wait()
{
    if (thread_.joinable()) thread_.join();
}

void TEncodeThread::Execute()
{
    try {
        Run();
    } catch (...) {
        Error = "the conversion failed";
        Result = TResult::Failed;
    }
    if (reader_) reader_->Close();
    // Stopped and LowSpace outputs are closed and named like finished ones; Failed alone drops the
    // file.
    if (Result == TResult::Failed) {
        if (writer_) writer_->Discard();
    } else if (!writer_->Close()) {
        Error = "the output could not be given its name";
        Result = TResult::Failed;
    } else {
        OutputName = writer_->FileName;
    }
}

void TEncodeThread::Run()
{
    if (!reader_ || !writer_ || !writer_->IsOpen()) {
        Error = "the encoder is not open";
        Result = TResult::Failed;
        return;
    }
    const TStreamFormat& f = reader_->Format;
    DurationMs = f.Duration;
    // 44100 Hz, 2 channels and 16 bits make 176400 bytes a second, so 1300 ms are expected to give
    // 229320 bytes.
    const int64_t perSecond = static_cast<int64_t>(f.SampleRate) * f.Channels * f.Bits / 8;
    ExpectedBytes = perSecond * DurationMs / 1000;
    SourceSize = reader_->Size();

    const std::shared_ptr<TFreeSpaceBudget> budget =
        Budget ? Budget : std::make_shared<TFreeSpaceBudget>(FreeSpace);
    budget->Take(folder_, 0);
    std::vector<uint8_t> buffer(kBufferSize);
    int empty = 0;
    for (;;) {
        if (!converting_) {
            Result = TResult::Stopped;
            return;
        }
        int32_t count = 0;
        const int percent = reader_->Read(buffer.data(), kBufferSize, count);
        Percent = percent;
        ReachedEnd = percent >= 100;
        if (count <= 0) {
            // Empty reads are borne up to kMaxEmptyReads in a row; a read with data starts the
            // count again.
            if (percent > 100 || ++empty >= kMaxEmptyReads) break;
            continue;
        }
        empty = 0;
        DecodedBytes += count;
        BytesSinceUpdate += count;
        InputPosition =
            static_cast<int64_t>(std::min(percent, 100) / 100.0 * static_cast<double>(SourceSize));
        // Bytes that come with the end mark are sound too: they are written.
        const int32_t out = writer_->Write(buffer.data(), count);
        OutputBytes += out > 0 ? out : 0;
        // Other jobs and other writers share the disk.
        const int64_t free = budget->Take(folder_, out > 0 ? out : 0);
        if (free >= 0 && free < kMinFreeBytes) {
            converting_ = false;
            Result = TResult::LowSpace;
            return;
        }
        if (percent > 100) break;
    }
    Result = TResult::Done;
}

}  // namespace ruvo
