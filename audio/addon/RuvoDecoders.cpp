// The decoder add-on: FFmpeg for files, FluidSynth for MIDI, behind the C
// record of ruvo_addon.h (the plug-in SDK). No exception leaves an entry point.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FileSource.h"
#include "MidiSource.h"
#include "ruvo/audio/bass.h"
#include "ruvo_addon.h"

using namespace ruvo::audio;

namespace {

// The first format's name is the add-on's display name in the player.
const BASS_PLUGINFORM kFormats[] = {
    {BASS_CTYPE_STREAM_FLAC, "FLAC", "*.flac;*.fla;"},
    {BASS_CTYPE_STREAM_OPUS, "Opus", "*.opus;"},
    {BASS_CTYPE_STREAM_MIDI, "MIDI", "*.mid;*.midi;*.rmi;*.kar;"},
    {BASS_CTYPE_STREAM_OTHER, "FFmpeg",
     "*.m4a;*.m4b;*.aac;*.mp4;*.ape;*.wv;*.mpc;*.tta;*.ac3;*.dts;*.oga;*.spx;*.mka;*.webm;*.au;*.snd;*.caf;"
     "*.w64;*.voc;*.amr;*.tak;"},
};

constexpr uint64_t kMaxMidiBytes = 64u << 20;

// The bytes of the input part: memory as it is, a file read whole (MIDI files
// are small; larger ones are not MIDI).
bool InputBytes(const RUVO_ADDON_INPUT& in, std::vector<uint8_t>& storage, const uint8_t*& data, size_t& size)
{
    // Memory input is borrowed, not copied: storage stays empty, and offset, length and the size
    // cap are not applied to it.
    if (in.data) {
        data = static_cast<const uint8_t*>(in.data);
        size = static_cast<size_t>(in.size);
        return true;
    }
    std::ifstream f(in.path, std::ios::binary | std::ios::ate);
    if (!f) return false;
    const uint64_t total = static_cast<uint64_t>(f.tellg());
    if (in.offset > total) return false;
    // For a 1000-byte file with offset 200, n is 800; a length of 300 cuts it to 300, while a
    // length of 0 or 5000 leaves 800.
    uint64_t n = total - in.offset;
    if (in.length && in.length < n) n = in.length;
    if (n > kMaxMidiBytes) return false;
    storage.resize(static_cast<size_t>(n));
    f.seekg(static_cast<std::streamoff>(in.offset));
    f.read(reinterpret_cast<char*>(storage.data()), static_cast<std::streamsize>(n));
    // A short read fails here, as the rest of storage would still hold the zeros from resize.
    if (static_cast<uint64_t>(f.gcount()) != n) return false;
    // data points into storage, so the caller must keep storage alive and unchanged while it uses
    // data.
    data = storage.data();
    size = storage.size();
    return true;
}

bool IsMidiInput(const RUVO_ADDON_INPUT& in)
{
    if (in.data) return LooksLikeMidi(static_cast<const uint8_t*>(in.data), static_cast<size_t>(in.size));
    std::ifstream f(in.path, std::ios::binary);
    uint8_t head[12] = {};
    if (!f) return false;
    f.seekg(static_cast<std::streamoff>(in.offset));
    f.read(reinterpret_cast<char*>(head), sizeof head);
    // A part shorter than 12 bytes passes on just the count read, so the zero padding of head is
    // not taken for file content.
    return LooksLikeMidi(head, static_cast<size_t>(f.gcount()));
}

Source* Self(void* self)
{
    return static_cast<Source*>(self);
}

int64_t DecoderRead(void* self, float* out, int64_t frames)
{
    try {
        return Self(self)->Read(out, frames);
    } catch (...) {
        return -1;
    }
}

int64_t DecoderLength(void* self)
{
    try {
        return Self(self)->LengthFrames();
    } catch (...) {
        return -1;
    }
}

// 0 stands for both a refused seek and one that threw; the caller cannot tell them apart.
int DecoderSeek(void* self, int64_t frame)
{
    try {
        return Self(self)->SeekFrame(frame) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

const char* DecoderTags(void* self, DWORD type)
{
    try {
        return Self(self)->Tags(type);
    } catch (...) {
        return nullptr;
    }
}

// Ends the ownership that Open handed over through self, so it must run once, after the last use
// of the decoder.
void DecoderClose(void* self)
{
    delete Self(self);
}

int Open(const RUVO_ADDON_INPUT* in, DWORD flags, RUVO_ADDON_DECODER* out, int* error)
{
    int dummy = 0;
    // From here on error can be written without a null check.
    if (!error) error = &dummy;
    if (!in || !out || (!in->path && !in->data)) {
        *error = BASS_ERROR_ILLPARAM;
        return 0;
    }
    try {
        SourcePtr src;
        // The bytes decide, not the file name: MIDI data under another extension still goes to the
        // MIDI source.
        if (IsMidiInput(*in)) {
            // storage is freed when this block ends, before the first DecoderRead, so
            // OpenMidiSource must take what it needs from file data during the call.
            std::vector<uint8_t> storage;
            const uint8_t* data = nullptr;
            size_t size = 0;
            if (!InputBytes(*in, storage, data, size)) {
                *error = BASS_ERROR_FILEOPEN;
                return 0;
            }
            src = OpenMidiSource(data, size, flags, *error);
        } else {
            SourceInput input;
            if (in->path) input.path = in->path;
            input.data = static_cast<const uint8_t*>(in->data);
            input.size = in->size;
            input.offset = in->offset;
            input.length = in->length;
            src = OpenFileSource(input, (flags & BASS_STREAM_PRESCAN) != 0, *error);
        }
        if (!src) return 0;
        *out = RUVO_ADDON_DECODER{};
        out->rate = src->Rate();
        out->chans = src->Channels();
        out->ctype = src->ChannelType();
        out->origres = src->OriginalBits();
        out->read = DecoderRead;
        out->length = DecoderLength;
        out->seek = DecoderSeek;
        out->tags = DecoderTags;
        out->close = DecoderClose;
        // Released last: if a getter above throws, src still frees the source and out->self stays
        // null. From here the caller owns it and gives it back through close.
        out->self = src.release();
        *error = BASS_OK;
        return 1;
    } catch (const std::bad_alloc&) {
        *error = BASS_ERROR_MEM;
    } catch (...) {
        *error = BASS_ERROR_UNKNOWN;
    }
    // Reached only from the catch handlers, with the error code already set.
    return 0;
}

const RUVO_AUDIO_ADDON kAddon = {
    RUVO_AUDIO_ADDON_ABI,
    {0x00010000, sizeof kFormats / sizeof kFormats[0], kFormats},
    Open,
};

}  // namespace

// C linkage and default visibility keep the plain symbol name exported, so a loader can look it
// up.
extern "C" __attribute__((visibility("default"))) const RUVO_AUDIO_ADDON* RuvoAudioAddon(void)
{
    return &kAddon;
}
