// A file in memory opened as a decode-only stream. Whatever the bytes, the
// open gives a channel or 0 with an error code; a channel reads to its end
// (bounded here), seeks, and a second open of the same bytes agrees on the
// length.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ruvo/audio/bass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const DWORD flags = BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT;
    const HSTREAM h = BASS_StreamCreateFile(TRUE, data, 0, size, flags);
    if (!h) {
        if (BASS_ErrorGetCode() == BASS_OK) std::abort();  // a failure must say why
        return 0;
    }
    BASS_CHANNELINFO info{};
    if (!BASS_ChannelGetInfo(h, &info) || info.chans == 0 || info.freq == 0) std::abort();
    const QWORD length = BASS_ChannelGetLength(h);
    std::vector<float> buf(4096);
    // A few seconds at most: tiny inputs may claim hours.
    size_t total = 0;
    for (int i = 0; i < 64; ++i) {
        const DWORD n =
            BASS_ChannelGetData(h, buf.data(), static_cast<DWORD>(buf.size() * 4) | BASS_DATA_FLOAT);
        if (n == static_cast<DWORD>(-1)) break;
        if (n > buf.size() * 4 || n % (4 * info.chans) != 0) std::abort();
        total += n;
    }
    if (length != static_cast<QWORD>(-1) && length > 0) BASS_ChannelSetPosition(h, length / 2 / 8 * 8);
    BASS_ChannelGetData(h, buf.data(), static_cast<DWORD>(buf.size() * 4) | BASS_DATA_FLOAT);
    BASS_ChannelGetData(h, buf.data(), BASS_DATA_FFT512);
    BASS_ChannelGetLevel(h);
    if (!BASS_StreamFree(h)) std::abort();

    const HSTREAM again = BASS_StreamCreateFile(TRUE, data, 0, size, flags);
    if (!again || BASS_ChannelGetLength(again) != length) std::abort();
    BASS_StreamFree(again);
    (void)total;
    return 0;
}
