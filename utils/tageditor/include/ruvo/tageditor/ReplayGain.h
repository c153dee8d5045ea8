// ReplayGain 2.0 scanning: EBU R128 loudness by libebur128, reported as the
// gain to the reference of -18 LUFS, with the sample or the true peak, for
// each track and for the files as one album; and the REPLAYGAIN_* fields.
#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "ruvo/common/WideString.h"
#include "ruvo/tags/UserFields.h"

namespace ruvo {

enum class TPeakKind { Sample, True };

// "sample peak" or "true peak", for reports.
const char* PeakKindName(TPeakKind kind);

constexpr double kReplayGainReference = -18.0;  // LUFS

struct TTrackGain {
    WideString File;
    bool Ok = false;
    std::string Error;    // naming the file when not Ok
    double Loudness = 0;  // LUFS
    double Gain = 0;      // dB
    double Peak = 0;      // linear, 1.0 = full scale
};

struct TAlbumGain {
    std::vector<TTrackGain> Tracks;  // in the order given
    bool Ok = false;                 // at least one track was scanned
    double Loudness = 0, Gain = 0, Peak = 0;
    TPeakKind PeakKind = TPeakKind::Sample;
};

// Decodes and measures the files on 'jobs' threads at once (0: one per
// core); the album values cover every track that could be decoded. A stop
// request ends the scan between blocks; the tracks not done then are not Ok.
TAlbumGain ScanReplayGain(const std::vector<WideString>& files, TPeakKind peak, unsigned jobs = 0,
                          std::stop_token stop = {},
                          const std::function<void(size_t done, size_t count)>& progress = {});

// REPLAYGAIN_TRACK_GAIN, _TRACK_PEAK, _ALBUM_GAIN and _ALBUM_PEAK as
// ReplayGain readers expect them ("-7.03 dB", "0.988831").
tags::TUserFields ReplayGainFields(const TAlbumGain& album, size_t track);

// Writes the fields into each scanned track; one error line per file that failed.
std::vector<std::string> WriteReplayGain(const TAlbumGain& album);

}  // namespace ruvo
