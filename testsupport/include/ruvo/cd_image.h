// CD images made at test time: audio tracks from sox and an optional data
// track, one BIN file with its CUE sheet, which libcdio opens as a disc.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ruvo::test {

struct CdImageTrack {
    int sectors;        // 588 stereo frames each
    std::string synth;  // sox's synth arguments: "sine 440 vol 0.9"
};

// Writes dir/<name>.bin and dir/<name>.cue: the audio tracks one after the
// other, then `dataSectors` sectors of a MODE1/2352 data track (none when
// 0). Gives each audio track's PCM (16-bit little-endian stereo at
// 44100 Hz); a track sox could not make fails the test.
std::vector<std::vector<uint8_t>> MakeCdImage(const std::filesystem::path& dir, const std::string& name,
                                              const std::vector<CdImageTrack>& audio, int dataSectors = 0);

}  // namespace ruvo::test
