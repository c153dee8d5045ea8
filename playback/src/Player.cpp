// The engine's life, opening sources and the output device.
#include "ruvo/playback/Player.h"

#include <chrono>
#include <thread>

#include "ruvo/common/Posting.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

constexpr DWORD kStreamFlags = BASS_UNICODE | BASS_STREAM_AUTOFREE;
constexpr DWORD kModuleFlags =
    BASS_UNICODE | BASS_MUSIC_STOPBACK | BASS_MUSIC_AUTOFREE | BASS_MUSIC_PRESCAN | BASS_MUSIC_LOOP;

bool InList(WideStringView list, const WideString& mask)
{
    return list.find(mask) != WideStringView::npos;
}

TRuvoConnectResult ConnectDirectly(TRuvoClassicPlayer& player, const WideString& address)
{
    player.StreamInfo.Clear();
    player.StreamInfo.SetText(slFileName, address);
    const HSTREAM s = BASS_StreamCreateURL(WideToUtf8(address).c_str(), 0, 0, nullptr, nullptr);
    return {s ? 0 : BASS_ErrorGetCode(), s};
}

}  // namespace

uint64_t TRuvoWallClock::NowMs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void TRuvoWallClock::Wait(uint32_t ms)
{
    const uint64_t end = NowMs() + ms;
    for (;;) {
        DrainPostedCalls();
        const uint64_t now = NowMs();
        if (now >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint64_t>(5, end - now)));
    }
}

void TRuvoManualClock::Wait(uint32_t ms)
{
    DrainPostedCalls();
    while (ms > 0) {
        const uint32_t step = std::min(std::max<uint32_t>(SliceMs, 1), ms);
        BASS_RuvoAdvanceClock(step);
        now_ += step;
        ms -= step;
        DrainPostedCalls();
    }
}

TRuvoEngineSettings TRuvoEngineSettings::From(const TRuvoSettings& settings)
{
    TRuvoEngineSettings s;
    s.Device = settings.Player.Device;
    s.Mixing = settings.Player.Mixing;
    s.UseEffect = settings.System.UseEffect;
    s.UseFade = settings.Player.UseFade;
    return s;
}

TRuvoClassicPlayer::TRuvoClassicPlayer(const TRuvoEngineSettings& settings,
                                       std::shared_ptr<IRuvoEngineClock> clock)
    : Settings(settings),
      clock_(clock ? std::move(clock) : std::make_shared<TRuvoWallClock>()),
      alive_(std::make_shared<bool>(true)),
      syncTarget_(std::make_shared<SyncTarget>())
{
    syncTarget_->player = this;
    // A device number left from another machine (a card that is gone) would
    // keep the player silent for good: the system's default stands in.
    if (!BASS_Init(Settings.Device, 44100, 0, nullptr, nullptr) && Settings.Device != -1 &&
        BASS_ErrorGetCode() == BASS_ERROR_DEVICE)
        BASS_Init(-1, 44100, 0, nullptr, nullptr);
    BASS_SetConfigPtr(BASS_CONFIG_NET_AGENT, "Ruvo Classic");
    BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 100);
    BASS_SetConfig(BASS_CONFIG_BUFFER, 500);
    BASS_SetConfig(BASS_CONFIG_CD_RETRY, 0);
    BASS_SetConfig(BASS_CONFIG_CD_SKIPERROR, 1);
    CurrentDevice = static_cast<int>(BASS_GetDevice());
    BASS_Start();
}

TRuvoClassicPlayer::~TRuvoClassicPlayer()
{
    *alive_ = false;
    if (Hooks.StopCapture) Hooks.StopCapture();
    // Once its channels are freed no sync of the engine runs any more (the
    // fading one may sit on a device used before a device change); calls
    // already posted find no engine.
    for (const HCHANNEL ch : {Channel, FadeOutChannel})
        if (ch && !BASS_StreamFree(ch)) BASS_MusicFree(ch);
    BASS_Free();
    syncTarget_->player = nullptr;
}

void TRuvoClassicPlayer::SetChannel(HCHANNEL channel)
{
    Channel = channel;
    ++generation_;
    polled_ = false;
}

void TRuvoClassicPlayer::ReleaseChannel()
{
    if (Hooks.StopCapture) Hooks.StopCapture();
    if (Channel) {
        PluginPaused(true);
        if (HandleKind == 0)
            BASS_MusicFree(Channel);
        else
            BASS_StreamFree(Channel);
    }
    SetChannel(0);
}

int TRuvoClassicPlayer::Open(const TRuvoPlaylistEntry* entry)
{
    if (!entry) return 0;
    ReleaseChannel();
    // No thread priority is raised here: the mixer has a thread of its own.
    AbortConnecting = true;
    const WideString path = entry->GetText(slFileName);
    const WideString mask = ExtensionMask(path);
    Info = *entry;
    if (CurrentDevice >= 0 && BASS_GetDevice() != static_cast<DWORD>(CurrentDevice))
        BASS_SetDevice(static_cast<DWORD>(CurrentDevice));

    if (SourceExists(path, kSourceAddress)) return OpenAddress(path, entry);
    if (!SourceExists(path, kSourceCdTrack | kSourceLocalFile) || !ReadTrackInfo(path, mask, Info, false))
        return kErrorNotSupported;

    const HCHANNEL channel = OpenLocal(path, mask);
    if (!channel) return kErrorNoPlugin;
    SetChannel(channel);

    // The channel's own rate, not the file information's (which may be 0).
    BASS_CHANNELINFO ci{};
    BaseRate = BASS_ChannelGetInfo(Channel, &ci) ? static_cast<float>(ci.freq) / 100.0f : 441.0f;
    BASS_ChannelSetSync(Channel, BASS_SYNC_END, 0, &TRuvoClassicPlayer::EndSync, syncTarget_.get());
    ApplyRate();
    const uint64_t generation = generation_;
    auto alive = alive_;
    if (OnStart) OnStart(*this, Channel);
    if (!*alive || generation != generation_) return 0;
    if (OnInfo) OnInfo(*this, Info, entry);
    return 0;
}

HCHANNEL TRuvoClassicPlayer::OpenLocal(const WideString& path, const WideString& mask)
{
    const auto plugins = SourceHooks().Plugins;
    auto askPlugins = [&]() -> HCHANNEL {
        if (!plugins) return 0;
        bool emulated = false;
        const HCHANNEL ch = plugins->CreateStream(path, Info, emulated);
        if (ch) {
            HandleKind = emulated ? 2 : 1;
            SourceKind = 0;
        }
        return ch;
    };
    HCHANNEL ch = askPlugins();
    if (ch) return ch;
    if (InList(u"*.cda;", mask)) {
        ch = BASS_CD_StreamCreateFile(path.c_str(), kStreamFlags);
        if (!ch) {
            int drive = -1, track = -1;
            ParseCDTrackPath(path, drive, track);
            ch = BASS_CD_StreamCreate(static_cast<DWORD>(drive), static_cast<DWORD>(track), kStreamFlags);
        }
        if (ch) SourceKind = 1, HandleKind = 1;
    } else if (InList(kStreamMasks, mask)) {
        ch = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, kStreamFlags);
        if (ch) SourceKind = 0, HandleKind = 1;
    } else if (InList(u"*.mod;*.mo3;*.xm;*.umx;*.it;*.mtm;*.s3m;", mask)) {
        ch = BASS_MusicLoad(FALSE, path.c_str(), 0, 0, kModuleFlags, 44100);
        if (ch) SourceKind = 0, HandleKind = 0;
    } else if (InList(u"*.wma;", mask)) {
        ch = BASS_WMA_StreamCreateFile(FALSE, path.c_str(), 0, 0, kStreamFlags);
        if (ch) SourceKind = 0, HandleKind = 1;
    }
    // Plug-ins are asked once more, so a file the library cannot open is
    // refused as "no plug-in" rather than with the library's code.
    return ch ? ch : askPlugins();
}

int TRuvoClassicPlayer::OpenAddress(const WideString& path, const TRuvoPlaylistEntry* entry)
{
    const uint64_t generation = generation_;
    auto alive = alive_;
    const TRuvoConnectResult r =
        Hooks.ConnectStream ? Hooks.ConnectStream(*this, path) : ConnectDirectly(*this, path);
    // The connection may wait in the owner's event loop; another Open or the
    // end of the engine may have come meanwhile.
    if (!*alive || generation != generation_) {
        if (r.Stream) BASS_StreamFree(r.Stream);
        return r.Code;
    }
    if (r.Cancelled) return 0;
    if (r.Code != 0 || !r.Stream) {
        if (r.Stream) BASS_StreamFree(r.Stream);
        return r.Code ? r.Code : BASS_ERROR_NONET;
    }
    SetChannel(r.Stream);
    SourceKind = 2;
    HandleKind = 1;
    BASS_CHANNELINFO ci{};
    BaseRate = BASS_ChannelGetInfo(Channel, &ci) ? static_cast<float>(ci.freq) / 100.0f : 441.0f;
    // A station that ends (or is lost) must reach the owner as the end of the
    // track: unknown lengths skip the stall check, so nothing else would tell.
    BASS_ChannelSetSync(Channel, BASS_SYNC_END, 0, &TRuvoClassicPlayer::EndSync, syncTarget_.get());
    const uint64_t started = generation_;
    if (OnStart) OnStart(*this, Channel);
    if (!*alive || started != generation_) return 0;
    if (OnInfo) OnInfo(*this, StreamInfo, entry);
    if (!*alive || started != generation_) return 0;
    // The stream starts here, on the owner's thread, through Play like any
    // track: its owners hear of it (a live stream gets no fade).
    Play();
    return 0;
}

void TRuvoClassicPlayer::ChangeDevice(int device)
{
    BASS_Init(device, 44100, 0, nullptr, nullptr);
    BASS_Start();
    if (Channel) BASS_ChannelSetDevice(Channel, static_cast<DWORD>(device));
    BASS_SetDevice(static_cast<DWORD>(device));
    CurrentDevice = static_cast<int>(BASS_GetDevice());
}

void TRuvoClassicPlayer::Notify(int wParam, intptr_t lParam)
{
    if (Hooks.AddonEvent) Hooks.AddonEvent(1);
    if (Hooks.WinampMessage) Hooks.WinampMessage(wParam, lParam);
}

void TRuvoClassicPlayer::PluginPaused(bool paused)
{
    if (!Channel) return;
    if (const auto plugins = SourceHooks().Plugins) plugins->SetStreamPaused(Channel, paused);
}

void TRuvoClassicPlayer::Raise(const TNotifyEvent& event)
{
    if (event) event(*this);
}

}  // namespace ruvo
