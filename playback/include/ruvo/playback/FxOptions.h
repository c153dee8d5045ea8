// The sound options of `ruvo play`: the equalizer curve (a preset name of
// "lib.ini" or 18 band values 0..100, 50 flat), the pre-amplifier, the
// normaliser and the four effect levels. The command's option loop offers
// each argument to TakeSoundOption; ApplySoundOptions sets them on the
// effects object before the first channel is attached.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ruvo/common/IniFile.h"
#include "ruvo/playback/Effects.h"

namespace ruvo::playback {

struct TRuvoSoundOptions {
    std::string Preset;                                // --eq NAME
    std::optional<TEqBands> Bands;                     // --eq B1,...,B18
    std::optional<int> Preamp;                         // --preamp 0..100
    bool Normalize = false;                            // --normalize
    std::optional<int> Echo, Reverb, Chorus, Flanger;  // 0..100, below 10 off
};

// The options table: name, value placeholder (empty for a switch), help.
struct TRuvoOptionInfo {
    const char* Name;
    const char* Value;
    const char* Help;
};
extern const std::array<TRuvoOptionInfo, 7> kSoundOptions;
// "[--eq PRESET|B1,...,B18] [--preamp N] ..." for the usage line.
std::string SoundOptionsUsage();

enum class OptionResult { NotMine, Taken, Bad };
// Looks at args[i] ("--name VALUE" or "--name=VALUE"); when it is a sound
// option, stores it and moves i past its value. Bad: error says why.
OptionResult TakeSoundOption(const std::vector<std::string>& args, size_t& i, TRuvoSoundOptions& options,
                             std::string& error);

// The preset library for tools: "lib.ini" of the configuration folder when it
// holds presets, else the built-in library. Read only.
std::unique_ptr<TRuvoIniFileW> OpenPresetLibrary();

// Sets the options on the effects object (--eq and --preamp switch the
// equalizer on). False, with error, for a preset the library does not have.
bool ApplySoundOptions(const TRuvoSoundOptions& options, TRuvo_FX& fx, TRuvoIniFileW& lib,
                       std::string& error);

}  // namespace ruvo::playback
