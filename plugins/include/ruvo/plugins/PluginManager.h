// The plug-in registry of one program: the loaded libraries of the plug-ins
// folder in load order, which of them opens a file, and the list of what was
// loaded, kept in the configuration.
//
// The player and the utilities program share it but load different kinds:
// the player fills the input (add-ons of the audio library, player records,
// Winamp input), general-purpose, add-on and Winamp DSP slots and hands
// visualisations to its visual registry; the utilities program fills the codec
// slot and the input slot with audio-library add-ons and Winamp input only.
// All of it runs on the main thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ruvo/common/IniFile.h"
#include "ruvo/common/WideString.h"
#include "ruvo/plugins/PluginItem.h"
#include "ruvo/plugins/Visuals.h"

namespace ruvo {

class TRuvoPlaylistEntry;
class TRuvoDSPPlugin;

// Fills the entry from a channel of the audio library: sample rate and
// channels, the module's name when it is longer than the entry's title, the
// file size, the duration in ms (rounded) and, with a duration, the bit rate
// from size and duration. True when the duration is above 0.
bool FillEntryFromChannel(uint32_t channel, const WideString& path, TRuvoPlaylistEntry& entry);

// The names of the regular files of a folder that are not hidden, in name
// order: directory order is arbitrary, name order is the same on every
// machine.
std::vector<WideString> SortedFileNames(const WideString& folder);

class TRuvoPluginManager {
public:
    // folder: the plug-ins folder (GetPath(4)); programName: the program's
    // own file name, under which built-in codecs are registered.
    TRuvoPluginManager(TRuvoPluginVariant variant, const WideString& folder, const WideString& programName);
    ~TRuvoPluginManager();
    TRuvoPluginManager(const TRuvoPluginManager&) = delete;
    TRuvoPluginManager& operator=(const TRuvoPluginManager&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    TRuvoPluginItem* Items(int index) const;
    // Loads a file of the plug-ins folder by name (no folder part); false for
    // a missing file, a name already loaded, or a library with no usable kind.
    bool Load(const WideString& name);
    // False for the program's own name and for names not loaded.
    bool Unload(const WideString& name);
    int IndexOf(const WideString& name) const;

    // An item named after the program whose codec slot holds the record.
    void RegisterBuiltIn(const TRuvoCodecRecordW* record);

    // Every input slot's extensions in registry order ("*.ext;" each).
    std::string InputExtensions() const;
    // The decoder masks of every codec slot in registry order.
    WideString DecoderExtensions() const;
    // The Winamp DSP plug-ins with their names.
    std::vector<std::pair<std::string, TRuvoDSPPlugin*>> DSPPlugins() const;

    // Asks the input slots in registry order; the first that accepts the
    // path makes the stream (or, with infoOnly, fills the entry). The channel,
    // a non-zero success value with infoOnly, or 0 when no plug-in took it.
    // flags: the engine's stream flags (0 to play, BASS_STREAM_DECODE...).
    uint32_t CreatePluginStream(const WideString& path, TRuvoPlaylistEntry& entry, bool infoOnly,
                                bool& emulated, uint32_t flags = 0);

    // Start and exit of the program's plug-ins. config is RUVO.INI for the
    // player, RUVO_U.INI for the utilities program. Start loads every
    // library of the folder or the saved list, runs the SoundFont step once,
    // registers the built-ins and writes the shell lists; Stop saves the list
    // and unloads from the last item to the first.
    void StartPlugins(TRuvoIniFileW& config, const std::vector<const TRuvoCodecRecordW*>& builtIns = {});
    void StopPlugins(TRuvoIniFileW& config);
    // Loads every library of the folder in name order (StartPlugins' step
    // when everything is to be loaded; the ruvo tool uses it on its own).
    void LoadAll();

    // Where StartPlugins writes the shell lists (default: GetPath(0) +
    // "RUVO_SHELL.INI", resolved at start).
    WideString ShellIniFile;

    TRuvoVisualRegistry Visuals;  // player only
    const WideString& Folder() const { return folder_; }
    TRuvoPluginVariant Variant() const { return variant_; }
    const WideString& ProgramName() const { return programName_; }

private:
    bool Player() const { return variant_ == TRuvoPluginVariant::Player; }
    TRuvoPluginVariant variant_;
    WideString folder_;
    WideString programName_;
    std::vector<std::unique_ptr<TRuvoPluginItem>> items_;
    // Held by every change and by the calls other threads make; recursive,
    // as StartPlugins loads through Load.
    mutable std::recursive_mutex mutex_;
};

}  // namespace ruvo
