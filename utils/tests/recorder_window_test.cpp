// The recorder window on a real X server (Xvfb) against a private PulseAudio
// server: it lists the null sink's monitor and selects it by its stored
// name, records while a tone plays with the meters' models moving, pauses,
// stops into a file; its messages for missing choices, a folder that cannot
// be made, closing while recording and a sound server that goes away.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <filesystem>
#include <thread>

#include "AudioTestUtil.h"
#include "MainWindow.h"
#include "PulseServer.h"
#include "UtilsTestApp.h"
#include "ruvo/common/Posting.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/server_process.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;

class RecorderWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A real X server when this program has not made its application
        // yet. The server ends with the program (it is never stopped before,
        // as the application stays connected to it).
        if (!QCoreApplication::instance() && test::HaveTool("Xvfb")) {
            static auto* x = new test::ServerProcess(
                {"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
            if (x->Running()) {
                setenv("DISPLAY", (":" + x->Report()).c_str(), 1);
                setenv("QT_QPA_PLATFORM", "xcb", 1);
                unsetenv("WAYLAND_DISPLAY");
            }
        }
        if (test::HaveTool("pulseaudio") && test::HaveTool("sox")) server_ = new audio::test::PulseServer;
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        if (!server_ || !server_->ok()) GTEST_SKIP() << "no pulseaudio or sox";
        test::UseUtilsProgramFolder(dir_ / "program");
        TRuvoIniFileW& config = MainConfig();
        config.WriteString(u"Rec", u"DeviceName", u"test_sink.monitor");
        config.WriteInteger(u"Rec", u"Device", 99);  // an index the list no longer has
        config.WriteString(u"Rec", u"Encoder", u"WAV Encoder");
        config.WriteString(u"Rec", u"Dir", Utf8ToWide((dir_ / "takes").string()));
        SetMessageBoxHook([this](const WideString& text, const WideString&, MessageKind kind) {
            messages_.push_back(WideToUtf8(text));
            return kind == MessageKind::Question ? answer_ : MessageResult::Ok;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook({});
        test::LeaveUtilsProgramFolder();
    }
    static int MaxLevel(const TLevelHistoryBox& box)
    {
        const auto& v = box.History().Values();
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    }

    static audio::test::PulseServer* server_;
    test::TempDir dir_;
    std::vector<std::string> messages_;
    MessageResult answer_ = MessageResult::No;
};

audio::test::PulseServer* RecorderWindow::server_ = nullptr;

TEST_F(RecorderWindow, RecordsTheMonitorWithMovingMetersAndStops)
{
    TRuvoMain main;
    main.show();
    main.RunRecorderClick();
    TRecForm* form = main.RecorderWindow;
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Selected by its name, though the stored index is gone.
    const auto& devices = form->Devices();
    const int at = form->DeviceBox->currentIndex();
    ASSERT_GE(at, 0);
    EXPECT_EQ(devices[static_cast<size_t>(at)].Name, "test_sink.monitor");
    EXPECT_EQ(form->InputBox->count(), 1);
    EXPECT_EQ(form->FormatBox->count(), 12);
    EXPECT_EQ(form->FormatBox->currentText(), "44100 Hz, Stereo, 16 Bit");
    EXPECT_EQ(form->EncoderBox->currentText(), "WAV Encoder");
    EXPECT_FALSE(form->FormatEdit->text().isEmpty());
    EXPECT_EQ(form->NameEdit->text().size(), 8);  // "hh-mm-ss"
    EXPECT_FALSE(form->PauseBtn->isEnabled());
    EXPECT_FALSE(form->StopBtn->isEnabled());
    form->NameEdit->setText("take");

    // By keyboard: the buttons take the focus and answer the space bar.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const auto press = [](QPushButton* b) {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    };
    press(form->StartBtn);
    ASSERT_TRUE(form->Recorder().Recording()) << (messages_.empty() ? "" : messages_.front());
    EXPECT_FALSE(form->StartBtn->isEnabled());
    EXPECT_TRUE(form->PauseBtn->isEnabled());
    EXPECT_FALSE(form->DeviceBox->isEnabled());
    EXPECT_FALSE(form->EncoderBox->isEnabled());
    std::thread player([] { server_->PlayTone(1000); });
    // The tone is half scale: level 50 in the meters and histories.
    const bool moved =
        test::WaitFor([&] { return form->Meter(0).Level() >= 45 && MaxLevel(form->History(1)) >= 45; }, 8000);
    player.join();
    EXPECT_TRUE(moved) << form->Meter(0).Level();
    fs::create_directories(RUVO_SCREENSHOT_DIR);
    main.grab().save(QStringLiteral(RUVO_SCREENSHOT_DIR "/ruvo_utils-recorder.png"));
    EXPECT_LE(form->History(0).History().Values().size(), 201u);
    EXPECT_TRUE(test::WaitFor([&] { return form->StatusText(1) == "Recording..."; }, 3000));
    EXPECT_TRUE(form->StatusText(3).startsWith("Input: ")) << form->StatusText(3).toStdString();
    EXPECT_TRUE(form->StatusText(7).startsWith("Compression: [")) << form->StatusText(7).toStdString();

    press(form->PauseBtn);
    EXPECT_TRUE(form->StartBtn->isEnabled());
    EXPECT_FALSE(form->PauseBtn->isEnabled());
    EXPECT_TRUE(test::WaitFor([&] { return form->StatusText(1) == "Paused"; }, 3000));
    form->StartBtn->click();  // resumes
    EXPECT_FALSE(form->Recorder().Gate.Paused);

    press(form->StopBtn);
    EXPECT_FALSE(form->Recorder().Recording());
    EXPECT_TRUE(form->StatusText(3).isEmpty());
    EXPECT_EQ(form->Meter(0).Level(), 0);
    EXPECT_TRUE(form->DeviceBox->isEnabled());
    const fs::path file = WideToUtf8(form->Recorder().OutputName);
    EXPECT_EQ(file, dir_ / "takes" / "take.wav");
    EXPECT_NEAR(audio::test::ToneFrequency(audio::test::FfmpegDecode(file), 48000, 2), 1000, 10);
    EXPECT_TRUE(messages_.empty()) << messages_.front();

    // The device is stored by name as well as by index.
    main.close();
    EXPECT_EQ(MainConfig().ReadString(u"Rec", u"DeviceName", u""), u"test_sink.monitor");
    EXPECT_EQ(MainConfig().ReadInteger(u"Rec", u"Device", -1), at);
}

TEST_F(RecorderWindow, MessagesForMissingChoicesFoldersClosingAndALostServer)
{
    const auto open = [] {
        auto main = std::make_unique<TRuvoMain>();
        main->show();
        main->RunRecorderClick();
        return main;
    };
    {
        auto main = open();
        TRecForm* form = main->RecorderWindow;
        ASSERT_NE(form, nullptr);
        form->EncoderBox->setCurrentIndex(-1);
        form->FormatEdit->clear();
        form->StartBtn->click();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_.back(), "Not every setting is filled in!");
        EXPECT_FALSE(form->Recorder().Recording());
    }
    test::WriteText(dir_ / "file", "");
    MainConfig().WriteString(u"Rec", u"Dir", Utf8ToWide((dir_ / "file" / "sub").string()));
    {
        auto main = open();
        main->RecorderWindow->StartBtn->click();
        ASSERT_EQ(messages_.size(), 2u);
        EXPECT_EQ(messages_.back(), "The folder " + (dir_ / "file" / "sub").string() + "/ does not exist");
        main->close();
    }
    MainConfig().WriteString(u"Rec", u"Dir", Utf8ToWide((dir_ / "takes").string()));
    auto main = open();
    TRecForm* form = main->RecorderWindow;
    form->StartBtn->click();
    ASSERT_TRUE(form->Recorder().Recording());
    // Closing while recording asks; No keeps it recording.
    EXPECT_FALSE(main->close());
    EXPECT_EQ(messages_.back(), "The operation is not finished. Close anyway?");
    EXPECT_TRUE(form->Recorder().Recording());

    // The sound server goes: the recording ends with a message, and the
    // window no longer says it records.
    server_->Kill();
    EXPECT_TRUE(test::WaitFor([&] { return !form->Recorder().Recording(); }, 8000));
    EXPECT_EQ(messages_.back(), "The recording device is gone; the recording was ended");
    EXPECT_TRUE(form->StatusText(1).isEmpty());
    EXPECT_TRUE(form->StartBtn->isEnabled());
    EXPECT_TRUE(fs::exists(WideToUtf8(form->Recorder().OutputName)));
    server_->Start();
    EXPECT_TRUE(main->close());
}

}  // namespace
}  // namespace ruvo
