// An open output device and its mixer thread, which pulls blocks from the
// playing channels, mixes them and writes them to the output.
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
    Device(int number, std::unique_ptr<Output> output, int rate, int periodMs, bool manualClock);
    ~Device();  // stops the mixer and closes the output

    int Number() const { return number_; }
    int Rate() const { return rate_; }
    void Attach(const std::shared_ptr<Channel>& ch);
    void Detach(const Channel* ch);
    std::vector<std::shared_ptr<Channel>> Channels();
    void SetRunning(bool running);
    bool Running() const { return running_; }
    int64_t LatencyFrames() const { return latency_; }
    // Frames written to the output so far; minus the latency, the frames heard.
    int64_t WrittenFrames() const { return written_; }
    // Wakes the mixer (a channel started playing).
    void Wake();
    // Manual clock: lets the mixer produce frames more and waits for them.
    void Advance(int64_t frames);
    bool ManualClock() const { return manual_; }
    bool OnMixerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void Loop(std::stop_token stop);

    const int number_;
    std::unique_ptr<Output> output_;
    const int rate_;
    const int periodFrames_;
    const bool manual_;
    std::atomic<bool> running_{true};
    std::atomic<int64_t> latency_{0};
    std::atomic<int64_t> written_{0};

    std::mutex mutex_;  // guards channels_, grant_
    std::condition_variable_any wake_;
    std::condition_variable done_;
    std::vector<std::shared_ptr<Channel>> channels_;
    int64_t grant_ = 0;
    std::jthread thread_;
};

// The devices by number (0 = no sound, 1..n real ones), and the current one.
struct DeviceConfig {
    int bufferMs = 500;
    int periodMs = 100;
    bool manualClock = false;
    std::string deviceSetting;  // "", "null" or "wav:PATH"
};
DeviceConfig& Config();  // guarded by DeviceMutex()
std::recursive_mutex& DeviceMutex();
std::shared_ptr<Device> CurrentDevice();
std::shared_ptr<Device> DeviceByNumber(int number);

}  // namespace ruvo::audio
