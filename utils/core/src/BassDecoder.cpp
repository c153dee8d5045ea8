/*
 * Serves as a decode-only codec over the BASS audio library, exposed as a table of plain
 * functions. CanDecode tests a name against the masks, OpenDecoder turns a file into a decode
 * channel plus format and tags, Read pulls PCM from it, and CloseDecoder frees it. The handle
 * passed between these calls is a heap-allocated TDecoder, so each successful open needs exactly
 * one close, after the last read and the last use of the tag texts. The functions share one
 * registry pointer, set through BassDecoderRecord, and the entries that run throwing code catch
 * exceptions, since all of them are noexcept.
 */
#include "ruvo/utils/BassDecoder.h"

#include <atomic>
#include <cmath>
#include <string>

#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_wma.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Entry.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/utils/CodecLayer.h"

namespace ruvo {

namespace {

// Not owned. Being atomic protects the pointer alone, not the registry behind it, so pass null to
// BassDecoderRecord before that registry is destroyed.
std::atomic<TRuvoPluginManager*> g_manager{nullptr};

// One open decoder: the channel and the tag texts it handed out, which stay
// valid until it is closed.
struct TDecoder {
    DWORD channel = 0;
    WideString texts[6];
};

std::string Masks()
{
    // The built-in list ends in ";", so the plug-ins' masks can be appended without a separator.
    std::string masks = kBassDecoderMasks;
    if (TRuvoPluginManager* m = g_manager.load()) masks += m->InputExtensions();
    return masks;
}

const char* Info(int32_t type) noexcept
{
    // Built on every call, as input plug-ins come and go; the caller copies it.
    thread_local std::string text;
    switch (type) {
        case RUVO_INFO_NAME:
            return "BASS Decoding System";
        case RUVO_INFO_DESCRIPTION:
            return "Decodes through the program's audio library and its input plug-ins";
        case RUVO_INFO_AUTHOR:
            return "Ruvo Classic";
        case RUVO_INFO_MASKS:
            try {
                // The returned pointer lasts until this thread next asks for the masks; a caller
                // that keeps the text must copy it.
                text = Masks();
            } catch (...) {
                text.clear();
            }
            return text.c_str();
        default:
            return nullptr;
    }
}

uint8_t Count(int32_t kind) noexcept
{
    return kind == RUVO_COUNT_ENCODERS ? 0 : 1;
}

RUVO_BOOL CanDecode(const RUVO_WCHAR* file) noexcept
{
    try {
        return file && FileInMaskList(WideString(file), Utf8ToWide(Masks()));
    } catch (...) {
        return 0;
    }
}

// Tries module, then stream, then WMA; each call gives 0 on failure, so the first non-zero handle
// wins. Prescan makes a module's length known, which the duration and the progress percentage
// need, and STOPBACK ends a module that jumps backwards instead of letting it loop forever.
uint32_t OpenChannel(const WideString& name)
{
    const DWORD music =
        BASS_MusicLoad(FALSE, name.c_str(), 0, 0,
                       BASS_UNICODE | BASS_MUSIC_DECODE | BASS_MUSIC_STOPBACK | BASS_MUSIC_PRESCAN, 44100);
    if (music) return music;
    const DWORD flags = BASS_UNICODE | BASS_STREAM_DECODE;
    if (HSTREAM s = BASS_StreamCreateFile(FALSE, name.c_str(), 0, 0, flags)) return s;
    return BASS_WMA_StreamCreateFile(FALSE, name.c_str(), 0, 0, flags);
}

RUVO_HANDLE OpenDecoder(const RUVO_WCHAR* file, TStreamFormat* format, TConverterEntry* tags) noexcept
{
    if (!file || !format || !tags) return 0;
    try {
        const WideString name(file);
        auto state = std::make_unique<TDecoder>();
        uint8_t track = 0;
        uint32_t duration = 0;
        state->channel = OpenChannel(name);
        if (state->channel) {
            TFullInfo info;
            if (tags::ReadFileInfo(name, info)) {
                state->texts[0] = info.FileName;
                state->texts[1] = info.Artist;
                state->texts[2] = info.Album;
                state->texts[3] = info.Genre;
                state->texts[4] = info.Year;
                state->texts[5] = info.Title;
                // Keeps the low byte only: track 300 becomes 44.
                track = static_cast<uint8_t>(info.Numbers.Track & 0xFF);
                duration = info.Numbers.Duration;
            } else {
                const char* title = BASS_ChannelGetTags(state->channel, BASS_TAG_MUSIC_NAME);
                state->texts[5] = title ? AnsiToWide(title) : WideString();
                const QWORD length = BASS_ChannelGetLength(state->channel);
                // BASS reports an unknown length as -1; the duration then stays 0. Otherwise bytes
                // become milliseconds: 1764000 bytes of 16-bit stereo at 44100 Hz are 10 seconds,
                // giving 10000.
                if (length != static_cast<QWORD>(-1))
                    duration = static_cast<uint32_t>(
                        std::lround(BASS_ChannelBytes2Seconds(state->channel, length) * 1000.0));
            }
        } else if (TRuvoPluginManager* m = g_manager.load()) {
            // Input plug-ins the audio library does not run itself (Winamp
            // input through the emulation).
            TRuvoPlaylistEntry entry;
            bool emulated = false;
            state->channel = m->CreatePluginStream(name, entry, false, emulated, BASS_STREAM_DECODE);
            if (!state->channel) return 0;
            state->texts[0] = entry.GetText(slFileName);
            state->texts[1] = entry.GetText(slArtist);
            state->texts[2] = entry.GetText(slAlbum);
            state->texts[3] = entry.GetText(slGenre);
            state->texts[4] = entry.GetText(slYear);
            state->texts[5] = entry.GetText(slTitle);
            duration = entry.Numbers.Duration;
        }
        if (!state->channel) return 0;
        BASS_CHANNELINFO ci{};
        if (!BASS_ChannelGetInfo(state->channel, &ci)) {
            // The handle may be a stream or a module, so both frees are tried; the TDecoder itself
            // goes with the unique_ptr.
            BASS_StreamFree(state->channel);
            BASS_MusicFree(state->channel);
            return 0;
        }
        format->SampleRate = static_cast<int32_t>(ci.freq);
        format->Bits = (ci.flags & BASS_SAMPLE_8BITS) ? 8 : 16;
        format->Channels = static_cast<int32_t>(ci.chans);
        // Never 0 or negative: an unknown duration becomes 1, and 3000000000 is capped at
        // 2147483647.
        format->Duration = duration ? static_cast<int32_t>(std::min<uint32_t>(duration, INT32_MAX)) : 1;
        tags->Track = track;
        // These pointers lead into the TDecoder's own strings, which must not change while the
        // decoder is open.
        tags->FileName = state->texts[0].c_str();
        tags->Artist = state->texts[1].c_str();
        tags->Album = state->texts[2].c_str();
        tags->Genre = state->texts[3].c_str();
        tags->Year = state->texts[4].c_str();
        tags->Title = state->texts[5].c_str();
        // Ownership passes to the handle here; CloseDecoder takes it back.
        return reinterpret_cast<RUVO_HANDLE>(state.release());
    } catch (...) {
        return 0;
    }
}

// On entry size holds the room in buffer, on return the bytes delivered.
uint8_t Read(RUVO_HANDLE handle, void* buffer, int32_t* size) noexcept
{
    if (!handle || !size) return RUVO_READ_END;
    try {
        int32_t count = 0;
        const int progress =
            ReadDecodeChannel(reinterpret_cast<TDecoder*>(handle)->channel, buffer, *size, count);
        *size = count;
        return static_cast<uint8_t>(progress);
    } catch (...) {
        *size = 0;
        return 0;
    }
}

void CloseDecoder(RUVO_HANDLE handle) noexcept
{
    auto* state = reinterpret_cast<TDecoder*>(handle);
    if (!state) return;
    // One of the two frees applies; the other refuses the handle.
    BASS_StreamFree(state->channel);
    BASS_MusicFree(state->channel);
    delete state;
}

const TRuvoCodecRecordW kRecord = {
    .Reserved = 0,
    .Info = Info,
    .Count = Count,
    .EncoderName = nullptr,
    .DefaultFormat = nullptr,
    .FormatText = nullptr,
    .Configure = nullptr,
    .CanDecode = CanDecode,
    .OpenDecoder = OpenDecoder,
    .Read = Read,
    .CloseDecoder = CloseDecoder,
    .Extension = nullptr,
    .OpenEncoder = nullptr,
    .Write = nullptr,
    .CloseEncoder = nullptr,
};

}  // namespace

// Every call returns the same static record, so a new registry also takes effect for holders of an
// earlier pointer.
const TRuvoCodecRecordW* BassDecoderRecord(TRuvoPluginManager* manager)
{
    g_manager = manager;
    return &kRecord;
}

}  // namespace ruvo
