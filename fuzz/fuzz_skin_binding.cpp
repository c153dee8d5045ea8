// Description text -> every binding rule of the main window, the
// equalizer and the tray -> the window shape composed from a small mask:
// no crash, and every rectangle the binding gives lies inside the bitmap.
#include <cstdint>
#include <cstdlib>

#include <QImage>

#include "ruvo/skins/Binding.h"
#include "ruvo/skins/Vocabulary.h"

using namespace ruvo;
using namespace ruvo::skins;

namespace {

const QSize kBitmap(300, 200);

void Inside(const QRect& r)
{
    if (!r.isEmpty() && !QRect(QPoint(0, 0), kBitmap).contains(r)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Descriptions are looked up key by key; a few kilobytes reach every rule.
    if (size == 0 || size > 1500) return 0;
    const int theme = static_cast<int8_t>(data[0]) * 3;
    TSkinProject desc(std::vector<uint8_t>(data + 1, data + size), theme);
    const TBindContext c{&desc, kBitmap};
    for (const char* name : {vocab::kPlayBtn, vocab::kRepeatSw, vocab::kVolumeSlider, vocab::kTimeDisplay,
                             "lib", "RuvoSlider1", "SCROLL", vocab::kInfoBar, "traylc", "DSP"}) {
        for (const QRect& r : BindButton(c, name).Strip) Inside(r);
        for (const QRect& r : BindSwitch(c, name).Strip) Inside(r);
        const TSliderLook s = BindSlider(c, name, true);
        Inside(s.Background), Inside(s.Filled), Inside(s.Thumb);
        Inside(BindDigits(c, name).Strip);
        Inside(BindPanel(c, name).Background);
        BindFontLabel(c, name);
        const TScrollBarLook sb = BindScrollBar(c, name);
        Inside(sb.SliderBackground), Inside(sb.SliderThumb);
        BindRunningText(c, name);
        BindGauge(c, name, 0);
    }
    const TMainLayout l = BindMainWindow(c, &desc);
    Inside(l.MainBackground);
    if (l.PeakWidth < 0 || l.SpectrumPeaks < 1) std::abort();
    WindowHeight(l, true, 500);
    BindPlaylistLook(desc);
    BindMenuLook(desc);
    EqualizerTop(BindEqualizer(c), 100);
    BindEqVis(c);
    QImage bitmap(40, 30, QImage::Format_RGB32);
    bitmap.fill(Qt::gray);
    BindTray(c, bitmap);
    TrayPanelOf(&desc, "trayplay", 2);
    const TMaskSpec spec = ReadMaskSpec(desc);
    const QImage composed = ComposeMask(bitmap, spec, 1 + data[0] % 200);
    MaskRegion(composed, spec, data[0] & 1);
    OpaqueRegion(bitmap, spec.Top);
    return 0;
}
