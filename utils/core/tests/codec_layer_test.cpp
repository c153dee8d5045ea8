// The codec layer over real codecs: the built-in decoder with the program's
// Plugins folder against FFmpeg's own decoding, CD image tracks against the
// PCM the image was made from, and the test codec in both record layouts for
// the order of the codecs and for encoding targets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/cd_image.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/testsupport.h"
#include "ruvo/utils/CdDrive.h"
#include "ruvo/utils/CodecHost.h"
#include "ruvo/utils/CodecLayer.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;
using test::Run;
using test::ShellQuote;

// Both folders come from the build as macros.
const fs::path kProgramPlugins = fs::path(RUVO_PROGRAM_DIR) / "Plugins";
const fs::path kTestPlugins = RUVO_TEST_PLUGIN_DIR;

WideString W(const fs::path& p)
{
    return Utf8ToWide(p.string());
}

// ASSERT_EQ needs a function returning void, and on failure it leaves this helper alone: the
// calling test goes on with the failure recorded.
void Make(const std::string& command)
{
    ASSERT_EQ(Run(command + " >/dev/null 2>&1"), 0) << command;
}

// A started codec host over a plug-ins folder, with its configuration and
// shell lists in a temporary folder.
class Host {
public:
    explicit Host(const fs::path& plugins) : host_(W(plugins), u"ruvo_utils"), config_(W(dir_ / "RUVO_U.INI"))
    {
        // Has to be set before Start, since StartCodecHost copies it to the manager just once.
        host_.ShellIniFile = W(dir_ / "RUVO_SHELL.INI");
    }
    // A test may have stopped the host already; StopCodecHost then finds no manager and returns at
    // once.
    ~Host() { host_.StopCodecHost(config_); }
    TRuvoIniFileW& config() { return config_; }
    TRuvoCodecHost& host() { return host_; }
    // The reference holds until StopCodecHost, which destroys the manager.
    const TRuvoPluginManager& Start()
    {
        host_.StartCodecHost(config_);
        return *host_.Manager();
    }

private:
    // Declared first, so the folder exists when config_ gets its path and outlives both the host
    // and the configuration.
    test::TempDir dir_;
    TRuvoCodecHost host_;
    TRuvoIniFileW config_;
};

// Everything a source gives, and the last progress it reported.
std::vector<uint8_t> ReadAll(TRuvoReader& reader, int* lastProgress = nullptr)
{
    std::vector<uint8_t> all, block(10240);
    int progress = 0;
    // The bound keeps a reader that never reports its end from hanging the test.
    for (int guard = 0; guard < 1000000; ++guard) {
        int32_t count = 0;
        progress = reader.Read(block.data(), static_cast<int32_t>(block.size()), count);
        EXPECT_GE(count, 0);
        EXPECT_LE(count, static_cast<int32_t>(block.size()));
        // Appended before the end check, because the last bytes may come together with the end
        // mark.
        all.insert(all.end(), block.begin(), block.begin() + std::max(0, count));
        if (progress == RUVO_READ_END) break;
        EXPECT_LE(progress, 100);
    }
    if (lastProgress) *lastProgress = progress;
    return all;
}

// FFmpeg's decoding made 16-bit the way the audio library turns its float
// samples into 16-bit ones.
std::vector<int16_t> FfmpegPcm16(const fs::path& file)
{
    std::string out;
    Run("ffmpeg -v quiet -i " + ShellQuote(file.string()) + " -f f32le -c:a pcm_f32le -", &out);
    std::vector<int16_t> pcm(out.size() / 4);
    for (size_t i = 0; i < pcm.size(); ++i) {
        float f;
        // The string holds plain bytes, so each group of four is copied into a float and not read
        // through a cast pointer.
        std::memcpy(&f, out.data() + i * 4, 4);
        // A sample of 1.0 scales to 32768, one more than int16_t can hold, and is clamped to
        // 32767.
        pcm[i] = static_cast<int16_t>(std::clamp(std::nearbyint(f * 32768.0f), -32768.0f, 32767.0f));
    }
    return pcm;
}

std::vector<int16_t> AsPcm16(const std::vector<uint8_t>& bytes)
{
    // Takes the bytes in the machine's own order; an odd last byte would be dropped.
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    return pcm;
}

struct FormatCase {
    const char* name;
    const char* make;  // {in}: a 16-bit WAV, {out}: the fixture
};

// The name doubles as the fixture's extension, so "flac" makes tone.flac. A new format needs just
// a row here and its encoder installed.
const FormatCase kFormats[] = {
    {"wav", "cp {in} {out}"},
    {"aiff", "ffmpeg -v quiet -y -i {in} -c:a pcm_s16be {out}"},
    {"flac", "flac -s -f -o {out} {in}"},
    {"mp3", "lame --quiet -V4 {in} {out}"},
    {"ogg", "oggenc -Q -q 3 -o {out} {in}"},
    {"opus", "ffmpeg -v quiet -y -i {in} -c:a libopus -b:a 96k {out}"},
    {"wma", "ffmpeg -v quiet -y -i {in} -c:a wmav2 -b:a 128k {out}"},
};

std::string Subst(std::string s, const std::string& key, const std::string& value)
{
    // Searches from the start after each replacement, so a value that contained its own key would
    // keep the loop going forever.
    for (size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), value);
    return s;
}

// One stereo tone is encoded into each format, and our samples must equal FFmpeg's one for one, in
// number as well. Lossy formats can be held to this too, since both sides decode the same encoded
// file.
TEST(OpenSource, EveryFfmpegFormatGivesFfmpegsPcm)
{
    test::TempDir dir;
    const fs::path source = dir / "source.wav";
    Make(
        "ffmpeg -v quiet -y -f lavfi -i \"sine=frequency=440:duration=1.3,aformat=channel_layouts=stereo\" "
        "-ar 44100 -c:a pcm_s16le " +
        ShellQuote(source.string()));
    Host host(kProgramPlugins);
    const TRuvoPluginManager& manager = host.Start();
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / (std::string("tone.") + c.name);
        Make(Subst(Subst(c.make, "{in}", ShellQuote(source.string())), "{out}", ShellQuote(file.string())));
        auto reader = OpenSource(manager, W(file));
        ASSERT_NE(reader, nullptr);
        // The host's program name as module name shows that the built-in decoder took the file,
        // not a plug-in.
        EXPECT_EQ(reader->ModuleName, "ruvo_utils");
        EXPECT_EQ(reader->Format.Channels, 2);
        EXPECT_EQ(reader->Format.Bits, 16);
        // Just a lower bound for a tone of 1300 ms; the exact length is settled by comparing the
        // samples below.
        EXPECT_GT(reader->Format.Duration, 1200);
        EXPECT_EQ(reader->Size(), static_cast<int64_t>(fs::file_size(file)));
        const std::vector<int16_t> ref = FfmpegPcm16(file);
        ASSERT_FALSE(ref.empty());
        int last = 0;
        const std::vector<int16_t> ours = AsPcm16(ReadAll(*reader, &last));
        EXPECT_EQ(last, RUVO_READ_END);
        // EXPECT_TRUE on the comparison keeps a failure from printing whole sample arrays; the two
        // sizes are enough to tell a shift in length from wrong values.
        EXPECT_TRUE(ours == ref) << "ours " << ours.size() << " samples, FFmpeg " << ref.size();
    }
}

// A ProTracker module with one looped square-wave note, its speed set to one
// tick a row, so its 64 rows last 1.28 s.
std::vector<uint8_t> MakeMod(const std::string& title)
{
    // The header adds up as 20 title bytes, 31 sample headers of 30 bytes, 2 bytes for length and
    // restart, 128 orders and the 4-byte mark: 1084.
    std::vector<uint8_t> m(1084, 0);
    // A longer title is cut at 20 bytes; a shorter one keeps the zeros behind it.
    std::memcpy(m.data(), title.data(), std::min<size_t>(20, title.size()));
    uint8_t* s = m.data() + 20;
    // Lengths are big-endian counts of two-byte words, so 32 in the low byte means 64 bytes, just
    // as many as are appended at the end.
    s[23] = 32;  // sample 1: 32 words, volume 64, looped
    s[25] = 64;
    s[29] = 32;
    m[950] = 1;  // one order: pattern 0
    m[951] = 127;
    std::memcpy(m.data() + 1080, "M.K.", 4);
    // 64 rows of four channels with 4 bytes each; the note sits in the first channel of the first
    // row.
    std::vector<uint8_t> pattern(64 * 16, 0);
    pattern[0] = 0x01;  // sample 1, period 0x1AC (C-2)
    pattern[1] = 0xAC;
    // A tick lasts 20 ms at the default tempo of 125, so 64 rows of one tick make the 1280 ms that
    // the test expects.
    pattern[2] = 0x1F;  // effect F: speed 1
    pattern[3] = 0x01;
    m.insert(m.end(), pattern.begin(), pattern.end());
    // Sample data follows the pattern as signed bytes: 32 at +96, then 32 at -96, which is one
    // period of the square wave.
    for (int i = 0; i < 64; ++i) m.push_back(i < 32 ? 0x60 : 0xA0);
    return m;
}

// One piano note of 0.5 s.
const std::vector<uint8_t> kMidi = {
    'M', 'T', 'h', 'd',  0,    0,    0,    6,    0,  0,   0,    1,    0x01, 0xE0, 'M', 'T',  'r',  'k',  0,
    0,   0,   16,  0x00, 0xC0, 0x00, 0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60,   0,   0x00, 0xFF, 0x2F, 0,
};

TEST(OpenSource, ModulesAndMidiPlayTheirWholeLength)
{
    test::TempDir dir;
    test::WriteBytes(dir / "song.mod", MakeMod("unit test song"));
    test::WriteBytes(dir / "note.mid", kMidi);
    Host host(kProgramPlugins);
    const TRuvoPluginManager& manager = host.Start();
    struct Case {
        const char* file;
        int durationMs;
        const char* title;
    };
    // Where this file is absent the MIDI case is passed over and does not fail.
    const bool haveFont = fs::exists("/usr/share/sounds/sf2/default-GM.sf2");
    for (const Case& c : {Case{"song.mod", 1280, "unit test song"}, Case{"note.mid", 500, nullptr}}) {
        SCOPED_TRACE(c.file);
        // The case without a title is the MIDI one.
        if (!c.title && !haveFont) continue;  // MIDI needs a SoundFont
        auto reader = OpenSource(manager, W(dir / c.file));
        ASSERT_NE(reader, nullptr);
        if (c.title) {
            EXPECT_EQ(reader->Tags.Title, Utf8ToWide(c.title));
        }
        // A tenth either way: 1152 to 1408 ms for the module and 450 to 550 ms for the note.
        EXPECT_NEAR(reader->Format.Duration, c.durationMs, c.durationMs / 10);
        const std::vector<int16_t> pcm = AsPcm16(ReadAll(*reader));
        // The samples are interleaved, so the count is divided by the channels before the rate.
        // This checks the sound really delivered, next to the duration the reader claims.
        const double secs =
            static_cast<double>(pcm.size()) / reader->Format.Channels / reader->Format.SampleRate;
        EXPECT_NEAR(secs * 1000, c.durationMs, c.durationMs / 10);
        // Silence of the right length would pass the checks above, so the loudest sample has to
        // exceed 1000 as well.
        int peak = 0;
        for (int16_t v : pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 1000) << "silent";
    }
}

TEST(OpenSource, CdImageTrackIsTheSourcePcm)
{
    test::TempDir dir;
    // Track lengths are in CD sectors, 75 to the second: 375 make 5 s and 300 make 4 s, hence the
    // 4000 ms below.
    const auto tracks =
        test::MakeCdImage(dir.path(), "disc", {{375, "sine 440"}, {300, "square 660 vol 0.5"}});
    ASSERT_EQ(tracks.size(), 2u);
    ASSERT_TRUE(BASS_CD_RuvoSetImages((dir / "disc.cue").c_str()));
    Host host(kTestPlugins);
    const TRuvoPluginManager& manager = host.Start();
    EXPECT_EQ(ListCDDrives(), std::vector<WideString>{u"disc.cue"});

    // No file has this name, so OpenSource passes over the codecs and tries the CD ripper. The
    // numbers are the drive and the track counted from zero: 0/1 is the second track of the first
    // drive.
    auto reader = OpenSource(manager, u"cda://0/1/AudioTrack 2.cda");
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(dynamic_cast<TRuvoCDRipper*>(reader.get()), nullptr);
    EXPECT_EQ(reader->ModuleName, "ruvo_utils");
    EXPECT_EQ(reader->Format.SampleRate, 44100);
    EXPECT_EQ(reader->Format.Bits, 16);
    EXPECT_EQ(reader->Format.Channels, 2);
    EXPECT_EQ(reader->Format.Duration, 4000);
    // For a CD track the size is in PCM bytes, 2352 to a sector, so 300 sectors give 705600; for a
    // file it is the file's size on disk.
    EXPECT_EQ(reader->Size(), 300 * 2352);
    EXPECT_TRUE(reader->Tags.Title.empty());
    int last = 0;
    // A square wave: its samples would pass for either byte order.
    EXPECT_TRUE(ReadAll(*reader, &last) == tracks[1]);
    EXPECT_EQ(last, RUVO_READ_END);
    // The destructor closes once more later on, which does nothing because the channel is zero by
    // then.
    reader->Close();
    EXPECT_FALSE(reader->IsOpen());

    // The older backslash form, and tracks and drives that are not there.
    auto first = OpenSource(manager, u"cda:\\\\0\\0\\AudioTrack 1.cda");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(ReadAll(*first) == tracks[0]);
    // Track index 2 on a disc that has 0 and 1, drive 5 where drive 0 is the only one, and an
    // address without numbers.
    for (const char16_t* bad :
         {u"cda://0/2/AudioTrack 3.cda", u"cda://5/0/AudioTrack 1.cda", u"cda://x/y/z.cda"})
        EXPECT_EQ(OpenSource(manager, bad), nullptr) << WideToUtf8(bad);
    BASS_CD_RuvoSetImages(nullptr);
}

TEST(FindCdDrive, NumbersPathsAddressesLinksAndFolders)
{
    test::TempDir dir;
    test::MakeCdImage(dir.path(), "a", {{75, "sine 440"}});
    // The second image gets a folder to itself, so naming that folder can mean drive 1 and nothing
    // else.
    fs::create_directories(dir / "b");
    test::MakeCdImage(dir / "b", "b", {{75, "sine 440"}});
    // The link lies beside a.cue but points to b.cue, so finding drive 1 shows that links are
    // resolved before paths are compared.
    fs::create_symlink(dir / "b" / "b.cue", dir / "link.cue");
    const std::string a = (dir / "a.cue").string(), b = (dir / "b" / "b.cue").string();
    // The images are joined by a colon and become drives in this order: a is 0 and b is 1.
    ASSERT_TRUE(BASS_CD_RuvoSetImages((a + ":" + b).c_str()));
    // "2" is taken as an index and finds no third drive, while the empty text gives -1 before a
    // single drive is asked for.
    const struct {
        std::string text;
        int drive;
    } cases[] = {
        {"0", 0},
        {"1", 1},
        {"2", -1},
        {a, 0},
        {"cdda://" + b, 1},
        {"cdda://" + b + "/", 1},
        {(dir / "link.cue").string(), 1},
        {(dir / "b").string(), 1},
        {(dir / "b").string() + "/", 1},
        {(dir / "a.bin").string(), -1},  // a file, but no drive
        {(dir / "missing").string(), -1},
        {"cdda://sr99", -1},
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(FindCdDrive(Utf8ToWide(c.text)), c.drive) << c.text;
    BASS_CD_RuvoSetImages(nullptr);
}

// A plug-ins folder with the given test codecs, copied under the given names.
void CopyPlugins(const fs::path& to, const std::vector<std::pair<std::string, std::string>>& files)
{
    fs::create_directories(to);
    for (const auto& [from, name] : files) fs::copy_file(kTestPlugins / from, to / name);
}

// Gives each test a folder of three test codecs and two sound files. The names the codecs are
// copied under set their order: a narrow one, a wide one, and the narrow one again. Both sound
// files hold the same bytes; the name "refuse" alone makes the test codecs fail to open the
// second.
class CodecOrder : public testing::Test {
protected:
    void SetUp() override
    {
        CopyPlugins(plugins_, {{"utils_codec_narrow.so", "a_narrow.so"},
                               {"utils_codec_wide.so", "b_wide.so"},
                               {"utils_codec_narrow.so", "c_extra.so"}});
        // 0.2 s of sound, which the built-in decoder has to report as 200 ms.
        Make("ffmpeg -v quiet -y -f lavfi -i sine=duration=0.2 -ac 2 -c:a pcm_s16le " +
             ShellQuote((dir_ / "tone.wav").string()));
        fs::copy_file(dir_ / "tone.wav", dir_ / "refuse.wav");
    }
    test::TempDir dir_;
    // Built from dir_, so it has to stay declared after it.
    fs::path plugins_ = dir_ / "Plugins";
};

TEST_F(CodecOrder, PluginsInNameOrderBeforeTheBuiltInDecoder)
{
    Host host(plugins_);
    const TRuvoPluginManager& manager = host.Start();
    ASSERT_EQ(manager.Count(), 4);  // three plug-ins and the built-in decoder

    auto reader = OpenSource(manager, W(dir_ / "tone.wav"));
    ASSERT_NE(reader, nullptr);
    // a_narrow.so and c_extra.so are copies of one codec, so the module name is what tells which
    // of them was asked first.
    EXPECT_EQ(reader->ModuleName, "a_narrow.so");
    EXPECT_TRUE(reader->PlugIn);
    EXPECT_EQ(reader->Tags.Title, u"Test Codec Narrow");
    EXPECT_EQ(reader->Tags.Track, 9);

    // Every plug-in accepts the name but fails to open it: the built-in
    // decoder takes it, with the file's own format.
    auto builtIn = OpenSource(manager, W(dir_ / "refuse.wav"));
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(builtIn->ModuleName, "ruvo_utils");
    EXPECT_FALSE(builtIn->PlugIn);
    EXPECT_EQ(builtIn->Format.SampleRate, 44100);
    EXPECT_EQ(builtIn->Format.Duration, 200);

    // A file nobody decodes, and a name that is no file and no CD track.
    test::WriteText(dir_ / "notes.txt", "hello");
    EXPECT_EQ(OpenSource(manager, W(dir_ / "notes.txt")), nullptr);
    EXPECT_EQ(OpenSource(manager, W(dir_ / "missing.wav")), nullptr);

    const std::string inputs = SupportedInputs(manager);
    // rfind with position 0 compares the beginning alone. Repeated masks are expected, as
    // SupportedInputs drops nothing but zero characters.
    EXPECT_EQ(inputs.rfind("*.cda;*.wav;*.wav;*.wav;*.wav;*.mp3;", 0), 0u) << inputs;
}

TEST_F(CodecOrder, SavedListLoadsOnlyItsPluginsInItsOrder)
{
    Host host(plugins_);
    TRuvoIniFileW& config = host.config();
    // With this at 0 the manager goes by the list below and leaves c_extra.so out; it has to be
    // written before Start.
    config.WriteInteger(u"sys_u", u"loadallplg", 0);
    config.WriteInteger(u"utils_plg", u"count", 3);
    config.WriteString(u"utils_plg", u"plugin0", u"b_wide.so");
    config.WriteString(u"utils_plg", u"plugin1", u"gone.so");
    config.WriteString(u"utils_plg", u"plugin2", u"a_narrow.so");
    const TRuvoPluginManager& manager = host.Start();
    // The two listed plug-ins that exist and the built-in decoder; gone.so takes no place.
    ASSERT_EQ(manager.Count(), 3);
    EXPECT_EQ(manager.IndexOf(u"c_extra.so"), -1);

    auto reader = OpenSource(manager, W(dir_ / "tone.wav"));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->ModuleName, "b_wide.so");
    EXPECT_EQ(reader->Tags.Title, u"Test Wide");
    // The reader works through a plug-in's codec, so it has to close before the host stops and
    // unloads that plug-in.
    reader.reset();

    host.host().StopCodecHost(config);
    // Stopping saves the list as it was loaded: without gone.so the count falls from 3 to 2, and
    // a_narrow.so moves up from place 2 to 1.
    EXPECT_EQ(config.ReadInteger(u"utils_plg", u"Count", -1), 2);
    EXPECT_EQ(config.ReadString(u"utils_plg", u"Plugin0", u""), u"b_wide.so");
    EXPECT_EQ(config.ReadString(u"utils_plg", u"Plugin1", u""), u"a_narrow.so");
    EXPECT_FALSE(host.host().Started());
}

TEST_F(CodecOrder, TargetsNeverReplaceAFile)
{
    Host host(plugins_);
    const TRuvoPluginManager& manager = host.Start();
    const std::vector<TEncoderObj> encoders = ListEncoders(manager);
    ASSERT_EQ(encoders.size(), 3u);  // one per plug-in; the built-in decoder has none
    EXPECT_EQ(encoders[0].Name, u"Raw PCM (narrow)");
    EXPECT_EQ(encoders[1].Name, u"Raw PCM (wide)");

    // -1 asks for the encoder's default, which is 7 in this codec. The 0 in the text is the
    // encoder's index within its plug-in, not its place 1 in the list.
    EXPECT_EQ(EncoderSettings(encoders[1], -1, false), std::make_pair(7, WideString(u"setting 7 of 0")));
    // With configure set, the codec may answer with another setting; this one turns 7 into 8.
    EXPECT_EQ(EncoderSettings(encoders[1], 7, true).first, 8);

    TRuvoCodecTags tags;
    tags.Title = u"Song";
    TStreamFormat format{0, 0, 1000, 44100, 16, 2};
    for (const TEncoderObj& encoder : {encoders[0], encoders[1]}) {
        const std::string ext = encoder.Name == u"Raw PCM (narrow)" ? ".tcn" : ".tcw";
        SCOPED_TRACE(ext);
        const fs::path song = dir_ / ("Song" + ext);
        // Takes the plain name in advance, so each target below has to fall back on the name with
        // the time in it.
        test::WriteText(song, "keep");
        std::vector<WideString> names;
        // Three targets made this quickly can share one second, and then " (2)" and " (3)" keep
        // them apart. The pattern below makes that ending optional, because the clock may also
        // move on in between.
        for (int i = 0; i < 3; ++i) {
            auto writer = OpenTarget(encoder, tags, format, W(dir_ / "Song"));
            ASSERT_NE(writer, nullptr);
            ASSERT_TRUE(writer->IsOpen());
            EXPECT_EQ(writer->Extension, ext);
            EXPECT_EQ(writer->Write("abcd", 4), 4);
            writer->Close();
            // Close has zeroed the handle, so a late write reports 0 bytes and leaves the finished
            // file as it is.
            EXPECT_EQ(writer->Write("abcd", 4), 0);
            names.push_back(writer->FileName);
        }
        EXPECT_EQ(test::ReadText(song), "keep");
        // The last backslash escapes the dot that ext begins with.
        const std::regex stamped(".*/Song_at_[0-9]{2}-[0-9]{2}-[0-9]{2}( \\([0-9]+\\))?\\" + ext);
        for (const WideString& n : names) {
            EXPECT_TRUE(std::regex_match(WideToUtf8(n), stamped)) << WideToUtf8(n);
            EXPECT_EQ(test::ReadText(WideToUtf8(n)), "abcd");
        }
        std::sort(names.begin(), names.end());
        // On a sorted list std::unique returns the end just when no two names are equal.
        EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());

        // An encoder that gives no handle gives no target, and leaves no file.
        EXPECT_EQ(OpenTarget(encoder, tags, format, W(dir_ / "refuse")), nullptr);
        EXPECT_FALSE(fs::exists(dir_ / ("refuse" + ext)));
    }
    // A folder that cannot be written gives no target either.
    EXPECT_EQ(OpenTarget(encoders[0], tags, format, W(dir_ / "no/such/folder/Song")), nullptr);
}

// Until a clean close the output exists only under a hidden temporary name;
// a name taken meanwhile is never replaced, and a dropped writer leaves
// nothing.
TEST_F(CodecOrder, TargetsAppearOnlyWhenClosed)
{
    Host host(plugins_);
    // Copied out of the list, which is gone after this line. Entry 1 is the wide codec, whose
    // files end in .tcw.
    const TEncoderObj encoder = ListEncoders(host.Start())[1];
    TRuvoCodecTags tags;
    TStreamFormat format{0, 0, 1000, 44100, 16, 2};
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    // Lists hidden files too, since the iterator leaves out no more than "." and "..". Its order
    // is unspecified, hence the sort.
    const auto files = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    auto writer = OpenTarget(encoder, tags, format, W(out / "Take"));
    ASSERT_NE(writer, nullptr);
    // Until Close this is the name intended, not that of a file that exists.
    EXPECT_EQ(writer->FileName, W(out / "Take.tcw"));
    EXPECT_EQ(writer->Write("abcd", 4), 4);
    ASSERT_EQ(files().size(), 1u);
    EXPECT_TRUE(files()[0].starts_with(".~Take.") && files()[0].ends_with(".tcw")) << files()[0];
    // Stands for another program that takes the name between OpenTarget and Close.
    test::WriteText(out / "Take.tcw", "someone else's");
    EXPECT_TRUE(writer->Close());
    // The rename to Take.tcw fails because the file exists, so Close goes on to the next number
    // and stores the name it got.
    EXPECT_EQ(writer->FileName, W(out / "Take (2).tcw"));
    EXPECT_EQ(test::ReadText(out / "Take.tcw"), "someone else's");
    EXPECT_EQ(test::ReadText(out / "Take (2).tcw"), "abcd");
    // A second Close finds no handle and returns false, without touching the file already in
    // place.
    EXPECT_FALSE(writer->Close());

    {
        auto failed = OpenTarget(encoder, tags, format, W(out / "Failed"));
        ASSERT_NE(failed, nullptr);
        // The writer goes out of scope unclosed, so its destructor discards the temporary file.
        failed->Write("abcd", 4);
    }
    // A blank sorts before a dot, which puts "Take (2).tcw" first.
    EXPECT_EQ(files(), (std::vector<std::string>{"Take (2).tcw", "Take.tcw"}));
}

// A killed job leaves its temporary file; the next run's first target in the
// folder removes it, but not one another running job is writing or closing,
// nor a file of the user's that only looks alike.
TEST_F(CodecOrder, KilledJobsLeaveNoTemporaryFileBehind)
{
    Host host(plugins_);
    const TEncoderObj encoder = ListEncoders(host.Start())[1];
    const fs::path out = dir_ / "killed";
    fs::create_directories(out);
    // A folder is swept once in a process, at its first target, so the leftovers must all be in
    // place before OpenTarget is called.
    test::WriteText(out / ".~Take.Ab12Cd.tcw", "half a take");
    test::WriteText(out / ".~Live.Zz90Yy.tcw", "being written");
    // The last dot is at index 7, too near the front to leave room for ".~", a dot and six
    // characters.
    test::WriteText(out / ".~notes.txt", "mine");
    // Four characters where mkostemps puts six: seven places before the last dot stands a "k" and
    // not a dot.
    test::WriteText(out / ".~Take.Ab12.tcw", "mine too");
    test::WriteText(out / ".~Fresh.Qq11Rr.tcw", "closing");  // a writer's encoder closing it
    // Dates the files well past the sweep's limit of 60 seconds. The Fresh file is left out on
    // purpose, as its recent time is all that protects it.
    for (const char* name : {".~Take.Ab12Cd.tcw", ".~Live.Zz90Yy.tcw", ".~notes.txt", ".~Take.Ab12.tcw"})
        fs::last_write_time(out / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // A flock lock belongs to the open file and not to the process, so this descriptor blocks the
    // sweep just as another job's would.
    const int live = ::open((out / ".~Live.Zz90Yy.tcw").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    TRuvoCodecTags tags;
    TStreamFormat format{0, 0, 1000, 44100, 16, 2};
    // Opening the target is what starts the sweep, before the new temporary file is made.
    auto writer = OpenTarget(encoder, tags, format, W(out / "Take"));
    ASSERT_NE(writer, nullptr);
    EXPECT_FALSE(fs::exists(out / ".~Take.Ab12Cd.tcw"));
    EXPECT_EQ(test::ReadText(out / ".~Live.Zz90Yy.tcw"), "being written");
    EXPECT_EQ(test::ReadText(out / ".~notes.txt"), "mine");
    EXPECT_EQ(test::ReadText(out / ".~Take.Ab12.tcw"), "mine too");
    EXPECT_EQ(test::ReadText(out / ".~Fresh.Qq11Rr.tcw"), "closing");
    EXPECT_TRUE(writer->Close());
    // Nothing was written, so the closed target is there but empty.
    EXPECT_EQ(test::ReadText(out / "Take.tcw"), "");
    ::close(live);
}

}  // namespace
}  // namespace ruvo
