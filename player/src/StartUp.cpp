#include "ruvo/player/StartUp.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/StartUp.h"
#include "ruvo/common/Unicode.h"
#include "MprisBridge.h"
#include "ruvo/platform/Associations.h"
#include "ruvo/platform/GlobalHotkeys.h"
#include "ruvo/platform/QtHooks.h"
#include "ruvo/platform/SingleInstance.h"
#include "ruvo/platform/UpdateCheck.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Shutdown.h"
#include "ruvo/playback/Player.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/player/Guard.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/player/SleepTimer.h"
#include "ruvo/player/Wizard.h"
#include "ruvo/player/desktop/Mpris.h"
#include "ruvo/player/desktop/Tray.h"
#include "ruvo/player/SkinLayout.h"
#include "ruvo/platform/Notifications.h"

namespace ruvo {

void ChoosePlatform()
{
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!set("QT_QPA_PLATFORM") && set("WAYLAND_DISPLAY") && set("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
}

bool ComposedWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

namespace {

// Our own logo, drawn rather than shipped as a bitmap.
QPixmap LogoArtwork()
{
    QPixmap pixmap(201, 104);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 0, 104);
    g.setColorAt(0, QColor(0x23, 0x2B, 0x38));
    g.setColorAt(1, QColor(0x0E, 0x11, 0x16));
    p.fillRect(pixmap.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xFF, 0xD7, 0x5E), 3));
    for (int i = 0; i < 9; ++i) {
        const int h = 8 + (i * 37 % 29);
        p.drawLine(14 + i * 7, 62, 14 + i * 7, 62 - h);
    }
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xE8, 0xEC, 0xF0));
    p.drawText(QRect(80, 20, 120, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ruvo"));
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(0xA0, 0xA8, 0xB0));
    p.drawText(QRect(80, 46, 120, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Classic"));
    return pixmap;
}

}  // namespace

TLogoWindow::TLogoWindow() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("LogoWindow"));
    auto* image = new QLabel(this);
    const QPixmap logo = LogoArtwork();
    image->setPixmap(logo);
    image->setGeometry(0, 0, logo.width(), logo.height());
    setFixedSize(logo.size());
    label_ = new QLabel(this);
    label_->setGeometry(4, 86, 193, 14);
    label_->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(7);
    label_->setFont(f);
    label_->setStyleSheet(QStringLiteral("color: silver; background: transparent;"));
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void TLogoWindow::Progress(const QString& text)
{
    label_->setText(text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

namespace {

std::atomic<bool> g_endRequested{false};
TRuvoGlobalHotkeys* g_hotkeys = nullptr;

void OnEndSignal(int)
{
    g_endRequested = true;
}

// The global hotkey slots and the commands they run.
constexpr std::pair<int, const char*> kSlotCommands[] = {
    {0, "ToTrayAct"},   {2, "OpenFiles"}, {3, "AddFiles"},      {4, "Play_Pause"},    {5, "Stop"},
    {6, "VolumeDown"},  {7, "VolumeUp"},  {11, "RepeatAct"},    {12, "ShuffleAct"},   {13, "CurFileInfo"},
    {14, "Prev_"},      {15, "Next_"},    {16, "LeftPos"},      {17, "RightPos"},     {18, "FindFull"},
    {19, "VolumeMute"}, {20, "AddBkAct"}, {22, "NextPlaylist"}, {23, "PrevPlaylist"},
};

// The playing track's information through the clipboard template.
void CopyTrackInfo(TRuvo_Classic& window)
{
    TRuvoPlaylistEntry info = window.Engine().CurrentInfo();
    if (info.TextEmpty(slFileName)) return;
    QGuiApplication::clipboard()->setText(
        QString::fromStdU16String(FormatEntry(window.Settings().FmtStrings.FmtClipBrd, info)));
}

std::unique_ptr<TRuvoGlobalHotkeys> StartGlobalHotkeys(TRuvo_Classic& window)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    auto hotkeys = std::make_unique<TRuvoGlobalHotkeys>(CreateHotkeyBackend(bus), GetPath(0) + u"Ruvo.dat");
    hotkeys->SetDesktopOwnsMediaKeys(CurrentHotkeySession(bus).DesktopMediaKeys);
    for (const auto& [slot, command] : kSlotCommands)
        hotkeys->BindGlobalAction(
            slot, [&window, name = QString::fromLatin1(command)] { window.RunCommand(name); });
    hotkeys->BindGlobalAction(1, [&window] { window.close(); });
    hotkeys->BindGlobalAction(21, [&window] { CopyTrackInfo(window); });
    hotkeys->SetBlockedCheck([] { return QApplication::activeModalWidget() != nullptr; });
    // Shown once the window runs, and not modal: the start never waits for it.
    hotkeys->Notice = [&window](const WideString& text, const WideString& caption) {
        QTimer::singleShot(0, &window, [&window, text, caption] {
            auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdU16String(caption),
                                        QString::fromStdU16String(text), QMessageBox::Ok, &window);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setModal(false);
            box->show();
        });
    };
    hotkeys->RegisterGlobalHotkeys();
    return hotkeys;
}

void StartTray(TRuvoTray& tray, TRuvo_Classic& window)
{
    TRuvoSettings& s = window.Settings();
    tray.UseControl = !s.System.TrayCotnrol;
    tray.Control().KeepInfo = s.System.TC_NHFI;
    tray.Control().SetStayOnTop(s.System.TC_SOT);
    if (s.System.Tray_X && s.System.Tray_Y) tray.SavedPos = QPoint(*s.System.Tray_X, *s.System.Tray_Y);
    tray.SkinName = [&s] { return s.Skins.DefaultSkin; };
    tray.LoadSkin = [](const WideString& name) { return TSkinLayout::Load(name); };
    tray.WindowClosing = [&window] { return window.Closing(); };
    tray.Control().Drop = [&window](const QStringList& files) { window.FilesDrop(files); };
    tray.Control().Wheel = [&window](int steps) {
        for (int i = 0; i < std::abs(steps); ++i)
            window.RunCommand(steps > 0 ? QStringLiteral("VolumeUp") : QStringLiteral("VolumeDown"));
    };
    tray.Control().Moved = [&s](const QPoint& at) {
        s.System.Tray_X = at.x();
        s.System.Tray_Y = at.y();
    };
    window.TrayAvailable = [&tray] { return tray.CanHide(); };
    // The track hint: the tray's balloon where there is one.
    window.Notify = [&tray](const QString& summary, const QString& body) {
        return tray.ShowMessage(summary, body) || ShowNotification(summary, body);
    };
}

}  // namespace

TRuvoGlobalHotkeys* RunningGlobalHotkeys()
{
    return g_hotkeys;
}

int RunPlayer(int argc, char** argv, const std::function<void(TRuvo_Classic&)>& setUp)
{
    ChoosePlatform();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    SetCommandLineArgs(argc, argv);
    InstallAssociationHook();
    if (HandleCommandLineSwitches() == TStartUpResult::Exit) return 0;

    // A player already runs: it gets this start's arguments, and this start
    // ends before any window or display is touched.
    TWideStrArr arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(Utf8ToWide(argv[i]));
    TRuvoSingleInstance instance({u"Ruvo Classic", u"cRuvo"});
    switch (instance.BecomeOrHandOver(StartUpFrame(arguments))) {
        case TInstanceStart::HandedOver:
            return 0;
        case TInstanceStart::Failed:
            std::fprintf(stderr, "cRuvo: %s\n", instance.Error().c_str());
            return 1;
        case TInstanceStart::Primary:
            break;
    }

    QApplication app(argc, argv);
    // Later starts queue their lines from here on, even while first-start
    // dialogs run, so none of them waits for the window.
    if (!instance.Listen()) std::fprintf(stderr, "cRuvo: %s\n", instance.Error().c_str());
    QApplication::setApplicationName(QStringLiteral("Ruvo Classic"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ruvoclassic.Player"));
    InstallQtHooks();
    InstallWizard();

    // The language comes first: the first use of the configuration runs the
    // first-start dialogs (language, wizard), before the logo shows.
    InitLanguage();
    std::unique_ptr<TLogoWindow> logo;
    if (MainConfig().ReadBool(u"System", u"Logon", true)) {
        logo = std::make_unique<TLogoWindow>();
        logo->show();
        logo->Progress(QStringLiteral("Initializing"));
    }
    // The process priority (System/p: 32 normal; lower numbers run nicer).
    if (ReadIntegerSafe(MainConfig(), u"System", u"p", 32) < 32) setpriority(PRIO_PROCESS, 0, 10);

    TMainWindowOptions options;
    options.ComposedGroup = ComposedWindows();
    auto window = std::make_unique<TRuvo_Classic>(options);
    if (setUp) setUp(*window);
    if (logo) logo->Progress(QStringLiteral("Loading configs"));
    QStringList lines;
    for (int i = 1; i < argc; ++i) lines << QString::fromLocal8Bit(argv[i]);
    const QString commandLine = lines.join(u' ');
    window->LoadConfig(static_cast<size_t>(commandLine.size()));
    if (logo) logo->Progress(QStringLiteral("Loading playlists"));
    if (commandLine.size() >= 3) window->HandleCommandLines(lines);
    if (logo) logo->Progress(QStringLiteral("Done!"));
    logo.reset();

    // The program may have moved since the types were registered.
    RunAssociationHook(AssociationAction::Reapply);

    // The notification area: the tray icon with the main menu, and the tray
    // control while the window is hidden.
    TMainWindowRemote remote(*window);
    auto tray = std::make_unique<TRuvoTray>(remote, window.get(), window->MainMenu());
    StartTray(*tray, *window);

    const TRuvoSettings& s = window->Settings();
    if (s.System.HideNado || s.Events.Hide2tray) {
        window->hide();
        tray->HiddenStart();
    } else {
        window->show();
        window->raise();
        window->activateWindow();
        if (s.System.EQVIS) window->ShowEqualizer(true);
    }
    window->Engine().StartingUp = false;
    window->Engine().FadeIn();

    // Media keys, panel applets and playerctl reach the window's commands.
    auto mpris = std::make_unique<TRuvoMpris>(remote, QDBusConnection::sessionBus());

    // The update server is a setting with no default: no check until one is set.
    TUpdateOptions updateOptions;
    updateOptions.Server = WideToUtf8(MainConfig().ReadString(u"System", u"UpdateServer", WideString()));
    updateOptions.DataFolder = GetPath(0);
    TRuvoUpdateCheck updates(updateOptions);
    updates.SetAutoUpdate(window->Settings().System.AutoUpdate);

    // Keys that work from any program, each running one of the window's commands.
    auto hotkeys = StartGlobalHotkeys(*window);
    g_hotkeys = hotkeys.get();

    // What arrived while the window was being made is handled now.
    instance.SetCommandHandler([&window](const TWideStrArr& lines) {
        QStringList list;
        for (const WideString& line : lines) list << QString::fromStdU16String(line);
        window->HandleCommandLines(list);
    });
    // The desktop lets a window come forward with the token of the start
    // that asked for it ("R " raises it).
    QObject::connect(&instance, &TRuvoSingleInstance::activationRequested, [](const QString& token) {
        if (!token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    });

    // RUVO_SCREENSHOT=FILE.png: the windows as they show after start-up are
    // saved and the program ends (scripts/screenshots).
    if (const char* shot = std::getenv("RUVO_SCREENSHOT"); shot && *shot) {
        const QString file = QString::fromLocal8Bit(shot);
        QTimer::singleShot(1500, window.get(), [w = window.get(), file] {
            QRect area = w->frameGeometry();
            if (w->Equalizer() && w->Equalizer()->isWindow() && w->Equalizer()->isVisible())
                area |= w->Equalizer()->frameGeometry();
            // Composed windows (native Wayland) draw themselves; elsewhere the
            // screen shows both windows as placed.
            if (ComposedWindows())
                w->grab().save(file);
            else if (QScreen* screen = w->screen())
                screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(file);
            w->close();
        });
    }
    // A session that ends (SIGTERM, SIGHUP) closes the window the normal
    // way, so the configuration and the playlists are saved.
    std::signal(SIGTERM, OnEndSignal);
    std::signal(SIGHUP, OnEndSignal);
    QTimer endWatch;
    QObject::connect(&endWatch, &QTimer::timeout, window.get(), [w = window.get()] {
        if (g_endRequested.exchange(false)) w->close();
    });
    endWatch.start(200);
    const int status = app.exec();
    const bool shutdown = window->ShutdownAfterExit();
    hotkeys->SaveGlobalHotkeys();
    g_hotkeys = nullptr;
    hotkeys.reset();
    mpris.reset();
    // Before the window: the tray watches it, and hooks into it.
    tray.reset();
    window->TrayAvailable = {};
    window->Notify = {};
    instance.SetCommandHandler({});
    window.reset();
    if (shutdown) ShutdownSystem(ShutdownKind());
    FreeMainConfig();
    FreeLibConfig();
    return status;
}

}  // namespace ruvo
