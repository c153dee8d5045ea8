/*
 * Runs the plug-in manager of both program variants against real plug-in libraries and checks
 * which ones it recognises, loads, refuses, remembers and unmaps. The fixture gives each test its
 * own folder. A test fills it through dir.Add, sets any hooks, then builds a registry and calls
 * Load or StartPlugins. Results are read from the item list, from the messages gathered by the
 * message hook, from the INI lists and from counters inside the loaded libraries. The hooks are
 * global, so they have to be set before the load that runs them and are cleared after each test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "PluginTestSupport.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/playlist/Entry.h"
#include "ruvo/plugins/Kinds.h"
#include "ruvo/plugins/PluginManager.h"

using namespace ruvo;
using namespace ruvo::test;

namespace {

// Looks up the sine plug-in's exported counters in the loaded module and gives null when the
// export is absent. The pointer leads into the library's own static data, so it can be read only
// while that library stays mapped.
SineStats* Stats(const TRuvoPluginItem* item)
{
    auto f = PluginExport<SineStats*()>(item->Module, "sine_stats");
    return f ? f() : nullptr;
}

// Collects the host's messages for the test and restores the hooks after it.
class Registry : public ::testing::Test {
protected:
    // The lambda keeps a pointer to this fixture, so the hook must be taken out again in TearDown
    // before the fixture is destroyed.
    void SetUp() override
    {
        SetPluginMessageHook([this](const WideString& m) { messages.push_back(WideToUtf8(m)); });
    }
    void TearDown() override
    {
        SetPluginMessageHook(nullptr);
        // Tests store lambdas that refer to their own local counters. Those locals are gone by
        // now, so the whole hook set is replaced with an empty one before another test can call
        // into it.
        PluginHooks() = TRuvoPluginHooks{};
    }
    // Matches any part of any message so far, from every registry the test has made, so the text
    // passed in should name the library and the reason.
    bool Told(const std::string& part) const
    {
        for (const auto& m : messages)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }
    // The last argument is the program's own name; in the utilities variant the built-in codecs
    // are listed as an item under that name.
    TRuvoPluginManager Player()
    {
        return TRuvoPluginManager(TRuvoPluginVariant::Player, dir.Folder(), u"cRuvo");
    }
    TRuvoPluginManager Utils()
    {
        return TRuvoPluginManager(TRuvoPluginVariant::Utilities, dir.Folder(), u"ruvo_utils");
    }

    // Belongs to the fixture rather than the test body, so the folder outlives every registry a
    // test creates in it.
    PluginFolder dir;
    std::vector<std::string> messages;
};

}  // namespace

TEST_F(Registry, RecognisesEveryKindByItsExports)
{
    struct Case {
        const char* plugin;
        uint32_t kinds;
    };
    // A library's kinds come from its export names alone: "broken" counts as input and codec here,
    // although its queries return no usable record when it is loaded.
    const Case cases[] = {
        {"codec_narrow", pkCodec},   {"codec_wide", pkCodec},       {"player_sine", pkInput},
        {"addon_tone", pkInput},     {"broken", pkInput | pkCodec}, {"ctor_marker", pkAddon | pkGeneral},
        {"kind_winamp_in", pkInput}, {"kind_dsp", pkDSP},           {"kind_general", pkGeneral},
        {"kind_vis", pkVisual},      {"kind_ultravis", pkVisual},
    };
    // Compares the whole mask, so a kind too many fails as well as a missing one.
    for (const Case& c : cases) EXPECT_EQ(ProbeKinds(W(TestPlugin(c.plugin))), c.kinds) << c.plugin;
    WriteText(dir / "notes.so", "not a library");
    EXPECT_EQ(ProbeKinds(W(dir / "notes.so")), 0u);
    EXPECT_EQ(ProbeKinds(u"/nonexistent.so"), 0u);
    // The UltraVis entry under its C++ name.
    EXPECT_EQ(
        RecognizeKinds([](const char* n) { return std::string(n) == "?QueryModule@@YAPAUUltraVisInfo@@XZ"; }),
        pkVisual);
}

TEST_F(Registry, ProbingRunsNoCodeOfTheLibraryButLoadingDoes)
{
    const auto marker = dir / "constructed.txt";
    ::setenv("RUVO_TEST_MARKER", marker.c_str(), 1);
    dir.Add("ctor_marker");
    EXPECT_EQ(ProbeKinds(W(dir / "ctor_marker.so")), pkAddon | pkGeneral);
    // Has to be checked before the load below, which leaves the file behind and would hide a
    // constructor run by probing.
    EXPECT_FALSE(std::filesystem::exists(marker));

    auto reg = Player();
    ASSERT_TRUE(reg.Load(u"ctor_marker.so"));
    EXPECT_TRUE(std::filesystem::exists(marker));
    ::unsetenv("RUVO_TEST_MARKER");
    // An add-on that also exports the general-purpose entry is an add-on only.
    const TRuvoPluginItem* item = reg.Items(0);
    EXPECT_TRUE(item->HasSlot(psAddon));
    EXPECT_FALSE(item->HasSlot(psGeneral));
    // Kinds keeps everything the exports showed, while the slots hold only what was really
    // started, so the two may differ.
    EXPECT_EQ(item->Kinds, pkAddon | pkGeneral);
}

TEST_F(Registry, PlayerLoadsListsUnloadsAndRemembers)
{
    for (const char* p : {"player_sine", "addon_tone", "codec_narrow", "broken", "kind_vis", "kind_dsp"})
        dir.Add(p);
    dir.Add("player_sine", "CAPS.SO");     // capitals are loaded too
    dir.Add("player_sine", ".hidden.so");  // a dot file is not
    WriteText(dir / "readme.txt", "text");
    const WideString shell = W(dir / "RUVO_SHELL.INI");
    {
        // Puts an unrelated entry into the shell file first, to show later that writing the
        // extension lists leaves other sections alone.
        TRuvoIniFileW ini(shell);
        ini.WriteString(u"Exts", u".mp3", u"1");
        ASSERT_TRUE(ini.UpdateFile());
    }

    TRuvoIniFileW config;
    {
        auto reg = Player();
        // Must be set before StartPlugins, which already writes the extension lists to this file.
        reg.ShellIniFile = shell;
        reg.StartPlugins(config);
        // Nine files leave three items: CAPS.SO, addon_tone.so and player_sine.so. The hidden
        // file, the text file, the codec, the DSP and the broken library drop out, and the visual
        // goes to the separate Visuals list.
        ASSERT_EQ(reg.Count(), 3);
        // The order is by character code: "C" comes before "a", so CAPS.SO stands ahead of
        // addon_tone.so. Ignoring case it would be second.
        EXPECT_EQ(reg.Items(0)->Name, u"CAPS.SO");
        // Lookup by name ignores case, unlike the sorting.
        EXPECT_EQ(reg.IndexOf(u"ADDON_TONE.SO"), 1);
        EXPECT_EQ(reg.IndexOf(u"player_sine.so"), 2);
        EXPECT_EQ(reg.IndexOf(u"codec_narrow.so"), -1);  // the player plays through no codec
        EXPECT_EQ(reg.IndexOf(u"kind_dsp.so"), -1);      // no DSP host yet
        EXPECT_EQ(reg.IndexOf(u".hidden.so"), -1);
        EXPECT_TRUE(reg.Visuals.Has(u"kind_vis.so"));
        EXPECT_TRUE(Told("broken.so"));

        // The cast is not checked at run time; it holds because the psInput slot carries a
        // TRuvoInputPlugin.
        const auto* sine = static_cast<TRuvoInputPlugin*>(reg.Items(2)->Slot(psInput));
        EXPECT_EQ(sine->InputKind, TRuvoInputPlugin::ikPlayer);
        EXPECT_EQ(sine->DisplayName, "Sine Player");
        const auto* tone = static_cast<TRuvoInputPlugin*>(reg.Items(1)->Slot(psInput));
        EXPECT_EQ(tone->InputKind, TRuvoInputPlugin::ikLibrary);
        EXPECT_EQ(tone->DisplayName, "Test Tone");
        // Masks are joined in list order and repeats are kept, so the two copies of the sine
        // player give "*.sine;" twice.
        EXPECT_EQ(reg.InputExtensions(), "*.sine;*.rtone;*.sine;");
        // SetControl comes once and before the information texts.
        EXPECT_EQ(Stats(reg.Items(2))->set_control_calls, 1);
        EXPECT_EQ(Stats(reg.Items(2))->info_calls_before_control, 0);

        // A fresh object reads the file from disk, which proves the lists were saved at the start
        // and not only at StopPlugins.
        TRuvoIniFileW shellIni(shell);
        EXPECT_EQ(shellIni.ReadString(u"System", u"Sup2Play", u""),
                  u"*.wav;*.mp3;*.mp2;*.mp1;*.ogg;*.umx;*.mod;*.mo3;*.it;*.s3m;*.mtm;*.xm;*.aiff;*.aif;*.wma;"
                  u"*.cda;*.sine;*.rtone;*.sine;");
        EXPECT_EQ(shellIni.ReadString(u"System", u"Sup2Pls", u""), u"*.plc;*.pls;*.pla;*.m3u;*.m3u8;*.xspf;");
        EXPECT_EQ(shellIni.ReadString(u"Exts", u".mp3", u""), u"1");

        EXPECT_TRUE(reg.Unload(u"addon_tone.so"));
        // The first call took the item off the list, so the same name is now unknown.
        EXPECT_FALSE(reg.Unload(u"addon_tone.so"));
        EXPECT_FALSE(reg.Unload(u"cRuvo"));
        reg.StopPlugins(config);
        EXPECT_EQ(reg.Count(), 0);
    }
    // Three items were loaded and one was unloaded, so two are saved. The numbers are closed up:
    // player_sine.so was item 2 and becomes Plugin1.
    EXPECT_EQ(config.ReadString(u"plugins", u"Count", u""), u"2");
    EXPECT_EQ(config.ReadString(u"plugins", u"Plugin0", u""), u"CAPS.SO");
    EXPECT_EQ(config.ReadString(u"plugins", u"Plugin1", u""), u"player_sine.so");
    EXPECT_EQ(config.ReadString(u"Visuals", u"Visual0", u""), u"kind_vis.so");

    // Without LoadAllplg exactly the saved names come back.
    config.WriteString(u"System", u"LoadAllplg", u"0");
    auto again = Player();
    again.ShellIniFile = shell;
    again.StartPlugins(config);
    // addon_tone.so still lies in the folder, but it was unloaded before the list was saved and so
    // does not return.
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(again.Items(0)->Name, u"CAPS.SO");
    EXPECT_EQ(again.Items(1)->Name, u"player_sine.so");
    EXPECT_TRUE(again.Visuals.Has(u"kind_vis.so"));
}

TEST_F(Registry, SavedListKeysAreReadIgnoringCase)
{
    dir.Add("player_sine");
    TRuvoIniFileW config;
    config.WriteString(u"System", u"LoadAllplg", u"0");
    // These keys differ in case from the Count and Plugin0 that StopPlugins writes.
    config.WriteString(u"plugins", u"count", u"2");
    config.WriteString(u"plugins", u"plugin0", u"player_sine.so");
    config.WriteString(u"plugins", u"PLUGIN1", u"../escape.so");  // never outside the folder
    auto reg = Player();
    reg.ShellIniFile = W(dir / "RUVO_SHELL.INI");
    reg.StartPlugins(config);
    ASSERT_EQ(reg.Count(), 1);
    EXPECT_EQ(reg.Items(0)->Name, u"player_sine.so");
}

TEST_F(Registry, SavedVisualListStaysInsideTheFolder)
{
    dir.Add("kind_vis");
    TRuvoIniFileW config;
    config.WriteString(u"System", u"LoadAllplg", u"0");
    config.WriteString(u"Visuals", u"Count", u"1");
    // The same library, named through the parent folder.
    config.WriteString(u"Visuals", u"Visual0", u"../" + W(dir.path().filename()) + u"/kind_vis.so");
    auto reg = Player();
    reg.ShellIniFile = W(dir / "RUVO_SHELL.INI");
    reg.StartPlugins(config);
    // The path written above leads to a real library in the folder, so what is refused is the form
    // of the name, not a missing file.
    EXPECT_EQ(reg.Visuals.Visuals().size(), 2u);  // the two built-ins only
    EXPECT_FALSE(reg.Visuals.Offer(dir.Folder(), u".."));
}

TEST_F(Registry, LoadRefusesMissingDoubleAndUnusableFiles)
{
    dir.Add("player_sine");
    dir.Add("codec_narrow");
    dir.Add("broken");
    auto reg = Player();
    EXPECT_FALSE(reg.Load(u"missing.so"));
    EXPECT_TRUE(reg.Load(u"player_sine.so"));
    EXPECT_FALSE(reg.Load(u"PLAYER_SINE.so"));  // the same name ignoring case
    EXPECT_FALSE(reg.Load(u"codec_narrow.so"));
    EXPECT_FALSE(reg.Load(u"broken.so"));
    EXPECT_TRUE(Told("broken.so: RUVO_QueryPlayer returned no record"));
    EXPECT_EQ(reg.Count(), 1);

    auto utils = Utils();
    EXPECT_FALSE(utils.Load(u"player_sine.so"));  // the utilities program plays through no player record
    EXPECT_TRUE(utils.Load(u"codec_narrow.so"));
    EXPECT_FALSE(utils.Load(u"broken.so"));
    // The player variant complained about RUVO_QueryPlayer, this one about the codec query: each
    // asks the same library only for the records it can use.
    EXPECT_TRUE(Told("broken.so: its codec query returned no usable record"));
}

// Entry names exported as data, and files that are no library (a FIFO would
// block dlopen for ever): refused by probing and by loading alike.
TEST_F(Registry, OnlyFunctionsOfRegularFilesAreEntryPoints)
{
    dir.Add("data_entries");
    EXPECT_EQ(ProbeKinds(W(dir / "data_entries.so")), 0u);
    ASSERT_EQ(::mkfifo((dir / "fifo.so").c_str(), 0600), 0);
    EXPECT_EQ(ProbeKinds(W(dir / "fifo.so")), 0u);

    TRuvoIniFileW ini;
    // With 0 the names come from the saved list, so both files reach the loader by name instead of
    // being passed over by the folder scan.
    ini.WriteInteger(u"System", u"LoadAllplg", 0);
    ini.WriteInteger(u"plugins", u"Count", 2);
    ini.WriteString(u"plugins", u"Plugin0", u"fifo.so");
    ini.WriteString(u"plugins", u"Plugin1", u"data_entries.so");
    auto reg = Player();
    reg.ShellIniFile = W(dir / "shell.ini");
    reg.StartPlugins(ini);
    EXPECT_EQ(reg.Count(), 0);
    EXPECT_FALSE(reg.Load(u"data_entries.so"));
    EXPECT_FALSE(reg.Load(u"fifo.so"));
    EXPECT_TRUE(Told("fifo.so: not a shared object"));

    // Loading the whole folder lists regular files only.
    auto all = Player();
    // The same settings now take the other way in, through the folder scan.
    ini.WriteInteger(u"System", u"LoadAllplg", 1);
    all.ShellIniFile = W(dir / "shell.ini");
    all.StartPlugins(ini);
    EXPECT_EQ(all.Count(), 0);
}

// The playlist scanner reads file information through the registry on its
// own thread while the main thread loads and unloads (run under the thread
// sanitizer too).
TEST_F(Registry, AnotherThreadAsksWhileTheMainThreadLoadsAndUnloads)
{
    dir.Add("player_sine");
    dir.Add("player_sine", "other_sine.so");
    WriteText(dir / "a.sine", "441 1");
    const WideString file = W(dir / "a.sine");
    auto reg = Player();
    // This copy stays loaded throughout, so the scanner finds a plug-in for the file at any
    // moment; only other_sine.so comes and goes.
    ASSERT_TRUE(reg.Load(u"player_sine.so"));
    std::atomic<bool> stop{false};
    std::atomic<int> found{0};
    std::thread scanner([&] {
        while (!stop) {
            TRuvoPlaylistEntry entry;
            bool emulated = false;
            if (reg.CreatePluginStream(file, entry, true, emulated)) ++found;
            (void)reg.InputExtensions();
        }
    });
    for (int i = 0; i < 200; ++i) {
        // These checks must not return from the test: leaving while the scanner is still joinable
        // would destroy a running std::thread and end the program.
        EXPECT_TRUE(reg.Load(u"other_sine.so"));
        EXPECT_TRUE(reg.Unload(u"other_sine.so"));
    }
    while (found == 0) std::this_thread::yield();
    // Set only once found is above zero, since the 200 rounds may be over before the scanner has
    // had its first hit.
    stop = true;
    // The thread uses reg, file and the flags by reference, so it must have ended before they go
    // out of scope.
    scanner.join();
    EXPECT_EQ(reg.Count(), 1);
}

// The optional interface version: the SDK's skeleton declares the current
// one and loads; a newer one is refused before any record is asked for.
TEST_F(Registry, APluginForANewerInterfaceIsRefused)
{
    dir.Add("skeleton_player");
    dir.Add("future_abi");
    auto reg = Player();
    EXPECT_TRUE(reg.Load(u"skeleton_player.so"));
    EXPECT_FALSE(reg.Load(u"future_abi.so"));
    EXPECT_TRUE(Told("future_abi.so: built for plug-in interface version 2, this program has 1"));
}

TEST_F(Registry, InputLibrariesStayMappedOthersAreUnloaded)
{
    const auto sinePath = dir.Add("player_sine");
    const auto addonPath = dir.Add("ctor_marker");
    auto reg = Player();
    ASSERT_TRUE(reg.Load(u"player_sine.so"));
    ASSERT_TRUE(reg.Load(u"ctor_marker.so"));
    // Taken before the unload, because the item that leads to the module is gone afterwards.
    SineStats* stats = Stats(reg.Items(0));
    ASSERT_TRUE(stats);

    EXPECT_TRUE(reg.Unload(u"player_sine.so"));
    EXPECT_EQ(stats->releases, 1);  // still readable: the library stays
    EXPECT_TRUE(LibraryLoaded(sinePath));

    EXPECT_TRUE(reg.Unload(u"ctor_marker.so"));
    EXPECT_FALSE(LibraryLoaded(addonPath));
}

TEST_F(Registry, AFailedReleaseStopsTheDestroyLoopAndKeepsTheLibrary)
{
    // A general-purpose plug-in (slot 2) that also has a Winamp DSP (slot 5):
    // the general one fails on release, so the DSP's code is not run again.
    const auto path = dir.Add("kind_general_dsp");
    int quits = 0, dspFrees = 0;
    PluginHooks().GeneralInit = [](void*, void*) { return true; };
    PluginHooks().GeneralQuit = [&](void*) {
        ++quits;
        throw std::runtime_error("plug-in failed");
    };
    PluginHooks().DSPLoad = [](const WideString&, std::string& name) {
        // Any value but zero will do as the handle here, as nothing looks behind it.
        name = "DSP";
        return uintptr_t{1};
    };
    PluginHooks().DSPFree = [&](uintptr_t) { ++dspFrees; };
    auto reg = Player();
    ASSERT_TRUE(reg.Load(u"kind_general_dsp.so"));
    ASSERT_TRUE(reg.Items(0)->HasSlot(psGeneral) && reg.Items(0)->HasSlot(psDSP));
    // Unload still reports success: the item leaves the list even though its release threw, and
    // only the library is kept.
    EXPECT_TRUE(reg.Unload(u"kind_general_dsp.so"));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(dspFrees, 0);
    EXPECT_TRUE(LibraryLoaded(path));
    EXPECT_TRUE(Told("the library stays loaded"));
}

TEST_F(Registry, AGeneralPurposePluginThatSubclassedTheWindowStaysMapped)
{
    const auto path = dir.Add("kind_general");
    dir.Add("kind_general", "other_general.so");
    bool subclassed = true;
    int quits = 0;
    // Reads the flag at each call, so changing it between the two unloads gives one plug-in each
    // answer.
    PluginHooks().GeneralCanUnload = [&](void*) { return !subclassed; };
    PluginHooks().GeneralQuit = [&](void*) { ++quits; };
    auto reg = Player();
    ASSERT_TRUE(reg.Load(u"kind_general.so"));
    ASSERT_TRUE(reg.Load(u"other_general.so"));
    // No GeneralInit hook is set here, and the plug-in gets its slot all the same.
    EXPECT_TRUE(reg.Items(0)->HasSlot(psGeneral));
    EXPECT_TRUE(reg.Unload(u"kind_general.so"));
    EXPECT_EQ(quits, 1);  // its object is released all the same
    EXPECT_TRUE(LibraryLoaded(path));
    subclassed = false;
    EXPECT_TRUE(reg.Unload(u"other_general.so"));
    EXPECT_FALSE(LibraryLoaded(dir / "other_general.so"));
}

TEST_F(Registry, TheFirstLoadedPluginWinsAnExtension)
{
    dir.Add("player_sine", "a_sine.so");
    dir.Add("player_sine", "b_sine.so");
    WriteText(dir / "tone.sine", "440 0.1");
    TRuvoIniFileW config;
    auto reg = Player();
    reg.ShellIniFile = W(dir / "RUVO_SHELL.INI");
    // An empty configuration has no LoadAllplg entry, and the whole folder is then loaded.
    reg.StartPlugins(config);
    ASSERT_EQ(reg.Count(), 2);
    ASSERT_EQ(reg.Items(0)->Name, u"a_sine.so");

    TRuvoPlaylistEntry entry;
    // Starts as true so that the false below must have been written by the call.
    bool emulated = true;
    const uint32_t ch =
        reg.CreatePluginStream(W(dir / "tone.sine"), entry, false, emulated, BASS_STREAM_DECODE);
    ASSERT_NE(ch, 0u);
    EXPECT_FALSE(emulated);
    EXPECT_EQ(Stats(reg.Items(0))->opens, 1);
    // The two files come from one build but count separately, so a zero here shows the second was
    // not asked to open the file.
    EXPECT_EQ(Stats(reg.Items(1))->opens, 0);
    BASS_StreamFree(ch);

    // A file no plug-in claims.
    WriteText(dir / "tone.xyz", "440 0.1");
    EXPECT_EQ(reg.CreatePluginStream(W(dir / "tone.xyz"), entry, true, emulated), 0u);
}

TEST_F(Registry, DecoderAddOnsOpenThroughTheAudioLibrary)
{
    dir.Add("addon_tone");
    WriteText(dir / "a.rtone", "TONE 440 0.5");
    auto reg = Player();
    ASSERT_TRUE(reg.Load(u"addon_tone.so"));
    TRuvoPlaylistEntry entry;
    bool emulated = false;
    EXPECT_EQ(reg.CreatePluginStream(W(dir / "a.RTONE"), entry, true, emulated), 0u);  // no such file
    ASSERT_NE(reg.CreatePluginStream(W(dir / "a.rtone"), entry, true, emulated), 0u);
    // "TONE 440 0.5" is half a second, so 500 ms, and its 12 characters are the file size below.
    // The unary plus makes a temporary copy, so the macro's reference parameter does not bind to
    // the record's field itself.
    EXPECT_EQ(+entry.Numbers.Duration, 500u);
    EXPECT_EQ(+entry.Numbers.SampleRate, 8000u);
    EXPECT_EQ(+entry.Numbers.Channels, 1);
    EXPECT_EQ(int64_t{entry.Numbers.FileSize}, 12);
    EXPECT_EQ(entry.GetText(slFileName), W(dir / "a.rtone"));
}

TEST_F(Registry, UtilitiesLoadCodecsAndBuiltInsAndWriteTheirShellLists)
{
    dir.Add("codec_narrow");
    dir.Add("codec_both");
    dir.Add("addon_tone");
    dir.Add("player_sine");
    // Declared before the registry, which is handed its address, so it is destroyed after it.
    TRuvoCodecRecordW builtIn{};
    builtIn.Info = [](int32_t t) -> const char* { return t == 4 ? "*.wav;" : "Built-in"; };
    builtIn.Count = [](int32_t) -> uint8_t { return 1; };
    TRuvoIniFileW config;
    auto reg = Utils();
    reg.ShellIniFile = W(dir / "RUVO_SHELL.INI");
    reg.StartPlugins(config, {&builtIn});
    // addon_tone.so, codec_both.so and codec_narrow.so come from the folder; the fourth item,
    // placed last, stands for the built-in codecs.
    ASSERT_EQ(reg.Count(), 4);
    EXPECT_EQ(reg.IndexOf(u"player_sine.so"), -1);
    const auto* both =
        static_cast<TRuvoCodecPlugin*>(reg.Items(reg.IndexOf(u"codec_both.so"))->Slot(psCodec));
    EXPECT_EQ(both->RecordStyle, TRuvoCodecPlugin::rsNarrow);  // exporting both: the 8-bit record
    EXPECT_TRUE(reg.Items(reg.IndexOf(u"addon_tone.so"))->HasSlot(psInput));
    EXPECT_EQ(reg.Items(3)->Name, u"ruvo_utils");
    EXPECT_FALSE(reg.Unload(u"ruvo_utils"));

    TRuvoIniFileW shell(W(dir / "RUVO_SHELL.INI"));
    // The built-in codec's "*.wav;" is in this list, while the input add-on's "*.rtone;" is not,
    // as it cannot encode.
    EXPECT_EQ(shell.ReadString(u"System", u"Sup2Enc", u""),
              u"*.cda;*.nrw;*.wav;*.plc;*.pls;*.pla;*.m3u;*.m3u8;*.xspf;");
    EXPECT_EQ(shell.ReadString(u"System", u"Sup2Tag", u""), u"*.mp3;*.mp2;*.mp1;*.ogg;*.wma;*.aac;*.flac;");

    reg.StopPlugins(config);
    // Built-ins are no files of the folder and are not listed.
    EXPECT_EQ(config.ReadString(u"utils_plg", u"Count", u""), u"3");
    EXPECT_EQ(config.ReadString(u"utils_plg", u"Plugin0", u""), u"addon_tone.so");
}

TEST_F(Registry, AHostSideThatRefusesOrFailsDropsThePluginAndGoesOn)
{
    dir.Add("ctor_marker");
    dir.Add("player_sine");
    auto reg = Player();
    PluginHooks().AddonInit = [](void*, void*) { return false; };
    EXPECT_FALSE(reg.Load(u"ctor_marker.so"));
    EXPECT_TRUE(Told("ctor_marker.so: its add-on refused to start"));
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit the hook.
    PluginHooks().AddonInit = [](void*, void*) -> bool { throw std::runtime_error("no control interface"); };
    // The same file gets as far as the hook again, so the earlier refusal left no entry that would
    // make it count as already loaded.
    EXPECT_FALSE(reg.Load(u"ctor_marker.so"));
    EXPECT_TRUE(Told("ctor_marker.so: could not be started: no control interface"));
    EXPECT_TRUE(reg.Load(u"player_sine.so"));
    EXPECT_EQ(reg.Count(), 1);
}

TEST_F(Registry, AnAddOnTheAudioLibraryHasAlreadyLoadedIsListedAndLeftToIt)
{
    const auto path = dir.Add("addon_tone");
    WriteText(dir / "a.rtone", "TONE 440 0.25");
    // The test holds this handle itself, loaded before the registry exists, and remains its owner.
    const HPLUGIN own = BASS_PluginLoad(path.c_str(), 0);
    ASSERT_NE(own, 0u);
    {
        auto reg = Player();
        ASSERT_TRUE(reg.Load(u"addon_tone.so"));
        EXPECT_EQ(reg.InputExtensions(), "*.rtone;");
        TRuvoPlaylistEntry entry;
        bool emulated = false;
        EXPECT_NE(reg.CreatePluginStream(W(dir / "a.rtone"), entry, true, emulated), 0u);
    }
    // The inner block has ended and destroyed the registry, so a handle that still answers shows
    // its clean-up left the add-on alone.
    EXPECT_NE(BASS_PluginGetInfo(own), nullptr);  // not freed by the registry
    EXPECT_TRUE(BASS_PluginFree(own));
}
