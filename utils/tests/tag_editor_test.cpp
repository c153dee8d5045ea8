// The tag editor window offscreen, driven through its own controls over real
// files: lossless saves judged by mutagen and ffmpeg, the read-only refusal,
// group saves, pictures, ReplayGain, the drop rules, the case commands, and
// renaming with its preview, report, undo and a close in the middle of a run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "EditorForm.h"
#include "ProgressForm.h"
#include "TagPage.h"
#include "UtilsTestApp.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/tageditor/Renamer.h"
#include "ruvo/tags/Pictures.h"
#include "ruvo/tags/UserFields.h"
#include "ruvo/testsupport.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;
using test::ShellQuote;

// A failing command only marks the test as failed. EXPECT does not stop it, so the caller still
// gets whatever output was captured and goes on comparing with it.
std::string MustRun(const std::string& command)
{
    std::string out;
    EXPECT_EQ(test::Run(command, &out), 0) << command;
    return out;
}

// The arguments go into a shell command as they stand, so callers must pass paths through
// ShellQuote first. The script path is built by joining string literals around RUVO_SOURCE_DIR.
std::string Oracle(const std::string& args)
{
    return MustRun("/usr/bin/python3 " RUVO_SOURCE_DIR "/tags/tests/data/picture_oracle.py " + args);
}

// With -c copy the coded packets are hashed without decoding, so rewriting tags must leave the
// value unchanged. Mapping 0:a keeps an embedded picture, which ffmpeg presents as a video stream,
// out of the hash.
std::string AudioMd5(const fs::path& f)
{
    return MustRun("ffmpeg -nostdin -loglevel quiet -i " + ShellQuote(f.string()) +
                   " -map 0:a -c copy -f md5 -");
}

WideString W(const fs::path& p)
{
    return Utf8ToWide(p.string());
}

// Made once per program: a tagged file of each format with a picture,
// lyrics, a ReplayGain value (and, in MP3, a private frame), and copies.
const fs::path& Fixture(const std::string& ext)
{
    static std::map<std::string, fs::path> made;
    // The entry is inserted with an empty path and filled in below, so a second call for the same
    // extension returns at once. References into a std::map survive later insertions, which keeps
    // the returned path valid when other formats are added.
    auto [it, fresh] = made.emplace(ext, fs::path());
    if (!fresh) return it->second;
    const fs::path dir = test::TestHome() / "editor-fixtures";
    fs::create_directories(dir);
    const char* codec = ext == "mp3"   ? "-c:a libmp3lame -b:a 64k"
                        : ext == "ogg" ? "-c:a libvorbis -q:a 2"
                        : ext == "wma" ? "-c:a wmav2 -b:a 64k"
                                       : "-c:a flac";
    it->second = dir / ("song." + ext);
    MustRun("ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=f=440:d=1 -ac 2 " + std::string(codec) +
            " -metadata artist=Band -metadata title=Song -metadata album=Disc -metadata genre=Rock " +
            ShellQuote(it->second.string()));
    // The cover is 3000 equal bytes rather than a decodable JPEG, although it is labelled
    // image/jpeg.
    test::WriteBytes(dir / "cover.bin", std::vector<uint8_t>(3000, 0x5A));
    Oracle("add " + ShellQuote(it->second.string()) + " " + ShellQuote((dir / "cover.bin").string()) +
           " 3 image/jpeg Cover");
    return it->second;
}

class TagEditor : public testing::Test {
protected:
    // Clears the settings file and the rename journal before the window is built, so that no saved
    // options or pending undo from an earlier test can reach it. Both hooks record text instead of
    // showing a dialog, which would block an unattended run.
    void SetUp() override
    {
        test::App();
        ResetConfigState();
        SetConfigFileBaseName(u"RUVO_U.INI");
        // The folder and the name are joined without a separator, so the folder string has to end
        // with one already.
        fs::remove(WideToUtf8(PerUserConfigFolder()) + "RUVO_U.INI");
        fs::remove(NativePath(RenameJournalFile()));
        // The lambda reads the answer at the time of the call, so a test may change it halfway. It
        // captures this, which is why TearDown takes the hook off again.
        SetMessageBoxHook([this](const WideString& text, const WideString&, MessageKind) {
            messages.push_back(WideToUtf8(text));
            return answer;
        });
        form = new TEditorForm;
        form->ReportHook = [this](const WideString& text) { reports.push_back(WideToUtf8(text)); };
        form->resize(1000, 700);
        form->show();
    }
    void TearDown() override
    {
        // The window may already be gone if the test closed it. The pointer is null then, and
        // deleting null does nothing. The message hook is removed after this, so a message raised
        // during destruction is still caught.
        delete form.data();
        SetMessageBoxHook({});
        ResetConfigState();
        SetConfigFileBaseName({});
    }
    // The name may contain sub-folders, which are created. copy_file throws if the target exists,
    // so each name can be used once per test. Tests change the copy, while the shared fixture
    // stays as made.
    fs::path Copy(const std::string& ext, const std::string& name)
    {
        const fs::path to = dir / name;
        fs::create_directories(to.parent_path());
        fs::copy_file(Fixture(ext), to);
        return to;
    }
    // The files as the user list, every row selected.
    void Show(const std::vector<fs::path>& files)
    {
        form->UserList.clear();
        for (const auto& f : files) form->AddEditorPath(W(f));
        form->RefreshTable();
        form->SelectAll();
    }
    void Select(int row)
    {
        // Clearing comes first because Show leaves every row selected, and the single-file page
        // needs one row.
        form->Table->clearSelection();
        form->Table->setCurrentItem(form->Table->topLevelItem(row));
    }

    test::TempDir dir;
    // A QPointer becomes null when the window is destroyed. The closing test waits for that, and
    // TearDown relies on it to avoid a double delete.
    QPointer<TEditorForm> form;
    // Kept apart so that a test can tell a message box from the report at the end of a group run.
    std::vector<std::string> messages, reports;
    MessageResult answer = MessageResult::Yes;
};

class TagEditorFormats : public TagEditor, public testing::WithParamInterface<const char*> {};

// Takes a baseline with outside tools, changes the title through the page, then asks the same
// tools again. Other tags, pictures and audio must match the baseline, and the title must be the
// new one.
TEST_P(TagEditorFormats, SavingOneFieldKeepsEverythingElseByteForByte)
{
    const fs::path file = Copy(GetParam(), std::string("a.") + GetParam());
    const std::string ext = GetParam();
    // The name under which each format stores the title: an ID3v2 frame for MP3, an ASF attribute
    // for WMA, a Vorbis comment for Ogg and FLAC. The oracle is given it so that the edited field
    // is left out of the comparison.
    const std::string titleKey = ext == "mp3" ? "TIT2" : ext == "wma" ? "Title" : "title";
    const std::string others = Oracle("others " + ShellQuote(file.string()) + " " + titleKey);
    const std::string pictures = Oracle("list " + ShellQuote(file.string())), audio = AudioMd5(file);
    Show({file});
    Select(0);
    TTagPage& page = *form->OnePage;
    ASSERT_EQ(page.File(), W(file));
    const TTagPage::Tab tab = ext == "mp3"   ? TTagPage::tbID3v2
                              : ext == "ogg" ? TTagPage::tbOgg
                              : ext == "wma" ? TTagPage::tbWma
                                             : TTagPage::tbFlac;
    EXPECT_EQ(page.Text(tab, TTagPage::fdTitle), "Song");
    EXPECT_EQ(page.Indicator(tab)->styleSheet(), "color: black");
    // Cyrillic text is longer in bytes than "Song" and does not fit Latin-1, so both the resizing
    // and the encoding of the tag are exercised.
    page.SetText(tab, TTagPage::fdTitle, QStringLiteral("Новая песня"));
    page.SaveBtn->click();
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front();

    EXPECT_EQ(Oracle("others " + ShellQuote(file.string()) + " " + titleKey), others);
    EXPECT_EQ(Oracle("list " + ShellQuote(file.string())), pictures);
    EXPECT_EQ(AudioMd5(file), audio);
    // Both format and stream tags are requested because ffprobe reports Ogg comments on the stream
    // and those of the other formats on the container.
    const std::string probe = MustRun(
        "ffprobe -v error -show_entries format_tags=title:stream_tags=title -of "
        "default=nw=1:nk=1 " +
        ShellQuote(file.string()));
    EXPECT_NE(probe.find("Новая песня"), std::string::npos) << probe;
    if (ext == "flac") {
        // Type 6 is the FLAC picture block, so a count of 1 means the save neither lost nor
        // duplicated it. grep exits with 1 when it counts none, which MustRun would report too.
        EXPECT_EQ(MustRun("metaflac --list --block-type=PICTURE " + ShellQuote(file.string()) +
                          " | grep -c "
                          "'type: 6'"),
                  "1\n");
    }
    // The row shows the new title.
    EXPECT_EQ(form->Table->topLevelItem(0)->text(2), "Новая песня");
}

TEST_P(TagEditorFormats, AReadOnlyFileIsRefusedWithTheWritersReason)
{
    const fs::path file = Copy(GetParam(), std::string("ro.") + GetParam());
    ::chmod(file.c_str(), 0444);
    // Mode 0444 still allows reading, so the content can be taken here and compared after the
    // refused save.
    const auto before = test::ReadBytes(file);
    Show({file});
    Select(0);
    TTagPage& page = *form->OnePage;
    // Filling the title on each tab that is shown, apart from ID3v1, lets one loop serve all four
    // formats without a table of tabs.
    for (int t = 0; t < TTagPage::kTabs; ++t)
        if (page.TabShown(TTagPage::Tab(t)) && t != TTagPage::tbID3v1)
            page.SetText(TTagPage::Tab(t), TTagPage::fdTitle, QStringLiteral("x"));
    page.SaveBtn->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("read-only"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(file.string()), std::string::npos) << messages[0];
    EXPECT_EQ(test::ReadBytes(file), before);
}

// The generator uses the extension as the test name suffix in place of an index. gtest requires
// such names to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Formats, TagEditorFormats, testing::Values("mp3", "flac", "ogg", "wma"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(TagEditor, CopyFromID3v2WritesAnID3v1TagAndRemoveTagTakesItAway)
{
    const fs::path file = Copy("mp3", "v1.mp3");
    Show({file});
    Select(0);
    TTagPage& page = *form->OnePage;
    // The fixture starts without an ID3v1 tag, so its box is unticked and its edits are disabled
    // until the copy button fills them.
    EXPECT_FALSE(page.Present(TTagPage::tbID3v1)->isChecked());
    EXPECT_FALSE(page.findChild<QLineEdit*>(QStringLiteral("ID3v1TitleEdit"))->isEnabled());
    page.findChild<QPushButton*>(QStringLiteral("ID3v1CopyBtn"))->click();
    EXPECT_TRUE(page.Present(TTagPage::tbID3v1)->isChecked());
    EXPECT_TRUE(page.findChild<QLineEdit*>(QStringLiteral("ID3v1TitleEdit"))->isEnabled());
    EXPECT_EQ(page.Text(TTagPage::tbID3v1, TTagPage::fdTitle), "Song");
    page.SaveBtn->click();
    ASSERT_TRUE(messages.empty()) << messages.front();
    auto bytes = test::ReadBytes(file);
    // Guards the end() - 128 below, which would be out of range for a shorter file.
    ASSERT_GE(bytes.size(), 128u);
    // An ID3v1 tag is the last 128 bytes: "TAG" at 0, a 30-byte title at 3, the artist at 33 and
    // the genre number at 127. The first seven bytes are therefore "TAGSong".
    const std::string trailer(bytes.end() - 128, bytes.end());
    EXPECT_EQ(trailer.substr(0, 7), "TAGSong");
    EXPECT_EQ(trailer.substr(33, 4), "Band");
    EXPECT_EQ(uint8_t(trailer[127]), 17);  // Rock
    // Removal reaches the disk at once; Save is not clicked before the bytes are read again.
    page.findChild<QPushButton*>(QStringLiteral("ID3v1RemoveBtn"))->click();
    bytes = test::ReadBytes(file);
    EXPECT_NE(std::string(bytes.end() - 128, bytes.end()).substr(0, 3), "TAG");
    EXPECT_FALSE(page.Present(TTagPage::tbID3v1)->isChecked());
    EXPECT_EQ(page.Text(TTagPage::tbID3v2, TTagPage::fdTitle), "Song");  // the ID3v2 tag stays
}

TEST_F(TagEditor, GroupSaveWithOnlyTheGenreChangesTheGenreOfTheSelectedFiles)
{
    const fs::path a = Copy("mp3", "a.mp3"), b = Copy("flac", "b.flac"), c = Copy("mp3", "c.mp3");
    const std::string others = Oracle("others " + ShellQuote(a.string()) + " TCON");
    Show({a, b, c});
    form->Table->topLevelItem(2)->setSelected(false);  // c stays as it is
    form->Pages->setCurrentIndex(1);
    form->GroupChecks[TEditorForm::grGenre]->setChecked(true);
    form->GroupEdits[TEditorForm::grGenre]->setText(QStringLiteral("Jazz"));
    // The artist has text but no tick, so it must not be written. The comparison of a.mp3's other
    // fields below would show it if it were.
    form->GroupEdits[TEditorForm::grArtist]->setText(QStringLiteral("ignored: not ticked"));
    form->GroupSaveBtn->click();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(MustRun("ffprobe -v error -show_entries format_tags=genre -of default=nw=1:nk=1 " +
                      ShellQuote(a.string())),
              "Jazz\n");
    // metaflac finds the field whatever its case but prints the name as stored, so this also
    // expects the lower-case "genre" to be kept.
    EXPECT_EQ(MustRun("metaflac --show-tag=GENRE " + ShellQuote(b.string())), "genre=Jazz\n");
    EXPECT_EQ(MustRun("ffprobe -v error -show_entries format_tags=genre -of default=nw=1:nk=1 " +
                      ShellQuote(c.string())),
              "Rock\n");
    EXPECT_EQ(Oracle("others " + ShellQuote(a.string()) + " TCON"), others);

    // A file that cannot be written is in the report; the others are written.
    ::chmod(b.c_str(), 0444);
    // All three rows are selected now, including c. One failure must give a single report that
    // names b and not a.
    form->SelectAll();
    form->GroupEdits[TEditorForm::grGenre]->setText(QStringLiteral("Blues"));
    form->GroupSaveBtn->click();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("b.flac"), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0].find("a.mp3"), std::string::npos) << reports[0];
}

// The picture calls act on the file directly: the pictures are read back from disk without a click
// on Save.
TEST_F(TagEditor, PicturesAreAddedReplacedAndRemovedFromThePane)
{
    const fs::path file = Copy("ogg", "p.ogg");
    Show({file});
    Select(0);
    TTagPage& page = *form->OnePage;
    EXPECT_EQ(page.Pictures->count(), 1);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const fs::path png = dir / "red.png";
    ASSERT_TRUE(image.save(QString::fromStdString(png.string())));
    ASSERT_TRUE(page.AddPictureFile(W(png)));
    EXPECT_EQ(page.Pictures->count(), 2);
    // Index 0 is the fixture's cover. Its replacement brings its own type and size, PNG and 8
    // pixels wide, but keeps the old description.
    ASSERT_TRUE(page.ReplacePictureFile(0, W(png)));
    std::vector<tags::TPicture> pictures;
    ASSERT_TRUE(tags::ReadPictures(W(file), pictures));
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].MimeType, "image/png");
    EXPECT_EQ(pictures[0].Description, u"Cover");  // the replaced one's description stays
    EXPECT_EQ(pictures[0].Width, 8u);
    ASSERT_TRUE(page.RemovePictureAt(1));
    EXPECT_EQ(page.Pictures->count(), 1);
}

TEST_F(TagEditor, ReplayGainOfTheSelectedFilesIsWritten)
{
    const fs::path a = Copy("flac", "a.flac"), b = Copy("mp3", "b.mp3");
    Show({a, b});
    // Index 1 selects the sample peak, as the report text confirms.
    form->PeakBox->setCurrentIndex(1);
    form->ScanGainBtn->click();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("sample peak"), std::string::npos) << reports[0];
    // Checked for being non-empty first, since the equality below would also hold for two missing
    // values. Equal album gains in a FLAC and an MP3 show that the selected files were measured as
    // one album.
    EXPECT_NE(tags::ReadUserField(W(a), "REPLAYGAIN_ALBUM_GAIN"), u"");
    EXPECT_EQ(tags::ReadUserField(W(a), "REPLAYGAIN_ALBUM_GAIN"),
              tags::ReadUserField(W(b), "REPLAYGAIN_ALBUM_GAIN"));
    EXPECT_NE(tags::ReadUserField(W(b), "REPLAYGAIN_TRACK_PEAK"), u"");
}

TEST_F(TagEditor, DropReplacesTheUserListOrAddsToItFromTheFolderView)
{
    const fs::path a = Copy("mp3", "one/a.mp3"), b = Copy("mp3", "one/b.mp3"), c = Copy("flac", "two/c.flac");
    Show({a});
    // The user list is the current source here, so the drop replaces a with c.
    form->DropPaths({W(c)});
    EXPECT_EQ(form->UserList, TWideStrArr{W(c)});
    form->ShowFolder(W(dir / "one"));
    EXPECT_EQ(form->SourceBox->currentIndex(), TEditorForm::srFolder);
    EXPECT_EQ(form->Table->topLevelItemCount(), 2);
    // While a folder is shown, the user list still holds c. The drop adds a to it and switches the
    // source back, giving c, a in that order.
    form->DropPaths({W(a)});
    EXPECT_EQ(form->SourceBox->currentIndex(), TEditorForm::srUser);
    EXPECT_EQ(form->UserList, (TWideStrArr{W(c), W(a)}));
    EXPECT_EQ(form->Table->topLevelItemCount(), 2);
    // A folder dropped adds its taggable files, not those of its sub-folders.
    form->DropPaths({W(dir.path())});
    EXPECT_TRUE(form->UserList.empty());
    // The top folder holds only sub-folders, so the previous drop emptied the list. This one finds
    // the two files lying directly in "one".
    form->DropPaths({W(dir / "one")});
    EXPECT_EQ(form->UserList.size(), 2u);
}

TEST_F(TagEditor, CaseCommandsWorkOnTheFocusedTextBox)
{
    form->Pages->setCurrentIndex(1);
    QLineEdit* edit = form->GroupEdits[TEditorForm::grArtist];
    form->GroupChecks[TEditorForm::grArtist]->setChecked(true);
    edit->setText(QStringLiteral("the bAND o'neil"));
    form->activateWindow();
    edit->setFocus();
    // The shortcuts act on the box with the focus, and focus arrives through the event loop, so
    // the keys must wait for it.
    ASSERT_TRUE(test::WaitFor([&] { return edit->hasFocus(); }));
    QTest::keyClick(edit, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), "THE BAND O'NEIL");
    // Each command starts from the previous result. From all capitals, title case must also lower
    // the remaining letters, and it capitalises after the apostrophe: O'NEIL becomes O'Neil.
    QTest::keyClick(edit, Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), "The Band O'Neil");
    QTest::keyClick(edit, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), "The band o'neil");
    QTest::keyClick(edit, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), "the band o'neil");
}

TEST_F(TagEditor, RenamePreviewRunReportAndUndo)
{
    const fs::path a = Copy("mp3", "in/a.mp3"), b = Copy("flac", "in/b.flac");
    fs::create_directories(dir / "out" / "Band");
    // Occupies the name that b.flac would get, so one of the two renames has to fail.
    test::WriteText(dir / "out" / "Band" / "Disc - Song.flac", "taken");
    Show({a, b});
    form->Pages->setCurrentIndex(2);
    // The backslash separates folders: %1 gives Band, %A gives Disc and %T gives Song, so a.mp3
    // becomes Band/Disc - Song.mp3 below the target folder.
    form->PatternBox->setEditText(QStringLiteral("%1\\%A - %T"));
    form->MoveCheck->setChecked(true);
    form->PathEdit->setText(QString::fromStdString((dir / "out").string()));
    QStringList rows;
    // Collects old name, new name and a "!" where the new name is drawn in red, the mark of a
    // taken target. Rejecting the dialog ends the preview, and both files are still in place for
    // the real run.
    form->PreviewHook = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Rename/Sort preview");
        auto* list = dialog.findChild<QTreeWidget*>();
        EXPECT_EQ(list->headerItem()->text(0), "Оригинал:");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(1) +
                        (list->topLevelItem(i)->foreground(1).color() == Qt::red ? " !" : "");
        dialog.reject();
    };
    form->PreviewBtn->click();
    EXPECT_EQ(rows, (QStringList{"a.mp3 | Band/Disc - Song.mp3", "b.flac | Band/Disc - Song.flac !"}));

    // The run goes on past the collision: a is moved, b stays where it was, the occupying file
    // keeps its text and the report names b.
    form->RenameBtn->click();
    EXPECT_TRUE(fs::exists(dir / "out" / "Band" / "Disc - Song.mp3"));
    EXPECT_EQ(test::ReadText(dir / "out" / "Band" / "Disc - Song.flac"), "taken");
    EXPECT_TRUE(fs::exists(b));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("b.flac"), std::string::npos) << reports[0];
    // The user list follows the renamed file.
    EXPECT_EQ(form->Table->topLevelItemCount(), 2);

    ASSERT_TRUE(form->UndoBtn->isEnabled());
    // Undo moves a back to its source folder.
    form->UndoBtn->click();
    EXPECT_TRUE(fs::exists(a));
    EXPECT_FALSE(fs::exists(dir / "out" / "Band" / "Disc - Song.mp3"));
}

TEST_F(TagEditor, ClosingDuringARenameStopsItAndClosesWhenTheLoopReturns)
{
    std::vector<fs::path> files;
    for (int i = 0; i < 30; ++i) files.push_back(Copy("mp3", "f" + std::to_string(i) + ".mp3"));
    Show(files);
    // All the files carry the same title, so the two-digit number from %2 is what keeps the new
    // names apart: "01 Song.mp3" to "30 Song.mp3".
    form->PatternBox->setEditText(QStringLiteral("%2 %T"));
    bool closedInside = false;
    // A zero timer fires when events are next processed, which happens inside the rename started
    // by the click below. Using the form as context drops the timer if the form is destroyed
    // first.
    QTimer::singleShot(0, form, [&] {
        form->close();
        // close() must return with the window still alive and the run still active; destroying it
        // here would pull it from under the rename loop.
        closedInside = form != nullptr && form->Running();
    });
    form->RenameBtn->click();
    EXPECT_TRUE(closedInside);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("закрыть"), std::string::npos) << messages[0];
    // The hook answered Yes to the question, so the window deletes itself once the loop is done,
    // and the pointer turns null.
    EXPECT_TRUE(test::WaitFor([&] { return form == nullptr; }));
    int renamed = 0;
    for (int i = 1; i <= 30; ++i)
        renamed += fs::exists(dir / ((i < 10 ? "0" : "") + std::to_string(i) + " Song.mp3"));
    // Both bounds matter: zero would mean that nothing ran before the close, and 30 that the close
    // did not stop the run.
    EXPECT_GT(renamed, 0);
    EXPECT_LT(renamed, 30);
}

TEST_F(TagEditor, PresetButtonsFollowThePatternAndTheLastDeleteRestoresTheDefaults)
{
    form->Pages->setCurrentIndex(2);
    form->PatternBox->setEditText(QStringLiteral("%1 - %T"));
    // This pattern is a preset already, so it can be deleted but not added. An unknown pattern
    // enables Add until it has been stored.
    EXPECT_FALSE(form->AddPresetBtn->isEnabled());
    EXPECT_TRUE(form->DeletePresetBtn->isEnabled());
    form->PatternBox->setEditText(QStringLiteral("%Y/%A/%3 %T"));
    EXPECT_TRUE(form->AddPresetBtn->isEnabled());
    form->AddPresetBtn->click();
    // Five defaults and the one just added.
    EXPECT_EQ(form->PatternBox->count(), 6);
    EXPECT_FALSE(form->AddPresetBtn->isEnabled());
    while (form->PatternBox->count() > 1) {
        // Delete works on the pattern in the edit box, so an existing preset is put there before
        // each click.
        form->PatternBox->setEditText(form->PatternBox->itemText(0));
        form->DeletePresetBtn->click();
    }
    // No text is set this time: the preceding delete must leave the last preset in the box, as a
    // disabled button would ignore the click and the count would stay at 1.
    form->DeletePresetBtn->click();
    EXPECT_EQ(form->PatternBox->count(), 5);
    EXPECT_EQ(form->PatternBox->currentText(), "%1 - %T");
}

TEST(ProgressForm, StaysHiddenAtFirstAndReportsEsc)
{
    test::App();
    QWidget owner;
    TProgressForm progress(&owner, QStringLiteral("Renaming..."), QStringLiteral("Press ESC to cancel"));
    EXPECT_FALSE(progress.Update(10));
    EXPECT_FALSE(progress.isVisible());  // a short run never shows it
    EXPECT_EQ(progress.Percent(), 10);
    // The key goes to the owner, because the progress window is still hidden and cannot have the
    // focus. The next Update returns true, which tells the run to stop.
    QTest::keyClick(&owner, Qt::Key_Escape);
    EXPECT_TRUE(progress.Update(20));
    progress.close();  // only the run closes it
    // Waiting alone is not what the test relies on: visibility is checked after another Update
    // once the hidden period is over. That it appears also shows that the close() above did not
    // end it.
    QTest::qWait(TProgressForm::kHiddenMs);
    progress.Update(30);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.size(), QSize(426, 50));
}

}  // namespace
}  // namespace ruvo
