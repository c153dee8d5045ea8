#include "ruvo/platform/Form.h"

#include <QApplication>
#include <QPointer>
#include <vector>

#include "ruvo/common/Lang.h"

namespace ruvo {

TRuvoDialogLang::TRuvoDialogLang(QWidget* owner) : TRuvoFormOf<QDialog>(owner, Qt::Tool) {}

void TRuvoDialogLang::ShowActive()
{
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void RetranslateAllForms()
{
    // Guarded pointers: a window's hook may close or delete another window.
    std::vector<QPointer<QWidget>> forms;
    for (QWidget* w : QApplication::allWidgets())
        if (dynamic_cast<TRuvoTranslatable*>(w)) forms.emplace_back(w);
    for (const QPointer<QWidget>& w : forms)
        if (w) dynamic_cast<TRuvoTranslatable*>(w.data())->Retranslate();
}

void InstallLanguageHooks()
{
    SetLanguageChangedHook([] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [] { RetranslateAllForms(); }, Qt::QueuedConnection);
    });
}

}  // namespace ruvo
