// ruvo_dsa.so as the host sees it: loaded with dlopen, called through the
// codec record it returns. Media files are made at test time with ffmpeg,
// whose own decoding of the same audio track is the reference PCM.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ruvo/testsupport.h"
#include "ruvo_codec.h"

namespace {

using ruvo::test::ReadBytes;
using ruvo::test::Run;
using ruvo::test::ShellQuote;
using ruvo::test::TempDir;
namespace fs = std::filesystem;

class Plugin {
public:
    Plugin()
    {
        lib_ = dlopen(RUVO_DSA_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        if (!lib_) return;
        auto query = reinterpret_cast<TRuvoQueryEncoderFunc>(dlsym(lib_, RUVO_ENTRY_QUERY_ENCODER));
        if (query) record_ = query();
    }
    ~Plugin()
    {
        if (lib_) dlclose(lib_);
    }
    const TRuvoCodecRecordA* operator->() const { return record_; }
    const TRuvoCodecRecordA* get() const { return record_; }
    void* lib() const { return lib_; }

private:
    void* lib_ = nullptr;
    const TRuvoCodecRecordA* record_ = nullptr;
};

// The media of every test, made once: a video track next to a sine wave.
class Media {
public:
    static Media& Get()
    {
        static Media media;
        return media;
    }
    fs::path operator/(const std::string& name) const { return dir_ / name; }

private:
    Media()
    {
        const std::string ff = "ffmpeg -hide_banner -loglevel error -nostdin -y ";
        const auto video = [](double s, int rate) {
            return "-f lavfi -i testsrc=size=64x48:rate=" + std::to_string(rate) +
                   ":duration=" + std::to_string(s) + " ";
        };
        const auto sine = [](double s, int rate, int channels) {
            return "-f lavfi -i sine=frequency=440:sample_rate=" + std::to_string(rate) +
                   ":duration=" + std::to_string(s) + " -ac " + std::to_string(channels) + " ";
        };
        // Shorter than a second, PCM in AVI.
        Make(ff + video(0.4, 10) + sine(0.4, 22050, 1) + "-c:v mjpeg -c:a pcm_s16le " + Q("short.avi"));
        // Written to a pipe, the Matroska muxer cannot go back to store a duration.
        Make(ff + video(1.5, 10) + sine(1.5, 44100, 2) + "-c:v mjpeg -c:a libvorbis -f matroska - > " +
             Q("nodur.mkv"));
        Make(ff + video(1.5, 10) + sine(1.5, 44100, 2) + "-c:v mpeg4 -c:a aac " + Q("clip.mp4"));
        // MPEG program streams start at the muxer's delay, not at 0.
        Make(ff + video(1.5, 25) + sine(1.5, 44100, 2) + "-c:v mpeg1video -c:a mp2 " + Q("start.mpg"));
        Make(ff + video(0.5, 10) + "-c:v mjpeg " + Q("silent.avi"));
        ruvo::test::WriteText(dir_ / "junk.mkv", "not a Matroska file at all\n");
    }
    std::string Q(const std::string& name) const { return ShellQuote((dir_ / name).string()); }
    static void Make(const std::string& command)
    {
        if (Run(command) != 0) ADD_FAILURE() << "could not run: " << command;
    }
    TempDir dir_;
};

// ffmpeg's own decoding of the first audio track, as 16-bit PCM.
std::vector<int16_t> Reference(const fs::path& file)
{
    TempDir out;
    const fs::path raw = out / "ref.raw";
    EXPECT_EQ(Run("ffmpeg -hide_banner -loglevel error -nostdin -y -i " + ShellQuote(file.string()) +
                  " -map 0:a:0 -f s16le -c:a pcm_s16le " + ShellQuote(raw.string())),
              0);
    const auto bytes = ReadBytes(raw);
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    return pcm;
}

// What ffprobe says of the audio stream ("stream=duration") or the file.
std::string Probe(const fs::path& file, const std::string& entry)
{
    std::string out;
    Run("ffprobe -v error -select_streams a:0 -show_entries " + entry + " -of csv=p=0 " +
            ShellQuote(file.string()),
        &out);
    return out.substr(0, out.find_first_of("\r\n"));
}

// The audio stream's duration in ms, else the file's.
int ProbeMs(const fs::path& file)
{
    for (const char* entry : {"stream=duration", "format=duration"}) {
        std::istringstream in(Probe(file, entry));
        double s = 0;
        if (in >> s) return static_cast<int>(s * 1000);
    }
    return 0;
}

struct Decoded {
    TStreamFormat format{};
    std::vector<int16_t> pcm;
    std::vector<int> blocks, progress;
};

// The host's loop: Read until the end mark, each call offering hostSize.
Decoded DecodeAll(const Plugin& plugin, const fs::path& file, int32_t hostSize)
{
    Decoded d;
    TConverterEntryOLD tags{};
    const RUVO_HANDLE h = plugin->OpenDecoder(file.c_str(), &d.format, &tags);
    EXPECT_NE(h, 0u);
    if (!h) return d;
    EXPECT_EQ(tags.Title, nullptr);  // no tags to give
    std::vector<uint8_t> buffer(static_cast<size_t>(hostSize) + 64, 0xEE), bytes;
    for (int guard = 0; guard < 200000; ++guard) {
        int32_t size = hostSize;
        const int p = plugin->Read(h, buffer.data(), &size);
        // Nothing written past what was reported.
        EXPECT_EQ(buffer[static_cast<size_t>(size)], 0xEE);
        d.blocks.push_back(size);
        d.progress.push_back(p);
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + size);
        std::fill(buffer.begin(), buffer.end(), 0xEE);
        if (p == RUVO_READ_END) break;
    }
    d.pcm.resize(bytes.size() / 2);
    std::memcpy(d.pcm.data(), bytes.data(), d.pcm.size() * 2);
    plugin->CloseDecoder(h);
    return d;
}

TEST(DsaPlugin, ExportsOnlyTheQueryFunction)
{
    std::string out;
    ASSERT_EQ(ruvo::test::Run("nm -D --defined-only " + ShellQuote(RUVO_DSA_PLUGIN), &out), 0);
    std::istringstream lines(out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) names.push_back(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(names, std::vector<std::string>{"RUVO_QueryEncoder"});
}

TEST(DsaPlugin, RecordIsADecoderOnly)
{
    Plugin plugin;
    ASSERT_NE(plugin.get(), nullptr) << dlerror();
    const std::string masks =
        "*.avi;*.wmv;*.mpg;*.mpe;*.mpeg;*.asf;*.mka;*.mkv;*.divx;*.mov;*.ram;*.ra;*.rm;*.vob;*.rv;";
    EXPECT_STREQ(plugin->Name(), "DirectX Audio Decoder v2.2");
    EXPECT_EQ(plugin->DecoderMasks(), masks);
    EXPECT_EQ(plugin->Description(), masks);
    EXPECT_NE(std::string(plugin->Author()), "");
    EXPECT_EQ(plugin->Count(RUVO_COUNT_ENCODERS), 0);
    EXPECT_NE(plugin->Count(RUVO_COUNT_DECODER), 0);
    EXPECT_EQ(plugin->OpenEncoder, nullptr);
    EXPECT_EQ(plugin->Write, nullptr);
    EXPECT_EQ(plugin->CloseEncoder, nullptr);
    EXPECT_EQ(plugin->Extension, nullptr);
}

TEST(DsaPlugin, CanDecodeFollowsTheMasksThenTheContent)
{
    Plugin plugin;
    ASSERT_NE(plugin.get(), nullptr);
    Media& m = Media::Get();
    TempDir dir;
    const auto copy = [&](const std::string& from, const std::string& to) {
        fs::create_directories((dir / to).parent_path());
        fs::copy_file(m / from, dir / to);
        return (dir / to).string();
    };
    struct Case {
        std::string file;
        bool ok;
    } cases[] = {
        {(m / "short.avi").string(), true},
        {copy("short.avi", "LOUD.AVI"), true},         // capitals pass the mask test
        {copy("clip.mp4", "clip.MoV"), true},          // the content decides, not the name
        {(m / "clip.mp4").string(), false},            // .mp4 is not one of the masks
        {copy("short.avi", "short.avi.txt"), false},   // the last extension counts
        {copy("short.avi", "film.avi/track"), false},  // a dot only in a folder name
        {copy("short.avi", "noext"), false},           //
        {copy("short.avi", "dot."), false},            //
        {copy("short.avi", "semi.avi;*"), false},      // no match across the list's separators
        {(m / "junk.mkv").string(), false},            // the name fits, the content does not
        {(m / "silent.avi").string(), false},          // no audio stream
        {(dir / "missing.avi").string(), false},       //
        {"http://127.0.0.1:9/x.avi", false},           // never a URL
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(plugin->CanDecode(c.file.c_str()) & 0xFF, c.ok ? 1 : 0);
    }
    EXPECT_EQ(plugin->CanDecode(nullptr), 0);
}

TEST(DsaPlugin, DecodesTheAudioTrackAsFfmpegDoes)
{
    Plugin plugin;
    ASSERT_NE(plugin.get(), nullptr);
    Media& m = Media::Get();
    // The files are what they are meant to show.
    ASSERT_EQ(Probe(m / "nodur.mkv", "format=duration"), "N/A");
    ASSERT_GT(std::atof(Probe(m / "start.mpg", "stream=start_time").c_str()), 0.1);
    struct Case {
        std::string file;
        int32_t hostSize;
        int rate, channels;
        bool hasDuration;
    } cases[] = {
        {"short.avi", 10240, 22050, 1, true},
        {"nodur.mkv", 10240, 44100, 2, false},
        {"nodur.mkv", 3002, 44100, 2, false},
        {"clip.mp4", 10240, 44100, 2, true},
        {"start.mpg", 10240, 44100, 2, true},
        {"start.mpg", 777, 44100, 2, true},
        // Less than one frame each call: parts of frames, the end still marked.
        {"short.avi", 1, 22050, 1, true},
        {"clip.mp4", 3, 44100, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " offered " + std::to_string(c.hostSize));
        const Decoded d = DecodeAll(plugin, m / c.file, c.hostSize);
        EXPECT_EQ(d.format.SampleRate, c.rate);
        EXPECT_EQ(d.format.Channels, c.channels);
        EXPECT_EQ(d.format.Bits, 16);
        EXPECT_EQ(d.format.EncoderIndex, 0);
        if (c.hasDuration) {
            EXPECT_NEAR(d.format.Duration, ProbeMs(m / c.file), 1);
        } else {
            EXPECT_EQ(d.format.Duration, 0);
        }

        // The whole track, tail included.
        const std::vector<int16_t> want = Reference(m / c.file);
        ASSERT_EQ(d.pcm.size(), want.size());
        int worst = 0;
        for (size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::abs(d.pcm[i] - want[i]));
        EXPECT_EQ(worst, 0);  // the same decoder and conversion: bit for bit

        // Blocks of whole frames within min(5120, offered) (parts of a frame
        // when less than one is offered); only the last is empty, and only it
        // carries the end mark.
        const int frame = 2 * c.channels;
        const bool whole = c.hostSize >= frame;
        const int limit = whole ? std::min(5120, c.hostSize) / frame * frame : c.hostSize;
        ASSERT_GE(d.blocks.size(), 2u);
        EXPECT_EQ(d.blocks.back(), 0);
        EXPECT_EQ(d.progress.back(), RUVO_READ_END);
        for (size_t i = 0; i + 1 < d.blocks.size(); ++i) {
            EXPECT_GT(d.blocks[i], 0) << "block " << i;
            EXPECT_LE(d.blocks[i], limit) << "block " << i;
            if (whole) {
                EXPECT_EQ(d.blocks[i] % frame, 0) << "block " << i;
            }
            EXPECT_LE(d.progress[i], 100) << "block " << i;
            if (i > 0) {
                EXPECT_GE(d.progress[i], d.progress[i - 1]) << "block " << i;
            }
        }
        const int lastProgress = d.progress[d.progress.size() - 2];
        if (c.hasDuration) {
            EXPECT_GE(lastProgress, 95);
        } else {
            EXPECT_EQ(lastProgress, 0);
        }
    }
}

TEST(DsaPlugin, RefusesWhatItCannotOpen)
{
    Plugin plugin;
    ASSERT_NE(plugin.get(), nullptr);
    Media& m = Media::Get();
    for (const fs::path& file : {m / "junk.mkv", m / "silent.avi", m / "missing.mkv"}) {
        SCOPED_TRACE(file.string());
        TStreamFormat format{1, 2, 3, 4, 5, 6};
        TConverterEntryOLD tags{};
        EXPECT_EQ(plugin->OpenDecoder(file.c_str(), &format, &tags), 0u);
        EXPECT_EQ(format.Duration, 3);  // untouched
    }
}

TEST(DsaPlugin, HandlesAreIndependent)
{
    Plugin plugin;
    ASSERT_NE(plugin.get(), nullptr);
    Media& m = Media::Get();
    TStreamFormat fa{}, fb{};
    TConverterEntryOLD tags{};
    const RUVO_HANDLE a = plugin->OpenDecoder((m / "start.mpg").c_str(), &fa, &tags);
    const RUVO_HANDLE b = plugin->OpenDecoder((m / "start.mpg").c_str(), &fb, &tags);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    std::vector<uint8_t> ba(5120), bb(5120);
    int32_t sa = 5120, sb = 5120;
    plugin->Read(a, ba.data(), &sa);
    plugin->Read(a, ba.data(), &sa);
    plugin->Read(b, bb.data(), &sb);
    plugin->CloseDecoder(a);
    sb = 5120;
    plugin->Read(b, bb.data(), &sb);
    sa = 5120;
    EXPECT_EQ(sb, 5120);
    EXPECT_EQ(ba, bb);  // b's second block is a's second block
    plugin->CloseDecoder(b);
}

}  // namespace
