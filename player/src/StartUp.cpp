#include "ruvo/player/StartUp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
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
#include "ruvo/platform/QtHooks.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Shutdown.h"
#include "ruvo/playback/Player.h"
#include "ruvo/player/Guard.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/player/SleepTimer.h"
#include "ruvo/player/Wizard.h"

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

int RunPlayer(int argc, char** argv)
{
    ChoosePlatform();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    SetCommandLineArgs(argc, argv);
    if (HandleCommandLineSwitches() == TStartUpResult::Exit) return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ruvo Classic"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ruvoclassic.Player"));
    InstallQtHooks();
    InstallWizard();

    // Reading Logon is the first use of the configuration: the first-start
    // dialogs run here, before the logo shows.
    std::unique_ptr<TLogoWindow> logo;
    if (MainConfig().ReadBool(u"System", u"Logon", true)) {
        logo = std::make_unique<TLogoWindow>();
        logo->show();
        logo->Progress(QStringLiteral("Initializing"));
    }
    InitLanguage();
    // The process priority (System/p: 32 normal; lower numbers run nicer).
    if (ReadIntegerSafe(MainConfig(), u"System", u"p", 32) < 32) setpriority(PRIO_PROCESS, 0, 10);

    TMainWindowOptions options;
    options.ComposedGroup = ComposedWindows();
    auto window = std::make_unique<TRuvo_Classic>(options);
    if (logo) logo->Progress(QStringLiteral("Loading configs"));
    QStringList lines;
    for (int i = 1; i < argc; ++i) lines << QString::fromLocal8Bit(argv[i]);
    const QString commandLine = lines.join(u' ');
    window->LoadConfig(static_cast<size_t>(commandLine.size()));
    if (logo) logo->Progress(QStringLiteral("Loading playlists"));
    if (commandLine.size() >= 3) window->HandleCommandLines(lines);
    if (logo) logo->Progress(QStringLiteral("Done!"));
    logo.reset();

    const TRuvoSettings& s = window->Settings();
    if (s.System.HideNado || s.Events.Hide2tray) {
        if (window->TrayAvailable && window->TrayAvailable())
            window->hide();
        else
            window->showMinimized();
    } else {
        window->show();
        window->raise();
        window->activateWindow();
        if (s.System.EQVIS) window->ShowEqualizer(true);
    }
    window->Engine().StartingUp = false;
    window->Engine().FadeIn();

    const int status = app.exec();
    const bool shutdown = window->ShutdownAfterExit();
    window.reset();
    if (shutdown) ShutdownSystem(ShutdownKind());
    FreeMainConfig();
    FreeLibConfig();
    return status;
}

}  // namespace ruvo
