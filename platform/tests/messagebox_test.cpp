/*
 * Runs ShowMessage through the Qt message box and answers the box automatically. The call blocks
 * while the box is open, so a BoxAnswer armed beforehand polls from a timer that the box's own
 * event loop serves. It copies what the box shows, presses the button and so lets ShowMessage
 * return its result. The fixture installs the Qt hook for each test and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <thread>

#include "QtApp.h"
#include "ruvo/common/Posting.h"
#include "ruvo/platform/QtHooks.h"

using namespace ruvo;

namespace {

// Answers the next message box with the given button, noting what it showed.
struct BoxAnswer {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;

    // Looks for the box on every turn of the event loop until it is there.
    void Arm(QMessageBox::StandardButton press)
    {
        // The timer belongs to the thread that creates the BoxAnswer, so that has to be the window
        // thread. Arm once per object: a second call would connect a second handler.
        QObject::connect(&poll, &QTimer::timeout, [this, press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            // Polling stops and the fields are copied before the click, as the click closes the
            // box and it may be gone afterwards.
            poll.stop();
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            buttons = static_cast<int>(box->buttons().size());
            box->button(press)->click();
        });
        // An interval of 0 fires whenever the event loop has nothing else to do.
        poll.start(0);
    }
    QTimer poll;
};

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::App();
        InstallQtMessageBox();
    }
    void TearDown() override { SetMessageBoxHook({}); }
};

TEST_F(MessageBoxTest, ShowsTheTextWithCaptionAndIcon)
{
    BoxAnswer answer;
    answer.Arm(QMessageBox::Ok);
    EXPECT_EQ(ShowMessage(u"Output directory is invalid", u"Ruvo Autorun", MessageKind::Error),
              MessageResult::Ok);
    EXPECT_EQ(answer.text, "Output directory is invalid");
    EXPECT_EQ(answer.title, "Ruvo Autorun");
    EXPECT_EQ(answer.icon, QMessageBox::Critical);
    EXPECT_EQ(answer.buttons, 1);
}

TEST_F(MessageBoxTest, QuestionsAnswerYesOrNo)
{
    BoxAnswer yes;
    yes.Arm(QMessageBox::Yes);
    EXPECT_EQ(ShowMessage(u"Delete?", u"Ruvo", MessageKind::Question), MessageResult::Yes);
    EXPECT_EQ(yes.buttons, 2);
    BoxAnswer no;
    no.Arm(QMessageBox::No);
    EXPECT_EQ(ShowMessage(u"Delete?", u"Ruvo", MessageKind::Question), MessageResult::No);
}

TEST_F(MessageBoxTest, FromAWorkerThreadTheBoxRunsOnTheWindowThread)
{
    BoxAnswer answer;
    std::atomic<bool> done{false};
    MessageResult result = MessageResult::Cancel;
    QEventLoop loop;
    // ShowMessage holds the worker until the box is answered, which needs the event loop running
    // on this thread. The quit is queued to the loop's thread, so it arrives once loop.exec() is
    // running.
    std::jthread worker([&] {
        result = ShowMessage(u"From a worker", u"Ruvo", MessageKind::Warning);
        done = true;
        QMetaObject::invokeMethod(
            &loop, [&] { loop.quit(); }, Qt::QueuedConnection);
    });
    answer.Arm(QMessageBox::Ok);
    loop.exec();
    // The result is a plain variable written by the worker, so it is read after the join.
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(result, MessageResult::Ok);
    EXPECT_EQ(answer.text, "From a worker");
    EXPECT_EQ(answer.icon, QMessageBox::Warning);
}

}  // namespace
