// Writes the demo that `scripts/run` plays when no player is built: a few
// seconds of synthesized tones (a rising arpeggio with soft harmonics,
// moving from left to right), 16-bit stereo at 44100 Hz.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

// Adds ten notes one after another into a single zeroed stereo buffer, then writes that buffer out
// once behind a hand-built 44-byte WAV header. The exit code is 2 for a wrong argument count, 1
// when the file can't be opened or the sound isn't fully written, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_tones OUT.wav\n");
        return 2;
    }
    constexpr int kRate = 44100;
    const double notes[] = {261.63, 329.63, 392.00, 523.25, 659.25, 783.99, 1046.50, 783.99, 659.25, 523.25};
    const double noteSeconds = 0.4;
    // Ten steps of 17640 frames plus one spare second give 220500 frames, five seconds, so the
    // last note can fade out.
    const size_t frames = static_cast<size_t>(kRate * noteSeconds * (sizeof notes / sizeof notes[0]) + kRate);
    std::vector<int16_t> pcm(frames * 2, 0);
    for (size_t n = 0; n < sizeof notes / sizeof notes[0]; ++n) {
        const size_t start = static_cast<size_t>(n * noteSeconds * kRate);
        const double pan = static_cast<double>(n) / 9.0;  // left to right
        // A note lasts 1.2 s but the next starts after 0.4 s, so up to three overlap and must be
        // added to what the buffer already holds.
        for (size_t i = 0; i < static_cast<size_t>(kRate * 1.2) && start + i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double env = std::min(1.0, t / 0.01) * std::exp(-3.0 * t);
            const double w = 2 * M_PI * notes[n] * t;
            const double v = 0.18 * env * (std::sin(w) + 0.3 * std::sin(2 * w) + 0.1 * std::sin(3 * w));
            for (int c = 0; c < 2; ++c) {
                const double g = c == 0 ? 1.0 - 0.6 * pan : 0.4 + 0.6 * pan;
                const double s = pcm[2 * (start + i) + c] + v * g * 32767.0;
                pcm[2 * (start + i) + c] =
                    static_cast<int16_t>(std::lround(std::fmax(-32768, std::fmin(32767, s))));
            }
        }
    }
    FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 1;
    auto put32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto put16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const uint32_t data = static_cast<uint32_t>(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36.
    put32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(16);
    put16(1);
    put16(2);
    put32(kRate);
    put32(kRate * 4);
    put16(4);
    put16(16);
    std::fwrite("data", 1, 4, f);
    put32(data);
    const bool ok = std::fwrite(pcm.data(), 2, pcm.size(), f) == pcm.size();
    // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
    // write.
    return std::fclose(f) == 0 && ok ? 0 : 1;
}
