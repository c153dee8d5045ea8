/*
 * Builds the settings dialogs of the built-in encoders, in which a setting is one packed 32-bit
 * number. MakeEncoderDialog picks a builder by the encoder's name; the builder unpacks the setting
 * into controls, installs a Pack closure that turns the controls back into a number, and ends with
 * Finish. Every change of a control leads to ControlsChanged, which compares the packed number
 * with the stored default to set the default box. Result hands out the packed number, or the
 * setting first given when the choice is incomplete. Pack must be set before Finish runs, as
 * Finish makes the first comparison.
 */
#include "EncoderDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "ruvo/audio/bass_wma.h"
#include "ruvo/common/Lang.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo {

namespace {

QString Msg(int number, const char16_t* def)
{
    return ToQ(LangMessage(number, def));
}

QComboBox* Combo(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLabel* Label(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The index of value in list, or the first.
int IndexOf(const std::vector<int>& list, int value)
{
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

// Appends without clearing, so a box that is refilled must be cleared first. The bare number goes
// into the item data and only the text carries the suffix: 44100 with " Hz" shows "44100 Hz" but
// currentData still gives 44100.
void Fill(QComboBox* box, const std::vector<int>& values, const QString& suffix = {})
{
    for (int v : values) box->addItem(QString::number(v) + suffix, v);
}

// The rates of the list, showing rate (else the first).
QComboBox* RateBox(TEncoderDialog& d, const std::vector<int>& rates, int rate)
{
    auto* box = Combo(&d, "RateBox");
    Fill(box, rates);
    box->setCurrentIndex(IndexOf(rates, rate));
    return box;
}

// Mono and Stereo, showing the channels.
QComboBox* ChannelBox(TEncoderDialog& d, int channels)
{
    auto* box = Combo(&d, "ChannelBox");
    box->addItems({QStringLiteral("Mono"), QStringLiteral("Stereo")});
    // The index is the channel count less one, and the Pack closures add the one back. Counts
    // outside 1 to 2 are pulled in: 0 shows Mono, 6 shows Stereo.
    box->setCurrentIndex(std::clamp(channels, 1, 2) - 1);
    return box;
}

QFormLayout* Form(TEncoderDialog& d)
{
    auto* layout = new QVBoxLayout(&d);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    return form;
}

// Needs the dialog's layout to be a QVBoxLayout, as Form and BuildWav make it, because the cast
// below is unchecked. It comes last in a builder, when the controls and Pack exist.
void Finish(TEncoderDialog& d, const QString& defaultText)
{
    auto* layout = static_cast<QVBoxLayout*>(d.layout());
    d.AddDefaultBox(defaultText);
    layout->addWidget(d.DefaultBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkBtn"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &TEncoderDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    layout->addWidget(buttons);
    // Until the default box exists ControlsChanged returns at once, so changes during the building
    // had no effect; this call sets the box for the first time.
    d.ControlsChanged();
    // The size is fixed only after the last widget is in, so that the hint counts them all.
    d.setFixedSize(d.sizeHint());
}

void BuildWav(TEncoderDialog& d, int32_t setting)
{
    auto* layout = new QVBoxLayout(&d);
    auto* list = new QListWidget(&d);
    list->setObjectName(QStringLiteral("FormatList"));
    for (size_t i = 0; i < WavFormats().size(); ++i)
        list->addItem(QString::fromStdString(WavFormatText(static_cast<int32_t>(i))));
    // A setting outside the list selects the last format: with 10 formats, -1 or 10 both give row
    // 9. An empty list gives -1, which Complete then refuses.
    const int current = setting >= 0 && setting < list->count() ? setting : list->count() - 1;
    list->setCurrentRow(current);
    layout->addWidget(Label(&d, Msg(42, u"Format:"), list));
    layout->addWidget(list);
    QObject::connect(list, &QListWidget::currentRowChanged, &d, &TEncoderDialog::ControlsChanged);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &d, &TEncoderDialog::accept);
    // The row number is itself the setting, so the order of WavFormats gives stored settings their
    // meaning.
    d.Pack = [list] { return static_cast<int32_t>(list->currentRow()); };
    d.Complete = [list] { return list->currentRow() >= 0; };
    Finish(d, Msg(33, u"Use as default") + u':');
}

void BuildMp3(TEncoderDialog& d, int32_t setting)
{
    const TMp3Setting s = UnpackMp3(setting);
    QFormLayout* form = Form(d);
    auto* rate = Combo(&d, "RateBox");
    Fill(rate, Mp3Rates(), QStringLiteral(" Hz"));
    rate->setCurrentIndex(s.RateIndex);
    auto* channels = Combo(&d, "ChannelBox");
    channels->addItems(
        {QStringLiteral("Stereo"), QStringLiteral("Joint stereo"), QStringLiteral("Dual Channel")});
    channels->setCurrentIndex(s.ChannelMode);
    auto* bitrate = Combo(&d, "BitrateBox");
    // The bitrates on offer depend on the rate, so the bitrate index means something only together
    // with the rate index.
    Fill(bitrate, Mp3Bitrates(s.RateIndex));
    bitrate->setCurrentIndex(s.BitrateIndex);
    auto* mode = Combo(&d, "ModeBox");
    mode->addItems({QStringLiteral("CBR"), QStringLiteral("ABR"), QStringLiteral("VBR")});
    mode->setCurrentIndex(s.Mode);
    auto* quality = new QSlider(Qt::Horizontal, &d);
    quality->setObjectName(QStringLiteral("QualitySlider"));
    quality->setRange(0, 9);
    quality->setValue(s.Quality);
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(new QLabel(Msg(40, u"Min"), &d));
    qualityRow->addWidget(quality, 1);
    qualityRow->addWidget(new QLabel(Msg(41, u"Max"), &d));
    form->addRow(Label(&d, Msg(34, u"Sample rate:"), rate), rate);
    form->addRow(Label(&d, Msg(38, u"Mode:"), channels), channels);
    form->addRow(Label(&d, Msg(37, u"Bitrate:"), bitrate), bitrate);
    form->addRow(Label(&d, Msg(38, u"Mode:"), mode), mode);
    form->addRow(Label(&d, Msg(39, u"Quality:"), quality), qualityRow);
    // Shared by the handlers below and run once by hand after connecting. It only enables or
    // disables: the mode box keeps its choice while disabled, so going back to a rate of 32000 Hz
    // or more brings that choice back.
    const auto enable = [rate, mode, quality] {
        // The mode is chosen from 32000 Hz; the quality is VBR's.
        const bool modes = Mp3Rates()[static_cast<size_t>(std::max(rate->currentIndex(), 0))] >= 32000;
        mode->setEnabled(modes);
        quality->setEnabled(modes && mode->currentIndex() == 2);
    };
    QObject::connect(rate, &QComboBox::currentIndexChanged, &d, [&d, bitrate, enable](int index) {
        // Clearing and refilling emit index changes of their own, so the bitrate handler and Pack
        // run while the box is empty and its index is -1. That is why Pack raises negative indexes
        // to 0.
        bitrate->clear();
        Fill(bitrate, Mp3Bitrates(index));
        bitrate->setCurrentIndex(0);
        enable();
        d.ControlsChanged();
    });
    for (QComboBox* box : {channels, bitrate, mode})
        QObject::connect(box, &QComboBox::currentIndexChanged, &d, [&d, enable] {
            enable();
            d.ControlsChanged();
        });
    QObject::connect(quality, &QSlider::valueChanged, &d, &TEncoderDialog::ControlsChanged);
    enable();
    d.Pack = [rate, channels, bitrate, mode, quality] {
        TMp3Setting out;
        out.RateIndex = std::max(rate->currentIndex(), 0);
        out.ChannelMode = std::max(channels->currentIndex(), 0);
        out.BitrateIndex = std::max(bitrate->currentIndex(), 0);
        // A disabled mode box counts as CBR, and the quality is kept for VBR alone. With VBR and
        // quality 7 chosen, moving to a rate below 32000 Hz packs mode 0 and quality 0, so values
        // that have no effect don't make two equal settings differ.
        out.Mode = mode->isEnabled() ? std::max(mode->currentIndex(), 0) : 0;
        out.Quality = out.Mode == 2 ? quality->value() : 0;
        return PackMp3(out);
    };
    Finish(d, Msg(33, u"Use as default"));
}

void BuildOgg(TEncoderDialog& d, int32_t setting)
{
    const TOggSetting s = UnpackOgg(setting);
    QFormLayout* form = Form(d);
    auto* rate = RateBox(d, OggRates(), s.Rate);
    auto* channels = ChannelBox(d, s.Channels);
    auto* bitrate = Combo(&d, "BitrateBox");
    Fill(bitrate, OggBitrates());
    bitrate->setCurrentIndex(IndexOf(OggBitrates(), s.Kbps));
    form->addRow(Label(&d, Msg(34, u"Sample rate:"), rate), rate);
    form->addRow(Label(&d, Msg(38, u"Mode:"), channels), channels);
    form->addRow(Label(&d, Msg(37, u"Bitrate:"), bitrate), bitrate);
    for (QComboBox* box : {rate, channels, bitrate})
        QObject::connect(box, &QComboBox::currentIndexChanged, &d, &TEncoderDialog::ControlsChanged);
    d.Pack = [rate, channels, bitrate] {
        // The rate is packed from its value but the bitrate from its position in OggBitrates.
        // UnpackOgg gives the bitrate back as a value, hence the IndexOf when the box is filled.
        return PackOgg(rate->currentData().toInt(), channels->currentIndex() + 1, bitrate->currentIndex());
    };
    Finish(d, Msg(33, u"Use as default"));
}

void BuildWma(TEncoderDialog& d, int32_t setting)
{
    const TWmaSetting s = UnpackWma(setting);
    QFormLayout* form = Form(d);
    auto* rate = RateBox(d, WmaRates(), s.Rate);
    auto* channels = ChannelBox(d, s.Channels);
    auto* vbr = new QCheckBox(Msg(36, u"Use VBR"), &d);
    vbr->setObjectName(QStringLiteral("VbrBox"));
    // A setting of 0 starts with VBR off, whatever unpacking it yields.
    vbr->setChecked(s.Vbr && setting != 0);
    auto* bitrate = Combo(&d, "BitrateBox");
    auto* bitrateLabel = Label(&d, Msg(37, u"Bitrate:"), bitrate);
    form->addRow(Label(&d, Msg(34, u"Sample rate:"), rate), rate);
    form->addRow(Label(&d, Msg(35, u"Channels:"), channels), channels);
    form->addRow(vbr);
    form->addRow(bitrateLabel, bitrate);
    // The rates the encoder offers for the choice; the value chosen last is
    // kept where it is offered.
    auto wanted = std::make_shared<int>(s.Value);
    const auto refill = [&d, rate, channels, vbr, bitrate, bitrateLabel, wanted] {
        {
            // Without the block, adding the first item would select it and the handler below would
            // overwrite the wanted value before it could be looked up. The fallback selection is
            // blocked too: if 128 is wanted but not offered, the first entry is shown and 128
            // returns once a choice offers it again.
            const QSignalBlocker block(bitrate);
            bitrate->clear();
            const DWORD* rates = BASS_WMA_EncodeGetRates(static_cast<DWORD>(rate->currentData().toInt()),
                                                         static_cast<DWORD>(channels->currentIndex() + 1),
                                                         vbr->isChecked() ? BASS_WMA_ENCODE_RATES_VBR : 0);
            // The library returns a list ended by 0, or null when it has none for the choice.
            // Plain bitrates come in bits per second and are stored in thousands, 128000 as 128;
            // VBR entries are qualities and stay as they are.
            for (; rates && *rates; ++rates) {
                const int v = static_cast<int>(vbr->isChecked() ? *rates : *rates / 1000);
                bitrate->addItem(QString::number(v), v);
            }
            // findData gives -1 for a value not offered; the first entry then takes its place, or
            // -1 stays when the box is empty.
            bitrate->setCurrentIndex(std::max(bitrate->findData(*wanted), bitrate->count() ? 0 : -1));
        }
        bitrate->setEnabled(bitrate->count() > 0);
        bitrateLabel->setText(vbr->isChecked() ? QStringLiteral("VBR:") : Msg(37, u"Bitrate:"));
        d.ControlsChanged();
    };
    refill();
    QObject::connect(rate, &QComboBox::currentIndexChanged, &d, refill);
    QObject::connect(channels, &QComboBox::currentIndexChanged, &d, refill);
    QObject::connect(vbr, &QCheckBox::toggled, &d, refill);
    QObject::connect(bitrate, &QComboBox::currentIndexChanged, &d, [&d, bitrate, wanted](int index) {
        if (index >= 0) *wanted = bitrate->itemData(index).toInt();
        d.ControlsChanged();
    });
    d.Pack = [rate, channels, vbr, bitrate] {
        // Here it is the rate that goes in by index and the bitrate by value, the reverse of the
        // OGG dialog. The last argument is a quality or a bitrate, depending on the VBR box.
        return PackWma(rate->currentIndex(), channels->currentIndex() + 1, vbr->isChecked(),
                       bitrate->currentData().toInt());
    };
    // An empty bitrate list leaves index -1, so OK does nothing until the rate, channels or VBR
    // box is changed to something the encoder offers.
    d.Complete = [rate, channels, bitrate] {
        return rate->currentIndex() >= 0 && channels->currentIndex() >= 0 && bitrate->currentIndex() >= 0;
    };
    Finish(d, Msg(33, u"Use as default"));
}

void BuildFlac(TEncoderDialog& d, int32_t setting)
{
    QFormLayout* form = Form(d);
    auto* level = Combo(&d, "LevelBox");
    for (int i = 0; i <= 8; ++i) level->addItem(QString::number(i), i);
    level->setCurrentIndex(FlacLevel(setting));
    form->addRow(Label(&d, Msg(39, u"Quality:"), level), level);
    QObject::connect(level, &QComboBox::currentIndexChanged, &d, &TEncoderDialog::ControlsChanged);
    // The items are the levels 0 to 8 in order, so the index is the level.
    d.Pack = [level] { return static_cast<int32_t>(level->currentIndex()); };
    Finish(d, Msg(33, u"Use as default"));
}

void BuildOpus(TEncoderDialog& d, int32_t setting)
{
    const TOpusSetting s = UnpackOpus(setting);
    QFormLayout* form = Form(d);
    auto* channels = ChannelBox(d, s.Channels);
    auto* bitrate = new QSpinBox(&d);
    bitrate->setObjectName(QStringLiteral("BitrateSpin"));
    // The range must precede the value: a new spin box allows 0 to 99 and would cut 128 down to
    // 99.
    bitrate->setRange(6, 510);
    bitrate->setValue(s.Kbps);
    bitrate->setSuffix(QStringLiteral(" Kbps"));
    auto* cbr = new QCheckBox(QStringLiteral("CBR"), &d);
    cbr->setObjectName(QStringLiteral("CbrBox"));
    cbr->setChecked(s.Cbr);
    form->addRow(Label(&d, Msg(38, u"Mode:"), channels), channels);
    form->addRow(Label(&d, Msg(37, u"Bitrate:"), bitrate), bitrate);
    form->addRow(cbr);
    QObject::connect(channels, &QComboBox::currentIndexChanged, &d, &TEncoderDialog::ControlsChanged);
    QObject::connect(bitrate, &QSpinBox::valueChanged, &d, &TEncoderDialog::ControlsChanged);
    QObject::connect(cbr, &QCheckBox::toggled, &d, &TEncoderDialog::ControlsChanged);
    d.Pack = [channels, bitrate, cbr] {
        return PackOpus({bitrate->value(), channels->currentIndex() + 1, cbr->isChecked()});
    };
    Finish(d, Msg(33, u"Use as default"));
}

}  // namespace

TEncoderDialog::TEncoderDialog(QWidget* parent, std::string encoderName, const QString& caption)
    : QDialog(parent), EncoderName(std::move(encoderName))
{
    setWindowTitle(caption);
    setObjectName(QStringLiteral("EncoderDialog"));
}

int32_t TEncoderDialog::Result() const
{
    // Falls back to the given setting when no builder has set Pack or a list lacks its choice, so
    // a caller never gets a number packed from an index of -1.
    return Pack && Complete() ? Pack() : Given;
}

void TEncoderDialog::AddDefaultBox(const QString& text)
{
    DefaultBox = new QCheckBox(text, this);
    DefaultBox->setObjectName(QStringLiteral("DefaultBox"));
    // Checking it makes the setting shown the default at once.
    connect(DefaultBox, &QCheckBox::clicked, this, [this](bool on) {
        if (on && Complete()) StoreEncoderDefault(EncoderName, Result());
    });
}

void TEncoderDialog::ControlsChanged()
{
    if (!DefaultBox || !Pack) return;
    const QSignalBlocker block(DefaultBox);
    // The box follows the controls: moving away from the default unchecks it, and returning to the
    // same packed number checks it again.
    DefaultBox->setChecked(Complete() && Pack() == EncoderDefault(EncoderName));
}

// The OK button and a double click in the WAV list both end here, so an incomplete choice keeps
// the dialog open either way.
void TEncoderDialog::accept()
{
    if (!Complete()) return;  // every list needs its choice
    QDialog::accept();
}

// The name must match an entry exactly; for another name the result is null, which callers must
// check. The same name is the key under which the default is stored and read.
std::unique_ptr<TEncoderDialog> MakeEncoderDialog(QWidget* parent, const std::string& encoderName,
                                                  int32_t setting)
{
    static const struct {
        const char* name;
        const char* caption;
        void (*build)(TEncoderDialog&, int32_t);
    } kDialogs[] = {
        {"WAV Encoder", "Ruvo WAVE Encoder", BuildWav},
        {"MP3 Encoder", "Ruvo MP3 Encoder", BuildMp3},
        {"OGG Encoder", "Ruvo OGG Vorbis Encoder", BuildOgg},
        {"WMA Encoder", "Ruvo WMA Encoder", BuildWma},
        {"FLAC Encoder", "Ruvo FLAC Encoder", BuildFlac},
        {"Opus Encoder", "Ruvo Opus Encoder", BuildOpus},
    };
    for (const auto& k : kDialogs)
        if (encoderName == k.name) {
            auto d = std::make_unique<TEncoderDialog>(parent, encoderName, QString::fromLatin1(k.caption));
            d->Given = setting;
            k.build(*d, setting);
            return d;
        }
    return nullptr;
}

int32_t ConfigureBuiltInEncoder(QWidget* parent, const std::string& encoderName, int32_t setting)
{
    const auto dialog = MakeEncoderDialog(parent, encoderName, setting);
    // An unknown encoder and a cancelled dialog both return the setting unchanged, so the caller
    // can't tell them from an OK without changes.
    if (!dialog || dialog->exec() != QDialog::Accepted) return setting;
    return dialog->Result();
}

}  // namespace ruvo
