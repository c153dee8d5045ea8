// Helpers of the audio library's tests: fixtures made by real encoders, the
// reference decode of FFmpeg's own command, and reading the WAV device's file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ruvo/audio/bass.h"
#include "ruvo/testsupport.h"

namespace ruvo::audio::test {

using ruvo::test::Run;
using ruvo::test::ShellQuote;

// Runs a fixture-making command; fails the test when it does not work.
inline void Make(const std::string& command)
{
    ASSERT_EQ(Run(command + " >/dev/null 2>&1"), 0) << command;
}

// Interleaved float samples as FFmpeg's command-line decoder gives them.
inline std::vector<float> FfmpegDecode(const std::filesystem::path& file)
{
    std::string out;
    Run("ffmpeg -v quiet -i " + ShellQuote(file.string()) + " -f f32le -c:a pcm_f32le -", &out);
    std::vector<float> s(out.size() / 4);
    std::memcpy(s.data(), out.data(), s.size() * 4);
    return s;
}

// Everything a decode-only channel gives, as float.
inline std::vector<float> DecodeAll(HSTREAM h)
{
    std::vector<float> all;
    std::vector<float> buf(4096);
    for (;;) {
        const DWORD n =
            BASS_ChannelGetData(h, buf.data(), static_cast<DWORD>(buf.size() * 4) | BASS_DATA_FLOAT);
        if (n == static_cast<DWORD>(-1)) break;
        all.insert(all.end(), buf.begin(), buf.begin() + n / 4);
    }
    return all;
}

// The tone's frequency from the zero crossings of the first channel, over
// the part that is clearly not silent.
inline double ToneFrequency(const std::vector<float>& s, int rate, int chans)
{
    size_t first = s.size(), last = 0;
    for (size_t i = 0; i < s.size(); i += static_cast<size_t>(chans))
        if (std::fabs(s[i]) > 0.2f) first = std::min(first, i), last = i;
    if (first >= last) return 0;
    int crossings = 0;
    size_t from = 0, to = 0;
    for (size_t i = first + static_cast<size_t>(chans); i <= last; i += static_cast<size_t>(chans))
        if ((s[i - static_cast<size_t>(chans)] < 0) != (s[i] < 0)) {
            if (crossings++ == 0) from = i;
            to = i;
        }
    const double seconds = static_cast<double>((to - from) / static_cast<size_t>(chans)) / rate;
    return seconds > 0 ? (crossings - 1) / 2.0 / seconds : 0;
}

// The 16-bit stereo samples of a WAV file the WAV device wrote.
inline std::vector<int16_t> ReadWavSamples(const std::filesystem::path& file)
{
    const auto bytes = ruvo::test::ReadBytes(file);
    if (bytes.size() < 44) return {};
    std::vector<int16_t> s((bytes.size() - 44) / 2);
    std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);
    return s;
}

// The WAV-file device on a manual clock: nothing is mixed until Advance.
class WavDevice {
public:
    explicit WavDevice(int periodMs = 10)
    {
        path_ = dir_ / "out.wav";
        setenv("RUVO_AUDIO_DEVICE", ("wav:" + path_.string()).c_str(), 1);
        BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, 1);
        BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, static_cast<DWORD>(periodMs));
        ok_ = BASS_Init(-1, 44100, 0, nullptr, nullptr) != 0;
    }
    ~WavDevice()
    {
        Close();
        setenv("RUVO_AUDIO_DEVICE", "null", 1);
    }
    bool ok() const { return ok_; }
    void Advance(DWORD ms) { BASS_RuvoAdvanceClock(ms); }
    // Closes the device and returns what it wrote.
    std::vector<int16_t> Close()
    {
        if (ok_) BASS_Free();
        ok_ = false;
        return ReadWavSamples(path_);
    }
    const ruvo::test::TempDir& dir() const { return dir_; }

private:
    ruvo::test::TempDir dir_;
    std::filesystem::path path_;
    bool ok_ = false;
};

}  // namespace ruvo::audio::test
