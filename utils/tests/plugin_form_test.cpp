// The utilities program's plug-in window over the codec host of a real
// frame: the files not loaded and the loaded plug-ins by kind, loading and
// unloading them, the settings it keeps, and no unloading while a child
// window lists the encoders.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "MainWindow.h"
#include "PluginForm.h"
#include "UtilsTestApp.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/testsupport.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;

#ifdef RUVO_TEST_CODEC_DIR
TEST(PluginWindow, LoadsAndUnloadsByKindAndKeepsWhatAChildLists)
{
    test::TempDir dir;
    test::UseUtilsProgramFolder(dir.path());
    for (const char* name : {"utils_codec_narrow.so", "utils_codec_wide.so"})
        fs::copy_file(fs::path(RUVO_TEST_CODEC_DIR) / name, dir / "Plugins" / name);
    MainConfig().WriteInteger(u"sys_u", u"loadallplg", 0);  // and no list: nothing loads
    {
        TRuvoMain main;
        TRuvoPluginManager& manager = *main.CodecHost().Manager();
        ASSERT_TRUE(main.PluginsUnloadable());
        TUtilsPluginForm form(manager, MainConfig(), main.PluginsUnloadable());
        ASSERT_EQ(form.FileList->count(), 2);
        EXPECT_EQ(form.FileList->item(0)->text(), "utils_codec_narrow.so");
        form.FilesBox->setCurrentIndex(1);  // input plug-ins: none
        EXPECT_EQ(form.FileList->count(), 0);
        form.FilesBox->setCurrentIndex(2);  // encoders
        EXPECT_EQ(form.FileList->count(), 2);
        EXPECT_GT(form.LoadedList->topLevelItemCount(), 0);  // the built-in encoders
        EXPECT_FALSE(form.LoadAllBox->isChecked());
        form.HideOwnBox->setChecked(true);
        EXPECT_EQ(form.LoadedList->topLevelItemCount(), 0);

        form.FileList->item(1)->setSelected(true);
        form.LoadSelected();
        EXPECT_GE(manager.IndexOf(u"utils_codec_wide.so"), 0);
        EXPECT_EQ(form.FileList->count(), 1);
        ASSERT_EQ(form.LoadedList->topLevelItemCount(), 1);
        EXPECT_EQ(form.LoadedList->topLevelItem(0)->text(1), "utils_codec_wide.so");
        form.LoadAllBox->setChecked(true);
        form.LoadedList->setCurrentItem(form.LoadedList->topLevelItem(0));
        EXPECT_TRUE(form.UnloadBtn->isEnabled());
        form.UnloadSelected();
        EXPECT_EQ(manager.IndexOf(u"utils_codec_wide.so"), -1);
        EXPECT_FALSE(form.LoadAllBox->isChecked());  // unloaded by hand: not all at start
        form.LoadAll();
        EXPECT_EQ(form.FileList->count(), 0);
        EXPECT_EQ(form.LoadedList->topLevelItemCount(), 2);
        form.accept();
        EXPECT_EQ(MainConfig().ReadInteger(u"sys_u", u"loadallplg", -1), 0);
        EXPECT_EQ(MainConfig().ReadInteger(u"sys_u", u"notshowstd", -1), 1);

        // The recorder lists the encoders: they stay loaded.
        main.RunRecorderClick();
        EXPECT_FALSE(main.PluginsUnloadable());
        TUtilsPluginForm busy(manager, MainConfig(), main.PluginsUnloadable());
        ASSERT_EQ(busy.LoadedList->topLevelItemCount(), 2);
        busy.LoadedList->setCurrentItem(busy.LoadedList->topLevelItem(0));
        EXPECT_FALSE(busy.UnloadBtn->isEnabled());
        EXPECT_FALSE(busy.UnloadAllBtn->isEnabled());
        busy.UnloadAll();
        EXPECT_EQ(busy.LoadedList->topLevelItemCount(), 2);
        main.close();
    }
    test::LeaveUtilsProgramFolder();
}
#endif

}  // namespace
}  // namespace ruvo
