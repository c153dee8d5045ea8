// The 44-byte header of a 16-bit PCM WAV file, as decode and cd rip write
// it: first with a data size of 0, then again with the real size at the end.
#pragma once

#include <cstdint>
#include <cstring>

namespace ruvo::cli {

inline void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Sizes past what the header can hold are written as the largest it can.
inline void WavHeader(uint8_t* h, uint32_t rate, uint16_t chans, uint64_t dataBytes)
{
    const uint32_t data = dataBytes > 0xFFFFFFD3u ? 0xFFFFFFD3u : static_cast<uint32_t>(dataBytes);
    std::memcpy(h, "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0", 22);
    Put32(h + 4, 36 + data);
    h[22] = static_cast<uint8_t>(chans);
    h[23] = 0;
    Put32(h + 24, rate);
    Put32(h + 28, rate * chans * 2);
    h[32] = static_cast<uint8_t>(chans * 2);
    h[33] = 0;
    h[34] = 16;
    h[35] = 0;
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data);
}

}  // namespace ruvo::cli
