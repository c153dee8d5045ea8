// cRuvo: the player.
#include "ruvo/player/AddonHost.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/player/StartUp.h"
#include "ruvo/player/desktop/OptionsPages.h"
#include "ruvo/player/dialogs/Dialogs.h"
#include "ruvo/player/dialogs/OptionsDialog.h"

namespace {

// The desktop pages of the options: the global hotkeys and the file types.
void InstallDesktopPages()
{
    using namespace ruvo;
    // The provider fills the dialog it is given. The hotkeys page is added only while global
    // hotkeys are running, because it holds a reference to them; the file types page needs no such
    // thing and is added regardless.
    TOptionsDialog::AddPageProvider([](TOptionsDialog& dialog, TRuvo_Classic&) {
        if (TRuvoGlobalHotkeys* hotkeys = RunningGlobalHotkeys()) {
            auto* page = new THotkeysPage(*hotkeys);
            dialog.AddPage(
                QStringLiteral("HotkeysPage"), QStringLiteral("Global hotkeys"), page,
                [page] { page->Load(); }, [page] { page->Save(); });
        }
        auto* types = new TAssociationsPage();
        dialog.AddPage(
            QStringLiteral("AssociationsPage"), QStringLiteral("File types"), types,
            [types] { types->Load(); }, [types] { types->Save(); });
    });
}

}  // namespace

int main(int argc, char** argv)
{
    // Registered before RunPlayer, so the pages are known before any options dialog can open.
    InstallDesktopPages();
    return ruvo::RunPlayer(argc, argv, [](ruvo::TRuvo_Classic& window) {
        ruvo::InstallPlayerDialogs(window);
        // "Hotkeys..." opens the options at their page.
        window.SetDialogHandler(QStringLiteral("Hotkeys"), [&window] {
            // A new dialog is built each time and lives until exec returns. The page must be
            // chosen first, since exec blocks.
            ruvo::TOptionsDialog dialog(window);
            dialog.ShowPage(QStringLiteral("HotkeysPage"));
            dialog.exec();
        });
        ruvo::StartAddons(window);
    });
}
