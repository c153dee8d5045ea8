// The shell's small services: what a path given to the converter is, and a
// file list saved as a playlist that the playlist reader reads back.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "UtilsShell.h"
#include "UtilsTestApp.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/PlsManager.h"
#include "ruvo/testsupport.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;

WideString W(const fs::path& p)
{
    return Utf8ToWide(p.string());
}

TEST(UtilsShell, ClassifyPathFollowsLinksThenTheLists)
{
    test::TempDir dir;
    fs::create_directories(dir / "album");
    for (const char* f : {"song.mp3", "list.M3U", "notes.txt", "track.FLAC"}) test::WriteText(dir / f, "x");
    fs::create_symlink(dir / "list.M3U", dir / "linked");
    test::WriteText(dir / "album.desktop",
                    "[Desktop Entry]\nType=Link\nName=Album\nURL=file://" + (dir / "album").string() + "\n");
    // The patterns are lower case, yet track.FLAC must match them, so the comparison ignores case.
    const WideString inputs = u"*.cda;*.wav;*.mp3;*.flac;";
    // The kinds expected: 0 for a name that matches the input patterns, 1 for a folder, 2 for a
    // playlist, 3 for none of these. "linked" has no extension, so it can only give 2 through its
    // target list.M3U, and album.desktop gives 1 through the folder in its URL. missing.wav is
    // never created and still gives 0: its name is enough.
    const struct {
        const char* name;
        int kind;
    } cases[] = {
        {"album", 1},    {"album.desktop", 1}, {"song.mp3", 0},  {"track.FLAC", 0},
        {"list.M3U", 2}, {"linked", 2},        {"notes.txt", 3}, {"missing.wav", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyPath(W(dir / c.name), inputs), c.kind) << c.name;
}

TEST(UtilsShell, FileListSavedAsThePlaylistOfTheChosenFormat)
{
    // The order matters: the format number passed to WriteListAsPlaylist counts these pairs from
    // 1, so 4 is M3U.
    EXPECT_EQ(PlaylistSaveFilter(),
              u"PLC - Playlist|*.PLC|PLS - Playlist|*.PLS|PLA - Playlist|*.PLA|M3U - Playlist|*.M3U|"
              u"M3U8 - Playlist|*.M3U8|XSPF - Playlist|*.XSPF");
    test::TempDir dir;
    const TWideStrArr files = {W(dir / "a.mp3"), W(dir / "b é.ogg")};
    // The fourth entry is M3U: the name's extension follows it.
    ASSERT_TRUE(WriteListAsPlaylist(files, W(dir / "mine.plc"), 4));
    EXPECT_FALSE(fs::exists(dir / "mine.plc"));
    ASSERT_TRUE(fs::exists(dir / "mine.m3u"));
    // A successful save also moves the last used folder, kept with a trailing slash.
    EXPECT_EQ(LastDir(), W(dir.path()) + u"/");
    TPlaylistItems items;
    // Neither audio file exists on disk; both entries must still come back.
    ASSERT_EQ(LoadPlaylist(W(dir / "mine.m3u"), items, true), 2);
    // A missing parent folder makes the save return false.
    EXPECT_FALSE(WriteListAsPlaylist(files, W(dir / "no" / "folder" / "x.plc"), 1));
}

TEST(UtilsShell, ReportShowsItsTextReadOnlyAndCloses)
{
    test::App();
    QString title, text, button;
    bool readOnly = false;
    // Queued before ShowReport, which blocks until its dialog closes: the timer fires inside the
    // dialog's own event loop. The values are copied out before the click, as the checks run after
    // the dialog has closed.
    QTimer::singleShot(0, [&] {
        QDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QDialog*>(w)) dialog = qobject_cast<QDialog*>(w);
        ASSERT_NE(dialog, nullptr);  // none: nothing waits either
        title = dialog->windowTitle();
        auto* memo = dialog->findChild<QPlainTextEdit*>();
        text = memo->toPlainText();
        readOnly = memo->isReadOnly();
        auto* ok = dialog->findChild<QPushButton*>();
        button = ok->text();
        ok->click();
    });
    ShowReport(nullptr, u"[Error!] a.mp3\n[Warning!] b.mp3");
    EXPECT_EQ(title, "Report");
    EXPECT_EQ(text, "[Error!] a.mp3\n[Warning!] b.mp3");
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(button, "Ok");
}

}  // namespace
}  // namespace ruvo
