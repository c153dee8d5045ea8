// One audio track read through libcdio-paranoia: 44.1 kHz 16-bit stereo,
// sector by sector, with the retries and the error handling the options ask.
#include "CdSource.h"

#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <cstring>

#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"

namespace ruvo::audio {

namespace {

// The paranoia callback has no user value; reads run on one thread at a
// time per source, so the flag of the read in progress is per thread.
thread_local bool t_readFailed = false;

void NoteProgress(long, paranoia_cb_mode_t mode)
{
    if (mode == PARANOIA_CB_READERR || mode == PARANOIA_CB_SKIP) t_readFailed = true;
}

bool IsImageDriver(driver_id_t id)
{
    return id == DRIVER_BINCUE || id == DRIVER_CDRDAO || id == DRIVER_NRG;
}

DWORD ConfigOr(DWORD option, DWORD fallback)
{
    const DWORD v = BASS_GetConfig(option);
    return v == static_cast<DWORD>(-1) ? fallback : v;
}

class CdSource : public Source {
public:
    CdSource(std::unique_ptr<CdDisc> disc, int drive, int track)
        : disc_(std::move(disc)), drive_(drive), track_(track), info_(disc_->Toc().tracks[track])
    {
    }

    ~CdSource() override
    {
        if (paranoia_) cdio_paranoia_free(paranoia_);
        if (cdda_) cdio_cddap_close_no_free_cdio(cdda_);
    }

    bool Open()
    {
        char* messages = nullptr;
        cdda_ =
            cdio_cddap_identify_cdio(static_cast<CdIo_t*>(disc_->Handle()), CDDA_MESSAGE_FORGETIT, &messages);
        if (messages) cdio_cddap_free_messages(messages);
        if (!cdda_) return false;
        // An image holds CD-DA as it is on the disc, little-endian. Left to
        // guess, paranoia reads the byte order from the audio itself and swaps
        // every sample of some discs (a square wave fools it).
        if (IsImageDriver(cdio_get_driver_id(static_cast<CdIo_t*>(disc_->Handle())))) cdda_->bigendianp = 0;
        if (cdio_cddap_open(cdda_) != 0) return false;
        paranoia_ = cdio_paranoia_init(cdda_);
        if (!paranoia_) return false;
        // At most 20 retries, so a scratched sector cannot hold a read for long;
        // paranoia never gets NEVERSKIP, which would retry without end.
        retries_ = static_cast<int>(std::min<DWORD>(ConfigOr(BASS_CONFIG_CD_RETRY, 2), 20));
        skipErrors_ = ConfigOr(BASS_CONFIG_CD_SKIPERROR, 0) != 0;
        cdio_paranoia_modeset(
            paranoia_, retries_ == 0 ? PARANOIA_MODE_DISABLE : PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
        return SeekFrame(0);
    }

    int Rate() const override { return 44100; }
    int Channels() const override { return 2; }
    uint32_t ChannelType() const override { return BASS_CTYPE_STREAM_CD; }
    int64_t LengthFrames() override { return static_cast<int64_t>(info_.sectors) * kCdSectorFrames; }

    bool SeekFrame(int64_t frame) override
    {
        if (frame < 0 || frame > LengthFrames()) return false;
        sector_ = static_cast<int32_t>(frame / kCdSectorFrames);
        cdio_paranoia_seek(paranoia_, info_.lsn + sector_, SEEK_SET);
        skip_ = static_cast<int>(frame % kCdSectorFrames);
        have_ = 0;
        return true;
    }

    int64_t Read(float* out, int64_t frames) override
    {
        int64_t got = 0;
        while (got < frames) {
            if (used_ >= have_) {
                if (sector_ >= info_.sectors) break;
                t_readFailed = false;
                const int16_t* data =
                    cdio_paranoia_read_limited(paranoia_, &NoteProgress, std::max(1, retries_));
                if (!data) return got > 0 ? got : -1;
                if (t_readFailed && !skipErrors_) {
                    // Paranoia reads ahead in batches, so the failure may lie past
                    // this sector: only this sector read alone decides.
                    if (cdio_read_audio_sector(static_cast<CdIo_t*>(disc_->Handle()), sector_data_,
                                               info_.lsn + sector_) != DRIVER_OP_SUCCESS)
                        return got > 0 ? got : -1;
                } else {
                    std::memcpy(sector_data_, data, kCdSectorBytes);
                }
                ++sector_;
                have_ = kCdSectorFrames;
                used_ = skip_;
                skip_ = 0;
                continue;
            }
            const int64_t n = std::min<int64_t>(frames - got, have_ - used_);
            const int16_t* in = sector_data_ + used_ * 2;
            float* o = out + got * 2;
            for (int64_t i = 0; i < n * 2; ++i) o[i] = in[i] * (1.0f / 32768.0f);
            used_ += static_cast<int>(n);
            got += n;
        }
        return got;
    }

    int Drive() const { return drive_; }
    int Track() const { return track_; }

private:
    std::unique_ptr<CdDisc> disc_;
    const int drive_, track_;
    const CdTrack info_;
    cdrom_drive_t* cdda_ = nullptr;
    cdrom_paranoia_t* paranoia_ = nullptr;
    int retries_ = 2;
    bool skipErrors_ = false;
    int32_t sector_ = 0;  // the next sector to read, from the track start
    int skip_ = 0;        // frames of the next sector before the seek target
    int have_ = 0, used_ = 0;
    int16_t sector_data_[kCdSectorFrames * 2] = {};
};

}  // namespace

SourcePtr OpenCdTrack(int drive, int track, int& error)
{
    auto disc = CdDisc::Open(drive, error);
    if (!disc) return nullptr;
    if (track < 0 || static_cast<size_t>(track) >= disc->Toc().tracks.size()) {
        error = BASS_ERROR_CDTRACK;
        return nullptr;
    }
    if (!disc->Toc().tracks[static_cast<size_t>(track)].audio) {
        error = BASS_ERROR_NOTAUDIO;
        return nullptr;
    }
    auto source = std::make_unique<CdSource>(std::move(disc), drive, track);
    if (!source->Open()) {
        error = BASS_ERROR_NOCD;
        return nullptr;
    }
    error = BASS_OK;
    return source;
}

bool CdSourceTrack(Source* source, int& drive, int& track)
{
    auto* cd = dynamic_cast<CdSource*>(source);
    if (!cd) return false;
    drive = cd->Drive();
    track = cd->Track();
    return true;
}

}  // namespace ruvo::audio
