#include "ruvo/player/dialogs/Dialogs.h"

#include "DeviceList.h"
#include "EqPresetsDialog.h"
#include "ListDialogs.h"
#include "MenusAbout.h"
#include "PluginDialog.h"
#include "SearchDialogs.h"
#include "TagDialogs.h"
#include "SmallDialogs.h"
#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "ruvo/common/Config.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/player/dialogs/OptionsDialog.h"

namespace ruvo {

namespace {

// RUVO_DIALOG_SHOT=COMMAND:FILE.png (scripts/screenshots): after start-up
// the command's window opens, is saved into the file, and the program ends.
void DialogScreenshot(TRuvo_Classic& window)
{
    const QString spec = QString::fromLocal8Bit(qgetenv("RUVO_DIALOG_SHOT"));
    const qsizetype colon = spec.indexOf(u':');
    if (colon <= 0) return;
    const QString command = spec.left(colon), file = spec.mid(colon + 1);
    TRuvo_Classic* w = &window;
    QTimer::singleShot(1000, w, [w, command, file] {
        // The queue manager shows a queue: the first lines of the playlist.
        if (command == QLatin1String("QueryQueueMan"))
            if (TRuvoClassicPLS* p = w->Set().Visible())
                for (int i = 0; i < std::min(4, p->Count()); ++i) w->Set().Queue().Enqueue(p, p->Entry(i));
        QTimer::singleShot(1200, w, [w, file] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                if (QScreen* screen = d->screen()) {
                    const QRect r = d->frameGeometry();
                    screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(file);
                }
                d->close();
            }
            w->close();
        });
        w->RunCommand(command);
    });
}

}  // namespace

void InstallPlayerDialogs(TRuvo_Classic& window)
{
    // The stored device name wins over its number, which the sound server
    // may have given to another device since the last run.
    TRuvoIniFileW& config = MainConfig();
    const int stored = ReadIntegerSafe(config, u"Player", u"Device", -1);
    const int device = ResolveDevice(ToQ(config.ReadString(u"Player", kDeviceNameKey, WideString())), stored);
    if (device != stored) config.WriteInteger(u"Player", u"Device", device);

    TRuvo_Classic* w = &window;
    window.SetDialogHandler(QStringLiteral("Options"), [w] {
        TOptionsDialog dialog(*w);
        dialog.exec();
    });
    InstallSmallDialogs(window);
    InstallListDialogs(window);
    InstallSearchDialogs(window);
    InstallTagDialogs(window);
    InstallPluginDialog(window);
    InstallMenusAbout(window);
    if (window.Equalizer()) InstallEqPresetsDialog(*window.Equalizer());
    DialogScreenshot(window);
}

}  // namespace ruvo
