// `ruvo info` answers for every file the player can play, made at test time
// by ffmpeg, wavpack and mpcenc: duration, rate and channels as ffprobe
// reads them, tags as mutagen reads them, MIDI with its decoded length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "CliTestSupport.h"
#include "ruvo/cd_image.h"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// The value of a key in one JSON line of `ruvo info --json`, as text.
std::string Field(const std::string& json, const std::string& key)
{
    // The colon must follow the quoted key directly, so this relies on JSON written without spaces
    // there. The first match in the line wins.
    const std::string quoted = "\"" + key + "\":";
    size_t at = json.find(quoted);
    if (at == std::string::npos) return "<none>";
    at += quoted.size();
    // A text value ends at the next quote, so it must not contain an escaped one: "title":"Tagged"
    // gives Tagged.
    if (json[at] == '"') return json.substr(at + 1, json.find('"', at + 1) - at - 1);
    // Numbers and booleans run up to the next comma or closing brace, so {"ok":true} gives true.
    return json.substr(at, json.find_first_of(",}", at) - at);
}

// ffprobe's duration (ms), rate and channels.
std::map<std::string, std::string> Probe(const fs::path& file)
{
    std::string out;
    // Only the first audio stream is selected, so other streams cannot add a second set of values.
    // Each line comes out as key=value, such as sample_rate=44100.
    Run("ffprobe -v error -select_streams a:0 -show_entries format=duration:stream=sample_rate,channels "
        "-of default=nw=1 " +
            ShellQuote(file.string()),
        &out);
    std::map<std::string, std::string> v;
    for (size_t at = 0; at < out.size();) {
        const size_t end = out.find('\n', at);
        // If the last line has no newline, end is npos and substr takes the rest of the text; the
        // step below then moves to the end and stops the loop.
        const std::string line = out.substr(at, end - at);
        if (const size_t eq = line.find('='); eq != std::string::npos)
            v[line.substr(0, eq)] = line.substr(eq + 1);
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return v;
}

// Tag systems name the title differently, so the script tries several spellings, including the MP4
// atom, and prints the first that is present. A file without tags or title gives an empty string.
std::string MutagenTitle(const fs::path& file)
{
    std::string out;
    Run("/usr/bin/python3 -c " +
            ShellQuote("import sys, mutagen\nf = mutagen.File(sys.argv[1])\n"
                       "t = f.tags or {}\n"
                       "for k in ('title', 'TITLE', 'Title', '\\xa9nam'):\n"
                       "    if k in t:\n"
                       "        v = t[k]\n"
                       "        print(v[0] if isinstance(v, list) else v)\n"
                       "        break\n") +
            " " + ShellQuote(file.string()),
        &out);
    // Python's print adds a newline, which is cut off here so the result compares equal to the
    // bare title.
    return out.empty() ? out : out.substr(0, out.find('\n'));
}

// One row of the format table: the output's file name and the shell command that makes it from the
// shared WAV.
struct Made {
    const char* name;
    const char* make;  // {out}; a 2 s stereo sine in {wav}
    bool tagged;       // made with the title "Tagged"
    bool rateOwn;      // ffprobe's rate is its own choice (modules)
};

TEST(InfoFormats, EveryPlayableFormatAgreesWithFfprobeAndMutagen)
{
    for (const char* tool : {"ffmpeg", "ffprobe", "wavpack", "mpcenc"})
        if (!HaveTool(tool)) GTEST_SKIP() << tool << " missing";
    TempDir dir;
    const fs::path wav = dir / "in.wav";
    ASSERT_EQ(
        ruvo::test::Run("ffmpeg -v error -f lavfi -i sine=d=2 -ac 2 -ar 44100 " + ShellQuote(wav.string())),
        0);
    // The extensions .oga and .m4a each appear with two different codecs, so a right answer cannot
    // come from the extension alone.
    const Made made[] = {
        {"a.aiff", "ffmpeg -v error -y -i {wav} {out}", false, false},
        {"a.aifc", "ffmpeg -v error -y -i {wav} -c:a pcm_s16be -f aiff {out}", false, false},
        {"a.opus", "ffmpeg -v error -y -i {wav} -ar 48000 -c:a libopus -metadata title=Tagged {out}", true,
         false},
        {"flac.oga", "ffmpeg -v error -y -i {wav} -c:a flac -metadata title=Tagged {out}", true, false},
        {"vorbis.oga", "ffmpeg -v error -y -i {wav} -c:a libvorbis -metadata title=Tagged {out}", true,
         false},
        {"a.m4a", "ffmpeg -v error -y -i {wav} -c:a aac -metadata title=Tagged {out}", true, false},
        {"a.aac", "ffmpeg -v error -y -i {wav} -c:a aac {out}", false, false},
        {"alac.m4a", "ffmpeg -v error -y -i {wav} -c:a alac -metadata title=Tagged {out}", true, false},
        {"a.wv", "wavpack -q -y -w Title=Tagged {wav} -o {out}", true, false},
        {"a.mpc", "mpcenc --silent --overwrite --title Tagged {wav} {out}", true, false},
        {"a.mp2", "ffmpeg -v error -y -i {wav} -c:a mp2 {out}", false, false},
    };
    for (const Made& m : made) {
        const fs::path file = dir / m.name;
        std::string make = m.make;
        // Each placeholder is replaced by its shell-quoted path until none is left. The loop ends
        // only because the paths do not contain the placeholder text themselves.
        for (const auto& [key, value] :
             {std::pair<std::string, std::string>{"{wav}", wav.string()}, {"{out}", file.string()}})
            for (size_t p; (p = make.find(key)) != std::string::npos;)
                make.replace(p, key.size(), ShellQuote(value));
        ASSERT_EQ(ruvo::test::Run(make + " >/dev/null 2>&1"), 0) << make;
        const Result r = RunRuvo("info --json " + ShellQuote(file.string()));
        ASSERT_EQ(r.status, 0) << m.name << r.err;
        EXPECT_EQ(Field(r.out, "ok"), "true") << m.name;
        auto probe = Probe(file);
        // ffprobe reports seconds, so 2.000000 becomes 2000 ms. The file is measured instead of
        // assuming 2000, since a lossy encoder may pad the sound; 2 ms of difference is allowed.
        const double probeMs = std::atof(probe["duration"].c_str()) * 1000;
        EXPECT_NEAR(std::atof(Field(r.out, "duration").c_str()), probeMs, 2) << m.name << r.out;
        EXPECT_EQ(Field(r.out, "samplerate"), probe["sample_rate"]) << m.name;
        EXPECT_EQ(Field(r.out, "channels"), probe["channels"]) << m.name;
        EXPECT_NE(Field(r.out, "datasize"), "0") << m.name;
        if (m.tagged) {
            // Checked first on the file itself, to tell a title the encoder did not write from one
            // that ruvo did not read.
            EXPECT_EQ(MutagenTitle(file), "Tagged") << m.name;
            EXPECT_EQ(Field(r.out, "title"), "Tagged") << m.name << r.out;
        }
    }
}

// A tracker module (its length as ffprobe's libopenmpt gives it, its name as
// the title) and MIDI (the length the library decodes).
TEST(InfoFormats, ModulesAndMidi)
{
    TempDir dir;
    // The size of a MOD header: 20 bytes of title, 31 sample records of 30 bytes, two single
    // bytes, 128 bytes of orders and the four-byte mark. That puts the order count at 950 and the
    // mark at 1080. The zeros leave the samples empty.
    std::vector<uint8_t> mod(1084, 0);
    const std::string name = "little song";
    // The name is shorter than the 20-byte title field, and the zeros after it end the text.
    std::copy(name.begin(), name.end(), mod.begin());
    mod[950] = 1, mod[951] = 127;  // one order: pattern 0 (64 rows at speed 6: 7.68 s)
    std::copy_n("M.K.", 4, mod.begin() + 1080);
    // Adds pattern 0: 64 rows of 4 channels with 4 bytes each make 1024 bytes, all zero and so
    // without notes.
    mod.resize(mod.size() + 1024);
    WriteBytes(dir / "a.mod", mod);
    Result r = RunRuvo("info --json " + ShellQuote((dir / "a.mod").string()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Field(r.out, "title"), name);
    EXPECT_NEAR(std::atof(Field(r.out, "duration").c_str()),
                std::atof(Probe(dir / "a.mod")["duration"].c_str()) * 1000, 2);

    const std::vector<uint8_t> midi = {'M',  'T', 'h', 'd',  0,    0,    0,  6, 0,    0,    0,    1,    0x01,
                                       0xE0, 'M', 'T', 'r',  'k',  0,    0,  0, 16,   0x00, 0xC0, 0x00, 0x00,
                                       0x90, 60,  100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0};
    WriteBytes(dir / "a.mid", midi);
    r = RunRuvo("info --json " + ShellQuote((dir / "a.mid").string()));
    ASSERT_EQ(r.status, 0) << r.err;
    // The decode's result is not kept in r, which still holds the info answer compared below.
    ASSERT_EQ(RunRuvo("decode " + ShellQuote((dir / "a.mid").string()) + " -o " +
                      ShellQuote((dir / "mid.wav").string()))
                  .status,
              0);
    // Converted to double before dividing, so fractions of a millisecond survive. A size of 88200
    // gives 1000 ms.
    const double decodedMs = double(WavData(dir / "mid.wav").size()) / 2 / 44100 * 1000;
    EXPECT_NEAR(std::atof(Field(r.out, "duration").c_str()), decodedMs, 2) << r.out;

    // Nothing plays a text file: ok false, with the reason.
    WriteText(dir / "notes.mp3", "not audio at all, just words");
    // The name ends in .mp3, so the refusal has to come from the content. The JSON line is still
    // printed although the status is 1.
    r = RunRuvo("info --json " + ShellQuote((dir / "notes.mp3").string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Field(r.out, "ok"), "false") << r.out;
}

// CD tracks of an image (the drive the image becomes): the lengths cd-info reads.
TEST(InfoFormats, CdTracksAgreeWithCdInfo)
{
    if (!HaveTool("cd-info") || !HaveTool("sox")) GTEST_SKIP() << "cd-info or sox missing";
    TempDir dir;
    MakeCdImage(dir.path(), "disc", {{75, "sine 440"}, {150, "sine 660"}});
    const std::string cue = (dir / "disc.cue").string();
    std::string listing;
    ruvo::test::Run("cd-info --no-header --no-device-info --no-cddb -q " + ShellQuote(cue) + " 2>/dev/null",
                    &listing);
    // The LSN column of the track list, the lead-out last.
    std::vector<long> lsn;
    // From the colon, 11 characters skip ": ", the eight of the time and a space, and the next
    // digit starts the LSN. Base 10 is given so that leading zeros do no harm. The pattern finds
    // tracks starting within the first minute, which this short disc keeps to.
    for (size_t at = 0; (at = listing.find(": 00:", at)) != std::string::npos; ++at)
        lsn.push_back(
            std::strtol(listing.c_str() + listing.find_first_of("0123456789", at + 11), nullptr, 10));
    // Two tracks and the lead-out. The loop below reads lsn[t + 1], so the last track needs the
    // third entry.
    ASSERT_EQ(lsn.size(), 3u) << listing;
    for (int t = 0; t < 2; ++t) {
        const std::string path =
            "cda://0/" + std::to_string(t) + "/AudioTrack 0" + std::to_string(t + 1) + ".cda";
        // RunTool is used here because the image is handed over in an environment variable.
        const Result r = RunTool(BuiltTool(), "info --json " + ShellQuote(path), "/dev/null",
                                 "RUVO_CD_IMAGES=" + ShellQuote(cue));
        ASSERT_EQ(r.status, 0) << r.err;
        // A CD plays 75 sectors a second. Multiplying before dividing keeps the integer result
        // exact: 150 sectors give 150 * 1000 / 75 = 2000 ms. No tolerance is allowed.
        EXPECT_EQ(Field(r.out, "duration"), std::to_string((lsn[t + 1] - lsn[t]) * 1000 / 75)) << r.out;
        EXPECT_EQ(Field(r.out, "samplerate"), "44100");
        EXPECT_EQ(Field(r.out, "channels"), "2");
    }
}

}  // namespace
}  // namespace ruvo::test
