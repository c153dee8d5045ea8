// ruvo convert: outputs judged by ffprobe and decoded back by ffmpeg, names
// that never replace a file, and nothing half-made left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CliTestSupport.h"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// Runs ruvo convert on sounds that ffmpeg makes in a temporary folder, then judges it by exit
// status, exact output text and what outside tools read from the results. Probe hands back the
// chosen ffprobe fields as plain text, and Pcm turns decoded audio into a hash, so that two files
// can be compared by their samples alone. Runs inside a test mostly share one output folder, so
// names taken by an earlier run are part of what a later one is tested against. Status 1 stands
// for a job that failed, 2 for options that were refused.
std::string Probe(const fs::path& file, const std::string& entries)
{
    std::string out;
    test::Run("ffprobe -v quiet -show_entries " + entries + " -of csv=p=0 " + ShellQuote(file.string()),
              &out);
    return out;
}

// Both sides are decoded to 16-bit little-endian samples before hashing, so container, tags and
// compression make no difference and a FLAC can equal a WAV.
std::string Pcm(const fs::path& file)
{
    std::string out;
    test::Run("ffmpeg -v quiet -i " + ShellQuote(file.string()) + " -f s16le - | md5sum", &out);
    return out;
}

TEST(CliConvert, EncodesEachSourceWithoutReplacingAFile)
{
    TempDir dir;
    // b.flac is encoded from a.wav, so both sources carry the same 1.5 s of 44100 Hz stereo.
    // Chaining with && makes a failure of either step stop the test here.
    ASSERT_EQ(test::Run("ffmpeg -v quiet -f lavfi -i sine=duration=1.5 -ac 2 -ar 44100 " +
                        ShellQuote((dir / "a.wav").string()) + " && ffmpeg -v quiet -i " +
                        ShellQuote((dir / "a.wav").string()) + " " + ShellQuote((dir / "b.flac").string())),
              0);
    const fs::path out = dir / "out";
    const std::string sources =
        ShellQuote((dir / "a.wav").string()) + " " + ShellQuote((dir / "b.flac").string());
    // missing.wav is never created. The run must report it and end with 1, yet still convert the
    // two sources named before it. With no --encoder the outputs are MP3.
    Result r = RunRuvo("convert --bitrate 192 -o " + ShellQuote(out.string()) + " " + sources + " " +
                       ShellQuote((dir / "missing.wav").string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ruvo: " + (dir / "missing.wav").string() + ": no such file\n");
    // One line per output as each job ends, so in either order.
    const std::string a = (out / "a.mp3").string() + "\n", b = (out / "b.mp3").string() + "\n";
    EXPECT_TRUE(r.out == a + b || r.out == b + a) << r.out;
    for (const char* name : {"a.mp3", "b.mp3"}) {
        // ffprobe gives bits per second, so --bitrate 192 must read back as 192000.
        EXPECT_EQ(Probe(out / name, "stream=codec_name,sample_rate,channels,bit_rate"),
                  "mp3,44100,2,192000\n");
        // With -xerror ffmpeg exits with a failure on a decoding error, and the null output throws
        // the sound away, so a zero status means the whole file decoded.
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
    // The folder still holds the two MP3s, so only .wav files are counted, while the check for a
    // leading dot covers every entry. The folder is scanned because the name given to the second
    // WAV is not fixed here.
    int wavs = 0;
    for (const auto& e : fs::directory_iterator(out)) {
        const std::string name = e.path().filename().string();
        EXPECT_NE(name[0], '.') << "a temporary file was left: " << name;
        if (e.path().extension() != ".wav") continue;
        ++wavs;
        EXPECT_EQ(Pcm(e.path()), Pcm(dir / "a.wav")) << name;
    }
    EXPECT_EQ(wavs, 2);
    // The count alone would also accept two renamed files; this requires that one of them has the
    // plain name.
    EXPECT_TRUE(fs::exists(out / "a.wav"));

    r = RunRuvo("convert --encoder ogg --bitrate 128 -o " + ShellQuote(out.string()) + " " +
                ShellQuote((dir / "b.flac").string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Probe(out / "b.ogg", "stream=codec_name,sample_rate,channels,bit_rate"),
              "vorbis,44100,2,128000\n");
    r = RunRuvo("convert --encoder wma --bitrate 128 -o " + ShellQuote(out.string()) + " " +
                ShellQuote((dir / "b.flac").string()));
    EXPECT_EQ(r.status, 0) << r.err;
    // The bit rate is left out of this query, so only codec, rate and channels are pinned for WMA.
    EXPECT_EQ(Probe(out / "b.wma", "stream=codec_name,sample_rate,channels"), "wmav2,44100,2\n");

    // Jobs at once: two sources of one name still give two outputs.
    fs::create_directories(dir / "sub");
    // a.wav and sub/a.flac share the stem "a", so both ask for a.ogg. Three jobs for three sources
    // let them compete for that name at the same moment.
    fs::copy_file(dir / "b.flac", dir / "sub" / "a.flac");
    const fs::path many = dir / "many";
    r = RunRuvo("convert --jobs 3 --encoder ogg -o " + ShellQuote(many.string()) + " " +
                ShellQuote((dir / "a.wav").string()) + " " + ShellQuote((dir / "sub" / "a.flac").string()) +
                " " + ShellQuote((dir / "b.flac").string()));
    EXPECT_EQ(r.status, 0) << r.err;
    int oggs = 0;
    for (const auto& e : fs::directory_iterator(many)) {
        // The folder is new and belongs to this run alone, so anything in it without the .ogg
        // extension is a leftover.
        EXPECT_EQ(e.path().extension(), ".ogg") << e.path();
        EXPECT_EQ(Probe(e.path(), "stream=codec_name"), "vorbis\n");
        ++oggs;
    }
    // If one "a" had overwritten the other, only two files would be here.
    EXPECT_EQ(oggs, 3);
    // x.wav does not exist either, but the status is 2 and not 1: the bad option is refused before
    // a missing source counts.
    EXPECT_EQ(RunRuvo("convert --jobs 0 x.wav").status, 2);
}

// FLAC and Opus, the quality and naming pattern options, and what they refuse.
TEST(CliConvert, FlacAndOpusNamedByPattern)
{
    TempDir dir;
    // The artist holds a slash, which cannot stand in a file name, so the expected names below
    // have "AB". b.wav gets no tags at all.
    ASSERT_EQ(
        test::Run("ffmpeg -v quiet -f lavfi -i sine=duration=1 -ac 2 -ar 44100 -metadata artist=A/B "
                  "-metadata title=Song " +
                  ShellQuote((dir / "a.flac").string()) + " && ffmpeg -v quiet -f lavfi -i sine=duration=1 " +
                  ShellQuote((dir / "b.wav").string())),
        0);
    const fs::path out = dir / "out";
    const std::string sources =
        ShellQuote((dir / "a.flac").string()) + " " + ShellQuote((dir / "b.wav").string());
    // One job at a time fixes the order of the output lines, so r.out can be compared as a whole,
    // unlike in the test above. The numbers 01 and 02 follow the order of the sources on the
    // command line.
    Result r = RunRuvo("convert --jobs 1 --encoder flac --quality 8 --pattern 3 -o " +
                       ShellQuote(out.string()) + " " + sources);
    EXPECT_EQ(r.status, 0) << r.err;
    // b.wav has no tags: no artist, and its name as the title.
    EXPECT_EQ(r.out, (out / "AB - 01. Song.flac").string() + "\n" + (out / " - 02. b.flac").string() + "\n");
    EXPECT_EQ(Pcm(out / "AB - 01. Song.flac"), Pcm(dir / "a.flac"));
    // flac -t decodes the file and checks the samples against the MD5 stored in its header, a
    // second opinion besides ffmpeg's.
    EXPECT_EQ(test::Run("flac -s -t " + ShellQuote((out / "AB - 01. Song.flac").string()) + " 2>&1"), 0);

    // This pattern uses no tags, and the numbering starts at 01 again for the new run.
    r = RunRuvo("convert --encoder opus --bitrate 96 --pattern 1 -o " + ShellQuote(out.string()) + " " +
                ShellQuote((dir / "a.flac").string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (out / "Track 01.opus").string() + "\n");
    // Opus is decoded at 48000 Hz, so that rate is expected although the source has 44100.
    EXPECT_EQ(Probe(out / "Track 01.opus", "stream=codec_name,sample_rate,channels"), "opus,48000,2\n");

    // Quality and bit rate may be given together for MP3; the bit rate then acts as a ceiling, so
    // the average is only required to stay at or below 256000.
    r = RunRuvo("convert --quality 2 --bitrate 256 -o " + ShellQuote(out.string()) + " " +
                ShellQuote((dir / "b.wav").string()));
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string kbps = Probe(out / "b.mp3", "format=bit_rate");
    EXPECT_LE(std::stoi(kbps), 256000) << kbps;

    // Each entry must end with 2, whether the value is out of range, the encoder does not take the
    // option, or two options exclude each other. Quality 8 was accepted for FLAC above, and 9 is
    // refused here.
    for (const char* refused : {"--encoder aac", "--jobs 0", "--encoder wav --bitrate 128", "--bitrate 100",
                                "--encoder flac --quality 9", "--encoder flac --bitrate 128", "--quality 10",
                                "--encoder opus --bitrate 5", "--encoder ogg --quality 3", "--pattern 9",
                                "--setting 5 --quality 3"})
        EXPECT_EQ(RunRuvo(std::string("convert ") + refused + " x.wav").status, 2) << refused;
}

// The source's comment and pictures go with its tags, into every target that
// holds them.
TEST(CliConvert, CommentAndPicturesGoWithTheTags)
{
    TempDir dir;
    const fs::path cover = dir / "cover.png", source = dir / "art.flac";
    // The picture argument has the fields type, MIME type, description, dimensions and file,
    // parted by bars. Type 3 is the front cover, and the empty fields are left for metaflac to
    // work out from the PNG.
    ASSERT_EQ(
        test::Run("ffmpeg -v quiet -f lavfi -i color=red:s=16x16 -frames:v 1 " + ShellQuote(cover.string()) +
                  " && ffmpeg -v quiet -f lavfi -i sine=duration=1 " + ShellQuote(source.string()) +
                  " && metaflac " + ShellQuote("--set-tag=COMMENT=Live, 1999") + " --import-picture-from=" +
                  ShellQuote("3||Cover||" + cover.string()) + " " + ShellQuote(source.string())),
        0);
    const fs::path out = dir / "out";
    // Pictures live in a different place in each format: FLAC picture blocks, APIC frames in an
    // MP3's tag, base64 text in an Ogg comment. The script prints their count, the first one's
    // type and whether its bytes equal the cover file; with no picture it prints "0 -1 False".
    const std::string check =
        "import sys, base64, mutagen, mutagen.mp3\n"
        "from mutagen.flac import Picture\n"
        "f = mutagen.File(sys.argv[1])\n"
        "if hasattr(f, 'pictures'): p = f.pictures\n"
        "elif isinstance(f, mutagen.mp3.MP3): p = f.tags.getall('APIC')\n"
        "else: p = [Picture(base64.b64decode(v)) for v in f.get('METADATA_BLOCK_PICTURE', [])]\n"
        "print(len(p), int(p[0].type) if p else -1, p[0].data == open(sys.argv[2], 'rb').read() if p else "
        "False)\n";
    // The encoder's name is also the extension of its output, so art.flac, art.mp3 and art.ogg
    // stand side by side in the folder.
    for (const char* encoder : {"flac", "mp3", "ogg"}) {
        SCOPED_TRACE(encoder);
        const Result r = RunRuvo(std::string("convert --encoder ") + encoder + " -o " +
                                 ShellQuote(out.string()) + " " + ShellQuote(source.string()));
        ASSERT_EQ(r.status, 0) << r.err;
        std::string got;
        test::Run("/usr/bin/python3 -c " + ShellQuote(check) + " " +
                      ShellQuote((out / (std::string("art.") + encoder)).string()) + " " +
                      ShellQuote(cover.string()),
                  &got);
        EXPECT_EQ(got, "1 3 True\n");
        std::string comment;
        // Ogg files carry their tags on the stream, the others on the container, so both are asked
        // for. Only the values are printed, and the comment may stand anywhere among them.
        test::Run(
            "ffprobe -v quiet -show_entries format_tags:stream_tags -of "
            "default=noprint_wrappers=1:nokey=1 " +
                ShellQuote((out / (std::string("art.") + encoder)).string()),
            &comment);
        EXPECT_NE(comment.find("Live, 1999"), std::string::npos) << comment;
    }
}

}  // namespace
}  // namespace ruvo::test
