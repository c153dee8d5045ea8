/*
 * Gives the command line tool the player's ways of opening files and looking up discs.
 * InstallPlayerHost reads the player's configuration and puts ToolInputs and the CD look-up into
 * the engine's source hooks. For each file, ToolInputs leaves the classic formats to the engine,
 * then tries the audio library, the player plug-ins and last the codec plug-ins, which
 * OpenCodecStream wraps in a user stream. The two plug-in registries load on first use, so a run
 * that needs no plug-in does not load them.
 */
#include "Host.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "ruvo/audio/Tools.h"
#include "ruvo/audio/bass.h"
#include "ruvo/cddb/CDDB.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/SourceFunctions.h"
#include "ruvo/plugins/Codec.h"
#include "ruvo/plugins/Extensions.h"
#include "ruvo/plugins/InputStream.h"
#include "ruvo/plugins/MidiFonts.h"

namespace ruvo::cli {

namespace {

WideString PluginFolder()
{
    return ProgramFolder() + u"Plugins/";
}

// The configuration as the player reads it; empty when there is none.
TRuvoIniFileW& PlayerConfig()
{
    // Read once, at the first call; later changes to the configuration are not seen in this run.
    static const std::unique_ptr<TRuvoIniFileW> config = ReadOnlyMainConfig();
    return *config;
}

// A registry of the Plugins folder, loaded once on first use.
class LazyRegistry {
public:
    explicit LazyRegistry(TRuvoPluginVariant variant)
        : registry_(variant, PluginFolder(), variant == TRuvoPluginVariant::Player ? u"cRuvo" : u"ruvo_utils")
    {
    }
    TRuvoPluginManager& Get()
    {
        // Safe to reach from several threads: the others wait until the first has finished
        // loading. Each registry has its own flag, so the steps run once for each of the two.
        std::call_once(loaded_, [this] {
            audio::LoadAddons(NativePath(PluginFolder()));
            // The folder's sound font is only a fallback for when no other has been set.
            if (!SoundFontSet() && !UserSoundFontSet()) ApplyFolderSoundFont(PluginFolder());
            registry_.LoadAll();
        });
        return registry_;
    }

private:
    TRuvoPluginManager registry_;
    std::once_flag loaded_;
};

LazyRegistry& PlayerRegistry()
{
    static LazyRegistry registry(TRuvoPluginVariant::Player);
    return registry;
}

// The engine opens its classic formats itself; the audio library decodes
// more (FLAC, Opus, AAC, MIDI, the add-ons' formats), which the tool offers
// ahead of the player plug-ins, as the player's own decoder add-ons come first.
bool Classic(const WideString& path)
{
    // A path without an extension gives the bare mask "*;", which never counts as classic.
    const WideString mask = ExtensionMask(path);
    return mask != u"*;" && SupportedExtensions(seFlagAudio | seFlagCD, "").find(mask) != WideString::npos;
}

LazyRegistry& CodecRegistry()
{
    static LazyRegistry registry(TRuvoPluginVariant::Utilities);
    return registry;
}

// A codec plug-in's decoder behind a user stream.
struct CodecDecoder {
    // Belongs to the stream once that is made; CodecRelease closes the handle and deletes the
    // object.
    TRuvoCodec codec;
    RUVO_HANDLE handle;
    bool ended = false;
};

DWORD CodecData(HSTREAM, void* buffer, DWORD length, void* user)
{
    auto* d = static_cast<CodecDecoder*>(user);
    if (d->ended) return BASS_STREAMPROC_END;
    // The cap of 1 MiB keeps the request well within int32_t. Read gets n as the room in the
    // buffer and sets it to the bytes delivered.
    int32_t n = static_cast<int32_t>(std::min<DWORD>(length, 1 << 20));
    // Bytes delivered with the end mark count; 0 bytes is the end.
    d->ended = d->codec.Read(d->handle, buffer, n) == RUVO_READ_END || n <= 0;
    // The byte count and the end flag share one value. A last block of 400 bytes returns 400 with
    // the flag set; a negative n counts as 0 bytes and ends the stream.
    return static_cast<DWORD>(std::max(n, 0)) | (d->ended ? BASS_STREAMPROC_END : 0);
}

void CodecRelease(HSTREAM, void* user)
{
    auto* d = static_cast<CodecDecoder*>(user);
    d->codec.CloseDecoder(d->handle);
    delete d;
}

class ToolInputs : public IRuvoInputPlugins {
public:
    uint32_t CreateStream(const WideString& path, TRuvoPlaylistEntry& entry, bool& emulated) override
    {
        emulated = false;
        // 0 tells the engine to open the file itself.
        if (Classic(path)) return 0;
        if (const HSTREAM h = audio::OpenAnyFile(NativePath(path), BASS_STREAM_AUTOFREE)) return h;
        if (const uint32_t h = PlayerRegistry().Get().CreatePluginStream(path, entry, false, emulated, 0))
            return h;
        return OpenCodecStream(NativePath(path), BASS_STREAM_AUTOFREE).Channel;
    }
    bool ReadInfo(const WideString& path, TRuvoPlaylistEntry& entry) override
    {
        if (Classic(path)) return false;
        if (const HSTREAM h = audio::OpenAnyFile(NativePath(path), BASS_STREAM_DECODE)) {
            FillEntryFromChannel(h, path, entry);
            // The handle may be a stream or module music, which BASS frees with different
            // functions; the call that does not fit just fails.
            BASS_StreamFree(h);
            BASS_MusicFree(h);
            return true;
        }
        bool emulated = false;
        if (PlayerRegistry().Get().CreatePluginStream(path, entry, true, emulated)) return true;
        const TCodecStream codec = OpenCodecStream(NativePath(path), BASS_STREAM_DECODE);
        if (!codec.Channel) return false;
        FillEntryFromChannel(codec.Channel, path, entry);
        // Set after FillEntryFromChannel, because a user stream has no length of its own to tell
        // and the codec knows the duration.
        entry.Numbers.Duration = codec.DurationMs;
        BASS_StreamFree(codec.Channel);
        return true;
    }
    std::string Extensions() override { return PlayerRegistry().Get().InputExtensions(); }
    void SetStreamPaused(uint32_t channel, bool paused) override { SetPluginStreamPaused(channel, paused); }
};

}  // namespace

void InstallPlayerHost()
{
    TRuvoIniFileW& config = PlayerConfig();
    ReadCDDBSettings(config);
    TRuvoSettings settings;
    settings.Load(config);
    // Starts from a copy of the present hooks, so those not set here stay as they were.
    TRuvoSourceHooks hooks = SourceHooks();
    hooks.Plugins = std::make_shared<ToolInputs>();
    hooks.CdDatabase = MakeCdDatabaseLookUp();
    hooks.UseCDDB = settings.Player.UseCDDB;
    SetSourceHooks(hooks);
}

TCodecStream OpenCodecStream(const std::string& path, uint32_t flags)
{
    TRuvoPluginManager& reg = CodecRegistry().Get();
    const WideString file = PathFromNative(path);
    for (int i = 0; i < reg.Count(); ++i) {
        const auto* plugin = dynamic_cast<const TRuvoCodecPlugin*>(reg.Items(i)->Slot(psCodec));
        if (!plugin) continue;
        const TRuvoCodec codec(*plugin);
        // The masks are compared before CanDecode gets to see the file.
        if (!codec.Decodes() || !FileInMaskList(file, codec.DecoderMasks()) || !codec.CanDecode(file))
            continue;
        TStreamFormat format{};
        TRuvoCodecTags tags;
        const RUVO_HANDLE h = codec.OpenDecoder(file, format, tags);
        if (!h) continue;
        // The user stream is fed 16-bit samples, so a decoder with, say, 24 bits is closed and the
        // next plug-in tried.
        if (format.Bits != 16) {
            codec.CloseDecoder(h);
            continue;
        }
        auto* decoder = new CodecDecoder{codec, h};
        BASS_STREAMFUNCS funcs{};
        funcs.data = CodecData;
        funcs.release = CodecRelease;
        const HSTREAM channel =
            BASS_StreamCreateUser(static_cast<DWORD>(format.SampleRate), static_cast<DWORD>(format.Channels),
                                  flags, &funcs, decoder);
        if (!channel) {
            // A stream that was not made is not released: the decoder is ours.
            CodecRelease(0, decoder);
            continue;
        }
        // A negative duration is reported as 0.
        return {channel, static_cast<uint32_t>(std::max(format.Duration, 0)),
                WideToUtf8(reg.Items(i)->Name) + " (" + WideToUtf8(codec.InfoText(1)) + ")"};
    }
    // No plug-in could open the file; the callers test for a channel of 0.
    return {};
}

WideString ReadableMasks()
{
    return Utf8ToWide(SupportedExtensions(kExtAudio | kExtCdTracks)) + kTagMasks;
}

}  // namespace ruvo::cli
