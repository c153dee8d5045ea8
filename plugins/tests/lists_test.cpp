// The plug-in dialog's lists: files not loaded by kind, rows of the loaded.
#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "ruvo/plugins/PluginLists.h"
#include "ruvo/plugins/PluginManager.h"

using namespace ruvo;
using namespace ruvo::test;

// Checks how a plug-in folder is turned into lists for a dialog, using real test libraries copied
// into a temporary folder. The first test loads two of the libraries and scans for the rest,
// expecting each file under the kinds it offers. The second loads three, adds a built-in visual
// and reads the rows back through the filters. It also fills the process-wide hooks with lambdas
// that hold references to locals, so the hooks are cleared at its end.
TEST(PluginLists, FilesNotLoadedGoToTheListsOfTheirKinds)
{
    PluginFolder dir;
    for (const char* p :
         {"player_sine", "kind_vis", "kind_ultravis", "codec_narrow", "kind_dsp", "ctor_marker", "broken"})
        dir.Add(p);
    dir.Add("kind_dsp", ".hidden.so");
    WriteText(dir / "readme.txt", "text");
    std::filesystem::create_directory(dir / "sub.so");
    TRuvoPluginManager reg(TRuvoPluginVariant::Player, dir.Folder(), u"cRuvo");
    ASSERT_TRUE(reg.Load(u"player_sine.so"));
    ASSERT_TRUE(reg.Load(u"kind_vis.so"));

    // The two loaded files appear in no list, and neither do the hidden file, the text file or the
    // directory named like a library. codec_narrow.so is in none either, and broken.so is listed
    // under Input but not in All.
    const TRuvoUnloadedLists lists = ScanUnloadedPlugins(reg);
    using V = std::vector<WideString>;
    EXPECT_EQ(lists.All, (V{u"ctor_marker.so", u"kind_dsp.so", u"kind_ultravis.so"}));
    EXPECT_EQ(lists.Input, (V{u"broken.so"}));
    EXPECT_EQ(lists.Visual, (V{u"kind_ultravis.so"}));
    EXPECT_EQ(lists.Addon, (V{u"ctor_marker.so"}));
    EXPECT_EQ(lists.DSP, (V{u"kind_dsp.so"}));
}

TEST(PluginLists, RowsOfTheLoadedPluginsByFilter)
{
    PluginFolder dir;
    dir.Add("player_sine");
    dir.Add("kind_vis");
    dir.Add("ctor_marker");
    TRuvoPluginManager reg(TRuvoPluginVariant::Player, dir.Folder(), u"cRuvo");
    ASSERT_TRUE(reg.Load(u"player_sine.so"));
    ASSERT_TRUE(reg.Load(u"kind_vis.so"));
    ASSERT_TRUE(reg.Load(u"ctor_marker.so"));
    reg.Visuals.RegisterBuiltIn(u"Analog Meter");
    void* configuredWith = nullptr;
    PluginHooks().Configure = [&](TRuvoCustomPlugin& p, void* window, bool run) {
        // With run false the hook just answers whether a dialog exists, which fills Configurable;
        // the window is recorded when run is true.
        const bool has = dynamic_cast<TRuvoInputPlugin*>(&p) != nullptr;
        if (has && run) configuredWith = window;
        return has;
    };
    PluginHooks().HandledTexts = [](TRuvoHandledPlugin&, std::string& name, std::string& desc) {
        name = "Marker Add-on";
        desc = "Writes a marker";
    };

    // The rows come grouped by kind, not in load order: the add-on was loaded last but stands
    // before the visual.
    auto rows = PluginRows(reg, TPluginRowFilter::All, false);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Kind, TPluginInfo::kiInput);
    EXPECT_EQ(rows[0].Texts[0], "Sine Player");
    EXPECT_EQ(rows[0].Texts[2], "*.sine;");
    EXPECT_EQ(rows[0].Texts[3], "player_sine.so");
    EXPECT_TRUE(rows[0].Configurable);
    EXPECT_EQ(rows[1].Kind, TPluginInfo::kiAddon);
    EXPECT_EQ(rows[1].Caption, "Marker Add-on");
    EXPECT_EQ(rows[1].Texts[1], "Writes a marker");
    EXPECT_FALSE(rows[1].Configurable);
    EXPECT_EQ(rows[2].Kind, TPluginInfo::kiVisual);
    EXPECT_EQ(rows[2].FileName, u"kind_vis.so");
    EXPECT_TRUE(rows[3].Own);  // the built-in visual is the program's

    int window = 0;
    EXPECT_TRUE(ConfigurePlugin(rows[0], &window));
    EXPECT_EQ(configuredWith, &window);
    EXPECT_FALSE(ConfigurePlugin(rows[1], &window));

    // True leaves out the program's own rows, so the built-in visual goes and four become three.
    EXPECT_EQ(PluginRows(reg, TPluginRowFilter::All, true).size(), 3u);
    EXPECT_EQ(PluginRows(reg, TPluginRowFilter::Input, false).size(), 1u);
    EXPECT_EQ(PluginRows(reg, TPluginRowFilter::Addon, false).size(), 1u);
    EXPECT_EQ(PluginRows(reg, TPluginRowFilter::Visual, true).size(), 1u);
    EXPECT_TRUE(PluginRows(reg, TPluginRowFilter::DSP, false).empty());
    PluginHooks() = TRuvoPluginHooks{};
}
