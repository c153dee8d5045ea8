// The encoders' packed settings read back from the configuration (or a
// plug-in's job): any value gives parts in range and a text, and packing
// the parts again gives the same parts.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ruvo/utils/Encoders.h"

using namespace ruvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size != 4) return 0;
    int32_t v;
    std::memcpy(&v, data, 4);
    for (auto text : {WavFormatText, Mp3FormatText, OggFormatText, FlacFormatText, OpusFormatText})
        if (text(v).empty()) std::abort();
    if (v != 0 && WmaFormatText(v).empty()) std::abort();  // 0: no WMA setting

    const TMp3Setting mp3 = UnpackMp3(v);
    if (Mp3Bitrate(mp3) <= 0 || Mp3Rate(mp3) <= 0) std::abort();
    const TMp3Setting mp3Again = UnpackMp3(PackMp3(mp3));
    if (std::memcmp(&mp3, &mp3Again, sizeof mp3) != 0) std::abort();

    const TOpusSetting opus = UnpackOpus(v);
    const TOpusSetting opusAgain = UnpackOpus(PackOpus(opus));
    if (opus.Kbps != opusAgain.Kbps || opus.Channels != opusAgain.Channels || opus.Cbr != opusAgain.Cbr)
        std::abort();

    const TOggSetting ogg = UnpackOgg(v);
    if (ogg.Rate <= 0 || ogg.Kbps <= 0 || (ogg.Channels != 1 && ogg.Channels != 2)) std::abort();
    // WMA's channels stay as stored: the encoder refuses a count it cannot make.
    if (UnpackWma(v).Rate <= 0) std::abort();
    const TWavFormat wav = WavFormat(v);
    if (wav.Rate <= 0 || (wav.Bits != 8 && wav.Bits != 16)) std::abort();
    if (FlacLevel(v) < 0 || FlacLevel(v) > 8) std::abort();
    return 0;
}
