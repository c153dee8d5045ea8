// What the player's tests share: one QApplication (offscreen, set by the test
// main), short generated WAV files, and a main window on the null device.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ruvo/audio/bass.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/QtHooks.h"
#include "ruvo/playback/Player.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/testsupport.h"

namespace ruvo::test {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "ruvo_player_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: it must outlive every static of the test program.
    // A program that made its own (on a real X server) keeps it.
    static QApplication* app = [] {
        if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return existing;
        auto* a = new QApplication(argc, argv);
        InstallQtPosting();
        return a;
    }();
    return *app;
}

// A mono 16-bit 8 kHz WAV of a tone, `seconds` long.
inline void WriteWav(const std::filesystem::path& file, double seconds = 3.0, int hz = 440)
{
    const uint32_t rate = 8000;
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    u32(36 + frames * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        const int v = ((i * hz * 2 / rate) % 2) ? 6000 : -6000;
        u16(uint16_t(int16_t(v)));
    }
    WriteBytes(file, b);
}

inline WideString W(const std::filesystem::path& p)
{
    return Utf8ToWide(p.string());
}

// A fresh configuration state and a main window that loads no plug-ins.
class PlayerWindow {
public:
    // wavDevice: the engine writes a WAV file on the manual clock, so
    // positions move as the test lets time pass (Engine().Clock().Wait).
    explicit PlayerWindow(std::function<uint64_t()> ticks = {}, bool wavDevice = false) : wav_(wavDevice)
    {
        App();
        TMainWindowOptions o;
        o.LoadPlugins = false;
        o.Ticks = std::move(ticks);
        if (wav_) {
            setenv("RUVO_AUDIO_DEVICE", ("wav:" + (TestHome() / "out.wav").string()).c_str(), 1);
            BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, 1);
            o.Clock = std::make_shared<TRuvoManualClock>(10);
        }
        window = std::make_unique<TRuvo_Classic>(o);
        // Never the desktop's own screen saver: a connection to no bus.
        window->SetScreenSaverBus(QDBusConnection(QString()));
        window->LoadConfig();
    }
    ~PlayerWindow()
    {
        window.reset();
        if (wav_) {
            BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, 0);
            setenv("RUVO_AUDIO_DEVICE", "null", 1);
        }
        ResetConfigState();
        std::error_code ec;
        if (!KeepConfig) std::filesystem::remove_all(TestHome() / "config" / "ruvo", ec);
    }
    TRuvo_Classic* operator->() { return window.get(); }
    std::unique_ptr<TRuvo_Classic> window;
    // The next window starts from what this one saved.
    bool KeepConfig = false;

private:
    bool wav_;
};

}  // namespace ruvo::test
