// What users run reaches the plug-ins and the CD database: video files decode
// through ruvo_dsa.so and play through the audio library, a player plug-in
// built from the SDK's skeleton plays its format, and CD tracks are named by
// the server of the user's configuration.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "../../cddb/tests/CddbServer.h"
#include "CliTestSupport.h"
#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/cd_image.h"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// The trailing space matters, since callers append their arguments directly. With -nostdin ffmpeg
// cannot wait for input, and with -y it overwrites without asking.
const std::string kFfmpeg = "ffmpeg -hide_banner -loglevel error -nostdin -y ";

// ffmpeg's own decoding of the first audio track as 16-bit PCM.
std::vector<int16_t> FfmpegPcm(const fs::path& file)
{
    TempDir out;
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void. A
    // failed run is recorded and the function goes on to return what it read.
    EXPECT_EQ(test::Run(kFfmpeg + "-i " + ShellQuote(file.string()) + " -map 0:a:0 -f s16le -c:a pcm_s16le " +
                        ShellQuote((out / "ref.raw").string())),
              0);
    const auto bytes = ReadBytes(out / "ref.raw");
    // Two bytes make a sample and an odd last byte is dropped. The plain copy relies on the host
    // being little-endian, like the s16le data.
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    return pcm;
}

// The largest difference over the first `count` samples (all of want when 0);
// a size mismatch counts as a large one.
int Worst(const std::vector<int16_t>& got, const std::vector<int16_t>& want, size_t count = 0)
{
    if (count == 0) count = want.size();
    // 65536 is above the largest real difference, 32767 - (-32768) = 65535. Only a side shorter
    // than count gives it: with count 0, extra samples at the end of got go unnoticed, so a caller
    // that cares about length must compare sizes too.
    if (got.size() < count || want.size() < count) return 1 << 16;
    int worst = 0;
    for (size_t i = 0; i < count; ++i) worst = std::max(worst, std::abs(got[i] - want[i]));
    return worst;
}

// Plays to a WAV file (the test's null device set aside) without fades.
Result Play(const ProgramFolder& program, const fs::path& wav, const std::string& sources)
{
    // The variable is removed for this run only, leaving --device to choose the output. The
    // sources go into the command as they are, so callers must quote them.
    return RunTool(program.Tool(),
                   "play --no-fade --device " + ShellQuote("wav:" + wav.string()) + " " + sources,
                   "/dev/null", "env -u RUVO_AUDIO_DEVICE");
}

TEST(PluginWiring, VideoFilesDecodeThroughTheDsaPluginAndPlay)
{
    ProgramFolder program;
    program.AddPlugin("ruvo_dsa.so");
    TempDir dir;
    const std::string video = "-f lavfi -i testsrc=size=64x48:rate=10:duration=1 ";
    const std::string sine = "-f lavfi -i sine=frequency=441:sample_rate=44100:duration=1 -ac 2 ";
    struct Case {
        const char* file;
        const char* codecs;
    } cases[] = {
        {"clip.mkv", "-c:v mjpeg -c:a libvorbis"},
        {"clip.mov", "-c:v mjpeg -c:a pcm_s16le"},
        {"clip.avi", "-c:v mjpeg -c:a pcm_s16le"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = dir / c.file;
        ASSERT_EQ(test::Run(kFfmpeg + video + sine + c.codecs + " " + ShellQuote(file.string())), 0);
        // The reference is decoded from the finished file, not from the sine source, because
        // Vorbis is lossy and its samples differ from the original tone.
        const std::vector<int16_t> want = FfmpegPcm(file);
        // One second of stereo at 44100 Hz is about 88200 samples. Without this check an empty
        // reference would make Worst compare nothing and return 0.
        ASSERT_GT(want.size(), 40000u);

        const fs::path decoded = dir / (std::string(c.file) + ".wav");
        const Result d = RunTool(
            program.Tool(), "decode -v " + ShellQuote(file.string()) + " -o " + ShellQuote(decoded.string()));
        EXPECT_EQ(d.status, 0) << d.err;
        // Matching samples alone would not show which decoder ran; the verbose output names it.
        EXPECT_NE(d.err.find("decoded by ruvo_dsa.so"), std::string::npos) << d.err;
        // A difference of one step is allowed for rounding between two decoders.
        EXPECT_LE(Worst(WavData(decoded), want), 1);
        EXPECT_EQ(WavData(decoded).size(), want.size());

        const fs::path played = dir / (std::string(c.file) + ".played.wav");
        const Result p = Play(program, played, ShellQuote(file.string()));
        EXPECT_EQ(p.status, 0) << p.err;
        EXPECT_LE(Worst(WavData(played), want), 1);
    }
}

TEST(PluginWiring, APlayerPluginFromTheSkeletonPlaysItsFormat)
{
    ProgramFolder program;
    program.AddPlugin("skeleton_player.so");
    TempDir dir;
    const fs::path raw = dir / "tone.raw";
    // The output is bare samples with no header, so the file itself states neither rate nor
    // channel count.
    ASSERT_EQ(test::Run(kFfmpeg + "-f lavfi -i sine=frequency=440:duration=0.6 -ac 2 -f s16le " +
                        ShellQuote(raw.string())),
              0);
    const auto bytes = ReadBytes(raw);
    std::vector<int16_t> want(bytes.size() / 2);
    std::memcpy(want.data(), bytes.data(), want.size() * 2);

    const Result p = Play(program, dir / "out.wav", ShellQuote(raw.string()));
    EXPECT_EQ(p.status, 0) << p.err;
    // No lossy codec is involved, so the samples must match exactly.
    EXPECT_EQ(Worst(WavData(dir / "out.wav"), want), 0);

    const Result info = RunTool(program.Tool(), "info --json " + ShellQuote(raw.string()));
    EXPECT_EQ(info.status, 0) << info.err;
    // At 44100 Hz, 0.6 seconds is 26460 stereo frames, reported as 600 milliseconds.
    EXPECT_NE(info.out.find("\"duration\":600,\"samplerate\":44100"), std::string::npos) << info.out;
    // Without the plug-in the file is no audio file to the tool.
    const Result plain = RunRuvo("info " + ShellQuote(raw.string()));
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err, "ruvo: " + raw.string() + ": not an audio file\n");
}

TEST(PluginWiring, CdTracksAreNamedByTheConfiguredServer)
{
    TempDir dir;
    MakeCdImage(dir.path(), "disc", {{150, "sine 440"}, {100, "sine 660"}});
    ::setenv("RUVO_CD_IMAGES", (dir / "disc.cue").c_str(), 1);
    int drive = -1;
    // The loop ends at the first index that is not returned as its own drive number. If several
    // drives match, the last one is kept.
    for (DWORD n = 0; BASS_CD_GetDriveLetter(n) == n; ++n)
        if (const char* d = BASS_CD_GetDriveDescription(n); d && std::string(d) == "disc.cue")
            drive = static_cast<int>(n);
    ASSERT_GE(drive, 0);
    const std::string query = BASS_CD_GetID(static_cast<DWORD>(drive), BASS_CDID_CDDB);
    // The disc id is the text before the first space, and the server's answers below must repeat
    // it.
    const std::string id = query.substr(0, query.find(' '));
    // The handler holds id by reference, so id must be declared before the server in order to
    // outlive it. The query answer gives the category rock, which the read request then has to
    // name together with the id.
    CddbServer server([&](const std::string& cmd) -> CddbServer::Answer {
        if (cmd.rfind("cddb+query+", 0) == 0) return {200, "200 rock " + id + " Band / Record\r\n"};
        if (cmd == "cddb+read+rock+" + id)
            return {200, "210 rock " + id +
                             " entry\r\nDTITLE=Band / Record\r\nTTITLE0=Opening\r\nTTITLE1=Closing\r\n.\r\n"};
        return {200, "500 what\r\n"};
    });
    // The user's server, from RUVO.INI in the configuration folder.
    const fs::path config = dir / "config";
    fs::create_directories(config / "ruvo");
    // The server must already exist here, since its address goes into the file.
    WriteText(config / "ruvo" / "RUVO.INI", "[CDDB]\r\nServer=" + server.Url() + "\r\n");
    // Track 2 in this name corresponds to TTITLE1, as CDDB titles count from 0; hence "Closing" is
    // expected below.
    const std::string track = "cda://" + std::to_string(drive) + "/1/AudioTrack 2.cda";
    // The tool inherits RUVO_CD_IMAGES from this process, so the variable may be cleared only
    // after the run.
    const Result r = RunTool(BuiltTool(), "info --json " + ShellQuote(track), "/dev/null",
                             "XDG_CONFIG_HOME=" + ShellQuote(config.string()));
    ::unsetenv("RUVO_CD_IMAGES");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"artist\":\"Band\",\"album\":\"Record\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"title\":\"Closing\""), std::string::npos) << r.out;
    // One query and one read; a repeated lookup would raise the count.
    EXPECT_EQ(server.Count(), 2u);
}

}  // namespace
}  // namespace ruvo::test
