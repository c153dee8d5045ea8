// A tiny decoder add-on for the tests of BASS_PluginLoad: it opens files
// that start with "TONE" followed by a 32-bit frame count, giving that many
// frames of a mono ramp at 8000 Hz.
#include <cstdio>
#include <cstring>
#include <new>

#include "ruvo/audio/bass.h"
#include "ruvo_addon.h"

namespace {

struct Tone {
    int64_t frames = 0, pos = 0;
};

// Gives fewer frames than asked for when the tone runs out, and 0 at its end. The ramp climbs from
// 0 to 99/128 and starts over every 100 frames; it follows the position, so a read after a seek
// gives the same values as a straight read.
int64_t Read(void* self, float* out, int64_t frames)
{
    auto* t = static_cast<Tone*>(self);
    int64_t n = 0;
    for (; n < frames && t->pos < t->frames; ++n, ++t->pos)
        out[n] = static_cast<float>(t->pos % 100) / 128.0f;
    return n;
}
int64_t Length(void* self)
{
    return static_cast<Tone*>(self)->frames;
}
int Seek(void* self, int64_t frame)
{
    auto* t = static_cast<Tone*>(self);
    // The end itself is a valid target; the next read then gives 0 frames.
    if (frame < 0 || frame > t->frames) return 0;
    t->pos = frame;
    return 1;
}
// Frees the Tone that Open allocated and handed over as the decoder's self pointer.
void Close(void* self)
{
    delete static_cast<Tone*>(self);
}

int Open(const RUVO_ADDON_INPUT* in, DWORD, RUVO_ADDON_DECODER* out, int* error)
{
    unsigned char head[8] = {};
    if (in->data) {
        // The comma expression stores the error code and returns 0, the failure result. Data in
        // memory takes precedence over the path.
        if (in->size < 8) return *error = BASS_ERROR_FILEFORM, 0;
        std::memcpy(head, in->data, 8);
    } else {
        FILE* f = std::fopen(in->path, "rb");
        if (!f) return *error = BASS_ERROR_FILEOPEN, 0;
        const bool got =
            std::fseek(f, static_cast<long>(in->offset), SEEK_SET) == 0 && std::fread(head, 1, 8, f) == 8;
        std::fclose(f);
        if (!got) return *error = BASS_ERROR_FILEFORM, 0;
    }
    if (std::memcmp(head, "TONE", 4) != 0) return *error = BASS_ERROR_FILEFORM, 0;
    auto* t = new (std::nothrow) Tone;
    if (!t) return *error = BASS_ERROR_MEM, 0;
    // The count is little-endian: bytes 40 1F 00 00 (hex) mean 8000 frames, one second. The top
    // byte is widened before its shift so that a large count does not turn negative.
    t->frames = head[4] | head[5] << 8 | head[6] << 16 | static_cast<int64_t>(head[7]) << 24;
    *out = RUVO_ADDON_DECODER{t, 8000, 1, 0x1f001, 8, &Read, &Length, &Seek, nullptr, &Close};
    return 1;
}

const BASS_PLUGINFORM kForms[] = {{0x1f001, "Test tone", "*.tone"}};
const RUVO_AUDIO_ADDON kAddon = {RUVO_AUDIO_ADDON_ABI, {0x01000000, 1, kForms}, &Open};

}  // namespace

extern "C" __attribute__((visibility("default"))) const RUVO_AUDIO_ADDON* RuvoAudioAddon(void)
{
    return &kAddon;
}
