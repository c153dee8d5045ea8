/*
 * Asks a server for the newest build and offers its download. StartUpdateCheck gives copies of the
 * options and the view to a worker thread, Fetch does the blocking requests there, and the result
 * is posted to the main thread, where Finish updates the view. busy_ admits one check at a time,
 * done_ silences automatic checks after one has succeeded, and self_ lets a posted result notice
 * that the object is gone.
 */
#include "ruvo/platform/UpdateCheck.h"

#include <QDesktopServices>
#include <QUrl>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Stream.h"

#ifndef RUVO_BUILD_NUMBER
#define RUVO_BUILD_NUMBER 0
#endif

namespace ruvo {

uint32_t ProgramBuildNumber()
{
    return RUVO_BUILD_NUMBER;
}

// What a check got from the server.
struct TUpdateFetch {
    // Empty when the request failed or the answer did not parse; Finish shows the failure text
    // then.
    std::optional<TUpdateInfo> Info;
    std::string Notes;
};

namespace {

WideString CannotGetInfo()
{
    return LangMessage(54, u"Impossible to get info");
}

// Runs on the worker thread and touches nothing but its arguments and the data folder. The notes
// are requested after the info has parsed, so a failed check leaves the saved files as they were.
void Fetch(const TUpdateOptions& o, TUpdateFetch& f)
{
    // Trailing slashes go because the paths below begin with one: host// becomes
    // host/ruvo/update.info.
    std::string base = o.Server;
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string info;
    // The answer may be longer than the block; ParseUpdateInfo ignores the surplus.
    if (!HttpGet(base + "/ruvo/update.info",
                 {kUpdateInfoSize * 4, o.Limits.ConnectTimeoutMs, o.Limits.TotalTimeoutMs}, info))
        return;
    f.Info = ParseUpdateInfo(std::span(reinterpret_cast<const uint8_t*>(info.data()), info.size()));
    if (!f.Info) return;
    // Notes that cannot be had, or are over 1 MiB, stay empty.
    THttpGetLimits notesLimits = o.Limits;
    notesLimits.MaxBytes = kMaxReleaseNotes;
    if (!HttpGet(base + "/ruvo/update.rtf", notesLimits, f.Notes)) f.Notes.clear();
    if (!o.DataFolder.empty() && WideDirectoryExists(o.DataFolder)) {
        const std::string folder = NativePath(WideIncludeTrailingBackslash(o.DataFolder));
        // Reading kUpdateInfoSize bytes is within bounds because ParseUpdateInfo refuses shorter
        // input. Empty notes are written too, so old notes do not stay beside new info.
        WriteFileAtomically(folder + "update.dat", info.data(), kUpdateInfoSize);
        WriteFileAtomically(folder + "update.rtf", f.Notes.data(), f.Notes.size());
    }
}

}  // namespace

// The timer is set up but not started; SetAutoUpdate does that. self_ holds a pointer to this
// object, and checks receive weak references to it.
TRuvoUpdateCheck::TRuvoUpdateCheck(TUpdateOptions options)
    : options_(std::move(options)), self_(std::make_shared<TRuvoUpdateCheck*>(this))
{
    OpenUrl = [](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };
    timer_.setInterval(options_.IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &TRuvoUpdateCheck::AutomaticTick);
}

// A std::jthread joins when it is destroyed, so this can wait for a request in progress, up to its
// timeouts.
TRuvoUpdateCheck::~TRuvoUpdateCheck()
{
    // A check still running finishes into nothing.
    self_.reset();
}

void TRuvoUpdateCheck::SetAutoUpdate(bool on)
{
    if (on)
        timer_.start();
    else
        timer_.stop();
}

// A failed check leaves done_ false, so the next tick tries again. After a success the timer may
// go on ticking without any request.
void TRuvoUpdateCheck::AutomaticTick()
{
    if (!done_) StartUpdateCheck({}, false);
}

// Returns true when a worker was started, and finished() follows only in that case. Finish clears
// busy_ on the main thread, so calls belong there too.
bool TRuvoUpdateCheck::StartUpdateCheck(TUpdateView view, bool userStarted)
{
    if (busy_) return false;
    if (options_.Server.empty()) {
        // No server set: automatic checks never ask anyone.
        if (userStarted && view.SetStatus) view.SetStatus(CannotGetInfo());
        return false;
    }
    busy_ = true;
    if (view.EnableCheck) view.EnableCheck(false);
    if (view.EnableDownload) view.EnableDownload(false);
    std::weak_ptr<TRuvoUpdateCheck*> weak = self_;
    // Assigning to worker_ joins the previous thread first; with busy_ false that one has already
    // posted its result. The lambda captures copies and no this, so the worker does not depend on
    // the object's life.
    worker_ = std::jthread([options = options_, view = std::move(view), userStarted, weak] {
        auto fetched = std::make_shared<TUpdateFetch>();
        Fetch(options, *fetched);
        PostToMainThread([weak, view, userStarted, fetched] {
            if (auto self = weak.lock()) (*self)->Finish(view, userStarted, *fetched);
        });
    });
    return true;
}

void TRuvoUpdateCheck::Finish(const TUpdateView& view, bool userStarted, const TUpdateFetch& f)
{
    if (!f.Info) {
        if (view.SetStatus) view.SetStatus(CannotGetInfo());
    } else {
        latest_ = *f.Info;
        if (view.SetNotes) view.SetNotes(RtfToPlainText(f.Notes));
        if (view.SetStatus) view.SetStatus({});
        if (view.SetVersion) view.SetVersion(f.Info->Version);
        // Only a web address is offered: the server does not choose what runs here.
        const bool offer = f.Info->Build > options_.OwnBuild && IsWebAddress(f.Info->DownloadUrl);
        if (view.EnableDownload) view.EnableDownload(offer);
        if (offer) {
            // busy_ is still true while the question is open, so a timer tick meanwhile starts no
            // second check.
            const MessageResult answer =
                ShowMessage(LangMessage(53, u"New version was found on web-site, download it?"),
                            u"Ruvo Classic Update", MessageKind::Question);
            if ((answer == MessageResult::Ok || answer == MessageResult::Yes) && OpenUrl)
                OpenUrl(f.Info->DownloadUrl);
        }
        // Set whatever the user answered, so the automatic check does not ask again; a check the
        // user started leaves it alone.
        if (!userStarted) done_ = true;
    }
    if (view.EnableCheck) view.EnableCheck(true);
    // Cleared before the signal, so a slot of finished() can start the next check.
    busy_ = false;
    emit finished();
}

}  // namespace ruvo
