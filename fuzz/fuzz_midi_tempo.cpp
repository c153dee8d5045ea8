// The SMF tempo-map reader on any bytes: no crash, and when it accepts a file
// the timing it reports holds together, a second read agrees, and the file
// then plays and seeks through FluidSynth.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "MidiSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using ruvo::audio::SmfTiming;
    SmfTiming t;
    if (!ruvo::audio::ParseSmfTiming(data, size, t)) return 0;
    if (!std::isfinite(t.seconds) || t.seconds < 0 || t.seconds > 24 * 3600.0) std::abort();
    if (t.tracks < 1 || t.format > 2) std::abort();
    if (t.smfOffset > size || t.smfSize > size - t.smfOffset) std::abort();
    if (t.SecondsAt(t.lastTick) != t.seconds) std::abort();
    for (size_t i = 1; i < t.tempos.size(); ++i)
        if (t.tempos[i - 1].first > t.tempos[i].first) std::abort();
    // Time only moves forward, and a tick found for a time is not after it.
    double previous = 0;
    for (int i = 0; i <= 8; ++i) {
        const double s = t.seconds * i / 8;
        const uint64_t tick = t.TickAt(s);
        const double back = t.SecondsAt(tick);
        if (back < previous - 1e-9 || back > s + 1e-6 * (1 + s)) std::abort();
        previous = back;
    }
    SmfTiming again;
    if (!ruvo::audio::ParseSmfTiming(data, size, again) || again.seconds != t.seconds ||
        again.lastTick != t.lastTick)
        std::abort();
    // Every file with a tempo map opens; SMPTE time is refused.
    int error = 0;
    auto src = ruvo::audio::OpenMidiSource(data, size, 0x200000, error);
    if ((src != nullptr) != (t.ticksPerQuarter != 0)) std::abort();
    if (!src) return 0;
    // FluidSynth's own reader and player get the file too: render a little
    // with no SoundFont (cheap), seek, render again, all within the length.
    if (!ruvo::audio::SetMidiFonts(*src, {}, error)) std::abort();
    float block[2 * 512];
    const int64_t length = src->LengthFrames();
    int64_t n = src->Read(block, 512);
    if (n < 0 || n > std::min<int64_t>(512, length)) std::abort();
    if (!src->SeekFrame(length / 2)) std::abort();
    n = src->Read(block, 512);
    if (n < 0 || n > length - length / 2) std::abort();
    return 0;
}
