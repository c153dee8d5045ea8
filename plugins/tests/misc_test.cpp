// The SoundFont step, the extension lists, the visual registry and the hooks
// through which later parts host the other makers' kinds.
#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/playlist/Entry.h"
#include "ruvo/plugins/Extensions.h"
#include "ruvo/plugins/MidiFonts.h"
#include "ruvo/plugins/PluginManager.h"

using namespace ruvo;
using namespace ruvo::test;

namespace {
// Runs the folder's SoundFont choice, the extension lists, the visual registry and the hooks for
// foreign plug-in kinds against temporary folders. The SoundFont tests link this installed font
// under various names and skip themselves when it is absent. They share a process-wide note that a
// font was set and the RUVO_SOUNDFONT variable, so each case puts both into a known state where it
// depends on them. The hook test replaces the global hooks and puts empty ones back.
const std::filesystem::path kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

TEST(SoundFontStep, TakesTheShippedFontsInOrderIgnoringCase)
{
    if (!std::filesystem::exists(kSoundFont)) GTEST_SKIP() << "no GM SoundFont installed";
    struct Case {
        std::vector<std::pair<std::string, bool>> files;  // name, a real SoundFont
        std::string chosen;
    };
    // In the second case Chorium.SF2 has the preferred name but is plain text, so the choice falls
    // to choriumreva.sf2. In the third no preferred name exists and a.sf2 is no font, which leaves
    // b.SF2. In the fourth a real font named readme.txt is passed over because of its extension.
    const std::vector<Case> cases = {
        {{{"ChoriumRevA.SF2", true}, {"chorium.sf2", true}, {"a.sf2", true}}, "chorium.sf2"},
        {{{"Chorium.SF2", false}, {"choriumreva.sf2", true}, {"a.sf2", true}}, "choriumreva.sf2"},
        {{{"a.sf2", false}, {"b.SF2", true}, {"c.txt", true}}, "b.SF2"},
        {{{"readme.txt", true}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const auto& [name, real] : c.files) {
            if (real)
                std::filesystem::create_symlink(kSoundFont, dir / name);
            else
                WriteText(dir / name, "not a SoundFont");
        }
        // The note outlives a case; without this reset a font found earlier would make the cases
        // that expect none fail.
        NoteSoundFontSet(false);
        const WideString got = ApplyFolderSoundFont(W(dir.path()));
        // The result is the full path with the file's own spelling, or an empty string when
        // nothing in the folder qualifies.
        EXPECT_EQ(got, c.chosen.empty() ? WideString() : W(dir / c.chosen));
        EXPECT_EQ(SoundFontSet(), !c.chosen.empty());
    }
}

// Goes through the manager's whole start instead of calling the folder step directly, so it covers
// the decision whether that step runs at all.
TEST(SoundFontStep, TheUsersFontComesFirstAndNothingIsNotedWithoutAFont)
{
    if (!std::filesystem::exists(kSoundFont)) GTEST_SKIP() << "no GM SoundFont installed";
    struct Case {
        bool folderFont, userFont, noted;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
        TempDir dir;
        if (c.folderFont) std::filesystem::create_symlink(kSoundFont, dir / "a.sf2");
        if (c.userFont)
            ::setenv("RUVO_SOUNDFONT", kSoundFont.c_str(), 1);
        else
            ::unsetenv("RUVO_SOUNDFONT");
        NoteSoundFontSet(false);
        TRuvoPluginManager reg(TRuvoPluginVariant::Player, W(dir.path()), u"cRuvo");
        // Keeps the shell settings inside the temporary folder, so the start does not depend on a
        // file elsewhere.
        reg.ShellIniFile = W(dir / "RUVO_SHELL.INI");
        TRuvoIniFileW config;
        reg.StartPlugins(config);
        // Without a font in the folder, or with the user's own, the folder's
        // step sets nothing: MIDI streams take the user's or the system's font.
        EXPECT_EQ(SoundFontSet(), c.noted) << c.folderFont << c.userFont;
    }
    ::unsetenv("RUVO_SOUNDFONT");
    // Leaves the note clear for whichever test runs next in this process.
    NoteSoundFontSet(false);
}

TEST(Extensions, PlayerListsAndDialogFilter)
{
    // The CD mask follows the built-in audio masks and the plug-ins' masks come last.
    EXPECT_EQ(SupportedExtensions(seFlagAudio | seFlagCD, "*.sine;"),
              u"*.wav;*.mp3;*.mp2;*.mp1;*.ogg;*.umx;*.mod;*.mo3;*.it;*.s3m;*.mtm;*.xm;*.aiff;*.aif;*.wma;*."
              u"cda;*.sine;");
    // The plug-in masks belong to the audio part, so asking for playlists alone drops "*.sine;".
    EXPECT_EQ(SupportedExtensions(seFlagPlaylists, "*.sine;"), u"*.plc;*.pls;*.pla;*.m3u;*.m3u8;*.xspf;");
    EXPECT_EQ(SupportedExtensions(seFlagAudio | seFlagPlaylists, ""),
              u"*.wav;*.mp3;*.mp2;*.mp1;*.ogg;*.umx;*.mod;*.mo3;*.it;*.s3m;*.mtm;*.xm;*.aiff;*.aif;*.wma;"
              u"*.plc;*.pls;*.pla;*.m3u;*.m3u8;*.xspf;");

    const WideString audio =
        u"*.wav;*.mp3;*.mp2;*.mp1;*.ogg;*.umx;*.mod;*.mo3;*.it;*.s3m;*.mtm;*.xm;*.aiff;*.aif;*.wma;";
    // Filter text is a run of caption and mask pairs, each part closed by a bar. Captions are
    // fixed text and need not match their masks: the AIFF caption names just *.aif while its masks
    // also hold *.aiff.
    const WideString fixedPairs =
        u"|MPEG Audio (*.mp3;*.mp2;*.mp1)|*.mp3;*.mp2;*.mp1;|OGG Vorbis (*.ogg)|*.ogg;|"
        u"Tracker Music (*.umx;*.mod;*.mo3;*.it;*.s3m;*.mtm;*.xm;)|*.umx;*.mod;*.mo3;*.it;*.s3m;*.mtm;*.xm;|"
        u"Windows WAVE (*.wav)|*.wav;|Windows Media Audio (*.wma)|*.wma;|Apple AIFF (*.aif)|*.aiff;*.aif;|";
    // No plug-ins: no "Audio PlugIns" pair.
    EXPECT_EQ(SupportedExtensions(seFlagAudio | seFlagFilter, ""),
              u"Audio Files(" + audio + u")|" + audio + fixedPairs);
    // In filter form the CD and plug-in masks count twice: inside the leading "Audio Files" pair
    // and again as pairs of their own at the end.
    const WideString withCd = audio + u"*.cda;*.sine;";
    EXPECT_EQ(SupportedExtensions(seFlagAudio | seFlagCD | seFlagFilter, "*.sine;"),
              u"Audio Files(" + withCd + u")|" + withCd + fixedPairs +
                  u"CDDA Audio Tracks (*.cda;)|*.cda;|Audio PlugIns (*.sine;)|*.sine;|");
    // seFlagAll puts an "All playable" pair in front. Its masks equal the playlist pair here
    // because no audio was asked for.
    EXPECT_EQ(SupportedExtensions(seFlagPlaylists | seFlagFilter | seFlagAll, ""),
              u"All playable|*.plc;*.pls;*.pla;*.m3u;*.m3u8;*.xspf;|Playlists "
              u"(*.plc;*.pls;*.pla;*.m3u;*.m3u8;*.xspf;)|*.plc;*.pls;*.pla;*.m3u;*.m3u8;*.xspf;|");
}

TEST(Visuals, BuiltInsLibrariesAndTheCurrentChoice)
{
    PluginFolder dir;
    dir.Add("kind_vis");
    dir.Add("kind_ultravis");
    dir.Add("player_sine");
    TRuvoVisualRegistry visuals;
    EXPECT_TRUE(visuals.Offer(dir.Folder(), u"kind_vis.so"));
    EXPECT_TRUE(visuals.Offer(dir.Folder(), u"kind_ultravis.so"));
    EXPECT_FALSE(visuals.Offer(dir.Folder(), u"player_sine.so"));  // not loaded: no visual entry
    // Offering a file of another kind must not leave its library in the process.
    EXPECT_FALSE(LibraryLoaded(dir / "player_sine.so"));
    visuals.RegisterBuiltIn(u"Analog Meter");
    EXPECT_FALSE(visuals.Unload(u"Analog Meter"));  // built-ins stay

    // An empty ini has no stored choice, so the default applies; a stored name that matches
    // nothing gives an empty choice and does not fall back to that default.
    TRuvoIniFileW ini;
    visuals.LoadCurrent(ini);
    EXPECT_EQ(visuals.Current, u"Analog Meter");  // the default
    ini.WriteString(u"System", u"vis", u"Gone Visual");
    visuals.LoadCurrent(ini);
    EXPECT_EQ(visuals.Current, u"");  // no visual of that name

    // Names match without regard to case, and unloading must really release the library, not just
    // drop the entry.
    EXPECT_TRUE(visuals.Unload(u"KIND_VIS.so"));
    EXPECT_FALSE(LibraryLoaded(dir / "kind_vis.so"));
    // Just library visuals are saved. The built-in is not counted, and the remaining library is
    // numbered from 0 although it was offered second.
    visuals.SaveList(ini);
    EXPECT_EQ(ini.ReadString(u"Visuals", u"Count", u""), u"1");
    EXPECT_EQ(ini.ReadString(u"Visuals", u"Visual0", u""), u"kind_ultravis.so");
}

TEST(Hooks, LaterPartsHostWinampDspAndInputModules)
{
    PluginFolder dir;
    dir.Add("kind_dsp");
    dir.Add("kind_winamp_in");
    // Filled by both free hooks, so one vector shows the order of release across the two kinds.
    std::vector<uintptr_t> freed;
    PluginHooks().DSPLoad = [](const WideString&, std::string& name) -> uintptr_t {
        name = "Test DSP";
        return 42;
    };
    PluginHooks().DSPFree = [&](uintptr_t h) { freed.push_back(h); };
    // The hook stands in for a real module host: it fills in the handle, name and masks that the
    // manager goes on to use. Handle 7 comes back in the claim and free hooks.
    PluginHooks().WinampInputLoad = [](void*, TRuvoInputPlugin& in) {
        in.Handle = 7;
        in.DisplayName = "Winamp Input";
        in.Extensions = "*.wmx;";
        return true;
    };
    PluginHooks().WinampInputClaims = [](uintptr_t h, const WideString& path) {
        return h == 7 && path.ends_with(u".wmx");
    };
    PluginHooks().WinampInputStream = [](uintptr_t, const WideString&, TRuvoPlaylistEntry&, bool, uint32_t) {
        return uint32_t{99};
    };
    PluginHooks().WinampInputFree = [&](uintptr_t h) { freed.push_back(h); };
    {
        TRuvoPluginManager reg(TRuvoPluginVariant::Player, dir.Folder(), u"cRuvo");
        ASSERT_TRUE(reg.Load(u"kind_dsp.so"));
        ASSERT_TRUE(reg.Load(u"kind_winamp_in.so"));
        const auto dsps = reg.DSPPlugins();
        ASSERT_EQ(dsps.size(), 1u);
        EXPECT_EQ(dsps[0].first, "Test DSP");
        EXPECT_EQ(reg.InputExtensions(), "*.wmx;");
        TRuvoPlaylistEntry entry;
        bool emulated = false;
        // The path need not exist: the claim hook accepts it by handle and extension, and the
        // stream hook's 99 is passed through unchanged.
        EXPECT_EQ(reg.CreatePluginStream(u"/x/song.wmx", entry, false, emulated), 99u);
        EXPECT_TRUE(emulated);
    }
    EXPECT_EQ(freed, (std::vector<uintptr_t>{7, 42}));  // the last item first, each once
    // The free hooks refer to the local vector, so they must be gone before it is.
    PluginHooks() = TRuvoPluginHooks{};
}
