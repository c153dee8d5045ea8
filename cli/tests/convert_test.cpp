// ruvo convert: outputs judged by ffprobe and decoded back by ffmpeg, names
// that never replace a file, and nothing half-made left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CliTestSupport.h"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

std::string Probe(const fs::path& file, const std::string& entries)
{
    std::string out;
    test::Run("ffprobe -v quiet -show_entries " + entries + " -of csv=p=0 " + ShellQuote(file.string()),
              &out);
    return out;
}

std::string Pcm(const fs::path& file)
{
    std::string out;
    test::Run("ffmpeg -v quiet -i " + ShellQuote(file.string()) + " -f s16le - | md5sum", &out);
    return out;
}

TEST(CliConvert, EncodesEachSourceWithoutReplacingAFile)
{
    TempDir dir;
    ASSERT_EQ(test::Run("ffmpeg -v quiet -f lavfi -i sine=duration=1.5 -ac 2 -ar 44100 " +
                        ShellQuote((dir / "a.wav").string()) + " && ffmpeg -v quiet -i " +
                        ShellQuote((dir / "a.wav").string()) + " " + ShellQuote((dir / "b.flac").string())),
              0);
    const fs::path out = dir / "out";
    const std::string sources =
        ShellQuote((dir / "a.wav").string()) + " " + ShellQuote((dir / "b.flac").string());
    Result r = RunRuvo("convert --bitrate 192 -o " + ShellQuote(out.string()) + " " + sources + " " +
                       ShellQuote((dir / "missing.wav").string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ruvo: " + (dir / "missing.wav").string() + ": no such file\n");
    EXPECT_EQ(r.out, (out / "a.mp3").string() + "\n" + (out / "b.mp3").string() + "\n");
    for (const char* name : {"a.mp3", "b.mp3"}) {
        EXPECT_EQ(Probe(out / name, "stream=codec_name,sample_rate,channels,bit_rate"),
                  "mp3,44100,2,192000\n");
        EXPECT_EQ(test::Run("ffmpeg -v error -xerror -i " + ShellQuote((out / name).string()) +
                            " -f null - 2>/dev/null"),
                  0);
    }

    // WAV in the source's own format is bit-exact; a second run gets a new name.
    for (int run = 0; run < 2; ++run) {
        r = RunRuvo("convert --encoder wav --setting 27 -o " + ShellQuote(out.string()) + " " +
                    ShellQuote((dir / "a.wav").string()));
        EXPECT_EQ(r.status, 0) << r.err;
    }
    int wavs = 0;
    for (const auto& e : fs::directory_iterator(out)) {
        const std::string name = e.path().filename().string();
        EXPECT_NE(name[0], '.') << "a temporary file was left: " << name;
        if (e.path().extension() != ".wav") continue;
        ++wavs;
        EXPECT_EQ(Pcm(e.path()), Pcm(dir / "a.wav")) << name;
    }
    EXPECT_EQ(wavs, 2);
    EXPECT_TRUE(fs::exists(out / "a.wav"));

    r = RunRuvo("convert --encoder ogg --bitrate 128 -o " + ShellQuote(out.string()) + " " +
                ShellQuote((dir / "b.flac").string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Probe(out / "b.ogg", "stream=codec_name,sample_rate,channels,bit_rate"),
              "vorbis,44100,2,128000\n");
    r = RunRuvo("convert --encoder wma --bitrate 128 -o " + ShellQuote(out.string()) + " " +
                ShellQuote((dir / "b.flac").string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Probe(out / "b.wma", "stream=codec_name,sample_rate,channels"), "wmav2,44100,2\n");

    // Jobs at once: two sources of one name still give two outputs.
    fs::create_directories(dir / "sub");
    fs::copy_file(dir / "b.flac", dir / "sub" / "a.flac");
    const fs::path many = dir / "many";
    r = RunRuvo("convert --jobs 3 --encoder ogg -o " + ShellQuote(many.string()) + " " +
                ShellQuote((dir / "a.wav").string()) + " " + ShellQuote((dir / "sub" / "a.flac").string()) +
                " " + ShellQuote((dir / "b.flac").string()));
    EXPECT_EQ(r.status, 0) << r.err;
    int oggs = 0;
    for (const auto& e : fs::directory_iterator(many)) {
        EXPECT_EQ(e.path().extension(), ".ogg") << e.path();
        EXPECT_EQ(Probe(e.path(), "stream=codec_name"), "vorbis\n");
        ++oggs;
    }
    EXPECT_EQ(oggs, 3);
    EXPECT_EQ(RunRuvo("convert --jobs 0 x.wav").status, 2);
    EXPECT_EQ(RunRuvo("convert --encoder opus x.wav").status, 2);
    EXPECT_EQ(RunRuvo("convert --encoder wav --bitrate 128 x.wav").status, 2);
    EXPECT_EQ(RunRuvo("convert --bitrate 100 x.wav").status, 2);
}

}  // namespace
}  // namespace ruvo::test
