// The default skin: reading the package, hue-shifting its main bitmap for
// each theme, and a skin change as the window does it. Aim: a skin change
// under 30 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "ruvo/skins/Binding.h"
#include "ruvo/skins/Package.h"
#include "ruvo/skins/Theme.h"
#include "ruvo/skinwidgets/SkinPreview.h"

using namespace ruvo;
using namespace ruvo::skins;

namespace {

const QByteArray& DefaultPackage()
{
    static const QByteArray bytes = BuiltinSkinResource("DEFAULT");
    return bytes;
}

const int kThemes[] = {0, -35, 20, 45, 70, 100, 128, 150, 175, 200};

void BM_ReadPackage(benchmark::State& state)
{
    for (auto _ : state) {
        TRuvoCustomFile file;
        TRuvoMemoryStream s(DefaultPackage().constData(), static_cast<size_t>(DefaultPackage().size()));
        benchmark::DoNotOptimize(file.LoadFromStream(s));
    }
    state.SetBytesProcessed(state.iterations() * DefaultPackage().size());
}
BENCHMARK(BM_ReadPackage)->Unit(benchmark::kMillisecond);

void BM_HueShiftMain(benchmark::State& state)
{
    TRSKNFile skin;
    skin.LoadDefault();
    const QImage raw = skin.RawBitmap("main.bmp").convertToFormat(QImage::Format_RGB32);
    const int theme = kThemes[state.range(0)];
    for (auto _ : state) {
        QImage img = raw.copy();
        HueShiftImage(img, theme);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetLabel("theme " + std::to_string(theme));
}
BENCHMARK(BM_HueShiftMain)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

// Load + theme + the main window's binding, with the bitmap cache cold
// (each theme once) and warm (the same theme again).
void BM_SkinChange(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        TRSKNFile skin;
        skin.SetTheme(kThemes[state.range(0) ? 5 : (i++ % 10)]);
        TRuvoMemoryStream s(DefaultPackage().constData(), static_cast<size_t>(DefaultPackage().size()));
        skin.LoadFromStream(s);
        const TSkinBitmap bmp = skin.Bitmap("main.bmp", 1.0);
        TBindContext c{skin.Project(), bmp.LogicalSize()};
        benchmark::DoNotOptimize(BindMainWindow(c, skin.Parent()));
    }
    state.SetLabel(state.range(0) ? "cached theme" : "every theme in turn");
}
BENCHMARK(BM_SkinChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same, with the main window's controls built and drawn once.
void BM_SkinChangeWithWindow(benchmark::State& state)
{
    for (auto _ : state) {
        TRSKNFile skin;
        skin.SetTheme(100);
        TRuvoMemoryStream s(DefaultPackage().constData(), static_cast<size_t>(DefaultPackage().size()));
        skin.LoadFromStream(s);
        auto window = BuildPreview(skin, TPreviewWindow::Main, 1.0, true);
        benchmark::DoNotOptimize(window->Render(1.0).constBits());
    }
}
BENCHMARK(BM_SkinChangeWithWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
