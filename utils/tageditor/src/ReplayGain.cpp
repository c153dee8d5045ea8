/*
 * Measures the loudness and peak of a set of tracks, works out track and album gain, and writes
 * both into the files' tags. The scan shares the files among threads, each filling only the slots
 * of the indexes it draws. The meter of every measured track is kept until all threads have ended,
 * since the album value is computed from all meters together. Writing takes the finished album and
 * passes over tracks that failed.
 */
#include "ruvo/tageditor/ReplayGain.h"

#include <ebur128.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "ruvo/audio/Tools.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

struct StateFree {
    // The library wants the address of the pointer; the parameter is a local copy, so clearing it
    // does no harm.
    void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
};
using State = std::unique_ptr<ebur128_state, StateFree>;

std::string Fixed(double v, int decimals)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// One file: decoded to floats by the audio library and fed to its meter.
State Measure(TTrackGain& t, TPeakKind peak, std::stop_token stop)
{
    const std::string path = NativePath(t.File);
    // The decode flag means the samples are pulled by the loop below and not played.
    const HSTREAM channel = audio::OpenAnyFile(path, BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
    if (!channel) {
        t.Error = path + ": cannot be decoded (error " + std::to_string(BASS_ErrorGetCode()) + ")";
        return nullptr;
    }
    BASS_CHANNELINFO info{};
    BASS_ChannelGetInfo(channel, &info);
    // Histogram mode keeps each meter at a fixed size however long the track is, which matters
    // because the meters of a whole album are held at once.
    const int mode = EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM |
                     (peak == TPeakKind::True ? EBUR128_MODE_TRUE_PEAK : EBUR128_MODE_SAMPLE_PEAK);
    State state(info.chans > 0 && info.freq > 0 ? ebur128_init(info.chans, info.freq, mode) : nullptr);
    if (!state) {
        BASS_StreamFree(channel);
        t.Error = path + ": no audio to measure";
        return nullptr;
    }
    // Room for 16384 frames: in stereo 32768 floats, or 131072 bytes.
    std::vector<float> buffer(size_t(16384) * info.chans);
    for (;;) {
        if (stop.stop_requested()) {
            BASS_StreamFree(channel);
            t.Error = path + ": stopped";
            return nullptr;
        }
        const DWORD n = BASS_ChannelGetData(channel, buffer.data(), DWORD(buffer.size() * sizeof(float)));
        if (n == DWORD(-1)) break;  // the end
        // The count comes back in bytes, the meter wants frames: 131072 bytes / 4 / 2 channels =
        // 16384.
        ebur128_add_frames_float(state.get(), buffer.data(), n / sizeof(float) / info.chans);
    }
    BASS_StreamFree(channel);
    double loudness = 0;
    // Silence, or too little sound for the gate, gives minus infinity, which would make the gain
    // useless.
    if (ebur128_loudness_global(state.get(), &loudness) != EBUR128_SUCCESS || !std::isfinite(loudness)) {
        t.Error = path + ": too short or silent to measure";
        return nullptr;
    }
    double top = 0;
    for (unsigned c = 0; c < info.chans; ++c) {
        double p = 0;
        if (peak == TPeakKind::True)
            ebur128_true_peak(state.get(), c, &p);
        else
            ebur128_sample_peak(state.get(), c, &p);
        top = std::max(top, p);
    }
    t.Loudness = loudness;
    // A track 3 dB louder than the reference gets a gain of -3.
    t.Gain = kReplayGainReference - loudness;
    t.Peak = top;
    // Ok is set only here, just before the state is returned, so a track is Ok exactly when its
    // state is not null.
    t.Ok = true;
    return state;
}

}  // namespace

const char* PeakKindName(TPeakKind kind)
{
    return kind == TPeakKind::True ? "true peak" : "sample peak";
}

TAlbumGain ScanReplayGain(const std::vector<WideString>& files, TPeakKind peak, unsigned jobs,
                          std::stop_token stop, const std::function<void(size_t, size_t)>& progress)
{
    TAlbumGain album;
    album.PeakKind = peak;
    // Sized before any thread starts, so the references handed to Measure stay valid.
    album.Tracks.resize(files.size());
    std::vector<State> states(files.size());
    for (size_t i = 0; i < files.size(); ++i) album.Tracks[i].File = files[i];
    // hardware_concurrency may return 0, hence the floor of 1.
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    // No more jobs than files, and still one for an empty list.
    jobs = unsigned(std::min<size_t>(jobs, std::max<size_t>(1, files.size())));
    std::atomic<size_t> next{0}, done{0};
    std::mutex progressLock;
    auto work = [&] {
        // The atomic increment gives each index to one thread only, so the slots need no lock.
        for (size_t i; (i = next++) < files.size();) {
            states[i] = Measure(album.Tracks[i], peak, stop);
            const size_t n = ++done;
            // Called from the worker threads, one at a time. The count is taken before the lock,
            // so a 5 may arrive ahead of a 4.
            if (progress) {
                std::lock_guard lock(progressLock);
                progress(n, files.size());
            }
        }
    };
    {
        std::vector<std::jthread> threads;
        // Starts at 1 because the calling thread works too: 4 jobs are three threads and the
        // caller. Leaving the block joins them, and only then may the states be read.
        for (unsigned j = 1; j < jobs; ++j) threads.emplace_back(work);
        work();
    }
    std::vector<ebur128_state*> measured;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!states[i]) continue;
        measured.push_back(states[i].get());
        album.Peak = std::max(album.Peak, album.Tracks[i].Peak);
    }
    double loudness = 0;
    // Album loudness is gated over all the tracks' sound together, so it is not the mean of the
    // track values.
    if (!measured.empty() &&
        ebur128_loudness_global_multiple(measured.data(), measured.size(), &loudness) == EBUR128_SUCCESS &&
        std::isfinite(loudness)) {
        album.Ok = true;
        album.Loudness = loudness;
        album.Gain = kReplayGainReference - loudness;
    }
    return album;
}

// The index is not checked and must be below the number of tracks. A gain of -6.5 is written as
// "-6.50 dB", a peak of 0.98 as "0.980000".
tags::TUserFields ReplayGainFields(const TAlbumGain& album, size_t track)
{
    const TTrackGain& t = album.Tracks[track];
    return {{"REPLAYGAIN_TRACK_GAIN", AsciiToWide(Fixed(t.Gain, 2) + " dB")},
            {"REPLAYGAIN_TRACK_PEAK", AsciiToWide(Fixed(t.Peak, 6))},
            {"REPLAYGAIN_ALBUM_GAIN", AsciiToWide(Fixed(album.Gain, 2) + " dB")},
            {"REPLAYGAIN_ALBUM_PEAK", AsciiToWide(Fixed(album.Peak, 6))}};
}

// One failing file does not stop the rest; an empty result means that every track was written.
std::vector<std::string> WriteReplayGain(const TAlbumGain& album)
{
    std::vector<std::string> errors;
    for (size_t i = 0; i < album.Tracks.size(); ++i) {
        const TTrackGain& t = album.Tracks[i];
        std::string error;
        if (!t.Ok)
            errors.push_back(t.Error);
        else if (!tags::WriteUserFields(t.File, ReplayGainFields(album, i), &error))
            errors.push_back(error);
    }
    return errors;
}

}  // namespace ruvo
