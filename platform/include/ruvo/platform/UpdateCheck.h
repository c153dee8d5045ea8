// The update check: on request, and every 30 minutes while automatic checks
// are on, the description and release notes are fetched from the update
// server (a setting, empty by default: then nothing is ever fetched) on a
// thread of their own; what they say reaches the window through the posting
// function. A newer build is offered for download; its address is opened
// only when it is an http or https address.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ruvo/cddb/HttpGet.h"
#include "ruvo/common/WideString.h"
#include "ruvo/platform/UpdateInfo.h"

namespace ruvo {

// The build number compiled into the programs.
uint32_t ProgramBuildNumber();

struct TUpdateOptions {
    std::string Server;  // "https://example.org"; "/ruvo/update.info" is appended
    uint32_t OwnBuild = ProgramBuildNumber();
    WideString DataFolder;  // "update.dat" and "update.rtf" are kept there when it exists
    THttpGetLimits Limits{kMaxReleaseNotes, 5000, 15000};
    int IntervalMs = 30 * 60 * 1000;
};

// The window parts a check updates; any may be left empty (automatic checks
// pass none). They are called on the user-interface thread.
struct TUpdateView {
    std::function<void(const WideString&)> SetStatus;
    std::function<void(const WideString&)> SetVersion;
    std::function<void(const WideString&)> SetNotes;
    std::function<void(bool)> EnableDownload;
    std::function<void(bool)> EnableCheck;
};

class TRuvoUpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit TRuvoUpdateCheck(TUpdateOptions options);
    ~TRuvoUpdateCheck() override;

    // Does nothing (false) while a check runs.
    bool StartUpdateCheck(TUpdateView view, bool userStarted);
    // The 30-minute timer; a tick starts an automatic check until one has
    // succeeded.
    void SetAutoUpdate(bool on);
    void AutomaticTick();

    bool Busy() const { return busy_; }
    bool Done() const { return done_; }
    const TUpdateInfo& Latest() const { return latest_; }

    // Opens a download address (default: the desktop's browser).
    std::function<void(const std::string& url)> OpenUrl;

signals:
    void finished();

private:
    void Finish(const TUpdateView& view, bool userStarted, const struct TUpdateFetch& f);

    TUpdateOptions options_;
    std::atomic<bool> busy_{false};
    bool done_ = false;
    TUpdateInfo latest_;
    QTimer timer_;
    std::shared_ptr<TRuvoUpdateCheck*> self_;
    std::jthread worker_;
};

}  // namespace ruvo
