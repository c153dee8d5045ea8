// The sound options of ruvo play: the equalizer, the normaliser and the
// effects follow each channel the engine starts.
#include <memory>

#include "play_options.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/EqPresets.h"
#include "ruvo/playback/FxOptions.h"
#include "ruvo/playback/Player.h"

namespace ruvo::cli {

namespace {

using namespace ruvo::playback;

// Everything the effects need, alive as long as the engine's OnStart.
struct SoundChain {
    TRuvoEqualizer equalizer;
    TRuvo_AutoNormalize normalizer;
    // Built from the two members above, so it has to stay declared after them: members are
    // constructed in declaration order.
    TRuvo_FX fx{equalizer, normalizer};
};

// Opens the library on the first call and keeps it open for later ones.
TRuvoIniFileW& Presets()
{
    static const std::unique_ptr<TRuvoIniFileW> lib = OpenPresetLibrary();
    return *lib;
}

// Turns the stored texts back into arguments, for instance a name followed by its value, and lets
// TakeSoundOption fill one options object from them.
TRuvoSoundOptions Collect(const PlayOptions& o)
{
    TRuvoSoundOptions options;
    for (const TRuvoOptionInfo& info : kSoundOptions) {
        if (!o.Has(info.Name)) continue;
        std::vector<std::string> args = {info.Name};
        if (*info.Value) args.push_back(o.Value(info.Name));
        size_t i = 0;
        std::string error;
        TakeSoundOption(args, i, options, error);  // checked while parsing
    }
    return options;
}

std::vector<PlayOption> Table()
{
    std::vector<PlayOption> table;
    for (const TRuvoOptionInfo& info : kSoundOptions) {
        // An empty Value text in the list marks a flag, which needs no check.
        if (!*info.Value) {
            table.push_back({info.Name, nullptr, info.Help, nullptr});
            continue;
        }
        table.push_back({info.Name, info.Value, info.Help,
                         [name = std::string(info.Name)](const std::string& value, std::string& error) {
                             // A trial run into a throwaway object: the value is judged by the
                             // same function that Collect uses later. Here the error text matters,
                             // as it becomes the message to the user.
                             TRuvoSoundOptions options;
                             std::vector<std::string> args = {name, value};
                             size_t i = 0;
                             if (TakeSoundOption(args, i, options, error) != OptionResult::Taken)
                                 return false;
                             // Names a preset only when this option sets one, so other options do
                             // not open the library during parsing.
                             if (!options.Preset.empty() &&
                                 !ReadPreset(Presets(), Utf8ToWide(options.Preset))) {
                                 error = "no such equalizer preset in lib.ini";
                                 return false;
                             }
                             return true;
                         }});
    }
    return table;
}

const PlayOptionGroup soundOptions(Table(), [](const PlayOptions& o, TRuvoClassicPlayer& player) {
    bool any = false;
    for (const TRuvoOptionInfo& info : kSoundOptions) any = any || o.Has(info.Name);
    // Without a sound option no chain is made and OnStart stays as it was.
    if (!any) return;
    auto chain = std::make_shared<SoundChain>();
    std::string error;
    ApplySoundOptions(Collect(o), chain->fx, Presets(), error);
    // The handler shares ownership of the chain, which keeps the effects alive after this setup
    // returns. The effects are attached before the earlier handler runs.
    player.OnStart = [chain, previous = player.OnStart](TRuvoClassicPlayer& sender, HCHANNEL channel) {
        chain->fx.AttachTo(channel);
        if (previous) previous(sender, channel);
    };
});

}  // namespace

}  // namespace ruvo::cli
