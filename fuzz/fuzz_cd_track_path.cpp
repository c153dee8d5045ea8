// CD track paths as playlists hold them: the drive and track read back from
// any text, and a path made from what was read gives the same numbers.
#include <cstdint>
#include <string>

#include "ruvo/common/Unicode.h"
#include "ruvo/playback/SourceFunctions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ruvo::WideString path = ruvo::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
    int drive = -2, track = -2;
    ruvo::ParseCDTrackPath(path, drive, track);
    if (drive < -1 || track < -1) __builtin_trap();
    ruvo::IsCDTrackPath(path);
    const ruvo::WideString mask = ruvo::ExtensionMask(path);
    if (mask.size() < 2 || mask.front() != u'*' || mask.back() != u';') __builtin_trap();
    if (drive >= 0 && track >= 0) {
        int d = -1, t = -1;
        ruvo::ParseCDTrackPath(ruvo::CDTrackPath(drive, track), d, t);
        if (d != drive || t != track) __builtin_trap();
    }
    return 0;
}
