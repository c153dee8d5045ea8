#include "Device.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Channel.h"

namespace ruvo::audio {

namespace {

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The mixer gets ahead of other work where the system allows it; refused
// (no privilege) it runs at the normal priority.
void RaiseMixerPriority()
{
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), -10);
}

}  // namespace

Device::Device(int number, std::unique_ptr<Output> output, OutputParams params, int periodMs, int bufferMs,
               bool manualClock)
    : number_(number),
      output_(std::move(output)),
      params_(std::move(params)),
      rate_(params_.rate),
      // Short blocks keep what is queued in the output small.
      blockFrames_(std::max(32, rate_ * std::min(periodMs, 20) / 1000)),
      periodFrames_(std::max(64, rate_ * periodMs / 1000)),
      bufferFrames_(std::max<int64_t>(blockFrames_, int64_t{rate_} * bufferMs / 1000)),
      manual_(manualClock),
      unpaced_(output_->Unpaced()),
      thread_([this](std::stop_token st) { Loop(st); })
{
}

Device::~Device()
{
    thread_.request_stop();
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Device::Attach(const std::shared_ptr<Channel>& ch)
{
    {
        std::lock_guard lock(mutex_);
        if (std::find(channels_.begin(), channels_.end(), ch) == channels_.end()) channels_.push_back(ch);
    }
    wake_.notify_all();
}

void Device::Detach(const Channel* ch)
{
    std::shared_ptr<Channel> keep;
    std::lock_guard lock(mutex_);
    auto it = std::find_if(channels_.begin(), channels_.end(), [&](auto& c) { return c.get() == ch; });
    if (it == channels_.end()) return;
    keep = std::move(*it);
    channels_.erase(it);
}

std::vector<std::shared_ptr<Channel>> Device::Channels()
{
    std::lock_guard lock(mutex_);
    return channels_;
}

void Device::SetRunning(bool running)
{
    {
        std::lock_guard lock(mutex_);
        running_ = running;
        if (!running) grant_ = 0;
    }
    wake_.notify_all();
    done_.notify_all();
}

int64_t Device::HeardFrame() const
{
    std::lock_guard lock(clockMutex_);
    const int64_t lat = latency_;
    int64_t heard = written_ - lat;
    if (!manual_ && !unpaced_ && !failed_ && lat > 0) {
        // The output kept playing since the latency was asked.
        const int64_t since = (NowNs() - measuredAtNs_) * rate_ / 1000000000;
        heard += std::clamp<int64_t>(since, 0, lat);
    }
    return heard;
}

void Device::SetClock(int64_t written, int64_t latency)
{
    std::lock_guard lock(clockMutex_);
    written_ = written;
    latency_ = latency;
    measuredAtNs_ = NowNs();
}

void Device::Wake()
{
    wake_.notify_all();
}

void Device::Advance(int64_t frames)
{
    std::unique_lock lock(mutex_);
    if (!running_) return;  // a stopped output's clock does not run
    grant_ += frames;
    wake_.notify_all();
    done_.wait(lock, [&] { return grant_ <= 0 || !running_; });
}

void Device::RequestFlush()
{
    if (unpaced_) return;  // a file holds nothing back that could be dropped
    {
        std::lock_guard lock(mutex_);
        flushWanted_ = true;
        ++flushesAsked_;
    }
    wake_.notify_all();
}

void Device::WaitFlushed()
{
    if (OnMixerThread()) return;
    std::unique_lock lock(mutex_);
    const uint64_t asked = flushesAsked_;
    // Bounded: a mixer stuck in a hung output must not hang the caller.
    done_.wait_for(lock, std::chrono::milliseconds(500), [&] { return flushesDone_ >= asked; });
}

void Device::SetMediaName(const std::string& name)
{
    std::lock_guard lock(outputMutex_);
    params_.mediaName = name;
    if (!failed_) output_->SetMediaName(name);
}

void Device::DoFlush()
{
    uint64_t asked = 0;
    {
        std::lock_guard lock(mutex_);
        flushWanted_ = false;
        asked = flushesAsked_;
    }
    int64_t written = written_, latency = 0;
    {
        std::lock_guard lock(outputMutex_);
        if (!failed_) {
            written -= output_->Flush();
            latency = output_->LatencyFrames();
        }
    }
    SetClock(written, latency);
    // What the output dropped is mixed again from where it went.
    for (auto& ch : Channels()) ch->Rewind(written);
    {
        std::lock_guard lock(mutex_);
        flushesDone_ = std::max(flushesDone_, asked);
    }
    done_.notify_all();
}

void Device::Failure()
{
    // What the lost server held was never heard: the channels take it back,
    // so playing goes on from there once the output is open again.
    const int64_t heard = HeardFrame();
    failed_ = true;
    SetClock(heard, 0);
    for (auto& ch : Channels()) {
        ch->Rewind(heard);
        ch->DeviceFailed();
    }
}

bool Device::Reopen()
{
    std::lock_guard lock(outputMutex_);
    int error = BASS_OK;
    auto out = OpenOutput(params_, error);
    if (!out) return false;
    output_ = std::move(out);
    failed_ = false;
    return true;
}

void Device::Loop(std::stop_token stop)
{
    RaiseMixerPriority();
    std::vector<float> mix;
    std::vector<int16_t> pcm;
    // A file output is paced by real time while a network stream plays, so
    // a stalled station does not fill the disk with silence.
    auto paceStart = std::chrono::steady_clock::now();
    int64_t paced = -1;
    while (!stop.stop_requested()) {
        int frames = blockFrames_;
        std::vector<std::shared_ptr<Channel>> chans;
        bool flush = false;
        {
            std::unique_lock lock(mutex_);
            auto ready = [&] {
                if (flushWanted_) return true;
                if (!running_) return false;
                if (manual_) return grant_ > 0;
                if (failed_ || !unpaced_) return true;
                // A file takes data at any speed: mix only while something plays.
                return std::any_of(channels_.begin(), channels_.end(),
                                   [](auto& c) { return c->IsPlaying(); });
            };
            if (!ready()) {
                // Polled as well, since a channel's state changes without telling the device.
                wake_.wait_for(lock, stop, std::chrono::milliseconds(20), ready);
                if (!ready()) continue;
            }
            flush = flushWanted_;
            if (manual_) frames = static_cast<int>(std::min<int64_t>(frames, grant_));
            chans = channels_;
        }
        if (flush) {
            DoFlush();
            continue;
        }
        if (failed_ && !Reopen()) {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, stop, std::chrono::milliseconds(250), [&] { return flushWanted_; });
            continue;
        }
        if (frames <= 0) continue;
        mix.assign(static_cast<size_t>(frames) * 2, 0.0f);
        const int64_t at = written_;
        const int64_t heard = HeardFrame();
        bool network = false;
        for (auto& ch : chans) {
            try {
                ch->Mix(mix.data(), frames, *this, at, heard);
            } catch (...) {
                // A decoder that throws must not end the mixer; its channel is silent.
            }
            network = network || (ch->IsNetwork() && ch->IsPlaying());
        }
        pcm.resize(mix.size());
        for (size_t i = 0; i < mix.size(); ++i) {
            const float v = std::nearbyint(mix[i] * 32768.0f);
            pcm[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
        }
        bool ok = false;
        int64_t latency = 0;
        {
            std::lock_guard lock(outputMutex_);
            ok = output_->Write(pcm.data(), frames);
            if (ok) latency = output_->LatencyFrames();
        }
        if (!ok) {
            Failure();
            continue;
        }
        SetClock(at + frames, latency);
        if (manual_) {
            std::lock_guard lock(mutex_);
            grant_ -= frames;
            if (grant_ <= 0) done_.notify_all();
            continue;  // a manual clock decodes only what it mixes, so tests see exact blocks
        }
        if (unpaced_ && network) {
            if (paced < 0) {
                paceStart = std::chrono::steady_clock::now();
                paced = 0;
            }
            paced += frames;
            std::this_thread::sleep_until(paceStart + std::chrono::microseconds(paced * 1000000 / rate_));
        } else {
            paced = -1;
        }
        // Decode ahead while the output plays what it has.
        for (auto& ch : chans) ch->TopUp(*this);
    }
    std::lock_guard lock(mutex_);
    grant_ = 0;
    done_.notify_all();
}

}  // namespace ruvo::audio
