#include "Device.h"

#include <algorithm>
#include <cmath>

#include "Channel.h"

namespace ruvo::audio {

Device::Device(int number, std::unique_ptr<Output> output, int rate, int periodMs, bool manualClock)
    : number_(number),
      output_(std::move(output)),
      rate_(rate),
      periodFrames_(std::max(64, rate * periodMs / 1000)),
      manual_(manualClock),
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

void Device::Loop(std::stop_token stop)
{
    std::vector<float> mix;
    std::vector<int16_t> pcm;
    while (!stop.stop_requested()) {
        int frames = periodFrames_;
        std::vector<std::shared_ptr<Channel>> chans;
        {
            std::unique_lock lock(mutex_);
            auto ready = [&] {
                if (!running_) return false;
                if (manual_) return grant_ > 0;
                if (!output_->Unpaced()) return true;
                // A file takes data at any speed: mix only while something plays.
                return std::any_of(channels_.begin(), channels_.end(),
                                   [](auto& c) { return c->IsPlaying(); });
            };
            if (!ready()) {
                // Polled as well, since a channel's state changes without telling the device.
                wake_.wait_for(lock, stop, std::chrono::milliseconds(20), ready);
                if (!ready()) continue;
            }
            if (manual_) frames = static_cast<int>(std::min<int64_t>(frames, grant_));
            chans = channels_;
        }
        mix.assign(static_cast<size_t>(frames) * 2, 0.0f);
        for (auto& ch : chans) {
            try {
                ch->Mix(mix.data(), frames, *this);
            } catch (...) {
                // A decoder that throws must not end the mixer; its channel is silent.
            }
        }
        pcm.resize(mix.size());
        for (size_t i = 0; i < mix.size(); ++i) {
            const float v = std::nearbyint(mix[i] * 32768.0f);
            pcm[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
        }
        output_->Write(pcm.data(), frames);
        written_ += frames;
        latency_ = output_->LatencyFrames();
        if (manual_) {
            std::lock_guard lock(mutex_);
            grant_ -= frames;
            if (grant_ <= 0) done_.notify_all();
        }
    }
    std::lock_guard lock(mutex_);
    grant_ = 0;
    done_.notify_all();
}

}  // namespace ruvo::audio
