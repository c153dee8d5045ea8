// The converter window over the real codec host and built-in encoders: runs
// with their row states, names, report and Trash, a stopped run, the close
// question, the tag panel's apply rule, the keyboard and the settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "CNVForm.h"
#include "UtilsTestApp.h"
#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/cd_image.h"
#include "ruvo/scripted_server.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/testsupport.h"
#include "ruvo/utils/CodecHost.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;
using test::ShellQuote;

// Drives a real converter window over a real codec host: the fixture starts the host, makes tone
// files with ffmpeg, builds the form and collects the form's warnings and reports through its
// hooks. A test adds rows, sets controls, starts a run, waits for the Finished signal and then
// compares the row states with the files in the output folder. Host and form share config_, so the
// settings a form writes when it is destroyed can be read back from there. The host must be
// started before a form uses its manager, and the forms are locals of the test bodies, so they are
// gone before TearDown stops the host. The CD test adds a disc image and a scripted database
// server on the local machine.
WideString W(const fs::path& p)
{
    return Utf8ToWide(p.string());
}

class Converter : public testing::Test {
protected:
    void SetUp() override
    {
        test::App();
        // The built-in encoders are registered before the host starts, so they are there when a
        // form fills its encoder box from the manager.
        for (const TRuvoCodecRecordW* e : BuiltInEncoders()) host_.AddBuiltInEncoder(e);
        host_.StartCodecHost(config_);
    }
    void TearDown() override { host_.StopCodecHost(config_); }

    // A tone of the length with the tags, as FLAC.
    fs::path Source(const std::string& name, double seconds, const std::string& artist = "",
                    const std::string& title = "")
    {
        const fs::path file = dir_ / name;
        std::string meta;
        // An empty artist or title leaves the tag out altogether, which lets a test see what the
        // converter puts in its place.
        if (!artist.empty()) meta += " -metadata artist=" + ShellQuote(artist);
        if (!title.empty()) meta += " -metadata title=" + ShellQuote(title);
        // ffmpeg chooses the container from the extension, so "c.wav" becomes a WAV file although
        // most callers ask for FLAC. A failed ffmpeg is recorded as a test failure, but the path
        // is still returned.
        EXPECT_EQ(test::Run("ffmpeg -v quiet -y -f lavfi -i sine=duration=" + std::to_string(seconds) +
                            " -ac 2 -ar 44100" + meta + " " + ShellQuote(file.string())),
                  0);
        return file;
    }

    std::unique_ptr<TCNVForm> Form()
    {
        auto form = std::make_unique<TCNVForm>(host_.Manager(), config_);
        // The unique_ptr owns the form. With delete-on-close left on, closing the window would
        // delete it a second time.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->EncoderBox->setCurrentIndex(form->EncoderBox->findText(QStringLiteral("FLAC Encoder")));
        // The folder is typed with its trailing slash, and the settings and language checks expect
        // that same text back.
        form->FolderBox->setEditText(ToQ(W(out_)) + u'/');
        // Both hooks capture the fixture, which outlives the form, and append to its lists, so a
        // test can count how many reports a run produced.
        form->WarningHook = [this](const QString& text) { warnings_ << text; };
        form->ReportHook = [this](const WideString& text) { reports_ << ToQ(text); };
        return form;
    }

    static bool Run(TCNVForm& form)
    {
        bool finished = false;
        QObject::connect(&form, &TCNVForm::Finished, [&] { finished = true; });
        // The signal is connected before this call, so a run that ends at once is still noticed.
        // The result is false when Finished has not come within 60 seconds.
        form.Start();
        return test::WaitFor([&] { return finished; }, 60000);
    }

    // Sorted, because directory_iterator gives no fixed order. A missing folder yields an empty
    // list, and names with a leading dot are included, so a temporary file left behind makes a
    // comparison fail.
    std::vector<std::string> Files(const fs::path& folder)
    {
        std::vector<std::string> names;
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // out_ is initialized from dir_, so dir_ has to be declared first. The output folder itself is
    // not created here.
    test::TempDir dir_;
    fs::path out_ = dir_ / "out";
    TRuvoIniFileW config_;
    // The program's Plugins folder: the decoders of FLAC and the others.
    TRuvoCodecHost host_{Utf8ToWide(std::string(RUVO_PROGRAM_DIR) + "/Plugins/"), u"ruvo_utils"};
    QStringList warnings_, reports_;
};

TEST_F(Converter, RunConvertsTheCheckedRowsReportsFailuresAndTrashesSources)
{
    auto form = Form();
    const fs::path a = Source("a.flac", 1, "A/B", "");
    const fs::path b = Source("b.flac", 1, "Band", "Song");
    const fs::path c = Source("c.flac", 1);
    test::WriteText(dir_ / "broken.flac", "not audio");
    for (const fs::path& f : {a, b, dir_ / "broken.flac", c}) form->AddFile(W(f));
    ASSERT_EQ(form->RowCount(), 4);
    // A file that is not audio still gets a row. Its info reads "Unknown", and its failure shows
    // up only when the run reaches it.
    EXPECT_EQ(form->FileList->topLevelItem(2)->text(1), QStringLiteral("Unknown"));
    EXPECT_EQ(form->FileList->topLevelItem(0)->text(1), QStringLiteral("44 kHz, 2 chs, 00:01"));
    // The header counts checked rows against all rows: with one of four unchecked it ends in
    // [3/4].
    form->FileList->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(form->FileList->headerItem()->text(0).endsWith(QStringLiteral(" [3/4]")));
    // For row 0 the pattern gives "AB", "01" and the title. That title is empty, so the file name
    // without its extension, "a", is used, and the encoder adds ".flac": "AB - 01. a.flac".
    form->PatternBox->setCurrentIndex(3);  // "%Artist% - %Number%. %Title%"
    form->DelAfterEnc->setChecked(true);
    // Two jobs share three checked rows, so the states and numbers checked below must belong to
    // the row and not to the order in which the jobs end.
    form->Jobs = 2;

    ASSERT_TRUE(Run(*form));
    EXPECT_EQ(form->RowState(0), TCNVForm::rsDone);
    EXPECT_EQ(form->RowState(1), TCNVForm::rsDone);
    EXPECT_EQ(form->RowState(2), TCNVForm::rsFailed);
    EXPECT_EQ(form->RowState(3), TCNVForm::rsWaiting);
    // A row that was tried loses its check mark even when it failed. Running it again therefore
    // needs a new check mark, as in the second run below.
    for (int row : {0, 1, 2}) EXPECT_FALSE(form->RowChecked(row));
    // The slash of the artist removed; an empty title is the file's name.
    EXPECT_EQ(Files(out_), (std::vector<std::string>{"AB - 01. a.flac", "Band - 02. Song.flac"}));
    // flac -t decodes the whole file and exits with an error if it is damaged, so this covers the
    // audio data and not just the presence of the file.
    EXPECT_EQ(test::Run("flac -s -t " + ShellQuote((out_ / "AB - 01. a.flac").string()) + " 2>&1"), 0);
    // The sources converted to their end went to the Trash; the others stay.
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    // c.flac was unchecked and broken.flac failed, so the delete option must leave both in place.
    EXPECT_TRUE(fs::exists(c));
    EXPECT_TRUE(fs::exists(dir_ / "broken.flac"));
    // The desktop Trash lies below XDG_DATA_HOME, in Trash/files. The test needs the variable to
    // be set to find the trashed source there.
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(fs::exists(fs::path(data) / "Trash" / "files" / "a.flac"));
    // The report lists the source that could not be decoded.
    ASSERT_EQ(reports_.size(), 1);
    EXPECT_TRUE(reports_[0].startsWith(QStringLiteral("[Warning!]\r\n["))) << reports_[0].toStdString();
    EXPECT_TRUE(reports_[0].contains(QStringLiteral("Reader error \"") + ToQ(W(dir_ / "broken.flac"))));
    EXPECT_TRUE(reports_[0].contains(QStringLiteral("File: \"") + ToQ(W(dir_ / "broken.flac")) + u'"'));
    EXPECT_TRUE(form->StatusLabel->text().isEmpty());
    EXPECT_TRUE(form->StartBtn->isEnabled());
    EXPECT_FALSE(form->StopBtn->isEnabled());

    // A second run of the same rows never replaces the outputs.
    for (int row : {0, 1}) form->FileList->topLevelItem(row)->setCheckState(0, Qt::Checked);
    // The first run moved the sources to the Trash, while the rows still point at their old paths.
    // Copies of the outputs are put back under those names to give the second run something to
    // read.
    fs::copy_file(out_ / "AB - 01. a.flac", a);
    fs::copy_file(out_ / "Band - 02. Song.flac", b);
    form->DelAfterEnc->setChecked(false);
    ASSERT_TRUE(Run(*form));
    // Two outputs of the first run plus two new ones. Only the number is checked, not the names
    // chosen to avoid the existing files.
    EXPECT_EQ(Files(out_).size(), 4u);

    // The settings, written when the window goes.
    form.reset();
    // The fallback values differ from the expected ones, so a key that was never written fails the
    // check. 3 is the pattern index chosen above.
    EXPECT_EQ(config_.ReadInteger(u"Encoder", u"FMT", -1), 3);
    EXPECT_EQ(config_.ReadString(u"Encoder", u"Encoder", u""), u"FLAC Encoder");
    EXPECT_EQ(config_.ReadString(u"Encoder", u"Path", u""), W(out_) + u"/");
    // Both runs used the same output folder, which counts as one history entry.
    EXPECT_EQ(config_.ReadInteger(u"Encoder", u"HistoryCount", -1), 1);
    EXPECT_TRUE(config_.ReadBool(u"Encoder", u"Errors", false));
}

TEST_F(Converter, StopAndCloseLeaveCompleteOutputsOnly)
{
    auto form = Form();
    form->EncoderBox->setCurrentIndex(form->EncoderBox->findText(QStringLiteral("WAV Encoder")));
    // Ten minutes of audio, so that the run is still going when the buttons, the close question
    // and Stop are tried.
    const fs::path longer = Source("long.flac", 600);
    form->AddFile(W(longer));
    form->AddFile(W(Source("next.flac", 1)));
    // With a single job the second row cannot start while the first is being converted, which is
    // what makes its waiting state after the stop predictable.
    form->Jobs = 1;
    bool finished = false;
    QObject::connect(form.get(), &TCNVForm::Finished, [&] { finished = true; });
    form->Start();
    // Converting must be true as soon as Start returns, since the event loop has not run in
    // between.
    ASSERT_TRUE(form->Converting());
    EXPECT_FALSE(form->StartBtn->isEnabled());
    EXPECT_FALSE(form->FileList->isEnabled());
    // Closing asks; no keeps the run going.
    QString asked;
    form->QuestionHook = [&](const QString& q) {
        asked = q;
        return false;
    };
    EXPECT_FALSE(form->CloseQuery());
    EXPECT_EQ(asked, QStringLiteral("The operation is not finished. Close anyway?"));
    EXPECT_TRUE(form->Converting());

    // Stopped once some of it is written.
    ASSERT_TRUE(test::WaitFor([&] {
        // While it is being written, the output has a name beginning with ".~". Waiting for more
        // than 1000000 bytes makes sure there is audio to keep when Stop is clicked.
        for (const auto& e : fs::directory_iterator(out_))
            if (e.path().filename().string().starts_with(".~long") && fs::file_size(e.path()) > 1000000)
                return true;
        return false;
    }));
    // The click only asks for the stop; the worker ends later, so the state and the files are
    // looked at after Finished has come.
    QTest::mouseClick(form->StopBtn, Qt::LeftButton);
    ASSERT_TRUE(test::WaitFor([&] { return finished; }, 30000));
    // The stopped row is done and its output complete up to there; the next
    // row never started.
    EXPECT_EQ(form->RowState(0), TCNVForm::rsDone);
    EXPECT_EQ(form->RowState(1), TCNVForm::rsWaiting);
    // The temporary name must be gone too, since the list includes dot files. It is an ASSERT
    // because ffprobe reads this file next.
    ASSERT_EQ(Files(out_), (std::vector<std::string>{"long.wav"}));
    std::string out;
    test::Run("ffprobe -v error -show_entries format=duration -of csv=p=0 " +
                  ShellQuote((out_ / "long.wav").string()),
              &out);
    // A duration above zero and below the source's 600 seconds shows a readable but shortened
    // file.
    EXPECT_GT(std::stod(out), 0.0);
    EXPECT_LT(std::stod(out), 600.0);
    // A row stopped by the user is not a failure, so no report appears.
    EXPECT_TRUE(reports_.isEmpty());

    // Closing while converting: yes stops and waits for the worker.
    form->FileList->topLevelItem(0)->setCheckState(0, Qt::Checked);
    form->Start();
    ASSERT_TRUE(form->Converting());
    form->QuestionHook = [](const QString&) { return true; };
    // No event loop runs between this call and the next check, so CloseQuery itself has to wait
    // until the conversion has ended.
    EXPECT_TRUE(form->CloseQuery());
    EXPECT_FALSE(form->Converting());
    for (const std::string& name : Files(out_))
        EXPECT_NE(name[0], '.') << "a temporary file was left: " << name;
    // The long.wav of the first run and one output of this run. The existing file is neither
    // replaced nor removed.
    EXPECT_EQ(Files(out_).size(), 2u);
}

TEST_F(Converter, TagPanelWritesItsEditedFieldsIntoTheChosenRows)
{
    auto form = Form();
    for (const char* name : {"a.flac", "b.flac", "c.flac"})
        form->AddFile(W(Source(name, 0.2, "Artist", std::string("Title ") + name)));
    // The fields take input only when the tags are the user's.
    EXPECT_FALSE(form->TitleEdit->isEnabled());
    // Clearing this box opens both the user tag option and the edit fields.
    form->TagSource->setChecked(false);
    EXPECT_TRUE(form->TagUser->isEnabled());
    EXPECT_TRUE(form->TitleEdit->isEnabled());

    // Selecting a row fills the fields with its tags. Only the album is then typed, so the title
    // counts as shown but not edited.
    form->FileList->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(form->TitleEdit->text(), QStringLiteral("Title b.flac"));
    QTest::keyClicks(form->AlbumEdit, QStringLiteral("Album"));
    QTest::mouseClick(form->ApplyBtn, Qt::LeftButton);
    EXPECT_EQ(form->RowInfo(1).Tags.Album, u"Album");
    EXPECT_EQ(form->RowInfo(1).Tags.Title, u"Title b.flac");  // not edited: kept
    EXPECT_EQ(form->RowInfo(0).Tags.Album, u"");

    // No row selected: every row gets the edited field.
    form->FileList->clearSelection();
    // keyClicks adds to the text already there. The exact result "Everyone" therefore also shows
    // that the artist field was empty once the selection was cleared.
    QTest::keyClicks(form->ArtistEdit, QStringLiteral("Everyone"));
    QTest::mouseClick(form->ApplyBtn, Qt::LeftButton);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(form->RowInfo(row).Tags.Artist, u"Everyone") << row;
    // The album came from the previous Apply. It was not edited this time, so applying the artist
    // to all rows must not clear it.
    EXPECT_EQ(form->RowInfo(1).Tags.Album, u"Album");

    // Those tags are what the outputs get.
    form->PatternBox->setCurrentIndex(8);  // "%Artist% - %Title%"
    ASSERT_TRUE(Run(*form));
    // The title "Title a.flac" is used whole and the encoder's extension is added, hence the
    // double ".flac". The artist is the applied one, not the "Artist" stored in the sources.
    EXPECT_EQ(Files(out_),
              (std::vector<std::string>{"Everyone - Title a.flac.flac", "Everyone - Title b.flac.flac",
                                        "Everyone - Title c.flac.flac"}));
}

TEST_F(Converter, WorksByKeyboard)
{
    auto form = Form();
    for (const char* name : {"a.flac", "b.flac"}) form->AddFile(W(Source(name, 0.2)));
    form->show();
    form->activateWindow();
    // Keyboard focus needs an active window; without this wait the hasFocus check at the end could
    // fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->FileList->setFocus();
    form->FileList->setCurrentItem(form->FileList->topLevelItem(0));
    QTest::keyClick(form->FileList, Qt::Key_Space);
    EXPECT_FALSE(form->RowChecked(0));
    // After the first row is removed, b.flac moves up and becomes row 0.
    QTest::keyClick(form->FileList, Qt::Key_Delete);
    ASSERT_EQ(form->RowCount(), 1);
    EXPECT_EQ(form->RowInfo(0).FileName, W(dir_ / "b.flac"));
    // The list's menu checks and unchecks the selected rows.
    form->FileList->topLevelItem(0)->setSelected(true);
    form->findChild<QAction*>(QStringLiteral("UncheckAction"))->trigger();
    EXPECT_FALSE(form->RowChecked(0));
    EXPECT_TRUE(form->FileList->headerItem()->text(0).endsWith(QStringLiteral(" [0/1]")));
    form->findChild<QAction*>(QStringLiteral("CheckAction"))->trigger();
    EXPECT_TRUE(form->RowChecked(0));
    // A folder dropped on the window adds its files.
    fs::create_directories(dir_ / "dropped");
    // The folder is created first because ffmpeg does not make missing folders.
    Source("dropped/c.wav", 0.2);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(ToQ(W(dir_ / "dropped")))});
    // The events only point to the mime data, so it has to live until both are sent. sendEvent
    // delivers them directly, which lets the row count be read right afterwards.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QApplication::sendEvent(form.get(), &drop);
    ASSERT_EQ(form->RowCount(), 2);
    EXPECT_EQ(form->RowInfo(1).FileName, W(dir_ / "dropped" / "c.wav"));
    // A change of language keeps the folder typed in.
    form->TranslateHook();
    EXPECT_EQ(form->FolderBox->currentText(), ToQ(W(out_)) + u'/');
    // The labels lead to their controls.
    QTest::keyClick(form.get(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(form->PatternBox->hasFocus());
}

// The disc id of a CDDB command in the request ("cddb+read+rock+ID").
std::string Field(const std::string& request, const std::string& key)
{
    // With the key "cddb+read+rock+", a request holding "cddb+read+rock+1a2b&hello" gives "1a2b".
    const size_t at = request.find(key);
    if (at == std::string::npos) return {};
    // Without a closing character find_first_of returns npos; the length is then huge and substr
    // stops at the end of the request.
    return request.substr(at + key.size(), request.find_first_of("+& ", at + key.size()) - at - key.size());
}

// A CD image's tracks named by a CD database on 127.0.0.1, asked once for
// the disc: FLAC with the image's very samples, then MP3 from the cache.
TEST_F(Converter, CdTracksGetTheirNamesFromTheDatabaseOncePerDisc)
{
    const auto tracks =
        test::MakeCdImage(dir_.path(), "disc", {{375, "sine 440"}, {300, "square 660 vol 0.5"}});
    ASSERT_EQ(tracks.size(), 2u);
    // The image takes the place of a drive and has to be set before the form selects drive 0.
    ASSERT_TRUE(BASS_CD_RuvoSetImages((dir_ / "disc.cue").c_str()));
    // A proxy from the environment could catch the requests meant for the local server.
    for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
    test::ScriptedServer server([](int fd, const std::string& request, const std::atomic<bool>&) {
        // A command other than the two below gets this error text. It would still be counted among
        // the server's requests.
        std::string body = "500 Unrecognized command\r\n";
        if (request.find("cmd=cddb+query+") != std::string::npos)
            body = "200 rock " + Field(request, "cddb+query+") + " Test Artist / Test Album\r\n";
        else if (request.find("cmd=cddb+read+rock+") != std::string::npos)
            body = "210 rock " + Field(request, "cddb+read+rock+") +
                   "\r\nDTITLE=Test Artist / Test Album\r\nDYEAR=2001\r\nDGENRE=Rock\r\nTTITLE0=One\r\n"
                   "TTITLE1=Guest / Two\r\n.\r\n";
        // Content-Length tells the client where the answer ends, and the connection is closed
        // after it.
        test::ScriptedServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                           "\r\nConnection: close\r\n\r\n" + body);
    });
    config_.WriteString(u"CDDB", u"Server", Utf8ToWide(server.Url("")));
    auto form = Form();
    form->SelectCDDrive(0);
    ASSERT_EQ(form->RowCount(), 2);
    // The path holds the drive and the track counted from 0, while the name counts from 1: row 1
    // is "0/1" and "AudioTrack 2".
    EXPECT_EQ(form->RowInfo(1).FileName, u"cda://0/1/AudioTrack 2.cda");
    form->PatternBox->setCurrentIndex(3);
    ASSERT_TRUE(Run(*form));
    // "Guest / Two" is split into artist and title, while "One" has no artist of its own and takes
    // the disc's. Guest comes first only because Files sorts.
    EXPECT_EQ(Files(out_), (std::vector<std::string>{"Guest - 02. Two.flac", "Test Artist - 01. One.flac"}));
    EXPECT_EQ(server.Requests().size(), 2u);  // the query and the read of its match
    // Decodes to raw 16-bit samples without a header, so the bytes can be compared directly with
    // those of the image's track.
    const auto pcm = [&](const fs::path& file) {
        const fs::path raw = dir_ / "back.raw";
        EXPECT_EQ(test::Run("ffmpeg -v error -y -i " + ShellQuote(file.string()) + " -f s16le " +
                            ShellQuote(raw.string())),
                  0);
        return test::ReadBytes(raw);
    };
    EXPECT_TRUE(pcm(out_ / "Test Artist - 01. One.flac") == tracks[0]);
    EXPECT_TRUE(pcm(out_ / "Guest - 02. Two.flac") == tracks[1]);
    std::string tags;
    // Reads the tags back with a separate library. A missing tag raises an error there and leaves
    // no matching line. The track number is plain "2", although the file name has "02".
    test::Run(
        "/usr/bin/python3 -c " +
            ShellQuote("import sys, mutagen\nf = mutagen.File(sys.argv[1])\n"
                       "print(f['ARTIST'][0], f['TITLE'][0], f['ALBUM'][0], f['DATE'][0], f['GENRE'][0], "
                       "f['TRACKNUMBER'][0], sep='|')") +
            " " + ShellQuote((out_ / "Guest - 02. Two.flac").string()),
        &tags);
    EXPECT_EQ(tags, "Guest|Two|Test Album|2001|Rock|2\n");

    // The MP3 part runs only if that encoder is in the list.
    if (form->EncoderBox->findText(QStringLiteral("MP3 Encoder")) >= 0) {
        form->EncoderBox->setCurrentIndex(form->EncoderBox->findText(QStringLiteral("MP3 Encoder")));
        for (int row : {0, 1}) form->FileList->topLevelItem(row)->setCheckState(0, Qt::Checked);
        form->PatternBox->setCurrentIndex(2);
        ASSERT_TRUE(Run(*form));
        // The count covers both runs, so an unchanged 2 means that this run asked nothing.
        EXPECT_EQ(server.Requests().size(), 2u);  // the disc came from the cache
        std::string out;
        test::Run(
            "ffprobe -v quiet -show_entries format_tags=title,artist,track -of default=noprint_wrappers=1 " +
                ShellQuote((out_ / "01. One.mp3").string()),
            &out);
        EXPECT_EQ(out, "TAG:title=One\nTAG:artist=Test Artist\nTAG:track=1\n");
    }
    // The form goes first, so that it no longer uses the drive when the image is withdrawn.
    form.reset();
    BASS_CD_RuvoSetImages(nullptr);
}

}  // namespace
}  // namespace ruvo
