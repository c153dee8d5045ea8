// The registry's items: one loaded library each, with one plug-in object per
// kind it offers, in six slots.
//
// The hosts of some kinds come with their own parts (the add-on control
// interface, the Winamp emulation, Winamp DSP through the audio library):
// they plug in through TRuvoPluginHooks. Until a hook is set its kind is
// still recognised and given its slot where the record alone makes sense
// (add-on and general purpose keep their record), and is dropped where the
// host side is needed to make the object at all (Winamp DSP and input).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <string>

#include "ruvo/common/WideString.h"
#include "ruvo_codec.h"
#include "ruvo_player.h"

namespace ruvo {

class TRuvoPluginItem;
class TRuvoCustomPlugin;
class TRuvoHandledPlugin;
class TRuvoInputPlugin;
class TRuvoPlaylistEntry;

enum TRuvoPluginSlot : int {
    psInput = 0,
    psVisual = 1,  // never filled here: visualisations live in the visual registry
    psGeneral = 2,
    psCodec = 3,
    psAddon = 4,
    psDSP = 5,
};
constexpr int kPluginSlotCount = 6;

enum class TRuvoPluginVariant { Player, Utilities };

// The host sides that later parts provide. Every hook may be empty.
struct TRuvoPluginHooks {
    // The player's add-on control interface handed to SetControl and to
    // add-ons; null until that part exists.
    void* Control = nullptr;
    // Add-on (kind 0): called with the record and the library handle after
    // loading; false refuses the add-on. AddonQuit before it is dropped.
    std::function<bool(void* record, void* module)> AddonInit;
    std::function<void(void* record)> AddonQuit;
    // Winamp general purpose (kind 2).
    std::function<bool(void* record, void* module)> GeneralInit;
    std::function<void(void* record)> GeneralQuit;
    // False while the plug-in has subclassed the emulation window.
    std::function<bool(void* record)> GeneralCanUnload;
    // Winamp DSP: a handle (0 = failure) and its name; freed with DSPFree.
    std::function<uintptr_t(const WideString& path, std::string& name)> DSPLoad;
    std::function<void(uintptr_t handle)> DSPFree;
    // Winamp input module: fills Handle, DisplayName and Extensions of the
    // plug-in and returns true; WinampInputFree drops it.
    std::function<bool(void* module, TRuvoInputPlugin& plugin)> WinampInputLoad;
    std::function<void(uintptr_t handle)> WinampInputFree;
    std::function<bool(uintptr_t handle, const WideString& path)> WinampInputClaims;
    // Creates the emulated stream (or fills the entry with InfoOnly); the
    // channel, a non-zero success value, or 0.
    std::function<uint32_t(uintptr_t handle, const WideString& path, TRuvoPlaylistEntry& entry, bool infoOnly,
                           uint32_t flags)>
        WinampInputStream;
    // The plug-in dialog's texts of an add-on or general-purpose plug-in
    // (from their records): its name and description.
    std::function<void(TRuvoHandledPlugin& plugin, std::string& name, std::string& description)> HandledTexts;
    // Whether the plug-in has a configuration procedure; with run set, runs
    // it with the window as parent.
    std::function<bool(TRuvoCustomPlugin& plugin, void* window, bool run)> Configure;
};

// The process-wide hooks; set them before plug-ins are loaded.
TRuvoPluginHooks& PluginHooks();

// Where the host's messages about refused plug-ins go (one line each; by
// default standard error).
void SetPluginMessageHook(std::function<void(const WideString&)> hook);
void PluginMessage(const WideString& text);

class TRuvoCustomPlugin {
public:
    explicit TRuvoCustomPlugin(TRuvoPluginItem* owner) : Owner(owner) {}
    virtual ~TRuvoCustomPlugin() = default;
    TRuvoCustomPlugin(const TRuvoCustomPlugin&) = delete;
    TRuvoCustomPlugin& operator=(const TRuvoCustomPlugin&) = delete;

    virtual bool CanUnload() { return true; }
    virtual bool IsValid() const { return false; }
    // Releases what the plug-in holds; may throw (the item then keeps its
    // library). Called once by the item before the object is destroyed.
    virtual void Free() {}

    bool Valid = false;  // IsValid() once the object is made
    TRuvoPluginItem* Owner;
};

class TRuvoHandledPlugin : public TRuvoCustomPlugin {
public:
    enum : uint8_t { hkAddon = 0, hkDSP = 1, hkGeneral = 2 };
    TRuvoHandledPlugin(TRuvoPluginItem* owner, uint8_t kind, void* record)
        : TRuvoCustomPlugin(owner), Record(record), HandledKind(kind)
    {
    }
    bool IsValid() const override { return Record != nullptr; }
    bool CanUnload() override;
    void Free() override;

    void* Record;
    uint8_t HandledKind;
};

class TRuvoDSPPlugin : public TRuvoHandledPlugin {
public:
    TRuvoDSPPlugin(TRuvoPluginItem* owner, uintptr_t handle, std::string name)
        : TRuvoHandledPlugin(owner, hkDSP, reinterpret_cast<void*>(handle)), DSPName(std::move(name))
    {
    }
    void Free() override;

    bool Started = false;
    std::string DSPName;
};

class TRuvoInputPlugin : public TRuvoCustomPlugin {
public:
    enum : uint8_t { ikNone = 0, ikLibrary = 1, ikPlayer = 2, ikWinamp = 3 };
    explicit TRuvoInputPlugin(TRuvoPluginItem* owner) : TRuvoCustomPlugin(owner) {}
    bool IsValid() const override { return InputKind != ikNone; }
    // The library stays mapped: streams and callbacks of input plug-ins may
    // outlive the registry's view of them.
    bool CanUnload() override { return false; }
    void Free() override;

    // Tries the audio library's add-on, then the player record (player only),
    // then the Winamp emulation.
    void Create(void* module, const WideString& path, TRuvoPluginVariant variant);
    // True when this plug-in opens the file (by extension, CanOpen, or the
    // emulated module).
    bool Accepts(const WideString& path) const;

    std::string Extensions;  // "*.ext;" each
    uintptr_t Handle = 0;    // the audio library's add-on handle, or the emulated module
    std::string DisplayName;
    const TRuvoPlayerRecord* PlayerRecord = nullptr;
    uint8_t InputKind = ikNone;
};

class TRuvoCodecPlugin : public TRuvoCustomPlugin {
public:
    enum : uint8_t { rsNarrow = 0, rsWide = 1 };
    explicit TRuvoCodecPlugin(TRuvoPluginItem* owner) : TRuvoCustomPlugin(owner) {}
    bool IsValid() const override
    {
        return RecordStyle == rsNarrow ? NarrowRecord != nullptr : WideRecord != nullptr;
    }

    uint8_t RecordStyle = rsNarrow;
    const TRuvoCodecRecordA* NarrowRecord = nullptr;
    const TRuvoCodecRecordW* WideRecord = nullptr;
};

class TRuvoPluginItem {
public:
    // An empty item (built-in codecs).
    TRuvoPluginItem() = default;
    // Loads the library and fills the slots the variant uses; a library that
    // does not load leaves every slot empty.
    TRuvoPluginItem(const WideString& path, TRuvoPluginVariant variant);
    // Destroys the slots 0 to 5 in order; the library is unloaded only when
    // every slot asked allowed it and none failed.
    virtual ~TRuvoPluginItem();
    TRuvoPluginItem(const TRuvoPluginItem&) = delete;
    TRuvoPluginItem& operator=(const TRuvoPluginItem&) = delete;

    bool HasSlot(int slot) const;
    TRuvoCustomPlugin* Slot(int slot) const;
    bool Empty() const;
    // Puts an object into a slot (built-in codecs, tests); an invalid one is
    // dropped.
    void SetSlot(int slot, std::unique_ptr<TRuvoCustomPlugin> plugin);

    // The address of a function the library itself exports, or null: a name
    // it exports as data, or not at all, is no entry point. Recognition reads
    // the same list, so what is recognised is what can be called.
    void* Function(const char* name) const;

    void* Module = nullptr;  // dlopen handle
    WideString Path;
    WideString Name;  // the registry key, compared ignoring case
    uint32_t Kinds = 0;
    // Why the library or one of its kinds was refused (empty when none was).
    WideString Error;

private:
    void Refuse(const WideString& why);
    std::unique_ptr<TRuvoCustomPlugin> slots_[kPluginSlotCount];
    std::unordered_set<std::string> functions_;  // from the library's ELF symbol table
};

}  // namespace ruvo
