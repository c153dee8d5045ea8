#include "ruvo/player/dialogs/Dialogs.h"

#include "DeviceList.h"
#include "EqPresetsDialog.h"
#include "ListDialogs.h"
#include "MenusAbout.h"
#include "PluginDialog.h"
#include "SearchDialogs.h"
#include "TagDialogs.h"
#include "SmallDialogs.h"
#include "ruvo/common/Config.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/player/dialogs/OptionsDialog.h"

namespace ruvo {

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
}

}  // namespace ruvo
