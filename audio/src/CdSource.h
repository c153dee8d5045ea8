// Audio CDs: the table of contents and what is computed from it (track
// lengths, the CDDB query text), the drive list (devices, then images) and the source that reads a track
// through libcdio-paranoia.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Source.h"
#include "ruvo/audio/CdPath.h"

namespace ruvo::audio {

constexpr int kCdSectorFrames = 588;  // 2352 bytes of 16-bit stereo
constexpr int kCdSectorBytes = 2352;
constexpr int32_t kCdLeadIn = 150;  // frames before LSN 0, counted by CDDB offsets

struct CdTrack {
    int32_t lsn = 0;      // first sector
    int32_t sectors = 0;  // up to the next track or the lead-out
    bool audio = true;
};

struct CdToc {
    int firstTrack = 1;  // the number of tracks[0]
    std::vector<CdTrack> tracks;
    int32_t leadout = 0;  // LSN of the lead-out
};

// Checks a table as a drive or image reports it (starts in track order) and
// fills in the lengths; false when it cannot be a disc (no tracks, more than
// 99, starts not increasing, a lead-out before the last start, absurd sizes).
// lastSession is the first sector of a disc's last session (0 for one
// session): an audio track before it ends where the first session's
// lead-out begins, 11400 sectors earlier (CD-Extra discs).
bool MakeToc(int firstTrack, const std::vector<int32_t>& starts, const std::vector<bool>& audio,
             int32_t leadout, CdToc& out, int32_t lastSession = 0);

// "id count offset... seconds": the lower-case hexadecimal CDDB disc id, the
// number of tracks, each start in frames with the 150-frame lead-in, and the
// disc length in seconds with the lead-in.
std::string CddbQuery(const CdToc& toc);

struct CdDriveEntry {
    std::string path;
    bool image = false;
};

// The system's CD devices, then the images of the setting and of
// RUVO_CD_IMAGES (each path once).
std::vector<CdDriveEntry> ListCdDrives();
void SetCdImages(const std::string& images);
// Ends the waits for drives that are spinning up, on every thread.
void CancelCdWaits();
// "VENDOR MODEL REVISION" of a device (its path when it does not say), the
// file name of an image.
std::string CdDriveDescription(const CdDriveEntry& drive);

// An open drive or image and its table of contents. error is a BASS code.
class CdDisc {
public:
    static std::unique_ptr<CdDisc> Open(int drive, int& error);
    ~CdDisc();
    CdDisc(const CdDisc&) = delete;
    CdDisc& operator=(const CdDisc&) = delete;
    const CdToc& Toc() const { return toc_; }
    void* Handle() const { return cdio_; }  // the CdIo_t

private:
    CdDisc() = default;
    void* cdio_ = nullptr;
    CdToc toc_;
};

// A source over one audio track; null with error set when the track is no
// audio track or cannot be read.
SourcePtr OpenCdTrack(int drive, int track, int& error);

// The drive and track of a CD source; false for other sources.
bool CdSourceTrack(Source* source, int& drive, int& track);

}  // namespace ruvo::audio
