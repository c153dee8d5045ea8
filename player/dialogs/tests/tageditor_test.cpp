/*
 * Runs the tag editor and track information dialogs against real audio files in a temporary
 * directory. The fixture makes a tagged MP3 with a picture and loads it as entry 0 of a player
 * window's visible playlist. The tests then build a dialog on an entry or path, fill its fields
 * and save. Results are checked on both sides: the file, through mutagen or its raw bytes, and the
 * playlist entry in memory.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "PlayerTest.h"
#include "TagDialogs.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

// The tags mutagen reads, and the number of pictures, as "key=value" lines.
std::string MutagenTags(const std::filesystem::path& file)
{
    std::string out;
    // A missing tag still prints its line, as "album=", and several values are joined with "/", so
    // the text has a fixed shape that callers can compare whole.
    test::Run("/usr/bin/python3 -c " +
                  test::ShellQuote("import sys, mutagen\nfrom mutagen.id3 import ID3\n"
                                   "f = mutagen.File(sys.argv[1], easy=True)\n"
                                   "for k in ('title', 'artist', 'album', 'date'):\n"
                                   "    print(k + '=' + '/'.join(f.tags.get(k, [])))\n"
                                   "print('pictures=%d' % len(ID3(sys.argv[1]).getall('APIC')))\n") +
                  " " + test::ShellQuote(file.string()),
              &out);
    return out;
}

class QuickTagEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the bodies can
        // use w and p without checking for null.
        if (!test::HaveTool("ffmpeg")) GTEST_SKIP() << "needs ffmpeg";
        mp3file = dir / "tone.mp3";
        ASSERT_EQ(test::Run("ffmpeg -v error -f lavfi -i sine=d=1 -c:a libmp3lame -id3v2_version 3 -metadata "
                            "title=Tone -metadata artist=Band -metadata album=Record -metadata date=1999 " +
                            test::ShellQuote(mp3file.string())),
                  0);
        // A cover picture, which the editor must keep.
        ASSERT_EQ(
            test::Run("/usr/bin/python3 -c " +
                      test::ShellQuote("import sys\nfrom mutagen.id3 import ID3, APIC\nt = ID3(sys.argv[1])\n"
                                       "t.add(APIC(encoding=0, mime='image/png', type=3, desc='', "
                                       "data=b'\\x89PNG fake'))\nt.save(v2_version=3)\n") +
                      " " + test::ShellQuote(mp3file.string())),
            0);
        w = std::make_unique<test::PlayerWindow>();
        p = (*w)->Set().Visible();
        (*w)->Set().AddPath(*p, test::W(mp3file), -1);
        // Reads the file's tags into entry 0, which later checks compare with "Tone".
        ASSERT_TRUE((*w)->Set().RefreshEntryInfo(*p, 0));
    }
    // Members are destroyed in reverse order, so the window goes before the directory that holds
    // its files.
    test::TempDir dir;
    std::filesystem::path mp3file;
    std::unique_ptr<test::PlayerWindow> w;
    TRuvoClassicPLS* p = nullptr;
};

TEST_F(QuickTagEditor, WritesWhatChangedAndKeepsTheRestAndThePicture)
{
    TQuickTagEditor d(*w->window, *p, 0);
    EXPECT_EQ(d.Edit("TitleEdit")->text(), QStringLiteral("Tone"));
    EXPECT_EQ(d.Edit("YearEdit")->text(), QStringLiteral("1999"));
    d.Edit("TitleEdit")->setText(QStringLiteral("Новый тон"));
    d.Edit("ArtistEdit")->setText(QStringLiteral("Other Band"));
    // The list index is the rating itself: index 4 is stored as Rating 4.
    d.Rating()->setCurrentIndex(4);
    d.findChild<QPushButton*>(QStringLiteral("SaveButton"))->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Album and date were not edited, so they must come back as SetUp wrote them.
    EXPECT_EQ(MutagenTags(mp3file),
              "title=Новый тон\nartist=Other Band\nalbum=Record\ndate=1999\npictures=1\n");
    // The line was read again; the rating stays in the entry.
    EXPECT_EQ(p->Entry(0)->GetText(slTitle), u"Новый тон");
    EXPECT_EQ(p->Entry(0)->Numbers.Rating, 4);
}

TEST_F(QuickTagEditor, AReadOnlyFileShowsTheErrorAndChangesNothing)
{
    // Replaces the whole mode with 0440, which takes the owner's write permission away.
    std::filesystem::permissions(mp3file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const auto before = test::ReadBytes(mp3file);
    TQuickTagEditor d(*w->window, *p, 0);
    QString shown;
    // Captures the message that Save reports, so the test can check that it starts with the file
    // name.
    d.ShowError = [&](const QString& text) { shown = text; };
    d.Edit("TitleEdit")->setText(QStringLiteral("Changed"));
    d.Rating()->setCurrentIndex(2);
    EXPECT_FALSE(d.Save());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("tone.mp3: "))) << shown.toStdString();
    EXPECT_EQ(test::ReadBytes(mp3file), before);
    // The rating lives in the entry, yet a failed file write must leave it unset too.
    EXPECT_EQ(p->Entry(0)->Numbers.Rating, 0);
    EXPECT_EQ(p->Entry(0)->GetText(slTitle), u"Tone");
}

TEST_F(QuickTagEditor, AFormatWithoutAWriterKeepsItsTagsAndTakesARating)
{
    test::WriteWav(dir / "plain.wav", 1.0);
    (*w)->Set().AddPath(*p, test::W(dir / "plain.wav"), -1);
    // Index 1, because -1 appended the WAV after the fixture's MP3.
    TQuickTagEditor d(*w->window, *p, 1);
    EXPECT_TRUE(d.Edit("TitleEdit")->isReadOnly());
    d.Rating()->setCurrentIndex(5);
    EXPECT_TRUE(d.Save());
    EXPECT_EQ(p->Entry(1)->Numbers.Rating, 5);
}

TEST_F(QuickTagEditor, TheTrackInformationWindowShowsTheFile)
{
    TTrackInfoDialog d(w->window.get(), ToQ(test::W(mp3file)));
    const QString text = d.Text()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Title: Tone"))) << text.toStdString();
    // The ffmpeg command sets no rate, so this is the default of its sine source.
    EXPECT_TRUE(text.contains(QStringLiteral("Sample rate: 44100 Hz"))) << text.toStdString();
}

}  // namespace
}  // namespace ruvo
