/*
 * Checks how the fields of TRuvoFileDialogW become QFileDialog settings and how a choice is
 * written back into them. Configure is applied to dialogs that are never shown and TakeResult is
 * handed its paths directly, so those tests need no user. Only the last test opens a dialog
 * through Execute, and it relies on timers to close it again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include "QtApp.h"
#include "ruvo/platform/FileDialog.h"

using namespace ruvo;

namespace {

TEST(FileDialog, FilterPairsBecomeNameFilters)
{
    // The filter holds label|masks pairs. Masks are joined with blanks and appended to the label
    // unless it already ends with exactly that list, so "Lists (*.plc)" with *.plc;*.m3u gets a
    // second bracket. *.* becomes *, an empty label falls back to its mask, and a pair without
    // masks or a label without a partner is dropped.
    const struct {
        const char16_t* filter;
        QStringList expected;
    } cases[] = {
        {u"Audio files|*.mp3;*.ogg|All files|*.*", {"Audio files (*.mp3 *.ogg)", "All files (*)"}},
        {u"Playlists (*.plc)|*.plc", {"Playlists (*.plc)"}},
        {u"Lists (*.plc)|*.plc;*.m3u", {"Lists (*.plc) (*.plc *.m3u)"}},
        {u"MP3|*.mp3;", {"MP3 (*.mp3)"}},
        {u"|*.wav", {"*.wav (*.wav)"}},
        {u"No masks||Wave|*.wav", {"Wave (*.wav)"}},
        {u"Odd part only", {}},
        {u"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TRuvoFileDialogW::NameFilters(c.filter), c.expected)
            << QString::fromStdU16String(c.filter).toStdString();
}

TEST(FileDialog, FieldsSetUpTheDialog)
{
    test::App();
    test::TempDir dir;
    TRuvoFileDialogW d;
    d.Filter = u"Audio|*.mp3|Lists|*.plc;*.m3u";
    // FilterIndex counts from 1, so 2 selects the Lists entry.
    d.FilterIndex = 2;
    d.Title = u"Open playlist";
    d.InitialDir = Utf8ToWide(dir.path().string());
    d.Options |= TRuvoFileDialogW::Bit(TRuvoFileDialogW::ofAllowMultiSelect);
    QFileDialog open;
    d.Configure(open);
    EXPECT_EQ(open.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(open.windowTitle(), "Open playlist");
    EXPECT_EQ(open.nameFilters(), (QStringList{"Audio (*.mp3)", "Lists (*.plc *.m3u)"}));
    EXPECT_EQ(open.selectedNameFilter(), "Lists (*.plc *.m3u)");
    EXPECT_EQ(open.directory().absolutePath().toStdString(), dir.path().string());

    // The same d is carried on through the rest of the test, with options changed step by step,
    // while each step gets a fresh QFileDialog so that no earlier setting can leak in.
    d.Options &= ~TRuvoFileDialogW::Bit(TRuvoFileDialogW::ofAllowMultiSelect);
    QFileDialog any;
    d.Configure(any);
    EXPECT_EQ(any.fileMode(), QFileDialog::AnyFile);
    d.Options |= TRuvoFileDialogW::Bit(TRuvoFileDialogW::ofFileMustExist);
    QFileDialog existing;
    d.Configure(existing);
    EXPECT_EQ(existing.fileMode(), QFileDialog::ExistingFile);

    d.SaveDialog = true;
    d.FileName = u"list.plc";
    QFileDialog save;
    d.Configure(save);
    EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
    // ofFileMustExist is still set from the step before, but saving has to accept a name that
    // doesn't exist yet.
    EXPECT_EQ(save.fileMode(), QFileDialog::AnyFile);
    EXPECT_TRUE(save.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save.defaultSuffix(), "plc");
    d.Options |= TRuvoFileDialogW::Bit(TRuvoFileDialogW::ofOverwritePrompt);
    QFileDialog confirm;
    d.Configure(confirm);
    EXPECT_FALSE(confirm.testOption(QFileDialog::DontConfirmOverwrite));
}

TEST(FileDialog, ChoiceFillsFilesFileNameAndFilterIndex)
{
    TRuvoFileDialogW d;
    d.FileName = u"start.plc";
    // The second argument counts filters from 0 while FilterIndex counts from 1, so 1 is stored as
    // 2. The path with ".." is stored in its cleaned form.
    d.TakeResult({"/music/b.m3u", "/music/sub/../c.m3u"}, 1);
    ASSERT_EQ(d.Files.Count(), 2);
    EXPECT_EQ(d.Files.Strings(0), u"/music/b.m3u");
    EXPECT_EQ(d.Files.Strings(1), u"/music/c.m3u");
    EXPECT_EQ(d.FileName, u"/music/b.m3u");
    EXPECT_EQ(d.FilterIndex, 2);
    EXPECT_TRUE(d.Has(TRuvoFileDialogW::ofExtensionDifferent));
    // FileName ends in .m3u after the first choice, and .M3U leaves the flag clear: a change of
    // case is no different extension.
    d.TakeResult({"/music/x.M3U"}, 0);
    EXPECT_FALSE(d.Has(TRuvoFileDialogW::ofExtensionDifferent));
    EXPECT_EQ(d.FilterIndex, 1);
}

TEST(FileDialog, SecondExecuteWhileOneRunsReturnsAtOnce)
{
    test::App();
    TRuvoFileDialogW d;
    int inner = -1;
    // Fires inside the event loop of the outer Execute below. The inner call must return false at
    // once, and rejecting the open dialog then lets the outer call return false as well. The -1 in
    // inner would show that this never ran.
    QTimer::singleShot(0, [&] {
        inner = d.Execute() ? 1 : 0;
        if (QWidget* modal = QApplication::activeModalWidget()) static_cast<QDialog*>(modal)->reject();
    });
    // Safety net: never leave the test waiting on a dialog.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) static_cast<QDialog*>(modal)->reject();
    });
    // The timer repeats every 200 ms, so a dialog that opens late is still closed.
    guard.start(200);
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(d.Files.Count(), 0);
}

}  // namespace
