// The sound options of `ruvo play`.
#include "ruvo/playback/FxOptions.h"

#include <charconv>

#include "ruvo/common/Config.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/EqPresets.h"

namespace ruvo::playback {

// Both the usage text and the parser read this table. An empty value text marks an option without
// a value, and TakeSoundOption takes such an option to be the normaliser.
const std::array<TRuvoOptionInfo, 7> kSoundOptions = {{
    {"--eq", "PRESET|B1,...,B18", "equalizer: a preset of lib.ini, or 18 band values 0..100 (50 flat)"},
    {"--preamp", "N", "equalizer pre-amplifier 0..100 (50 neutral)"},
    {"--normalize", "", "automatic level normaliser"},
    {"--echo", "LEVEL", "echo 0..100 (below 10 off)"},
    {"--reverb", "LEVEL", "reverb 0..100 (below 10 off)"},
    {"--chorus", "LEVEL", "chorus 0..100 (below 10 off)"},
    {"--flanger", "LEVEL", "flanger 0..100 (below 10 off)"},
}};

std::string SoundOptionsUsage()
{
    std::string text;
    for (const TRuvoOptionInfo& o : kSoundOptions) {
        if (!text.empty()) text += ' ';
        // Gives for example "[--preamp N] [--normalize]".
        text += std::string("[") + o.Name + (*o.Value ? std::string(" ") + o.Value : std::string()) + "]";
    }
    return text;
}

namespace {

// The whole text must be a number: "", "+5" and "12x" fail, and "-1" or "101" parse but fall
// outside the range. The value may have been written even when the result is false.
bool Level(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && value >= 0 && value <= 100;
}

bool ParseBands(const std::string& text, TEqBands& bands)
{
    size_t start = 0;
    for (int i = 0; i < kEqBandCount; ++i) {
        const size_t comma = text.find(',', start);
        // A missing comma must coincide with the last band, which refuses both too few and too
        // many values: 18 bands need exactly 17 commas.
        if ((comma == std::string::npos) != (i == kEqBandCount - 1)) return false;
        int v;
        if (!Level(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), v))
            return false;
        bands[i] = static_cast<uint8_t>(v);
        // After the last band comma is npos and this wraps to 0, but the loop ends there.
        start = comma + 1;
    }
    return true;
}

}  // namespace

// Takes one option at args[i], as "--echo=40" or "--echo 40". In the second form i moves on to the
// value, so the caller's own step goes past both. NotMine leaves i and options untouched, so
// another parser can try the argument.
OptionResult TakeSoundOption(const std::vector<std::string>& args, size_t& i, TRuvoSoundOptions& options,
                             std::string& error)
{
    const std::string& arg = args[i];
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const TRuvoOptionInfo* info = nullptr;
    for (const TRuvoOptionInfo& o : kSoundOptions)
        if (name == o.Name) info = &o;
    if (!info) return OptionResult::NotMine;
    if (!*info->Value) {
        // The comma operator stores the message first and then yields the result.
        if (eq != std::string::npos) return error = name + " takes no value", OptionResult::Bad;
        options.Normalize = true;
        return OptionResult::Taken;
    }
    std::string value;
    if (eq != std::string::npos)
        value = arg.substr(eq + 1);
    else if (i + 1 < args.size())
        value = args[++i];
    else
        return error = name + " needs " + info->Value, OptionResult::Bad;
    if (name == "--eq") {
        // A comma decides between the two forms, so a preset whose name contains one cannot be
        // chosen here.
        if (value.find(',') == std::string::npos) {
            if (value.empty()) return error = "--eq needs a preset name", OptionResult::Bad;
            options.Preset = value;
            // Each form clears the other, so the last --eq on the command line wins.
            options.Bands.reset();
            return OptionResult::Taken;
        }
        TEqBands bands;
        if (!ParseBands(value, bands))
            return error = "--eq wants 18 band values 0..100 separated by commas: " + value,
                   OptionResult::Bad;
        options.Bands = bands;
        options.Preset.clear();
        return OptionResult::Taken;
    }
    int level;
    if (!Level(value, level)) return error = name + " wants a number 0..100: " + value, OptionResult::Bad;
    // Flanger is what remains after the named cases; a further option with a value needs its own
    // case here, not just a row in the table.
    std::optional<int>* slot = name == "--preamp"   ? &options.Preamp
                               : name == "--echo"   ? &options.Echo
                               : name == "--reverb" ? &options.Reverb
                               : name == "--chorus" ? &options.Chorus
                                                    : &options.Flanger;
    *slot = level;
    return OptionResult::Taken;
}

// Opens the presets for reading. If the file has no EQS section, the built-in text takes its
// place.
std::unique_ptr<TRuvoIniFileW> OpenPresetLibrary()
{
    auto lib = std::make_unique<TRuvoIniFileW>(GetPath(0) + u"lib.ini");
    lib->FileName.clear();  // never written back
    if (!lib->SectionExists(u"EQS")) {
        const std::string_view text = BuiltinLibIni();
        TRuvoMemoryStream stream(text.data(), text.size());
        // Cleared first so that other sections of the file do not mix with the built-in ones.
        lib->Clear();
        lib->LoadFromStream(stream);
    }
    return lib;
}

// An unknown preset is the one failure, and it is found before fx has been changed. The optional
// levels tell "not given" from 0, so "--echo 0" does switch the echo off.
bool ApplySoundOptions(const TRuvoSoundOptions& options, TRuvo_FX& fx, TRuvoIniFileW& lib, std::string& error)
{
    if (!options.Preset.empty()) {
        const std::optional<TEqBands> bands = ReadPreset(lib, Utf8ToWide(options.Preset));
        if (!bands) return error = "no equalizer preset " + options.Preset, false;
        fx.SetBands(*bands);
    } else if (options.Bands) {
        fx.SetBands(*options.Bands);
    }
    if (options.Preamp) fx.SetPreamp(*options.Preamp);
    // Comes after bands and preamp are stored, so SetEqOn hands over the final curve. Giving any
    // of the three is enough to turn the equalizer on.
    if (!options.Preset.empty() || options.Bands || options.Preamp) fx.SetEqOn(true);
    if (options.Normalize) fx.Normalizer().SetEnabled(true);
    if (options.Echo) fx.SetEcho(*options.Echo);
    if (options.Reverb) fx.SetReverb(*options.Reverb);
    if (options.Chorus) fx.SetChorus(*options.Chorus);
    if (options.Flanger) fx.SetFlanger(*options.Flanger);
    return true;
}

}  // namespace ruvo::playback
