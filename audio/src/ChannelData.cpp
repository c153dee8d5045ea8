// Sample data of a channel: PCM of decode-only channels, FFT magnitudes and
// peak levels.
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "Channel.h"
#include "Device.h"

namespace ruvo::audio {

namespace {

// In-place radix-2 FFT; n is a power of two.
void Fft(std::vector<std::complex<float>>& a)
{
    const size_t n = a.size();
    // Bit-reversal reordering: j is i with its bits mirrored, counted up from the top bit. For n =
    // 8, i = 1 gives j = 4 and i = 3 gives j = 6. Testing i < j swaps a pair once; without it the
    // second visit would undo the swap.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Joins neighbouring half-length transforms into one of length len, which works in place only
    // on the reordered input.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2 * M_PI / static_cast<double>(len);
        const std::complex<float> wl(static_cast<float>(std::cos(ang)), static_cast<float>(std::sin(ang)));
        for (size_t i = 0; i < n; i += len) {
            std::complex<float> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                // u and v are copies, because a[i + k] is overwritten before u - v is taken.
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

}  // namespace

DWORD Channel::GetData(void* buffer, DWORD length)
{
    if (!source_) return Fail(BASS_ERROR_HANDLE, static_cast<DWORD>(-1));
    // With the top bit set, length is a request code and not a byte count. Its low two bits pick n
    // from 512 to 4096, and buffer must hold n / 2 floats: 1024 bytes for code 0.
    if ((length & 0x80000000u) != 0) {
        // Magnitudes of a Hann-windowed FFT of the channels mixed to mono,
        // scaled so that a full-scale sine gives 1 in its bin.
        const size_t n = size_t{512} << (length & 3);
        if (!IsDecode() && state_ == BASS_ACTIVE_STOPPED)
            return Fail(BASS_ERROR_NOPLAY, static_cast<DWORD>(-1));
        std::vector<float> stereo(n * 2);
        const int64_t got = ReadForAnalysis(stereo.data(), static_cast<int64_t>(n));
        if (got == 0 && IsDecode()) return Fail(BASS_ERROR_NOPLAY, static_cast<DWORD>(-1));
        std::vector<std::complex<float>> a(n);
        double wsum = 0;
        for (size_t i = 0; i < n; ++i) {
            const double w =
                0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n - 1));
            wsum += w;
            a[i] = static_cast<float>(w * 0.5 * (stereo[2 * i] + stereo[2 * i + 1]));
        }
        Fft(a);
        auto* out = static_cast<float*>(buffer);
        // A sine of amplitude 1 centred on a bin peaks at wsum / 2, hence the factor 2 / wsum: for
        // n = 512, wsum is 255.5 and the peak 127.75. The input is real, so the upper half would
        // only mirror these bins.
        for (size_t k = 0; k < n / 2; ++k) out[k] = static_cast<float>(std::abs(a[k]) * 2 / wsum);
        return Ok(static_cast<DWORD>(n / 2 * sizeof(float)));
    }
    const bool asFloat = (length & BASS_DATA_FLOAT) != 0;
    // The flag shares the word with the byte count and must go before any division by the frame
    // size.
    length &= ~BASS_DATA_FLOAT;
    const int bps = asFloat ? 4 : bytesPerSample_;
    if (!IsDecode()) {
        // A playing channel gives the latest mixed data (stereo), not its stream.
        const size_t frames = std::min<size_t>(length / (2 * bps), 8192);
        std::vector<float> stereo(frames * 2);
        ReadForAnalysis(stereo.data(), static_cast<int64_t>(frames));
        FloatToFormat(stereo.data(), stereo.size(), bps, buffer);
        return Ok(static_cast<DWORD>(frames * 2 * bps));
    }
    // Rounds down to whole frames: 10 bytes of 16-bit stereo give 2 frames, and 8 bytes are
    // written.
    const int64_t frames = length / static_cast<DWORD>(chans_ * bps);
    in_.resize(static_cast<size_t>(frames) * chans_);
    const int64_t got = ReadProcessed(in_.data(), frames);
    if (got == 0 && !ended_) return Ok(DWORD{0});  // a user stream with nothing yet
    if (got == 0) {
        if (ended_ && !endSent_) {
            endSent_ = true;
            QueueSync(BASS_SYNC_END, 0);
        }
        return Fail(BASS_ERROR_NOPLAY, static_cast<DWORD>(-1));
    }
    FloatToFormat(in_.data(), static_cast<size_t>(got) * chans_, bps, buffer);
    // A read can return data and reach the end at once. The sync is queued with that last data,
    // and endSent_ keeps the next, empty read from queueing it again.
    if (ended_ && !endSent_) {
        endSent_ = true;
        QueueSync(BASS_SYNC_END, 0);
    }
    return Ok(static_cast<DWORD>(got * chans_ * bps));
}

DWORD Channel::GetLevel()
{
    if (!IsDecode() && state_ != BASS_ACTIVE_PLAYING) return Fail(BASS_ERROR_NOPLAY, static_cast<DWORD>(-1));
    // The peaks of the last 20 ms.
    const int rate = IsDecode() || !device_ ? rate_ : device_->Rate();
    // At 44100 Hz this is 882 frames; the minimum of 1 covers rates under 50.
    const int64_t frames = std::max(1, rate / 50);
    std::vector<float> stereo(static_cast<size_t>(frames) * 2);
    const int64_t got = ReadForAnalysis(stereo.data(), frames);
    if (got == 0 && IsDecode()) return Fail(BASS_ERROR_NOPLAY, static_cast<DWORD>(-1));
    float l = 0, r = 0;
    for (int64_t i = 0; i < got; ++i) {
        l = std::max(l, std::fabs(stereo[2 * i]));
        r = std::max(r, std::fabs(stereo[2 * i + 1]));
    }
    // Peaks above full scale are capped at 32768, which still fits 16 bits, so the left level
    // cannot spill into the right one's half. Left 1.0 and right 0.5 give 0x40008000.
    auto level = [](float p) { return static_cast<DWORD>(std::min(32768L, std::lround(p * 32768.0f))); };
    return Ok(level(l) | (level(r) << 16));
}

}  // namespace ruvo::audio
