// The sound options of `ruvo play`: parsing and applying them.
#include <gtest/gtest.h>

#include <filesystem>

#include "ruvo/audio/bass.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/EqPresets.h"
#include "ruvo/playback/FxOptions.h"

namespace ruvo::playback {
namespace {

// Feeds argument lists to TakeSoundOption and checks what lands in TRuvoSoundOptions, then applies
// such options to a TRuvo_FX and checks the resulting state. Parsing only judges the form of an
// argument, and a preset name is looked up later, when ApplySoundOptions is given the library. The
// second test needs the audio library running and the configuration reset before it opens the
// presets.
struct Parsed {
    OptionResult result;
    TRuvoSoundOptions options;
    size_t next;  // the index after the option
    std::string error;
};

Parsed Parse(std::vector<std::string> args)
{
    Parsed p;
    size_t i = 0;
    // TakeSoundOption moves i to the last argument it used, so a separate value leaves i at 1 and
    // next at 2, while the --eq=value form leaves i at 0 and next at 1.
    p.result = TakeSoundOption(args, i, p.options, p.error);
    p.next = i + 1;
    return p;
}

TEST(FxOptions, Parsing)
{
    TEqBands ramp;
    for (int i = 0; i < kEqBandCount; ++i) ramp[i] = static_cast<uint8_t>(i * 5);
    const std::string rampText = "0,5,10,15,20,25,30,35,40,45,50,55,60,65,70,75,80,85";

    Parsed p = Parse({"--eq", "Rock", "file.mp3"});
    EXPECT_EQ(p.result, OptionResult::Taken);
    EXPECT_EQ(p.options.Preset, "Rock");
    EXPECT_EQ(p.next, 2u);
    p = Parse({"--eq=Full Bass & Treble"});
    EXPECT_EQ(p.options.Preset, "Full Bass & Treble");
    EXPECT_EQ(p.next, 1u);
    p = Parse({"--eq", rampText});
    // A list of 18 numbers fills Bands and leaves Preset empty, so only one of the two describes
    // the curve.
    EXPECT_EQ(p.options.Bands, ramp);
    EXPECT_TRUE(p.options.Preset.empty());
    p = Parse({"--normalize", "x"});
    EXPECT_TRUE(p.options.Normalize);
    EXPECT_EQ(p.next, 1u);
    p = Parse({"--preamp", "0"});
    EXPECT_EQ(p.options.Preamp, 0);
    p = Parse({"--echo=100"});
    EXPECT_EQ(p.options.Echo, 100);
    p = Parse({"--flanger", "9"});
    // A level of 9 is stored as given, although effects only start at 10; the parser does not
    // round it to off.
    EXPECT_EQ(p.options.Flanger, 9);
    EXPECT_FALSE(p.options.Echo || p.options.Chorus || p.options.Reverb);
    EXPECT_EQ(Parse({"--json"}).result, OptionResult::NotMine);
    // An option that merely begins with --eq must be left for other parsers, not taken as a
    // malformed --eq.
    EXPECT_EQ(Parse({"--equalizer", "1"}).result, OptionResult::NotMine);

    // The lists with a trailing or doubled comma still split into 18 fields, so they fail because
    // a field is empty and not because of the count. The one ending in 101 has the right count but
    // a value above 100.
    const std::vector<std::vector<std::string>> bad = {
        {"--eq"},
        {"--eq", ""},
        {"--eq", "1,2,3"},           // too few bands
        {"--eq", rampText + ",50"},  // too many
        {"--eq", "0,5,10,15,20,25,30,35,40,45,50,55,60,65,70,75,80,101"},
        {"--eq", "0,5,10,15,20,25,30,35,40,45,50,55,60,65,70,75,80,"},
        {"--eq", "0,5,10,15,20,25,30,35,40,45,50,55,60,65,70,75,,80"},
        {"--eq", " 0,5,10,15,20,25,30,35,40,45,50,55,60,65,70,75,80,85"},
        {"--preamp", "-1"},
        {"--reverb", "abc"},
        {"--chorus"},
        {"--normalize=1"},
        {"--echo", "50%"},
    };
    for (const auto& args : bad) {
        const Parsed b = Parse(args);
        EXPECT_EQ(b.result, OptionResult::Bad) << args.back();
        EXPECT_FALSE(b.error.empty());
    }
    const std::string usage = SoundOptionsUsage();
    EXPECT_NE(usage.find("[--eq PRESET|B1,...,B18]"), std::string::npos);
    EXPECT_NE(usage.find("[--normalize]"), std::string::npos);
}

TEST(FxOptions, ApplyingThem)
{
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    ResetConfigState();
    // No lib.ini: the built-in library.
    std::filesystem::remove(WideToUtf8(GetPath(0)) + "lib.ini");
    const auto lib = OpenPresetLibrary();
    EXPECT_EQ(PresetNames(*lib).size(), 12u);
    TRuvoEqualizer eq;
    TRuvo_AutoNormalize norm;
    TRuvo_FX fx(eq, norm);
    TRuvoSoundOptions o;
    o.Preset = "Classic";
    o.Normalize = true;
    o.Echo = 40;
    o.Flanger = 5;
    std::string error;
    ASSERT_TRUE(ApplySoundOptions(o, fx, *lib, error)) << error;
    EXPECT_TRUE(fx.EqOn);
    EXPECT_EQ(fx.Bands, ReadPreset(*lib, u"Classic"));
    // With no --preamp given the pre-amplifier stands at its neutral 50.
    EXPECT_EQ(fx.Preamp, 50);
    EXPECT_TRUE(norm.Enabled());
    EXPECT_EQ(fx.EchoLevel, 40);
    EXPECT_EQ(fx.FlangerLevel, 5);
    const HSTREAM h = BASS_StreamCreate(
        44100, 2, 0, [](HSTREAM, void*, DWORD, void*) -> DWORD { return 0; }, nullptr);
    fx.AttachTo(h);
    EXPECT_TRUE(fx.EqAttached);
    EXPECT_NE(fx.EchoFX, 0u);
    // Flanger level 5 was kept above but is under the threshold of 10, so attaching creates no
    // effect for it.
    EXPECT_EQ(fx.FlangerFX, 0u);

    TRuvoSoundOptions unknown;
    unknown.Preset = "No such preset";
    // An unknown name is refused here, with the name repeated in the message.
    EXPECT_FALSE(ApplySoundOptions(unknown, fx, *lib, error));
    EXPECT_EQ(error, "no equalizer preset No such preset");

    // The pre-amplifier alone switches the equalizer on, with a flat curve.
    TRuvoEqualizer eq2;
    // A second equalizer and effects object start from their defaults, so the curve of the Classic
    // preset cannot leak into this check.
    TRuvo_FX fx2(eq2, norm);
    TRuvoSoundOptions pre;
    pre.Preamp = 70;
    ASSERT_TRUE(ApplySoundOptions(pre, fx2, *lib, error));
    EXPECT_TRUE(fx2.EqOn);
    EXPECT_EQ(fx2.Preamp, 70);
    EXPECT_EQ(fx2.Bands, FlatBands());
    BASS_Free();
    ResetConfigState();
}

}  // namespace
}  // namespace ruvo::playback
