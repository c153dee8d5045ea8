// Connect, the stream titles and the notices of the internet radio.
#include "ruvo/playback/Radio.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "UrlThread.h"
#include "ruvo/audio/IcyMeta.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"

namespace ruvo::playback {

struct TRuvoRadio::Shared {
    TRuvoRadio* radio = nullptr;  // read and cleared on the owner's thread only
    uintptr_t id = 0;
};

namespace {

using namespace std::chrono_literals;

// The radios by id, for the library's callbacks, which may come after a radio
// is gone (a stream outlives its connection).
struct Registry {
    std::mutex lock;
    uintptr_t next = 1;
    std::map<uintptr_t, std::weak_ptr<TRuvoRadio::Shared>> radios;
};

Registry& Radios()
{
    static Registry r;
    return r;
}

std::weak_ptr<TRuvoRadio::Shared> FindRadio(uintptr_t id)
{
    Registry& r = Radios();
    std::lock_guard guard(r.lock);
    auto it = r.radios.find(id);
    return it == r.radios.end() ? std::weak_ptr<TRuvoRadio::Shared>() : it->second;
}

// Runs the call on the owner's thread while the radio is there.
template <typename F>
void PostToRadio(std::weak_ptr<TRuvoRadio::Shared> weak, F call)
{
    PostToMainThread([weak = std::move(weak), call = std::move(call)] {
        if (auto s = weak.lock(); s && s->radio) call(*s->radio);
    });
}

}  // namespace

void RadioStatusText(uintptr_t sinkId, const std::string& text)
{
    // The text is the library's until the callback returns: it goes as a copy.
    std::weak_ptr<TRuvoRadio::Shared> weak = FindRadio(sinkId);
    PostToMainThread([weak, text] {
        if (auto s = weak.lock(); s && s->radio && s->radio->OnNotice) s->radio->OnNotice(rnStatus, text);
    });
}

TRuvoRadio::TRuvoRadio(TRuvoClassicPlayer& player, const TRuvoStreamingSettings& settings)
    : Settings(settings), Capture(settings), player_(player), shared_(std::make_shared<Shared>())
{
    shared_->radio = this;
    Registry& r = Radios();
    std::lock_guard guard(r.lock);
    shared_->id = r.next++;
    r.radios[shared_->id] = shared_;
}

TRuvoRadio::~TRuvoRadio()
{
    OnNotice = nullptr;
    shared_->radio = nullptr;
    if (job_) job_->Abort.Set();
    thread_.reset();  // joins
    if (job_ && job_->Stream) BASS_StreamFree(job_->Stream);
    Capture.StopCapture();
    Registry& r = Radios();
    std::lock_guard guard(r.lock);
    r.radios.erase(shared_->id);
}

bool TRuvoRadio::Connecting() const
{
    return job_ && !job_->Finished.load(std::memory_order_acquire);
}

void TRuvoRadio::Notice(int code, const std::string& text)
{
    PostToRadio(shared_, [code, text](TRuvoRadio& radio) {
        if (radio.OnNotice) radio.OnNotice(code, text);
    });
}

TRuvoConnectResult TRuvoRadio::Connect(const WideString& url)
{
    // One connection at a time: the running one gives up (the engine's Open
    // has set the abort flag too), and this address is not opened.
    if (Connecting()) {
        job_->Abort.Set();
        return {0, 0, true};
    }
    thread_.reset();
    player_.AbortConnecting = false;
    const uint64_t connect = ++connects_;
    auto job = std::make_shared<TURLJob>();
    job->URL = WideToUtf8(url);
    job->Settings = Settings;
    job->Info = player_.Info;
    job->SinkId = shared_->id;
    std::weak_ptr<Shared> weak = shared_;
    job->Post = [weak](int code, const std::string& text) {
        PostToRadio(weak, [code, text](TRuvoRadio& radio) {
            if (radio.OnNotice) radio.OnNotice(code, text);
        });
    };
    job_ = job;
    thread_ = std::make_unique<std::jthread>([job] { RunURLThread(*job); });

    // The owner's events run while the thread works, so a new Open can come
    // (and sets the engine's abort flag).
    while (!job->Finished.load(std::memory_order_acquire)) {
        if (player_.AbortConnecting) job->Abort.Set();
        const auto start = std::chrono::steady_clock::now();
        player_.Clock().Wait(40);
        const auto spent = std::chrono::steady_clock::now() - start;
        if (spent < 40ms) std::this_thread::sleep_for(40ms - spent);
    }
    if (connect != connects_) {
        // A nested Connect ran while this one waited (and took the thread).
        if (job->Stream) BASS_StreamFree(job->Stream);
        return {0, 0, true};
    }
    thread_.reset();
    job_.reset();
    if (player_.AbortConnecting) job->Abort.Set();
    if (!job->Stream) return {job->Abort ? 0 : job->Code, 0, static_cast<bool>(job->Abort)};
    if (job->Abort) {
        BASS_StreamFree(job->Stream);
        return {0, 0, true};
    }
    // Handed over on the owner's thread: the engine's fields are set here.
    player_.StreamInfo = job->Info;
    // Read now, not by the thread: a title that changed since then would be
    // lost, as its sync found the stream not yet the engine's.
    if (const auto title = StationTitle(job->Stream)) SetStreamTitle(*title);
    Notice(rnConnected);
    return {job->Code, job->Stream};
}

void TRuvoRadio::ParseStreamTitle(const char* meta)
{
    if (const auto title = meta ? audio::StreamTitleOf(meta) : std::nullopt)
        SetStreamTitle(AnsiToWide(*title));
}

void TRuvoRadio::SetStreamTitle(const WideString& title)
{
    player_.StreamInfo.SetText(slTitle, title);
    Notice(rnTitle, WideToUtf8(player_.StreamInfo.GetText(slTitle)));
}

void RadioTitleChanged(uintptr_t sinkId, HCHANNEL channel, const WideString& title)
{
    PostToRadio(FindRadio(sinkId), [channel, title](TRuvoRadio& radio) { radio.TitleOf(channel, title); });
}

void TRuvoRadio::TitleOf(HCHANNEL channel, const WideString& title)
{
    // Titles of a stream the engine no longer plays are old news.
    if (player_.Channel == channel && player_.SourceKind == 2) SetStreamTitle(title);
}

bool TRuvoRadio::StartCapture()
{
    if (Capture.Capturing()) {
        Capture.StopCapture();
        return false;
    }
    if (!player_.Channel || player_.SourceKind != 2) return false;
    const TRuvoPlaylistEntry& info = player_.CurrentInfo();
    Capture.Settings = Settings;
    return Capture.StartCapture(player_.Channel, info.GetText(slTitle), info.GetText(slFileName));
}

WideString ConnectingText()
{
    return LangMessage(46, u"\u041f\u043e\u0434\u043a\u043b\u044e\u0447\u0435\u043d\u0438\u0435...");
}

WideString CaptureHint(bool capturing)
{
    return LangMessage(47, u"\u0417\u0430\u0445\u0432\u0430\u0442 \u0440\u0430\u0434\u0438\u043e") + u" [" +
           LangOnOff(capturing) + u"]";
}

void InstallRadio(TRuvoClassicPlayer& player, const std::shared_ptr<TRuvoRadio>& radio)
{
    player.Hooks.ConnectStream = [radio](TRuvoClassicPlayer&, const WideString& address) {
        return radio->Connect(address);
    };
    player.Hooks.StopCapture = [radio] { radio->StopCapture(); };
}

}  // namespace ruvo::playback
