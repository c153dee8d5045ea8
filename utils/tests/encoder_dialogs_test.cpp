// The built-in encoders' settings dialogs at their edge values: what each
// shows for a setting, what its controls pack, and the stored default.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include "EncoderDialogs.h"
#include "UtilsTestApp.h"
#include "ruvo/audio/bass_wma.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo {
namespace {

// Opens the settings dialogs without a user: MakeEncoderDialog takes an encoder's name and its
// setting packed into one number, the tests find the controls by object name, change them and
// compare Result() with the number expected. The stored defaults go to config_, which the encoder
// code reaches through the pointer given to SetEncoderConfig. That pointer is set before a dialog
// is made and cleared before config_ is destroyed with the fixture. The last test goes through
// ConfigureBuiltInEncoder instead, which runs the dialog modally.
class EncoderDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        test::App();
        SetEncoderConfig(&config_);
    }
    void TearDown() override { SetEncoderConfig(nullptr); }

    // findChild needs both the name and the type to match. The EXPECT names a missing control
    // before the caller uses the null pointer.
    template <class T>
    static T* Find(TEncoderDialog& d, const char* name)
    {
        T* w = d.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QStringList Items(QComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        return items;
    }

    TRuvoIniFileW config_;
};

TEST_F(EncoderDialogs, WavListAndItsDefault)
{
    auto d = MakeEncoderDialog(nullptr, "WAV Encoder", 99);  // no such format: the last
    auto* list = Find<QListWidget>(*d, "FormatList");
    ASSERT_EQ(list->count(), 32);
    EXPECT_EQ(list->currentRow(), 31);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("8 KHz, 1 Chan, 8 bits"));
    EXPECT_TRUE(d->DefaultBox->isChecked());  // 31 is the built-in default
    EXPECT_EQ(d->DefaultBox->text(), QStringLiteral("Use as default:"));
    list->setCurrentRow(12);
    // The box follows the selection: row 12 is not the stored default, so the mark goes away
    // without a click.
    EXPECT_FALSE(d->DefaultBox->isChecked());
    EXPECT_EQ(d->Result(), 12);
    // Clicking the box stores the row now selected, both as the encoder's default and in the ini
    // section.
    d->DefaultBox->click();
    EXPECT_EQ(EncoderDefault("WAV Encoder"), 12);
    EXPECT_EQ(config_.ReadInteger(u"WAVE ENCODER", u"Default", -1), 12);
}

TEST_F(EncoderDialogs, Mp3BitRatesFollowTheRateAndTheModeItsRange)
{
    // The setting asks for mode 2 and quality 5 at rate index 0 with bit rate index 2. That rate
    // allows only mode 0, so Result() below has 0 for mode and quality and keeps the rest.
    auto d = MakeEncoderDialog(nullptr, "MP3 Encoder", PackMp3({2, 5, 0, 2, 1}));
    auto* rate = Find<QComboBox>(*d, "RateBox");
    auto* bitrate = Find<QComboBox>(*d, "BitrateBox");
    auto* mode = Find<QComboBox>(*d, "ModeBox");
    auto* quality = Find<QSlider>(*d, "QualitySlider");
    // 8000 Hz: three bit rates, CBR only.
    EXPECT_EQ(rate->currentText(), QStringLiteral("8000 Hz"));
    EXPECT_EQ(Items(bitrate), (QStringList{"8", "16", "24"}));
    EXPECT_EQ(bitrate->currentText(), QStringLiteral("24"));
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_FALSE(quality->isEnabled());
    EXPECT_EQ(d->Result(), PackMp3({0, 0, 0, 2, 1}));

    // The old bit rate index 2 is not carried over, because the new rate has another list.
    rate->setCurrentIndex(4);  // 44100 Hz: its own list, the first chosen
    EXPECT_EQ(bitrate->count(), 7);
    EXPECT_EQ(bitrate->currentIndex(), 0);
    EXPECT_TRUE(mode->isEnabled());
    mode->setCurrentIndex(2);
    EXPECT_TRUE(quality->isEnabled());
    quality->setValue(9);
    bitrate->setCurrentIndex(6);
    // The bit rate index 6 is packed even in VBR mode, though the text below shows only the
    // quality.
    EXPECT_EQ(d->Result(), PackMp3({2, 9, 4, 6, 1}));
    EXPECT_EQ(Mp3FormatText(d->Result()), "44 KHz, Mode: VBR [joint stereo], Quality = 9");
}

TEST_F(EncoderDialogs, OggWmaFlacAndOpusAtTheirEdges)
{
    {
        // Bit rate index 9 is the entry shown as 498.
        auto d = MakeEncoderDialog(nullptr, "OGG Encoder", PackOgg(22050, 1, 9));
        EXPECT_EQ(Find<QComboBox>(*d, "RateBox")->currentText(), QStringLiteral("22050"));
        EXPECT_EQ(Find<QComboBox>(*d, "ChannelBox")->currentText(), QStringLiteral("Mono"));
        EXPECT_EQ(Find<QComboBox>(*d, "BitrateBox")->currentText(), QStringLiteral("498"));
        EXPECT_EQ(d->Result(), PackOgg(22050, 1, 9));
        // An unknown bit rate index shows 160.
        auto unknown = MakeEncoderDialog(nullptr, "OGG Encoder", PackOgg(48000, 2, 42));
        EXPECT_EQ(Find<QComboBox>(*unknown, "BitrateBox")->currentText(), QStringLiteral("160"));
    }
    // The list of rates ends with a zero. A null or empty one means WMA encoding is not available
    // here, and the block is skipped.
    if (const DWORD* rates = BASS_WMA_EncodeGetRates(44100, 2, 0); rates && *rates) {
        auto d = MakeEncoderDialog(nullptr, "WMA Encoder", kWmaDefaultSetting);
        auto* bitrate = Find<QComboBox>(*d, "BitrateBox");
        EXPECT_EQ(bitrate->currentText(), QStringLiteral("128"));
        EXPECT_EQ(d->Result(), kWmaDefaultSetting);
        // No VBR rates are offered: the list is empty and disabled, and Ok
        // keeps the dialog open.
        Find<QCheckBox>(*d, "VbrBox")->setChecked(true);
        EXPECT_EQ(bitrate->count(), 0);
        EXPECT_FALSE(bitrate->isEnabled());
        d->show();
        Find<QPushButton>(*d, "OkBtn")->click();
        EXPECT_TRUE(d->isVisible());
        // With no rate to choose, Result() still gives the last valid setting.
        EXPECT_EQ(d->Result(), kWmaDefaultSetting);
        Find<QCheckBox>(*d, "VbrBox")->setChecked(false);
        EXPECT_EQ(bitrate->currentText(), QStringLiteral("128"));
        Find<QPushButton>(*d, "OkBtn")->click();
        EXPECT_FALSE(d->isVisible());
    }
    {
        auto d = MakeEncoderDialog(nullptr, "FLAC Encoder", 9);  // no such level: 5
        auto* level = Find<QComboBox>(*d, "LevelBox");
        EXPECT_EQ(level->currentText(), QStringLiteral("5"));
        // The level shown instead is also the default, so the box is checked.
        EXPECT_TRUE(d->DefaultBox->isChecked());
        level->setCurrentIndex(8);
        EXPECT_EQ(d->Result(), 8);
    }
    {
        // 999 is above the spin box's range and is cut to its upper limit, 510.
        auto d = MakeEncoderDialog(nullptr, "Opus Encoder", PackOpus({999, 1, true}));
        auto* bitrate = Find<QSpinBox>(*d, "BitrateSpin");
        EXPECT_EQ(bitrate->value(), 510);
        EXPECT_TRUE(Find<QCheckBox>(*d, "CbrBox")->isChecked());
        bitrate->setValue(1);  // the spin box keeps 6
        EXPECT_EQ(d->Result(), PackOpus({6, 1, true}));
    }
    // A name without a dialog gives null.
    EXPECT_EQ(MakeEncoderDialog(nullptr, "Raw PCM (wide)", 7), nullptr);
}

// Through the program's hook: a dialog closed by its button gives the
// setting it shows; a cancelled one the setting it was given.
TEST_F(EncoderDialogs, ConfigureRunsTheDialog)
{
    // ConfigureBuiltInEncoder blocks until its dialog closes, so the answer has to be queued
    // before the call. The zero timer fires once the dialog's own event loop runs.
    const auto answer = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* d = qobject_cast<TEncoderDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            // Both answers first move the level to 0. A result of 5 after the cancel therefore
            // shows that the change was dropped.
            d->findChild<QComboBox*>(QStringLiteral("LevelBox"))->setCurrentIndex(0);
            ok ? d->accept() : d->reject();
        });
    };
    answer(true);
    EXPECT_EQ(ConfigureBuiltInEncoder(nullptr, "FLAC Encoder", 5), 0);
    answer(false);
    EXPECT_EQ(ConfigureBuiltInEncoder(nullptr, "FLAC Encoder", 5), 5);
    // No answer is queued here: this encoder has no dialog, and the setting comes straight back.
    EXPECT_EQ(ConfigureBuiltInEncoder(nullptr, "Raw PCM (wide)", 7), 7);
}

}  // namespace
}  // namespace ruvo
