/*
 * Takes the program from its arguments to its exit status. RunUtils first turns the arguments into
 * command lines, then lets TRuvoSingleInstance decide whether this process hands them over and
 * ends or goes on as the running copy. Only the running copy builds QApplication, sets up the
 * language, and shows the splash and the frame. Commands that arrive early are held by the
 * instance until the frame can take them. The configuration is saved once the event loop has
 * ended.
 */
#include "UtilsStart.h"

#include <QApplication>
#include <QPainter>
#include <QSplashScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MainWindow.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/Form.h"
#include "ruvo/platform/QtHooks.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/SingleInstance.h"

namespace ruvo {

namespace {

const char kUsage[] =
    "Usage: ruvo_utils [--command TEXT | LETTER ARGUMENT]\n"
    "\n"
    "The utilities of Ruvo Classic: converter and CD grabber, tag editor and\n"
    "renamer, sound recorder. One copy runs per user; a second start ends at\n"
    "once.\n"
    "\n"
    "  --command TEXT  hand the command lines to the running copy (starting one\n"
    "                  when none runs): \"E FILE\" convert, \"R DRIVE\" the CD\n"
    "                  grabber (a device, cdda:// address or cue sheet), \"S \"\n"
    "                  the recorder, \"T FILE\" the tag editor\n"
    "  LETTER ARGUMENT the same as --command \"LETTER ARGUMENT\"\n";

// Without a language chosen yet, the one of the user's locale; no window
// asks, so a start never waits on a dialog.
int LocaleLanguage(const std::vector<TLanguageItem>& items, int preselected)
{
    // A locale such as "ru_RU" looks for Russian.lng, and every locale not starting with "ru"
    // looks for English.lng. If that file is not in the list, the preselected index is used, with
    // a negative one raised to 0; an empty list gives -1.
    const QString locale = QLocale::system().name();
    const char16_t* want = locale.startsWith(QLatin1String("ru")) ? u"Russian.lng" : u"English.lng";
    for (size_t i = 0; i < items.size(); ++i)
        if (WideSameText(items[i].FileName, want)) return static_cast<int>(i);
    return items.empty() ? -1 : std::max(preselected, 0);
}

QPixmap SplashPicture()
{
    // The pixmap has 402 x 208 pixels, but with the ratio of 2 the painter works in logical units
    // of 201 x 104. The ratio must be set before the painter is opened, or the text would be laid
    // out at half size.
    QPixmap logo(QSize(201, 104) * 2);
    logo.setDevicePixelRatio(2);
    logo.fill(QColor(0x2c, 0x3e, 0x57));
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(14);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 20, 201, 40), Qt::AlignCenter, QStringLiteral("Ruvo Classic"));
    f.setPointSize(9);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 50, 201, 20), Qt::AlignCenter, QStringLiteral("Utilities"));
    return logo;
}

}  // namespace

int RunUtils(int argc, char** argv)
{
    std::string command;
    bool haveCommand = false;
    TWideStrArr positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // As the last argument, "--command" has no value and falls through to the option branch,
        // where it is ignored. When it is given more than once, the last one counts.
        if (a == "--command" && i + 1 < argc) {
            command = argv[++i];
            haveCommand = true;
        } else if (a.rfind("--command=", 0) == 0) {
            // 10 is the length of "--command=".
            command = a.substr(10);
            haveCommand = true;
        } else if (a.rfind("-", 0) == 0) {
            // Qt's own options are for QApplication; some take a value.
            static const char* const withValue[] = {"-platform",     "-display", "-style",
                                                    "-stylesheet",   "-session", "-qwindowgeometry",
                                                    "-qwindowtitle", "-name"};
            // The value is skipped so that it is not taken for a command: in "-style fusion",
            // "fusion" would otherwise land in positional. argv itself stays unchanged for
            // QApplication.
            for (const char* o : withValue)
                if (a == o && i + 1 < argc) ++i;
        } else {
            positional.push_back(Utf8ToWide(a));
        }
    }

    // Comes before MainConfig is first read below, so that the settings come from this program's
    // own file.
    SetConfigFileBaseName(u"RUVO_U.INI");
    // A letter and its argument as separate words ("R cdda://sr0/", as the
    // desktop's audio-CD handler passes them) are a command line too.
    TWideStrArr lines = SplitCommandLines(Utf8ToWide(command));
    // Separate words count only without --command; when both are given, the words are dropped.
    if (!haveCommand && !positional.empty()) {
        lines = StartUpFrame(positional).Lines;
        haveCommand = true;
    }
    TInstanceFrame frame = StartUpFrame({});
    frame.Lines.clear();  // a plain second start hands nothing over
    if (haveCommand) {
        frame.Kind = TInstanceFrameKind::Execute;
        frame.Service = TRuvoMain::kService;
        frame.Topic = u"System";
        frame.Lines = lines;
    }
    TRuvoSingleInstance instance({TRuvoMain::kApplicationTitle, TRuvoMain::kService});
    // Settled before QApplication exists, so a second start ends without opening a display
    // connection or a window.
    switch (instance.BecomeOrHandOver(frame)) {
        case TInstanceStart::HandedOver:
            return 0;
        case TInstanceStart::Failed:
            std::fprintf(stderr, "ruvo_utils: %s\n", instance.Error().c_str());
            return 1;
        case TInstanceStart::Primary:
            break;
    }
    // What came before the frame exists waits in the pending list.
    if (haveCommand) instance.AddPending(lines);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ruvo_utils"));
    QApplication::setApplicationDisplayName(ToQ(TRuvoMain::kApplicationTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ruvoclassic.Utils"));
    // A failure here is only reported; the program still runs.
    if (!instance.Listen()) std::fprintf(stderr, "ruvo_utils: %s\n", instance.Error().c_str());
    InstallQtHooks();
    InstallLanguageHooks();
    // The chooser must be in place before InitLanguage, which may need it to pick a language.
    SetLanguageChooser(LocaleLanguage);
    InitLanguage();

    std::unique_ptr<QSplashScreen> splash;
    // Without a stored value the default of 1 shows the splash.
    if (ReadIntegerSafe(MainConfig(), u"System", u"Logon", 1) == 1) {
        splash = std::make_unique<QSplashScreen>(SplashPicture());
        splash->show();
        splash->showMessage(QStringLiteral("Initialization..."), Qt::AlignHCenter | Qt::AlignBottom,
                            Qt::lightGray);
        // The event loop is not running yet, so the splash is painted only if events are handled
        // here.
        QApplication::processEvents();
    }
    TRuvoMain main;
    // With main as the context object, the connection ends when main is destroyed.
    QObject::connect(&instance, &TRuvoSingleInstance::activationRequested, &main, [&main] {
        main.show();
        main.raise();
        main.activateWindow();
    });
    main.show();
    // finish() waits for the frame's window to appear and then closes the splash, so it follows
    // show().
    if (splash) splash->finish(&main);
    // The handler refers to main, so it can be set only once the frame exists.
    instance.SetCommandHandler([&main](const TWideStrArr& received) { main.ExecuteLines(received); });
    // RUVO_SCREENSHOT=FILE.png: the frame as it shows after start-up and the
    // commands it was given is saved and the program ends (scripts/screenshots).
    if (const char* shot = std::getenv("RUVO_SCREENSHOT"); shot && *shot) {
        const QString file = QString::fromLocal8Bit(shot);
        // The file name is captured by value, as the local is gone when the timer fires.
        QTimer::singleShot(2500, &main, [&main, file] {
            main.grab().save(file);
            main.close();
        });
    }
    const int status = QApplication::exec();
    // Runs while main still exists, so nothing its destructor changes is part of this save.
    SaveMainConfig();
    return status;
}

}  // namespace ruvo
