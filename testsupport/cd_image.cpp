/*
 * Makes a disc image by having sox write each audio track as raw PCM and joining the tracks into
 * one BIN file. The CUE sheet grows alongside, with a running sector count giving each track's
 * start. Optional filler for a data track comes last, and both files are written at the end.
 */
#include "ruvo/cd_image.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "ruvo/testsupport.h"

namespace ruvo::test {
namespace {

constexpr int kSectorFrames = 588;
constexpr int kSectorBytes = 2352;

// A CD has 75 sectors a second, so 5000 sectors are 66 seconds and 50 sectors: 01:06:50.
std::string Msf(int sectors)
{
    char t[16];
    std::snprintf(t, sizeof t, "%02d:%02d:%02d", sectors / 75 / 60, sectors / 75 % 60, sectors % 75);
    return t;
}

std::string TrackNumber(size_t n)
{
    char t[24];  // room for any size_t, so the compiler sees no truncation
    std::snprintf(t, sizeof t, "%02zu", n);
    return t;
}

}  // namespace

std::vector<std::vector<uint8_t>> MakeCdImage(const std::filesystem::path& dir, const std::string& name,
                                              const std::vector<CdImageTrack>& audio, int dataSectors)
{
    std::vector<std::vector<uint8_t>> tracks;
    std::vector<uint8_t> bin;
    std::string cue = "FILE \"" + name + ".bin\" BINARY\n";
    int start = 0;
    for (size_t i = 0; i < audio.size(); ++i) {
        const auto raw = dir / (name + "-t" + std::to_string(i) + ".raw");
        // The trailing "s" gives the length in samples, so a track fills whole sectors; -D turns
        // off dither.
        const std::string command = "sox -D -r 44100 -c 2 -n -t raw -r 44100 -c 2 -b 16 -e signed -L " +
                                    ShellQuote(raw.string()) + " synth " +
                                    std::to_string(audio[i].sectors * kSectorFrames) + "s " + audio[i].synth;
        EXPECT_EQ(Run(command + " >/dev/null 2>&1"), 0) << command;
        tracks.push_back(ReadBytes(raw));
        std::filesystem::remove(raw);
        bin.insert(bin.end(), tracks.back().begin(), tracks.back().end());
        cue += "  TRACK " + TrackNumber(i + 1) + " AUDIO\n    INDEX 01 " + Msf(start) + "\n";
        // Must follow the INDEX line, which needs the start of this track.
        start += audio[i].sectors;
    }
    if (dataSectors > 0) {
        bin.resize(bin.size() + static_cast<size_t>(dataSectors) * kSectorBytes, 0x5a);
        cue += "  TRACK " + TrackNumber(audio.size() + 1) + " MODE1/2352\n    INDEX 01 " + Msf(start) + "\n";
    }
    WriteBytes(dir / (name + ".bin"), bin);
    WriteText(dir / (name + ".cue"), cue);
    return tracks;
}

}  // namespace ruvo::test
