#include "Host.h"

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
    static TRuvoIniFileW ini;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        TRuvoFileStreamW stream(GetPath(0) + u"RUVO.INI", TRuvoFileStreamW::fmOpenRead);
        if (stream.Valid()) ini.LoadFromStream(stream);
    });
    return ini;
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
        std::call_once(loaded_, [this] {
            audio::LoadAddons(WideToUtf8(PluginFolder()));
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
    const WideString mask = ExtensionMask(path);
    return mask != u"*;" && SupportedExtensions(seFlagAudio | seFlagCD, "").find(mask) != WideString::npos;
}

class ToolInputs : public IRuvoInputPlugins {
public:
    uint32_t CreateStream(const WideString& path, TRuvoPlaylistEntry& entry, bool& emulated) override
    {
        emulated = false;
        if (Classic(path)) return 0;
        if (const HSTREAM h = audio::OpenAnyFile(WideToUtf8(path), BASS_STREAM_AUTOFREE)) return h;
        return PlayerRegistry().Get().CreatePluginStream(path, entry, false, emulated, 0);
    }
    bool ReadInfo(const WideString& path, TRuvoPlaylistEntry& entry) override
    {
        if (Classic(path)) return false;
        if (const HSTREAM h = audio::OpenAnyFile(WideToUtf8(path), BASS_STREAM_DECODE)) {
            FillEntryFromChannel(h, path, entry);
            BASS_StreamFree(h);
            BASS_MusicFree(h);
            return true;
        }
        bool emulated = false;
        return PlayerRegistry().Get().CreatePluginStream(path, entry, true, emulated) != 0;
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
    TRuvoSourceHooks hooks = SourceHooks();
    hooks.Plugins = std::make_shared<ToolInputs>();
    hooks.CdDatabase = MakeCdDatabaseLookUp();
    hooks.UseCDDB = settings.Player.UseCDDB;
    SetSourceHooks(hooks);
}

TRuvoPluginManager& CodecRegistry()
{
    static LazyRegistry registry(TRuvoPluginVariant::Utilities);
    return registry.Get();
}

WideString ReadableMasks()
{
    return Utf8ToWide(SupportedExtensions(kExtAudio | kExtCdTracks)) + kTagMasks;
}

}  // namespace ruvo::cli
