// Track sources for the tests: a fake that answers from a table, and one that
// reads the headers of WAV files the tests make.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "ruvo/common/Posting.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Entry.h"
#include "ruvo/playlist/TrackSource.h"

namespace ruvo::test {

// A PCM WAV file of the given length (silence).
inline void WriteWav(const std::filesystem::path& file, int ms, int rate = 8000, int channels = 1)
{
    // Two bytes per sample, multiplied in 64 bits so that a long file does not overflow an int:
    // 1000 ms at 8000 Hz mono gives 16000 bytes.
    const uint32_t bytes = static_cast<uint32_t>(static_cast<int64_t>(rate) * channels * 2 * ms / 1000);
    std::string h;
    auto u32 = [&](uint32_t v) {
        // Shifting out the low byte first gives the little-endian order of RIFF, whatever the
        // host's own order is.
        for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        h.push_back(static_cast<char>(v));
        h.push_back(static_cast<char>(v >> 8));
    };
    h += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header minus 8 is 36, plus the
    // samples.
    u32(36 + bytes);
    h += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    h += "data";
    u32(bytes);
    h.append(bytes, '\0');
    TRuvoFileStreamW out(file.string(), TRuvoFileStreamW::fmCreate);
    out.WriteAnsi(h);
}

// Reads the fmt and data chunks of a canonical WAV file.
class WavSource : public ITrackSource {
public:
    bool ReadTrackInfo(const WideString& path, const WideString&, TRuvoPlaylistEntry& entry, bool) override
    {
        reads.fetch_add(1);
        TRuvoFileStreamW in(path, TRuvoFileStreamW::fmOpenRead);
        uint8_t h[44];
        // A file shorter than the 44-byte header fails like a missing one, and the entry is left
        // untouched.
        if (!in.Valid() || in.Read(h, 44) != 44 || std::string(reinterpret_cast<char*>(h), 4) != "RIFF")
            return false;
        auto u32 = [&](int at) {
            return uint32_t(h[at]) | h[at + 1] << 8 | h[at + 2] << 16 | uint32_t(h[at + 3]) << 24;
        };
        // Fixed offsets work because WriteWav puts a 16-byte fmt chunk straight before the data
        // chunk; another chunk between them would shift the data size away from offset 40.
        const uint32_t byteRate = u32(28);
        entry.SetText(slFileName, path);
        entry.Numbers.Channels = h[22];
        entry.Numbers.SampleRate = u32(24);
        entry.Numbers.Bitrate = byteRate * 8 / 1000;
        // Widened before the multiplication, which would pass 32 bits at about 4.3 MB of samples.
        // 16000 bytes at 16000 bytes per second give 1000 ms; a zero byte rate gives 0 instead of
        // a division by zero.
        entry.Numbers.Duration = byteRate ? static_cast<uint32_t>(uint64_t(u32(40)) * 1000 / byteRate) : 0;
        entry.Numbers.FileSize = in.Size();
        entry.SetText(slTitle, u"");
        return true;
    }
    bool SourceExists(const WideString& path, int) override
    {
        return std::filesystem::exists(WideToUtf8(path));
    }
    int SourceClass(const WideString&) override { return 0; }
    std::atomic<int> reads{0};
};

// Answers from a table of durations by file name; unknown names fail.
class FakeSource : public ITrackSource {
public:
    bool ReadTrackInfo(const WideString& path, const WideString&, TRuvoPlaylistEntry& entry, bool) override
    {
        // Counted before the lookup, so reads of unknown names count too.
        reads.fetch_add(1);
        // Sleeps before taking the lock, so a slow read does not hold up SourceExists or a test
        // that is changing the table.
        if (delay.count()) std::this_thread::sleep_for(delay);
        std::lock_guard<std::mutex> lock(mutex);
        auto it = durations.find(path);
        if (it == durations.end()) return false;
        entry.SetText(slFileName, path);
        entry.SetText(slArtist, u"Artist");
        entry.SetText(slTitle, u"Title " + path);
        entry.Numbers.Duration = it->second;
        entry.Numbers.FileSize = it->second * 10;
        return true;
    }
    bool SourceExists(const WideString& path, int) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        return durations.count(path) > 0;
    }
    int SourceClass(const WideString&) override { return 0; }

    // Guards durations, which a scanning thread may read; a test that changes the table during a
    // scan has to hold it.
    std::mutex mutex;
    std::map<WideString, uint32_t> durations;
    std::atomic<int> reads{0};
    std::chrono::milliseconds delay{0};
};

// Runs posted calls until the predicate holds or a few seconds have passed.
template <typename Pred>
bool DrainUntil(Pred pred)
{
    // The limit is 60 seconds on the steady clock, which changes of the system time do not move. A
    // predicate that already holds returns true before any posted call is run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Sleeps only when the drain reports 0, so a filled queue is worked off without pauses and
        // an empty one does not spin the processor.
        if (DrainPostedCalls() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace ruvo::test
