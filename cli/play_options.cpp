// The option table of ruvo play and the engine's own options.
#include "play_options.h"

#include <cstdio>

#include "ruvo/playback/Player.h"

namespace ruvo::cli {

namespace {

// Keeps a registry of option groups and uses it to parse, describe and apply the options of ruvo
// play. Static PlayOptionGroup objects, such as engineOptions below, add their groups before main
// runs. ParsePlayOptions then looks each option up, runs its check and stores the text in
// PlayOptions, and SetUpPlayOptions later hands those texts to the setup function of each group.
// The setups convert the texts without checking again, so parsing has to succeed first.
struct Group {
    std::vector<PlayOption> options;
    PlaySetup setup;
};

// A local static, created on the first call. Groups are added by static objects in several files,
// whose construction order across files is not fixed; a plain global vector might not exist yet
// when the first group arrives.
std::vector<Group>& Groups()
{
    static std::vector<Group> groups;
    return groups;
}

const PlayOption* Find(const std::string& name)
{
    for (const Group& g : Groups())
        for (const PlayOption& o : g.options)
            if (name == o.name) return &o;
    return nullptr;
}

bool OnOff(const std::string& value, std::string& error)
{
    if (value == "on" || value == "off") return true;
    error = "expects on or off";
    return false;
}

// std::stoi throws on text that is no number, so name must be an option checked by IntegerIn. The
// fallback serves an option that was not given.
int Integer(const PlayOptions& o, const std::string& name, int fallback)
{
    return o.Has(name) ? std::stoi(o.Value(name)) : fallback;
}

// The engine's options: speed, volume, balance, fades and the crossfade.
const PlayOptionGroup engineOptions(
    {
        {"--speed", "PERCENT", "playback speed, 50..150 (100)", IntegerIn(50, 150)},
        {"--volume", "VOLUME", "volume, 0..100 (100)", IntegerIn(0, 100)},
        {"--pan", "BALANCE", "balance, -100 (left)..100 (right) (0)", IntegerIn(-100, 100)},
        {"--mixing", "MS", "fade time in ms (500; pause and resume take half)", IntegerIn(0, 10000)},
        {"--no-fade", nullptr, "no fades on start, pause and stop", nullptr},
        {"--crossfade", "on|off", "overlap the end of a track with the next (on)", OnOff},
        {"--seconds", "N", "stop each source after N seconds (for radio)", IntegerIn(1, 86400 * 7)},
    },
    [](const PlayOptions& o, TRuvoClassicPlayer& p) {
        // Falls back to the present setting, so without --mixing the fade time stays as it is.
        // Speed, balance and volume below are set in either case, to 100, 0 and 100 by default.
        p.Settings.Mixing = Integer(o, "--mixing", p.Settings.Mixing);
        if (o.Has("--no-fade")) p.Settings.UseEffect = false;
        if (o.Has("--crossfade")) p.Settings.UseFade = o.Value("--crossfade") == "on";
        // The check keeps the speed within 50..150, which fits the eight bits of the cast; a limit
        // above 255 would wrap.
        p.SetSpeed(static_cast<uint8_t>(Integer(o, "--speed", 100)));
        p.SetPan(Integer(o, "--pan", 0));
        p.SetVolume(Integer(o, "--volume", 100));
    });

}  // namespace

// An option that was not given yields a shared empty text, which can be returned by reference. A
// flag is stored as an empty text too, so Has is what tells the two apart.
const std::string& PlayOptions::Value(const std::string& name) const
{
    static const std::string none;
    auto it = values.find(name);
    return it == values.end() ? none : it->second;
}

PlayOptionGroup::PlayOptionGroup(std::vector<PlayOption> options, PlaySetup setup)
{
    Groups().push_back({std::move(options), std::move(setup)});
}

std::function<bool(const std::string&, std::string&)> IntegerIn(int low, int high)
{
    // Captures the limits by value because the check outlives this call inside the table.
    return [low, high](const std::string& value, std::string& error) {
        size_t used = 0;
        int n = 0;
        try {
            n = std::stoi(value, &used);
        } catch (...) {
            used = 0;
        }
        // used counts the characters stoi consumed: "12ab" gives 2 of 4 and is refused. An empty
        // value makes stoi throw and leaves 0 of 0, which is why used > 0 is needed as well.
        if (used == value.size() && used > 0 && n >= low && n <= high) return true;
        error = "expects a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        return false;
    };
}

bool ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& options, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first "=", so "--device=wav:a=b" keeps "wav:a=b" as its value.
        if (arg.rfind("--", 0) == 0) {
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        }
        if (arg == "--json" && !inlineValue) {
            options.json = true;
            continue;
        }
        if (arg == "--device") {
            if (!inlineValue && i + 1 >= args.size()) return error = "--device needs a value", false;
            options.device = inlineValue ? value : args[++i];
            continue;
        }
        // A lone "-" counts as a source, not as an option.
        if (arg.empty() || arg[0] != '-' || arg == "-") {
            options.sources.push_back(args[i]);
            continue;
        }
        const PlayOption* o = Find(arg);
        if (!o) return error = "unknown option " + arg, false;
        if (o->arg) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) return error = arg + " needs a value (" + o->arg + ")", false;
                // Takes the next argument whatever it begins with, so "--pan -20" works.
                value = args[++i];
            }
            std::string why;
            if (o->check && !o->check(value, why)) return error = arg + " " + value + ": " + why, false;
        } else if (inlineValue) {
            return error = arg + " takes no value", false;
        }
        // A repeated option overwrites the earlier value, so the last one counts.
        options.values[arg] = value;
    }
    if (options.sources.empty()) return error = PlayUsage(), false;
    return true;
}

// Groups run in the order they were registered, which across files is not fixed. A setup that
// binds an event therefore has to keep and call the handler it finds there.
void SetUpPlayOptions(const PlayOptions& options, TRuvoClassicPlayer& player)
{
    for (const Group& g : Groups())
        if (g.setup) g.setup(options, player);
}

std::string PlayUsage()
{
    std::string text = "usage: ruvo play [--device default|null|wav:PATH|N] [--json] [options] SOURCE...";
    for (const Group& g : Groups())
        for (const PlayOption& o : g.options)
            text += std::string("\n  ") + o.name + (o.arg ? std::string(" ") + o.arg : "") + "  " + o.help;
    return text;
}

std::vector<Option> PlayTableOptions()
{
    // These two are added by hand because ParsePlayOptions handles them itself and no group lists
    // them.
    std::vector<Option> all = {
        {"--device", nullptr, "DEVICE", "default, null, wav:PATH, a device number, or list to show them"},
        {"--json", nullptr, nullptr, "one JSON object per event and line"},
    };
    for (const Group& g : Groups())
        for (const PlayOption& o : g.options) all.push_back({o.name, nullptr, o.arg, o.help});
    return all;
}

}  // namespace ruvo::cli
