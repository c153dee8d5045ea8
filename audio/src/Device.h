// An open output device and its mixer thread, which takes short blocks from
// the playing channels' decoded-ahead buffers, mixes them and writes them to
// an output that keeps only a small, known latency. Device frames count what
// was written; the frame being heard is that count minus the latency.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Output.h"

namespace ruvo::audio {

class Channel;

class Device {
public:
    // params say how to open the output again after a failure (the sound
    // server restarted): the same spec, so a sink is found again by name.
    Device(int number, std::unique_ptr<Output> output, OutputParams params, int periodMs, int bufferMs,
           bool manualClock);
    ~Device();  // stops the mixer and closes the output

    int Number() const { return number_; }
    int Rate() const { return rate_; }
    // Frames of a mixer block, and of a channel's refill step.
    int BlockFrames() const { return blockFrames_; }
    int PeriodFrames() const { return periodFrames_; }
    // The length of each channel's decoded-ahead buffer.
    int64_t BufferFrames() const { return bufferFrames_; }
    void Attach(const std::shared_ptr<Channel>& ch);
    void Detach(const Channel* ch);
    std::vector<std::shared_ptr<Channel>> Channels();
    void SetRunning(bool running);
    bool Running() const { return running_; }
    // The device frame being heard now (written minus latency, advanced by
    // the time since the latency was measured).
    int64_t HeardFrame() const;
    bool ManualClock() const { return manual_; }
    // True while the output has failed and is being opened again.
    bool Failed() const { return failed_; }
    // Wakes the mixer (a channel started playing).
    void Wake();
    // Manual clock: lets the mixer produce frames more and waits for them.
    void Advance(int64_t frames);
    bool OnMixerThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    // Asks the mixer to drop what the output holds and not yet heard; every
    // channel takes back its frames from the heard one on. WaitFlushed waits
    // for it (never call it holding a channel's lock or on the mixer thread).
    void RequestFlush();
    void WaitFlushed();
    void SetMediaName(const std::string& name);

private:
    void Loop(std::stop_token stop);
    void DoFlush();
    void Failure();
    bool Reopen();
    void SetClock(int64_t written, int64_t latency);

    const int number_;
    std::unique_ptr<Output> output_;  // swapped only by the mixer, under outputMutex_
    OutputParams params_;
    const int rate_;
    const int blockFrames_;
    const int periodFrames_;
    const int64_t bufferFrames_;
    const bool manual_;
    bool unpaced_ = false;
    std::atomic<bool> running_{true};
    std::atomic<bool> failed_{false};
    mutable std::mutex clockMutex_;  // guards the three below, which change together
    int64_t latency_ = 0;
    int64_t written_ = 0;
    int64_t measuredAtNs_ = 0;

    std::mutex outputMutex_;
    std::mutex mutex_;  // guards channels_, grant_, flush counters
    std::condition_variable_any wake_;
    std::condition_variable done_;
    std::vector<std::shared_ptr<Channel>> channels_;
    int64_t grant_ = 0;
    bool flushWanted_ = false;
    uint64_t flushesAsked_ = 0, flushesDone_ = 0;
    std::jthread thread_;
};

// The devices by number (0 = no sound, 1..n real ones), and the current one.
struct DeviceConfig {
    int bufferMs = 500;
    int periodMs = 100;
    bool manualClock = false;
    std::string deviceSetting;  // "", "null" or "wav:PATH"
    std::string mediaName;
};
DeviceConfig& Config();  // guarded by DeviceMutex()
std::recursive_mutex& DeviceMutex();
std::shared_ptr<Device> CurrentDevice();
std::shared_ptr<Device> DeviceByNumber(int number);

}  // namespace ruvo::audio
