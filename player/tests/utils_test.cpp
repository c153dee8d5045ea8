#include <gtest/gtest.h>

#include <QThread>
#include <mutex>

#include "PlayerTest.h"
#include "ruvo/platform/SingleInstance.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

// The utilities' commands reach a running utilities program over the local
// IPC: a letter, a space and the selected files, each followed by CR LF.
TEST(Utilities, CommandsGoToTheRunningUtilitiesProgram)
{
    test::App();
    test::TempDir program;
    test::WriteText(program / "ruvo_utils", "");
    SetProgramFolder(test::W(program.path()));
    // The utilities program's side runs on a thread of its own, as the
    // sender waits for its answer.
    std::mutex lock;
    std::vector<TWideStrArr> received;
    QThread peer;
    peer.start();
    QObject context;
    context.moveToThread(&peer);
    std::unique_ptr<TRuvoSingleInstance> utils;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            utils = std::make_unique<TRuvoSingleInstance>(
                TInstanceOptions{u"Ruvo Classic Utils", u"ruvo_utils", 2000});
            EXPECT_EQ(utils->BecomeOrHandOver(TInstanceFrame{}), TInstanceStart::Primary);
            EXPECT_TRUE(utils->Listen());
            utils->SetCommandHandler([&](const TWideStrArr& lines) {
                std::lock_guard<std::mutex> guard(lock);
                received.push_back(lines);
            });
        },
        Qt::BlockingQueuedConnection);
    auto count = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return received.size();
    };
    {
        test::PlayerWindow w;
        QAction* recorder = w->Commands().Find(QStringLiteral("Recorder"));
        ASSERT_TRUE(recorder->isEnabled());
        TRuvoClassicPLS* p = w->Set().Visible();
        for (const char16_t* n : {u"/music/a.mp3", u"/music/b.mp3", u"/music/c.mp3"}) {
            auto e = std::make_unique<TRuvoPlaylistEntry>();
            e->SetText(slFileName, n);
            p->AddEntry(n, std::move(e), false);
        }
        p->SetSelected(0, true);
        p->SetSelected(2, true);
        // The peer answers on this thread's event loop: send from a queued
        // call while the loop runs.
        w->RunCommand(QStringLiteral("TagEditor"));
        QTRY_COMPARE_WITH_TIMEOUT(count(), size_t(1), 5000);
        EXPECT_EQ(received[0].at(0), u"T /music/a.mp3");
        EXPECT_EQ(received[0].at(1), u"/music/c.mp3");
        recorder->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(count(), size_t(2), 5000);
        EXPECT_EQ(received[1].at(0), u"S ");
        // Capture is offered only while an internet stream plays.
        EXPECT_FALSE(w->Commands().Find(QStringLiteral("RadioCap"))->isEnabled());
    }
    QMetaObject::invokeMethod(
        &context, [&] { utils.reset(); }, Qt::BlockingQueuedConnection);
    peer.quit();
    peer.wait();
    SetProgramFolder({});
}

}  // namespace
}  // namespace ruvo
