// The drive list and opening a drive or image with its table of contents.
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "CdSource.h"
#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"

namespace ruvo::audio {

namespace {

// Guards ImagesSetting. Both are function-local statics, built on first use, so they do not depend
// on the order in which files are initialised.
std::mutex& ImagesMutex()
{
    static std::mutex m;
    return m;
}
std::string& ImagesSetting()
{
    static std::string s;
    return s;
}

// Adds the colon-separated paths as images, skipping empty pieces and any path already in the
// list, devices included. "/a.cue::/b.cue:/a.cue" adds two entries to an empty list.
void SplitInto(const std::string& list, std::vector<CdDriveEntry>& out)
{
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string p = list.substr(start, end - start);
        if (!p.empty() && std::none_of(out.begin(), out.end(), [&](auto& d) { return d.path == p; }))
            out.push_back(CdDriveEntry{p, true});
        // After the last piece, start becomes size + 1, which ends the loop.
        start = end + 1;
    }
}

// libcdio reports what it finds on standard error; a missing disc is an
// answer here, not a message.
void QuietCdio()
{
    // A static's initialiser runs once even when several threads arrive together.
    static const bool once = [] {
        cdio_log_set_handler([](cdio_log_level_t, const char*) {});
        return true;
    }();
    (void)once;
}

// Each wait notes this number when it starts and stops when it changes, so one increment ends all
// current waits and leaves later ones alone.
std::atomic<unsigned>& WaitGeneration()
{
    static std::atomic<unsigned> g{0};
    return g;
}

// A drive that is still taking in or spinning up a disc says so; this waits
// for it (at most 10 s, ended early by CancelCdWaits) and then tells whether a
// disc is there. Drives that cannot say are left to libcdio.
bool WaitForDisc(const std::string& device)
{
    // O_NONBLOCK lets the open succeed with no disc in the drive. If it fails anyway, true leaves
    // the verdict to cdio_open.
    const int fd = open(device.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return true;
    const unsigned generation = WaitGeneration();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    while (status == CDS_DRIVE_NOT_READY && WaitGeneration() == generation &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        status = ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    }
    close(fd);
    // A drive still not ready after the deadline or a cancel counts as having no disc. A failed
    // ioctl (-1) or "no information" passes.
    return status != CDS_NO_DISC && status != CDS_TRAY_OPEN && status != CDS_DRIVE_NOT_READY;
}

}  // namespace

void CancelCdWaits()
{
    ++WaitGeneration();
}

void SetCdImages(const std::string& images)
{
    std::lock_guard lock(ImagesMutex());
    ImagesSetting() = images;
}

// A drive number is a position in this list, so the order matters: devices first, then the
// setting's images, then the environment's. A device added or removed shifts the numbers of the
// images.
std::vector<CdDriveEntry> ListCdDrives()
{
    QuietCdio();
    std::vector<CdDriveEntry> drives;
    if (char** devices = cdio_get_devices(DRIVER_DEVICE)) {
        // The array ends with a null pointer. The paths are copied into strings before the array
        // is freed.
        for (char** d = devices; *d; ++d) drives.push_back(CdDriveEntry{*d, false});
        cdio_free_device_list(devices);
    }
    {
        std::lock_guard lock(ImagesMutex());
        SplitInto(ImagesSetting(), drives);
    }
    if (const char* env = std::getenv("RUVO_CD_IMAGES")) SplitInto(env, drives);
    return drives;
}

std::string CdDriveDescription(const CdDriveEntry& drive)
{
    if (drive.image) {
        const size_t slash = drive.path.find_last_of('/');
        return slash == std::string::npos ? drive.path : drive.path.substr(slash + 1);
    }
    std::string text;
    if (CdIo_t* cdio = cdio_open(drive.path.c_str(), DRIVER_DEVICE)) {
        cdio_hwinfo_t hw{};
        if (cdio_get_hwinfo(cdio, &hw)) {
            for (const char* part : {hw.psz_vendor, hw.psz_model, hw.psz_revision}) {
                // The inquiry fields can be padded with blanks; "AB      " and "CD-1" become "AB
                // CD-1", and blank fields add no extra space.
                std::string p(part, strnlen(part, CDIO_MMC_HW_MODEL_LEN));
                while (!p.empty() && p.back() == ' ') p.pop_back();
                if (p.empty()) continue;
                if (!text.empty()) text += ' ';
                text += p;
            }
        }
        cdio_destroy(cdio);
    }
    return text.empty() ? drive.path : text;
}

// Finds the drive, waits for a device to settle, then builds the table of contents. Images skip
// the wait.
std::unique_ptr<CdDisc> CdDisc::Open(int drive, int& error)
{
    const auto drives = ListCdDrives();
    if (drive < 0 || static_cast<size_t>(drive) >= drives.size()) {
        error = BASS_ERROR_DEVICE;
        return nullptr;
    }
    const CdDriveEntry& d = drives[static_cast<size_t>(drive)];
    if (!d.image && !WaitForDisc(d.path)) {
        error = BASS_ERROR_NOCD;
        return nullptr;
    }
    // An image opens with the driver its name asks for (cue, bin, toc, nrg).
    CdIo_t* cdio = cdio_open(d.path.c_str(), d.image ? DRIVER_UNKNOWN : DRIVER_DEVICE);
    if (!cdio) {
        error = BASS_ERROR_NOCD;
        return nullptr;
    }
    std::unique_ptr<CdDisc> disc(new CdDisc);
    // Ownership passes to the disc at once, so the early returns below close the handle through
    // the destructor.
    disc->cdio_ = cdio;
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
        error = BASS_ERROR_NOCD;
        return nullptr;
    }
    std::vector<int32_t> starts;
    std::vector<bool> audio;
    // Track numbers need not start at 1. The counter is an int because track_t is a single byte.
    for (int t = first; t < first + count; ++t) {
        starts.push_back(cdio_get_track_lsn(cdio, static_cast<track_t>(t)));
        audio.push_back(cdio_get_track_format(cdio, static_cast<track_t>(t)) == TRACK_FORMAT_AUDIO);
    }
    const lsn_t leadout = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
    lsn_t lastSession = 0;
    // When the session cannot be read, 0 tells MakeToc to treat the disc as having one session.
    if (cdio_get_last_session(cdio, &lastSession) != DRIVER_OP_SUCCESS) lastSession = 0;
    if (!MakeToc(first, starts, audio, leadout, disc->toc_, lastSession)) {
        error = BASS_ERROR_NOCD;
        return nullptr;
    }
    error = BASS_OK;
    return disc;
}

CdDisc::~CdDisc()
{
    if (cdio_) cdio_destroy(static_cast<CdIo_t*>(cdio_));
}

}  // namespace ruvo::audio
