// The engine on the WAV-file device with the manual clock, fixtures made by
// sox, and the level of each output channel read back from the written file.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ruvo/audio/bass.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Player.h"
#include "ruvo/testsupport.h"

namespace ruvo::test {

constexpr int kRate = 44100;
constexpr int kWindowFrames = 220;  // level windows: five periods of the 1 kHz tone

inline int64_t WindowMs(size_t index)
{
    return static_cast<int64_t>(index) * kWindowFrames * 1000 / kRate;
}
inline size_t WindowAt(int64_t ms)
{
    return static_cast<size_t>(std::max<int64_t>(ms, 0) * kRate / 1000 / kWindowFrames);
}

// A 1 kHz tone at half scale on one side (0 left, 1 right) of a stereo WAV,
// the other side silent; length in frames.
inline std::filesystem::path MakeTone(const TempDir& dir, const std::string& name, long frames, int side,
                                      const std::string& type = "wav")
{
    const auto path = dir / (name + "." + type);
    const std::string remix = side == 0 ? "remix 1 0" : "remix 0 1";
    const std::string cmd = "sox -D -r 44100 -c 2 -n -r 44100 -b 16 -c 2 " + ShellQuote(path.string()) +
                            " synth " + std::to_string(frames) + "s sine 1000 gain -6 " + remix +
                            " >/dev/null 2>&1";
    EXPECT_EQ(Run(cmd), 0) << cmd;
    return path;
}

inline TRuvoPlaylistEntry EntryFor(const std::filesystem::path& path)
{
    TRuvoPlaylistEntry e;
    e.SetText(slFileName, Utf8ToWide(path.string()));
    return e;
}

inline TRuvoPlaylistEntry EntryFor(const WideString& path)
{
    TRuvoPlaylistEntry e;
    e.SetText(slFileName, path);
    return e;
}

// Peak level (0..1 of the fixture's half scale) of one output side per
// window.
inline std::vector<double> Levels(const std::vector<int16_t>& samples, int side)
{
    const size_t window = kWindowFrames;
    std::vector<double> levels;
    for (size_t start = 0; (start + window) * 2 <= samples.size(); start += window) {
        int peak = 0;
        for (size_t i = start; i < start + window; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i * 2 + static_cast<size_t>(side)])));
        levels.push_back(peak / 16384.0);
    }
    return levels;
}

// Milliseconds from the first window at or past fromMs whose level crosses
// the threshold (rising when up), or -1.
inline int64_t Crossing(const std::vector<double>& levels, int64_t fromMs, double threshold, bool up)
{
    for (size_t i = WindowAt(fromMs); i < levels.size(); ++i)
        if (up ? levels[i] >= threshold : levels[i] <= threshold) return WindowMs(i);
    return -1;
}

// The length of a linear ramp starting at or after fromMs, from the times it
// passes 10 % and 90 % (80 % of its length lies between them).
inline double RampMs(const std::vector<double>& levels, int64_t fromMs, bool up)
{
    const int64_t a = Crossing(levels, fromMs, up ? 0.1 : 0.9, up);
    const int64_t b = Crossing(levels, a, up ? 0.9 : 0.1, up);
    if (a < 0 || b < 0) return -1;
    return static_cast<double>(b - a) / 0.8;
}

class PlayerRig {
public:
    explicit PlayerRig(const TRuvoEngineSettings& settings = {})
    {
        out_ = dir_ / "out.wav";
        setenv("RUVO_AUDIO_DEVICE", ("wav:" + out_.string()).c_str(), 1);
        BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, 1);
        BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 10);
        clock_ = std::make_shared<TRuvoManualClock>(10);
        player_ = std::make_unique<TRuvoClassicPlayer>(settings, clock_);
        player_->SetVolume(100);
    }
    ~PlayerRig()
    {
        player_.reset();
        BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, 0);
        setenv("RUVO_AUDIO_DEVICE", "null", 1);
    }

    TRuvoClassicPlayer& player() { return *player_; }
    TRuvoManualClock& clock() { return *clock_; }
    const TempDir& dir() const { return dir_; }
    uint64_t Now() { return clock_->NowMs(); }

    // The main window's display timer: a position poll each second.
    void Poll(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 1000) {
            clock_->Wait(std::min<uint32_t>(1000, ms - t));
            player_->PositionMs();
        }
    }

    // Ends the engine and gives the levels of both output sides.
    void Finish(std::vector<double>& left, std::vector<double>& right)
    {
        player_.reset();
        const auto bytes = ReadBytes(out_);
        std::vector<int16_t> samples(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
        if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
        left = Levels(samples, 0);
        right = Levels(samples, 1);
    }

private:
    TempDir dir_;
    std::filesystem::path out_;
    std::shared_ptr<TRuvoManualClock> clock_;
    std::unique_ptr<TRuvoClassicPlayer> player_;
};

}  // namespace ruvo::test
