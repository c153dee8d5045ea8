// bench_waveprocessor_file IN.raw OUT.raw: 48 kHz 16-bit stereo raw PCM to
// 44.1 kHz through TWaveProcessor, so a whole-file run can stand beside sox.
#include <cstdio>
#include <vector>

#include "ruvo/audio/WaveProcessor.h"

int main(int argc, char** argv)
{
    if (argc != 3) return std::fprintf(stderr, "usage: %s IN.raw OUT.raw\n", argv[0]), 2;
    FILE* in = std::fopen(argv[1], "rb");
    FILE* out = std::fopen(argv[2], "wb");
    if (!in || !out) return 1;
    ruvo::audio::TWaveProcessor wp;
    wp.Setup(48000, 16, 2, 44100, 16, 2);
    std::vector<uint8_t> buf(65536);
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0) {
        const uint8_t* p = wp.Convert(buf.data(), n);
        std::fwrite(p, 1, n, out);
    }
    const uint8_t* p = wp.Flush(n);
    if (n) std::fwrite(p, 1, n, out);
    std::fclose(in);
    return std::fclose(out) == 0 ? 0 : 1;
}
