// The main window: construction, the timers, the keyboard filter and the
// desktop services it calls.
#include "ruvo/player/MainWindow.h"

#include <QApplication>
#include <QAbstractSlider>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProcess>

#include "ruvo/audio/bass.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/platform/Notifications.h"
#include "ruvo/platform/ScreenSaver.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/SingleInstance.h"
#include "ruvo/playback/PlaySetEngine.h"
#include "ruvo/playback/Radio.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/player/Guard.h"
#include "ruvo/player/Visualisation.h"
#include "ruvo/player/WindowGroup.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/plugins/PluginManager.h"

#include "MainWindowParts.h"

namespace ruvo {

namespace {

int g_engineWaits = 0;

// Wall time; a wait runs a local event loop for that long, so the window
// stays usable (and a close or a new address can come) while a station
// connects or the sound fades.
class TWindowClock : public TRuvoWallClock {
public:
    void Wait(uint32_t ms) override
    {
        DrainPostedCalls();
        ++g_engineWaits;
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
        loop.exec();
        --g_engineWaits;
    }
};

}  // namespace

bool EngineWaiting()
{
    return g_engineWaits > 0;
}

TRuvo_Classic::TRuvo_Classic(TMainWindowOptions options) : options_(std::move(options))
{
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("Ruvo Classic"));
    setAcceptDrops(true);
    ticks_.start();

    // The engine stays silent until the start-up's FadeIn.
    TRuvoEngineSettings es = TRuvoEngineSettings::From(settings_);
    engine_ = std::make_unique<TRuvoClassicPlayer>(
        es, options_.Clock ? options_.Clock : std::make_shared<TWindowClock>());
    engine_->StartingUp = true;
    radio_ = std::make_shared<playback::TRuvoRadio>(*engine_, settings_.Streaming);
    radio_->OnNotice = [this](int notice, const std::string& text) {
        RunGuarded("radio notice", [&] { RadioNotice(notice, text); });
    };
    playback::InstallRadio(*engine_, radio_);
    adapter_ = std::make_unique<TPlaySetEngine>(*engine_);
    set_ = std::make_unique<TRuvoPlaylistSet>(*adapter_);
    InstallTrackSource();
    commands_ = std::make_unique<TCommandSet>(this);

    BuildLayout();
    eq_ = new TEqualizerWindow(*engine_, this);
    group_ = new TWindowGroup(this, eq_, options_.ComposedGroup);
    eq_->OnClose = [this] { ShowEqualizer(false); };
    BuildCommands();
    BuildMenus();
    ApplySkin = [this](const WideString& file) { LoadSkin(WideExtractFileName(file)); };
    ConnectEngine();
    ConnectSet();

    displayTimer_.setInterval(1000);
    connect(&displayTimer_, &QTimer::timeout, this,
            [this] { RunGuarded("display update", [this] { DisplayUpdate(); }); });
    displayTimer_.start();
    visualTimer_.setInterval(TimerInterval(settings_.VisSettings.VisSpeed));
    connect(&visualTimer_, &QTimer::timeout, this, [this] {
        RunGuarded("visual timer", [this] {
            vis_->Tick(engine_->Channel);
            if (visWindow_) visWindow_->Tick(engine_->Channel);
        });
    });
    visualTimer_.start();
    // The hint of a new track waits a moment, so skipping through tracks
    // shows only the one that stays.
    trayTimer_.setSingleShot(true);
    trayTimer_.setInterval(TimerInterval(settings_.TraySettings.TrayTimer));
    connect(&trayTimer_, &QTimer::timeout, this, [this] {
        RunGuarded("track hint", [this] {
            if (!isVisible() || isMinimized()) ShowTrackHint();
        });
    });
    qApp->installEventFilter(this);
}

TRuvo_Classic::~TRuvo_Classic()
{
    qApp->removeEventFilter(this);
    CloseSequence();
    radio_->OnNotice = nullptr;
    radio_.reset();  // the engine's hooks hold the last share
    // The playlists go before the engine they play through.
    set_.reset();
    adapter_.reset();
    engine_.reset();
}

uint64_t TRuvo_Classic::Ticks() const
{
    return options_.Ticks ? options_.Ticks() : static_cast<uint64_t>(ticks_.elapsed());
}

TRuvoClassicPLS* TRuvo_Classic::Active() const
{
    return set_->Visible();
}

void TRuvo_Classic::RunGuardedQueued(const char* where, std::function<void()> f)
{
    QMetaObject::invokeMethod(
        this, [where, f = std::move(f)] { RunGuarded(where, f); }, Qt::QueuedConnection);
}

void TRuvo_Classic::SetScreenSaverBus(const QDBusConnection& bus)
{
    delete inhibitor_;
    inhibitor_ = new TScreenSaverInhibitor(bus, this);
}

bool TRuvo_Classic::ScreenKeptOn() const
{
    return inhibitor_ && inhibitor_->Inhibited();
}

void TRuvo_Classic::ShowTrackHint()
{
    TRuvoPlaylistEntry info = engine_->CurrentInfo();
    if (info.TextEmpty(slFileName)) return;
    const QString summary = ToQ(FormatEntry(settings_.FmtStrings.FmtSplash, info));
    const QString body = ToQ(FormatEntry(settings_.FmtStrings.FmtSplashText, info));
    if (Notify)
        Notify(summary, body);
    else
        ShowNotification(summary, body);
}

void TRuvo_Classic::StartUtils(char16_t letter, const WideString& argument)
{
    const WideString text = WideString(1, letter) + u" " + argument;
    auto send = [text] {
        return ExecuteInstanceCommand(u"Ruvo Classic Utils", u"ruvo_utils", text, 3000) ==
               TSendResult::Accepted;
    };
    if (send()) return;
    QProcess::startDetached(ToQ(ProgramFolder()) + QStringLiteral("ruvo_utils"), {});
    // It needs a moment to listen: ask again every 250 ms for 5 seconds.
    auto* retry = new QTimer(this);
    auto tries = std::make_shared<int>(0);
    connect(retry, &QTimer::timeout, this, [retry, tries, send] {
        RunGuarded("utilities", [&] {
            if (send() || ++*tries >= 20) retry->deleteLater();
        });
    });
    retry->start(250);
}

bool TRuvo_Classic::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Single keys and arrows go to a focused slider first; text fields
        // claim them themselves.
        auto* key = static_cast<QKeyEvent*>(event);
        auto* slider = qobject_cast<QAbstractSlider*>(watched);
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if (slider && (mods == Qt::NoModifier) &&
            (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up ||
             key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown ||
             key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
            event->accept();
            return true;
        }
    }
    return TRuvoForm::eventFilter(watched, event);
}

}  // namespace ruvo
