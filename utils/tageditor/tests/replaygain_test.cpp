// ReplayGain of a 10-file album, judged by loudgain, ffmpeg's ebur128 filter
// and sox; the values written must read back through mutagen-compatible fields.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "ruvo/common/Unicode.h"
#include "ruvo/tageditor/ReplayGain.h"
#include "ruvo/tags/UserFields.h"
#include "ruvo/testsupport.h"

namespace ruvo {
namespace {

using namespace ruvo::test;
namespace fs = std::filesystem;

// A command that exits with an error fails the test but does not end it, so the caller goes on
// with whatever text came back.
std::string Output(const std::string& command)
{
    std::string out;
    EXPECT_EQ(Run(command, &out), 0) << command;
    return out;
}

// Each list is one longer than the number of files, the album standing at the back.
struct Loudgain {
    std::vector<double> gains, peaks;  // the tracks, then the album
};

// loudgain's tab-separated table: the gain is column 9, the true peak column 4.
Loudgain RunLoudgain(const std::vector<fs::path>& files)
{
    // The album option adds the final row, and "-s s" keeps loudgain from writing tags into the
    // files that the other tests share.
    std::string command = "loudgain -a -q -s s -O";
    for (const auto& f : files) command += " " + ShellQuote(f.string());
    std::istringstream lines(Output(command + " 2>/dev/null"));
    Loudgain lg;
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
        std::vector<std::string> cols;
        std::istringstream cells(line);
        for (std::string c; std::getline(cells, c, '\t');) cols.push_back(c);
        // Lines with fewer columns are not results, and reading cell 8 of them would run past the
        // end.
        if (cols.size() < 9) continue;
        // Indexes count from 0, so columns 4 and 9 are cells 3 and 8.
        lg.peaks.push_back(std::stod(cols[3]));
        lg.gains.push_back(std::stod(cols[8]));
    }
    return lg;
}

// ffmpeg's integrated loudness of the inputs played one after another.
double FfmpegLoudness(const std::vector<fs::path>& files)
{
    std::string command = "ffmpeg -nostdin -hide_banner";
    std::string graph;
    for (size_t i = 0; i < files.size(); ++i) {
        command += " -i " + ShellQuote(files[i].string());
        graph += "[" + std::to_string(i) + ":a]";
    }
    // Two files give "[0:a][1:a]concat=n=2:v=0:a=1,ebur128": the inputs are joined first and the
    // meter sees one long stream.
    graph += "concat=n=" + std::to_string(files.size()) + ":v=0:a=1,ebur128";
    // ffmpeg reports on standard error, which has to be merged in to be read.
    const std::string out = Output(command + " -filter_complex " + ShellQuote(graph) + " -f null - 2>&1");
    // The filter prints running values marked "I:" as well, so the search starts from the last
    // summary heading.
    const size_t summary = out.rfind("Integrated loudness:");
    const size_t at = out.find("I:", summary);
    // Skips the two characters of "I:"; stod then passes the blanks and stops at the unit.
    return std::stod(out.substr(at + 2));
}

class AlbumGain : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share ten encoded files and must not change
    // their sound.
    static void SetUpTestSuite()
    {
        // Held by pointer so that the folder is made and removed at set times, not with the
        // program's static objects.
        folder = new TempDir;
        // Pink noise and a tone at ten levels and rates, two channels and one.
        for (int i = 0; i < 10; ++i) {
            const fs::path f = *folder / ("t" + std::to_string(i) + ".flac");
            // The level climbs in steps of 2 dB, from -8 for file 0 to +10 for file 9.
            const std::string graph = "[0][1]amix=inputs=2,volume=" + std::to_string(i * 2 - 8) + "dB";
            // Seed and tone differ for each file. File 3 is the mono one, and odd numbers get 48
            // kHz, even ones 44.1 kHz.
            Output("ffmpeg -nostdin -loglevel error -y -f lavfi -i anoisesrc=d=6:c=pink:a=0.3:seed=" +
                   std::to_string(i + 1) + " -f lavfi -i sine=f=" + std::to_string(200 + 90 * i) +
                   ":d=6 -filter_complex " + ShellQuote(graph) + " -ac " + (i == 3 ? "1" : "2") + " -ar " +
                   (i % 2 ? "48000" : "44100") + " -c:a flac " + ShellQuote(f.string()));
            files.push_back(f);
        }
    }
    static void TearDownTestSuite()
    {
        delete folder;
        files.clear();
    }
    static std::vector<WideString> Wide()
    {
        std::vector<WideString> w;
        for (const auto& f : files) w.push_back(Utf8ToWide(f.string()));
        return w;
    }
    static inline TempDir* folder = nullptr;
    static inline std::vector<fs::path> files;
};

TEST_F(AlbumGain, TrackAndAlbumGainsAgreeWithLoudgainAndFfmpeg)
{
    // Ten files on four jobs also check that results land in the slot of their own file.
    const TAlbumGain album = ScanReplayGain(Wide(), TPeakKind::True, 4);
    ASSERT_TRUE(album.Ok);
    const Loudgain lg = RunLoudgain(files);
    // One more than the files, for the album; the loop and back() below depend on it.
    ASSERT_EQ(lg.gains.size(), files.size() + 1);
    for (size_t i = 0; i < files.size(); ++i) {
        ASSERT_TRUE(album.Tracks[i].Ok) << album.Tracks[i].Error;
        EXPECT_NEAR(album.Tracks[i].Gain, lg.gains[i], 0.1) << i;
        EXPECT_NEAR(album.Tracks[i].Peak, lg.peaks[i], 0.002) << i;
        // A list of one file gives ffmpeg's value for that track alone.
        EXPECT_NEAR(album.Tracks[i].Loudness, FfmpegLoudness({files[i]}), 0.15) << i;
    }
    EXPECT_NEAR(album.Gain, lg.gains.back(), 0.1);
    EXPECT_NEAR(album.Peak, lg.peaks.back(), 0.002);
    // ffmpeg joins only files of one format faithfully: the 44.1 kHz stereo ones.
    const std::vector<fs::path> even = {files[0], files[2], files[4], files[6], files[8]};
    std::vector<WideString> evenWide;
    for (const auto& f : even) evenWide.push_back(Utf8ToWide(f.string()));
    // The peak kind differs from the scan above, but it has no part in the loudness compared here.
    EXPECT_NEAR(ScanReplayGain(evenWide, TPeakKind::Sample, 2).Loudness, FfmpegLoudness(even), 0.15);
}

TEST_F(AlbumGain, SamplePeakIsSoxsLargestAmplitudeAndFieldsAreWritten)
{
    // File 2 is stereo at 44.1 kHz and file 3 mono at 48 kHz, so the album joins unlike formats.
    const std::vector<WideString> two = {Wide()[2], Wide()[3]};
    const TAlbumGain album = ScanReplayGain(two, TPeakKind::Sample, 2);
    ASSERT_TRUE(album.Ok);
    for (size_t i = 0; i < two.size(); ++i) {
        // sox prints its statistics on standard error.
        const std::string stat = Output("sox " + ShellQuote(NativePath(two[i])) + " -n stat 2>&1");
        // Finds the label, then the first colon after it, and reads the number there. The sign is
        // dropped because the minimum amplitude is negative.
        auto value = [&](const char* key) {
            const size_t at = stat.find(key);
            return std::fabs(std::stod(stat.substr(stat.find(':', at) + 1)));
        };
        // The peak is the larger swing of the two: with a maximum of 0.61 and a minimum of -0.64
        // it is 0.64.
        EXPECT_NEAR(album.Tracks[i].Peak, std::max(value("Maximum amplitude"), value("Minimum amplitude")),
                    0.001);
    }
    // This writes tags into two of the shared files; the samples stay as they were, so other tests
    // still measure the same.
    EXPECT_TRUE(WriteReplayGain(album).empty());
    char gain[32];
    std::snprintf(gain, sizeof gain, "%.2f dB", album.Tracks[1].Gain);
    EXPECT_EQ(WideToUtf8(tags::ReadUserField(two[1], "REPLAYGAIN_TRACK_GAIN")), gain);
    std::snprintf(gain, sizeof gain, "%.2f dB", album.Gain);
    // Asked for in lower case although written in capitals: field names are matched without regard
    // to case.
    EXPECT_EQ(WideToUtf8(tags::ReadUserField(two[0], "replaygain_album_gain")), gain);
    // A separate program reads the tag too, so an error made alike in our writer and reader would
    // show.
    EXPECT_EQ(Output("metaflac --show-tag=REPLAYGAIN_ALBUM_GAIN " + ShellQuote(NativePath(two[0]))),
              std::string("REPLAYGAIN_ALBUM_GAIN=") + gain + "\n");
}

TEST_F(AlbumGain, AFileThatCannotBeDecodedIsReportedAndLeftOutOfTheAlbum)
{
    // Put into the shared folder but not into the list of files, so the other tests do not meet
    // it.
    WriteText(*folder / "bad.flac", "not audio");
    std::vector<WideString> some = {Wide()[0], Utf8ToWide((*folder / "bad.flac").string())};
    const TAlbumGain album = ScanReplayGain(some, TPeakKind::Sample, 2);
    ASSERT_TRUE(album.Ok);
    EXPECT_FALSE(album.Tracks[1].Ok);
    EXPECT_NE(album.Tracks[1].Error.find("bad.flac"), std::string::npos);
    // With a single measured track the album must equal that track; any share of the bad file
    // would move it.
    EXPECT_NEAR(album.Gain, album.Tracks[0].Gain, 1e-9);
    const auto errors = WriteReplayGain(album);
    // The good track is written without an error, so the one entry belongs to the bad file.
    ASSERT_EQ(errors.size(), 1u);
    // A track that is not Ok is passed over before any writing, so its bytes are unchanged.
    EXPECT_EQ(ReadText(*folder / "bad.flac"), "not audio");
}

}  // namespace
}  // namespace ruvo
