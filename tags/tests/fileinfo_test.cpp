// The file information reader against real encoders, with ffprobe and
// mutagen as the oracles; the registry; many threads at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/testsupport.h"

namespace ruvo::tags {
namespace {

namespace fs = std::filesystem;
using ruvo::test::ShellQuote;

// The script runs in two modes: "tag" writes tags into a finished fixture, "read" prints what the
// outside tools find as key=value lines.
const std::string kOracle = std::string(RUVO_SOURCE_DIR) + "/tags/tests/fileinfo_oracle.py";

// The flags choose a row's checks: tagged turns on the text comparison, cbr picks the stream's bit
// rate over the average, and decodedLength swaps the duration to compare with.
struct Fixture {
    const char* name;
    const char* make;    // {in}: a 10 s stereo WAV; {out}: the file
    bool tagged;         // tags written by mutagen afterwards
    bool cbr;            // bit rate within 1 kbit/s of ffprobe's
    bool decodedLength;  // VBR without an info header: judged by the decoded length
};

// Row 0 has to stay a tagged MP3, because the command test expects its title and track. A name is
// both a file in the shared folder and, with dots replaced, a test name, so names must differ.
const Fixture kFixtures[] = {
    {"cbr_xing.mp3", "lame --quiet -b 128 {in} {out}", true, true, false},
    {"cbr_no_xing.mp3", "lame --quiet -b 128 -t {in} {out}", true, true, false},
    {"vbr_xing.mp3", "lame --quiet -V4 {in} {out}", true, false, false},
    {"vbr_no_xing.mp3", "lame --quiet -V4 -t {in} {out}", true, false, true},
    {"layer2.mp2", "ffmpeg -v quiet -y -i {in} -c:a mp2 -b:a 192k {out}", true, true, false},
    {"lossless.flac", "flac -s -f -o {out} {in}", true, false, false},
    {"vorbis.ogg", "oggenc -Q -q 3 -o {out} {in}", true, false, false},
    {"media.wma", "ffmpeg -v quiet -y -i {in} -c:a wmav2 -b:a 128k {out}", true, true, false},
    // ffmpeg puts a LIST chunk between fmt and data.
    {"chunks.wav", "ffmpeg -v quiet -y -i {in} -metadata title=x -c:a pcm_s16le {out}", false, true, false},
};

std::string Subst(std::string s, const std::string& key, const std::string& value)
{
    // The search restarts from the beginning after each replacement, so a value that contains its
    // own key would never let the loop end.
    for (size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), value);
    return s;
}

// Makes a fixture in the test home once per test program.
fs::path MakeFixture(const Fixture& f)
{
    const fs::path dir = ruvo::test::TestHome() / "info-fixtures";
    const fs::path out = dir / f.name;
    // An existing file is returned as it is, neither encoded nor tagged again. The tests share
    // this one copy and must not modify it.
    if (fs::exists(out)) return out;
    fs::create_directories(dir);
    const fs::path source = dir / "source.wav";
    // One source serves all rows: a tone mixed with noise. The JSON test relies on its 44,100 Hz.
    if (!fs::exists(source))
        ruvo::test::Run(
            "ffmpeg -v quiet -y -f lavfi -i sine=f=440:duration=10 -f lavfi -i "
            "anoisesrc=d=10:a=0.1 -filter_complex amix=inputs=2 -ac 2 -ar 44100 " +
            ShellQuote(source.string()));
    std::string cmd = Subst(f.make, "{in}", ShellQuote(source.string()));
    EXPECT_EQ(ruvo::test::Run(Subst(cmd, "{out}", ShellQuote(out.string()))), 0) << cmd;
    const std::string tag = "/usr/bin/python3 " + ShellQuote(kOracle) + " tag " + ShellQuote(out.string());
    if (f.tagged) {
        EXPECT_EQ(ruvo::test::Run(tag), 0);
    }
    return out;
}

// Lines without '=' are dropped. A key the script did not print later reads as "" through
// operator[], which atol turns into 0.
std::map<std::string, std::string> Oracle(const fs::path& file)
{
    std::string out;
    EXPECT_EQ(ruvo::test::Run(
                  "/usr/bin/python3 " + ShellQuote(kOracle) + " read " + ShellQuote(file.string()), &out),
              0);
    std::map<std::string, std::string> values;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // Only the first '=' splits, so "comment=a=b" gives the value "a=b".
        const size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

bool HaveTools()
{
    for (const char* t : {"ffmpeg", "ffprobe", "lame", "flac", "oggenc"})
        if (!ruvo::test::HaveTool(t)) return false;
    return true;
}

// The test body runs once per table row. A skip in SetUp keeps the body from running, so no
// fixture is attempted without the tools.
class InfoOracle : public ::testing::TestWithParam<Fixture> {
protected:
    void SetUp() override
    {
        if (!HaveTools()) GTEST_SKIP() << "encoders or ffprobe missing";
        RegisterStandardInfoReaders();
    }
};

TEST_P(InfoOracle, AgreesWithFfprobeAndMutagen)
{
    const Fixture& f = GetParam();
    const fs::path file = MakeFixture(f);
    auto want = Oracle(file);
    TFullInfo info;
    ASSERT_TRUE(ReadFileInfo(Utf8ToWide(file.string()), info));
    // The unary plus in the checks makes a temporary of each number, so nothing binds a reference
    // to the field itself and a narrow integer prints as a number.
    const TFullInfoNumbers n = info.Numbers;
    EXPECT_EQ(std::to_string(+n.SampleRate), want["samplerate"]);
    EXPECT_EQ(std::to_string(+n.Channels), want["channels"]);
    // A WAV is expected to report its size less 44 bytes, the length of a plain RIFF header, even
    // here where the LIST chunk makes the real header longer. Other formats report the whole file.
    EXPECT_EQ(+n.FileSize, int64_t(fs::file_size(file)) - (std::string(f.name).ends_with(".wav") ? 44 : 0));
    // Within 50 ms (two MPEG frames) of ffprobe, or of what decodes where
    // ffprobe can only estimate.
    const long ms = std::atol(want[f.decodedLength ? "decoded_ms" : "duration"].c_str());
    EXPECT_LE(std::labs(long(+n.Duration) - ms), 50) << +n.Duration << " vs " << ms;
    EXPECT_LE(std::labs(long(+n.Duration) - std::atol(want["decoded_ms"].c_str())), 50);
    // CBR: the stream's bit rate; VBR: the average over the file, within 5 %.
    const long kbps = std::atol(want["bitrate"].c_str()), avg = std::atol(want["avg_bitrate"].c_str());
    if (f.cbr) {
        EXPECT_LE(std::labs(long(+n.Bitrate) - kbps), 1) << +n.Bitrate << " vs " << kbps;
    } else {
        // The tolerance is in whole kbit/s: an average of 130 allows 130 / 20 + 1 = 7.
        EXPECT_LE(std::labs(long(+n.Bitrate) - avg), avg / 20 + 1) << +n.Bitrate << " vs " << avg;
    }
    EXPECT_GT(info.DataSize, 0);
    if (!f.tagged) return;
    EXPECT_EQ(WideToUtf8(info.Title), want["title"]);
    EXPECT_EQ(WideToUtf8(info.Artist), want["artist"]);
    EXPECT_EQ(WideToUtf8(info.Album), want["album"]);
    EXPECT_EQ(WideToUtf8(info.Genre), want["genre"]);
    EXPECT_EQ(WideToUtf8(info.Year), want["year"]);
    EXPECT_EQ(WideToUtf8(info.Comment), want["comment"]);
    EXPECT_EQ(+n.Track, std::atoi(want["track"].c_str()));  // "7/12" is track 7
}

// gtest accepts only letters, digits and underscores in these names, so cbr_xing.mp3 runs as
// cbr_xing_mp3.
INSTANTIATE_TEST_SUITE_P(Formats, InfoOracle, ::testing::ValuesIn(kFixtures), [](const auto& p) {
    std::string n = p.param.name;
    for (char& c : n)
        if (c == '.') c = '_';
    return n;
});

// A reader that counts its calls, to see which entry the registry picks.
int gCalls = 0;
// Succeeds without opening anything, so the paths in the test need not exist. It sets only Title,
// so a filled FileName must come from ReadFileInfo.
bool CountingReader(const WideString&, TFullInfo& info)
{
    ++gCalls;
    info.Title = u"counted";
    return true;
}

TEST(InfoRegistry, ExtensionsInAnyCaseNoExtensionAndUnregister)
{
    RegisterInfoReader(CountingReader, u"*.zzq;");
    TFullInfo info;
    // CountingReader does not write Artist, so this value can only vanish if ReadFileInfo clears
    // the record.
    info.Artist = u"stale";
    // What counts is the last extension of the last path component: a bare "zzq", a further
    // ".bak", a dot in a folder name and the shorter ".zz" must all miss.
    struct Case {
        const char16_t* name;
        bool found;
    } cases[] = {
        {u"/music/a.zzq", true},      {u"/music/B.ZZQ", true},  {u"/music/zzq", false},
        {u"/music/a.zzq.bak", false}, {u"/mu.zzq/file", false}, {u"/music/a.zz", false},
    };
    for (const Case& c : cases) {
        gCalls = 0;
        EXPECT_EQ(ReadFileInfo(c.name, info), c.found) << WideToUtf8(c.name);
        EXPECT_EQ(gCalls, c.found ? 1 : 0);
        EXPECT_EQ(info.FileName, c.name);
        EXPECT_TRUE(info.Artist.empty());  // the record starts empty every time
    }
    // Entries are removed by function, not by pattern. The path that matched above must now find
    // no reader.
    UnregisterInfoReader(CountingReader);
    EXPECT_FALSE(ReadFileInfo(u"/music/a.zzq", info));
}

// The extension alone selects the MP3 reader, which then finds no audio. FileSize must stay 0
// although the file has text in it, and a missing file is a plain false as well.
TEST(InfoRegistry, FailedReaderLeavesOnlyTheName)
{
    RegisterStandardInfoReaders();
    ruvo::test::TempDir dir;
    const fs::path bad = dir / "not audio.mp3";
    ruvo::test::WriteText(bad, "This is a text, not a sound, and it is long enough to be read.\n");
    TFullInfo info;
    EXPECT_FALSE(ReadFileInfo(Utf8ToWide(bad.string()), info));
    EXPECT_EQ(WideToUtf8(info.FileName), bad.string());
    const TFullInfoNumbers n = info.Numbers;
    EXPECT_EQ(+n.FileSize, 0);
    EXPECT_FALSE(ReadFileInfo(Utf8ToWide((dir / "missing.flac").string()), info));
}

// None of these files exist, so the answer comes from the name alone. WAV is readable but not
// taggable.
TEST(InfoRegistry, TaggableFiles)
{
    for (const char16_t* yes : {u"a.mp3", u"a.MP2", u"a.mp1", u"a.ogg", u"a.wma", u"a.aac", u"a.flac"})
        EXPECT_TRUE(IsTaggableFile(yes)) << WideToUtf8(yes);
    for (const char16_t* no : {u"a.wav", u"a.ape", u"mp3", u"a.mp3/x", u"a.opus"})
        EXPECT_FALSE(IsTaggableFile(no)) << WideToUtf8(no);
}

// memcmp covers the whole of Numbers, so a new number is compared without a change here; a new
// text field has to be added by hand.
bool SameInfo(const TFullInfo& a, const TFullInfo& b)
{
    return a.FileName == b.FileName && a.Title == b.Title && a.Artist == b.Artist && a.Album == b.Album &&
           a.Genre == b.Genre && a.Year == b.Year && a.Comment == b.Comment && a.DataSize == b.DataSize &&
           std::memcmp(&a.Numbers, &b.Numbers, sizeof a.Numbers) == 0;
}

TEST(InfoThreads, TenThreadsReadLikeOne)
{
    if (!HaveTools()) GTEST_SKIP() << "encoders or ffprobe missing";
    RegisterStandardInfoReaders();
    ruvo::test::TempDir dir;
    std::vector<WideString> files;
    for (int i = 0; i < 200; ++i) {
        const Fixture& f = kFixtures[i % std::size(kFixtures)];
        const fs::path link = dir / (std::to_string(i) + "_" + f.name);
        // Hard links give 200 distinct names over nine real files without copying. They need the
        // temporary folder and the fixtures on one file system.
        fs::create_hard_link(MakeFixture(f), link);
        files.push_back(Utf8ToWide(link.string()));
    }
    std::vector<TFullInfo> one(files.size());
    for (size_t i = 0; i < files.size(); ++i) ASSERT_TRUE(ReadFileInfo(files[i], one[i]));
    std::vector<std::vector<TFullInfo>> many(10, std::vector<TFullInfo>(files.size()));
    {
        // The jthread destructors join at the end of this block, so all results are complete
        // before they are compared. Each thread fills its own vector and only reads the shared
        // file list.
        std::vector<std::jthread> threads;
        for (auto& results : many)
            threads.emplace_back([&files, &results] {
                for (size_t i = 0; i < files.size(); ++i) ReadFileInfo(files[i], results[i]);
            });
    }
    for (const auto& results : many)
        for (size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(SameInfo(results[i], one[i])) << i;
}

// ruvo info --json: one object per line with every field; a file no reader
// knows is a line with ok false and an error, and exit status 1.
TEST(InfoCommand, JsonLinesForEveryFile)
{
    const std::string ruvo = RUVO_PROGRAM_DIR "/ruvo";
    if (!fs::exists(ruvo) || !HaveTools()) GTEST_SKIP() << "the ruvo tool or the encoders are missing";
    const fs::path mp3 = MakeFixture(kFixtures[0]);
    ruvo::test::TempDir dir;
    const fs::path text = dir / "notes.txt";
    ruvo::test::WriteText(text, "not audio");
    // Unpacking into a, b fails unless there are exactly two lines, and comparing list(a) with
    // keys checks the order of the fields too.
    const std::string check =
        "import json, sys\n"
        "keys = ['file', 'ok', 'artist', 'album', 'genre', 'year', 'title', 'comment', 'encoder', 'track',\n"
        "        'channels', 'bitrate', 'duration', 'samplerate', 'filesize', 'datasize']\n"
        "a, b = [json.loads(l) for l in sys.stdin]\n"
        "assert list(a) == keys, list(a)\n"
        "assert a['ok'] and a['title'] == 'Заголовок ünicode' and a['track'] == 7 and a['samplerate'] == "
        "44100\n"
        "assert b['ok'] is False and b['error'] and b['file'].endswith('notes.txt')\n";
    std::string out;
    // The pipeline's status is that of the Python check, not of ruvo, so ruvo's own exit status is
    // tested separately below. The last 2>&1 brings a failed assertion into the message.
    const int rc = ruvo::test::Run(ShellQuote(ruvo) + " info --json " + ShellQuote(mp3.string()) + " " +
                                       ShellQuote(text.string()) + " 2>/dev/null | /usr/bin/python3 -c " +
                                       ShellQuote(check) + " 2>&1",
                                   &out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(ruvo::test::Run(ShellQuote(ruvo) + " info " + ShellQuote(text.string()) + " >/dev/null 2>&1"),
              1);
    // No file argument at all gives 2, distinct from the 1 for an unreadable file.
    EXPECT_EQ(ruvo::test::Run(ShellQuote(ruvo) + " info >/dev/null 2>&1"), 2);
}

}  // namespace
}  // namespace ruvo::tags
