// Recording through ALSA, for systems without a sound server: "default",
// then each card's capture devices; reads wait at most 200 ms.
#include <alsa/asoundlib.h>

#include "Output.h"
#include "RecordDevice.h"
#include "ruvo/audio/bass.h"

namespace ruvo::audio {

// Entry 0 is added without asking ALSA, so the list is not empty even on a system without cards.
// Both loops start at -1 to get the first number and end when ALSA gives a negative one.
std::vector<RecordDeviceInfo> ListAlsaCapture()
{
    QuietAlsa();
    std::vector<RecordDeviceInfo> out{{"default", "Default", false}};
    for (int card = -1; snd_card_next(&card) == 0 && card >= 0;) {
        snd_ctl_t* ctl = nullptr;
        if (snd_ctl_open(&ctl, ("hw:" + std::to_string(card)).c_str(), 0) < 0) continue;
        snd_ctl_card_info_t* info;
        snd_ctl_card_info_alloca(&info);
        const std::string cardName =
            snd_ctl_card_info(ctl, info) == 0 ? snd_ctl_card_info_get_name(info) : "";
        for (int dev = -1; snd_ctl_pcm_next_device(ctl, &dev) == 0 && dev >= 0;) {
            snd_pcm_info_t* pcm;
            snd_pcm_info_alloca(&pcm);
            snd_pcm_info_set_device(pcm, static_cast<unsigned>(dev));
            snd_pcm_info_set_stream(pcm, SND_PCM_STREAM_CAPTURE);
            if (snd_ctl_pcm_info(ctl, pcm) < 0) continue;  // no capture here
            // The plughw form lets ALSA convert format, rate and channels, which a plain hw device
            // does not. Card 1, device 0 becomes "plughw:1,0".
            out.push_back(RecordDeviceInfo{"plughw:" + std::to_string(card) + "," + std::to_string(dev),
                                           cardName + ": " + snd_pcm_info_get_name(pcm), false});
        }
        snd_ctl_close(ctl);
    }
    return out;
}

namespace {

class AlsaCapture : public Capture {
public:
    ~AlsaCapture() override
    {
        if (pcm_) snd_pcm_close(pcm_);
    }

    // When a step after the opening fails, pcm_ stays set and the destructor closes it. The stream
    // is started here because Read waits for data before its first read call. The buffer is 200000
    // microseconds long.
    bool Open(const std::string& name, int rate, int channels)
    {
        // Non-blocking throughout: a busy device fails at once, and reads wait
        // through snd_pcm_wait with a time-out.
        if (snd_pcm_open(&pcm_, name.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0) {
            pcm_ = nullptr;
            return false;
        }
        channels_ = channels;
        return snd_pcm_set_params(pcm_, SND_PCM_FORMAT_FLOAT, SND_PCM_ACCESS_RW_INTERLEAVED,
                                  static_cast<unsigned>(channels), static_cast<unsigned>(rate), 1,
                                  200000) == 0 &&
               snd_pcm_start(pcm_) == 0;
    }

    // Appends to out and returns frames, not samples; 0 means nothing this time and -1 that the
    // device could not be recovered. cancel is looked at only on entry, so a stop may have to sit
    // out the 200 ms wait.
    int Read(std::vector<float>& out, const std::atomic<bool>& cancel) override
    {
        if (cancel) return 0;
        const int w = snd_pcm_wait(pcm_, 200);
        if (w < 0 && snd_pcm_recover(pcm_, w, 1) < 0) return -1;
        snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
        if (avail < 0) return snd_pcm_recover(pcm_, static_cast<int>(avail), 1) < 0 ? -1 : 0;
        if (avail == 0) return 0;
        const size_t at = out.size();
        // Grown for all that is available, then cut to what arrived. With 100 samples in out and
        // 480 stereo frames available, it grows to 1060.
        out.resize(at + static_cast<size_t>(avail) * static_cast<size_t>(channels_));
        const snd_pcm_sframes_t n =
            snd_pcm_readi(pcm_, out.data() + at, static_cast<snd_pcm_uframes_t>(avail));
        if (n < 0) {
            out.resize(at);
            return n == -EAGAIN || snd_pcm_recover(pcm_, static_cast<int>(n), 1) == 0 ? 0 : -1;
        }
        out.resize(at + static_cast<size_t>(n) * static_cast<size_t>(channels_));
        return static_cast<int>(n);
    }

private:
    snd_pcm_t* pcm_ = nullptr;
    int channels_ = 2;
};

}  // namespace

// Each failure to open, set up or start is reported as the same driver error.
std::unique_ptr<Capture> OpenAlsaCapture(const std::string& name, int rate, int channels, int& error)
{
    QuietAlsa();
    auto c = std::make_unique<AlsaCapture>();
    if (!c->Open(name, rate, channels)) {
        error = BASS_ERROR_DRIVER;
        return nullptr;
    }
    return c;
}

}  // namespace ruvo::audio
