/*
 * Connects the toolkit-free common code to Qt by installing functions for posted calls, message
 * boxes, search events and language choice. The hooks look up the application object when they are
 * called, not when installed. Those that touch windows first check which thread they are on.
 */
#include "ruvo/platform/QtHooks.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "ruvo/common/Posting.h"
#include "ruvo/common/Search.h"
#include "ruvo/platform/Form.h"
#include "ruvo/platform/LanguageDialog.h"
#include "ruvo/platform/QtText.h"

namespace ruvo {

namespace {

// Must run on the window thread, since it creates widgets. For a question, whatever ends the box
// other than the Yes button counts as No.
MessageResult RunBox(const WideString& text, const WideString& caption, MessageKind kind)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(ToQ(caption));
    box.setText(ToQ(text));
    switch (kind) {
        case MessageKind::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageKind::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageKind::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageKind::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    if (kind == MessageKind::Question) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? MessageResult::Yes : MessageResult::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageResult::Ok;
}

}  // namespace

void InstallQtPosting()
{
    // Queued even when posted from the window thread, so the call runs later from the event loop
    // and never inside the poster. Without an application object it is dropped.
    SetPostFunction([](PostedCall call) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
    });
}

void InstallQtMessageBox()
{
    SetMessageBoxHook([](const WideString& text, const WideString& caption, MessageKind kind) {
        QCoreApplication* app = QCoreApplication::instance();
        // Without a widget application no box can be shown, so a question is answered No and other
        // kinds Ok. The cast also covers a null app.
        if (!qobject_cast<QApplication*>(app))
            return kind == MessageKind::Question ? MessageResult::No : MessageResult::Ok;
        if (QThread::currentThread() == app->thread()) return RunBox(text, caption, kind);
        MessageResult result = MessageResult::Ok;
        // The worker waits here until the box is closed, which is why the lambda may capture
        // locals by reference. The window thread must not be waiting for this worker at that time,
        // or both stand still.
        QMetaObject::invokeMethod(
            app, [&] { result = RunBox(text, caption, kind); }, Qt::BlockingQueuedConnection);
        return result;
    });
}

void InstallQtSearchEvents()
{
    SetSearchMessageHook([] {
        // Only a scan on the window thread may run the window's events; a
        // worker's scan has nothing to pump.
        QCoreApplication* app = QCoreApplication::instance();
        // Event handlers run inside this call, in the middle of the scan.
        if (app && QThread::currentThread() == app->thread()) QCoreApplication::processEvents();
    });
}

void InstallQtHooks()
{
    InstallQtSearchEvents();
    InstallQtPosting();
    InstallQtMessageBox();
    InstallLanguageHooks();
    InstallLanguageDialog();
}

}  // namespace ruvo
