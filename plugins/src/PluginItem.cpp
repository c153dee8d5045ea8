/*
 * Loads one plug-in library and turns its entry points into plug-in objects held in slots. The
 * TRuvoPluginItem constructor reads the exports, opens the library, checks its interface version
 * and fills the slots; the destructor frees them and then closes the library if nothing objects.
 * Starting and stopping several kinds is left to the shared PluginHooks, so the hooks must be set
 * before an item is made and stay usable until it is gone. Refusals do not throw: they are
 * gathered in Error and reported through PluginMessage.
 */
#include "ruvo/plugins/PluginItem.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

#include "ruvo_addon.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/ElfSymbols.h"
#include "ruvo/plugins/InputStream.h"
#include "ruvo/plugins/Kinds.h"

namespace ruvo {

namespace {

// Guards the hook and stays locked while it runs, so messages from several threads come one at a
// time. It is not recursive: a hook must not call PluginMessage or SetPluginMessageHook itself.
std::mutex g_messageMutex;
std::function<void(const WideString&)> g_messageHook;

// Gives null for a null item or a name the library does not export, so the result can serve as the
// test for an entry. F is taken on trust and must match the entry's real signature.
template <typename F>
F Entry(const TRuvoPluginItem* item, const char* name)
{
    return item ? reinterpret_cast<F>(item->Function(name)) : nullptr;
}

std::string Text(const char* s)
{
    return s ? std::string(s) : std::string();
}

}  // namespace

TRuvoPluginHooks& PluginHooks()
{
    static TRuvoPluginHooks hooks;
    return hooks;
}

void SetPluginMessageHook(std::function<void(const WideString&)> hook)
{
    std::lock_guard lock(g_messageMutex);
    g_messageHook = std::move(hook);
}

void PluginMessage(const WideString& text)
{
    std::lock_guard lock(g_messageMutex);
    if (g_messageHook)
        g_messageHook(text);
    else
        std::fprintf(stderr, "%s\n", WideToUtf8(text).c_str());
}

// ---- Handled plug-ins ----

bool TRuvoHandledPlugin::CanUnload()
{
    // Only general-purpose plug-ins can object to unloading, and only through the hook; without
    // one the answer is yes.
    if (HandledKind != hkGeneral) return true;
    const auto& hook = PluginHooks().GeneralCanUnload;
    return !hook || hook(Record);
}

void TRuvoHandledPlugin::Free()
{
    const TRuvoPluginHooks& hooks = PluginHooks();
    if (HandledKind == hkAddon && hooks.AddonQuit) hooks.AddonQuit(Record);
    if (HandledKind == hkGeneral && hooks.GeneralQuit) hooks.GeneralQuit(Record);
}

void TRuvoDSPPlugin::Free()
{
    if (PluginHooks().DSPFree) PluginHooks().DSPFree(reinterpret_cast<uintptr_t>(Record));
}

// ---- Input plug-ins ----

void TRuvoInputPlugin::Create(void* module, const WideString& path, TRuvoPluginVariant variant)
{
    // Tries up to three interfaces in order: library add-on, player record, Winamp input. The
    // first that works sets InputKind and returns. A failed one falls through to the next, so a
    // message about a bad player record does not rule out a Winamp entry that loads.
    const WideString name = WideExtractFileName(path);
    // The audio library's own decoder add-ons.
    if (auto entry = Entry<RuvoAudioAddonFunc>(Owner, RUVO_AUDIO_ADDON_ENTRY)) {
        // The path is UTF-16, as BASS_UNICODE tells the library; the cast only fits the parameter
        // type.
        const HPLUGIN h = BASS_PluginLoad(reinterpret_cast<const char*>(path.c_str()), BASS_UNICODE);
        const int error = h ? BASS_OK : BASS_ErrorGetCode();
        // Loaded before by someone else (the command-line tool loads the
        // folder's add-ons itself): the library has it, its formats are in
        // its own record, and freeing it is not ours to do.
        const RUVO_AUDIO_ADDON* addon = error == BASS_ERROR_ALREADY ? entry() : nullptr;
        const BASS_PLUGININFO* info = h ? BASS_PluginGetInfo(h) : addon ? &addon->info : nullptr;
        if (info) {
            InputKind = ikLibrary;
            // Zero when the library already had the add-on, which later keeps Free from unloading
            // it.
            Handle = h;
            for (DWORD i = 0; i < info->formatc; ++i) {
                std::string exts = Text(info->formats[i].exts);
                // Keeps the masks of neighbouring formats apart: "*.a" and "*.b;" become
                // "*.a;*.b;".
                if (!exts.empty() && exts.back() != ';') exts += ';';
                Extensions += exts;
            }
            if (info->formatc > 0) DisplayName = Text(info->formats[0].name);
            return;
        }
        if (h) BASS_PluginFree(h);
        PluginMessage(name + u": the audio library refused its decoder add-on (error " +
                      Utf8ToWide(std::to_string(error)) + u")");
    }
    if (variant == TRuvoPluginVariant::Player) {
        if (auto query = Entry<TRuvoQueryPlayerFunc>(Owner, RUVO_ENTRY_QUERY_PLAYER)) {
            const TRuvoPlayerRecord* r = query();
            if (!r) {
                PluginMessage(name + u": RUVO_QueryPlayer returned no record");
            } else if (!r->CanOpen || !r->Open || !r->Read || !r->Close || !r->Info) {
                PluginMessage(name + u": the player record lacks Info, CanOpen, Open, Read or Close");
            } else {
                // Given before Info is called, so the plug-in already has the host's control by
                // then.
                if (r->SetControl) r->SetControl(PluginHooks().Control);
                InputKind = ikPlayer;
                PlayerRecord = r;
                DisplayName = Text(r->Info(RUVO_PLAYER_INFO_NAME));
                Extensions = Text(r->Info(RUVO_PLAYER_INFO_MASKS));
                return;
            }
        }
    }
    if (Entry<void*>(Owner, kEntryWinampInput) && PluginHooks().WinampInputLoad) {
        if (PluginHooks().WinampInputLoad(module, *this)) {
            InputKind = ikWinamp;
            return;
        }
    }
}

bool TRuvoInputPlugin::Accepts(const WideString& path) const
{
    switch (InputKind) {
        case ikLibrary:
            return ExtInMaskList(WideExtractFileExt(path), AnsiToWide(Extensions));
        case ikPlayer:
            // Only the low byte of the result counts, so 0x100 means no and 0x101 means yes.
            return (PlayerRecord->CanOpen(path.c_str()) & 0xFF) != 0;
        case ikWinamp: {
            const auto& hook = PluginHooks().WinampInputClaims;
            return hook && hook(Handle, path);
        }
        default:
            return false;
    }
}

void TRuvoInputPlugin::Free()
{
    switch (InputKind) {
        case ikLibrary:
            if (Handle) BASS_PluginFree(static_cast<HPLUGIN>(Handle));
            break;
        case ikPlayer:
            // Open streams go first, because their callbacks still call into the record that
            // Release gives up.
            FreePluginStreamsOf(PlayerRecord);
            if (PlayerRecord->Release) PlayerRecord->Release();
            break;
        case ikWinamp:
            if (PluginHooks().WinampInputFree) PluginHooks().WinampInputFree(Handle);
            break;
        default:
            break;
    }
    // Makes a second Free do nothing and Accepts answer no from here on.
    InputKind = ikNone;
}

// ---- Items ----

TRuvoPluginItem::TRuvoPluginItem(const WideString& path, TRuvoPluginVariant variant)
    : Path(path), Name(WideExtractFileName(path))
{
    // Read first: a FIFO or a folder would block or fail dlopen, and the
    // functions the library exports are the entry points it may be called at.
    std::vector<std::string> names;
    if (ReadElfExportsFromFile(path, names) != TElfReadResult::Ok) {
        Refuse(u"not a shared object with exported functions");
        return;
    }
    functions_.insert(names.begin(), names.end());
    // RTLD_NOW makes unresolved symbols fail here, where they can be reported, instead of at some
    // later call; RTLD_LOCAL keeps the library's names from resolving symbols of libraries loaded
    // after it.
    Module = dlopen(NativePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!Module) {
        const char* e = dlerror();
        Refuse(u"cannot be loaded: " + Utf8ToWide(e ? e : "unknown error"));
        return;
    }
    // Built for a newer interface than this host's: its records may hold
    // entries this host would not call as they mean.
    if (auto abi = Entry<TRuvoAbiVersionFunc>(this, RUVO_ENTRY_ABI_VERSION);
        abi && abi() > RUVO_PLUGIN_ABI_VERSION) {
        // An equal or lower version, or a library without the version entry, does not get here.
        // Module stays set, so the destructor still closes the refused library.
        Refuse(u"built for plug-in interface version " + Utf8ToWide(std::to_string(abi())) +
               u", this program has " + Utf8ToWide(std::to_string(RUVO_PLUGIN_ABI_VERSION)));
        return;
    }
    Kinds = RecognizeKinds([this](const char* n) { return Function(n) != nullptr; });
    const bool player = variant == TRuvoPluginVariant::Player;
    const TRuvoPluginHooks& hooks = PluginHooks();
    // A working copy: bits may be cleared below, while Kinds keeps what was recognized.
    uint32_t bits = Kinds;

    // Add-ons and general-purpose plug-ins: the record of the query entry,
    // started through the hook; the slot holds it, empty when refused.
    auto startRecord = [&](const char* entry, const std::function<bool(void*, void*)>& init, int slot,
                           uint8_t kind, const char16_t* noRecord, const char16_t* refused) {
        // Called without a null test, because the kind's bit is set only when Function found this
        // very entry.
        void* record = Entry<void* (*)()>(this, entry)();
        if (!record) {
            Refuse(noRecord);
        } else if (init && !init(record, Module)) {
            Refuse(refused);
            record = nullptr;
        }
        SetSlot(slot, std::make_unique<TRuvoHandledPlugin>(this, kind, record));
    };

    // An add-on that also exports the general-purpose entry is an add-on only.
    if (player && (bits & pkAddon)) {
        startRecord(RUVO_ENTRY_QUERY_ADDON, hooks.AddonInit, psAddon, TRuvoHandledPlugin::hkAddon,
                    u"RUVO_QueryAddon returned no record", u"its add-on refused to start");
        bits &= ~pkGeneral;
    }
    if (player && (bits & pkDSP) && hooks.DSPLoad) {
        std::string name;
        // The hook gets the path, not Module, and fills in the name.
        const uintptr_t h = hooks.DSPLoad(path, name);
        if (!h) Refuse(u"the Winamp DSP plug-in could not be loaded");
        SetSlot(psDSP, std::make_unique<TRuvoDSPPlugin>(this, h, name));
    }
    if (player && (bits & pkGeneral))
        startRecord(kEntryWinampGeneral, hooks.GeneralInit, psGeneral, TRuvoHandledPlugin::hkGeneral,
                    u"the general-purpose plug-in gave no record",
                    u"the general-purpose plug-in refused to start");
    if (bits & pkInput) {
        auto input = std::make_unique<TRuvoInputPlugin>(this);
        // Runs for both variants; Create itself leaves the player record out unless the variant is
        // Player.
        input->Create(Module, path, variant);
        SetSlot(psInput, std::move(input));
    }
    if (!player && (bits & pkCodec)) {
        auto codec = std::make_unique<TRuvoCodecPlugin>(this);
        // A library exporting both takes the 8-bit record.
        if (auto q = Entry<TRuvoQueryEncoderFunc>(this, RUVO_ENTRY_QUERY_ENCODER)) {
            codec->RecordStyle = TRuvoCodecPlugin::rsNarrow;
            codec->NarrowRecord = q();
            // A record without Count cannot be used, so it is treated like a missing one and
            // refused below.
            if (codec->NarrowRecord && !codec->NarrowRecord->Count) codec->NarrowRecord = nullptr;
        } else if (auto qw = Entry<TRuvoQueryCodecFunc>(this, RUVO_ENTRY_QUERY_CODEC)) {
            codec->RecordStyle = TRuvoCodecPlugin::rsWide;
            codec->WideRecord = qw();
            if (codec->WideRecord && (!codec->WideRecord->Count || !codec->WideRecord->Info))
                codec->WideRecord = nullptr;
        }
        if (!codec->IsValid()) Refuse(u"its codec query returned no usable record");
        SetSlot(psCodec, std::move(codec));
    }
}

void* TRuvoPluginItem::Function(const char* name) const
{
    // The export list is checked first because dlsym on a handle also searches the library's
    // dependencies, and would find an entry that belongs to one of them.
    return Module && functions_.count(name) ? dlsym(Module, name) : nullptr;
}

void TRuvoPluginItem::Refuse(const WideString& why)
{
    const WideString line = Name + u": " + why;
    // Gathers the reasons with the name written once, as in "x.so: first; second", while each
    // message carries the name itself.
    Error = Error.empty() ? line : Error + u"; " + why;
    PluginMessage(line);
}

void TRuvoPluginItem::SetSlot(int slot, std::unique_ptr<TRuvoCustomPlugin> plugin)
{
    if (slot < 0 || slot >= kPluginSlotCount) return;
    // A plug-in that is not valid leaves its slot null, so HasSlot and Empty need no further check
    // of Valid.
    if (plugin) plugin->Valid = plugin->IsValid();
    if (plugin && !plugin->Valid) plugin.reset();  // nothing to release: it never started
    slots_[slot] = std::move(plugin);
}

bool TRuvoPluginItem::HasSlot(int slot) const
{
    return Slot(slot) != nullptr;
}

TRuvoCustomPlugin* TRuvoPluginItem::Slot(int slot) const
{
    return slot >= 0 && slot < kPluginSlotCount ? slots_[slot].get() : nullptr;
}

bool TRuvoPluginItem::Empty() const
{
    for (const auto& s : slots_)
        if (s) return false;
    return true;
}

TRuvoPluginItem::~TRuvoPluginItem()
{
    bool allowed = true;
    bool failed = false;
    for (auto& slot : slots_) {
        if (!slot) continue;
        try {
            // Asked before Free, while the plug-in is still running. After the first refusal the
            // later slots are not asked, but they are still freed; the refusal only keeps the
            // library mapped.
            if (allowed) allowed = slot->CanUnload();
            slot->Free();
            slot.reset();
        } catch (...) {
            // The plug-in may still be running code of the library: keep it
            // mapped, and leave the later slots as they are.
            failed = true;
            slot.reset();
            break;
        }
    }
    if (failed) {
        // The later slots are dropped without Free: none of the plug-in's
        // code runs again (the host objects themselves hold none).
        for (auto& slot : slots_) slot.reset();
        PluginMessage(Name + u": a plug-in failed while being released; the library stays loaded");
    }
    // Comes last, since Free may run code that lives in the library.
    if (Module && allowed && !failed) dlclose(Module);
}

}  // namespace ruvo
