// Our decoder add-on in Plugins/: its record and extension list, its FFmpeg
// and MIDI decoders called straight through the C record, and the add-on as
// BASS_PluginLoad loads it.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <cmath>
#include <string>
#include <vector>

#include "AudioTestUtil.h"
#include "ruvo_addon.h"
#include "ruvo/audio/bass.h"

namespace ruvo::audio {
namespace {

const std::string kAddonPath = std::string(RUVO_PROGRAM_DIR) + "/Plugins/ruvo_decoders.so";

// One piano note of a quarter at 120 bpm: 0.5 s.
// clang-format off
const std::vector<uint8_t> kMidi = {
    'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,  // format 0, one track, 480 a quarter
    'M', 'T', 'r', 'k', 0, 0, 0, 16,
    0x00, 0xC0, 0x00,                // piano
    0x00, 0x90, 60, 100,             // note on
    0x83, 0x60, 0x80, 60, 0,         // 480 ticks later, note off
    0x00, 0xFF, 0x2F, 0,             // end of track
};
// clang-format on

class AddonDecoder : public testing::Test {
protected:
    // Each test loads the add-on afresh and finds its record through the exported entry function,
    // without going through BASS_PluginLoad. A failed assertion here skips the test body, but
    // TearDown still runs.
    void SetUp() override
    {
        lib_ = dlopen(kAddonPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib_, nullptr) << "the add-on is built with the tree: " << dlerror();
        auto entry = reinterpret_cast<RuvoAudioAddonFunc>(dlsym(lib_, RUVO_AUDIO_ADDON_ENTRY));
        ASSERT_NE(entry, nullptr);
        addon_ = entry();
        ASSERT_NE(addon_, nullptr);
    }
    void TearDown() override
    {
        // addon_ and the function pointers in it point into the library, so nothing may use them
        // after this. lib_ is null when loading failed.
        if (lib_) dlclose(lib_);
    }

    // Opens, reads everything, closes.
    struct Decoded {
        RUVO_ADDON_DECODER d{};
        int64_t length = 0;
        std::vector<float> pcm;
    };
    // Returns false with the add-on's error code when opening fails; nothing is closed then. On
    // success the plain values in out.d, such as rate and chans, stay readable afterwards, but
    // out.d.self must not be used again.
    bool Decode(const RUVO_ADDON_INPUT& in, DWORD flags, Decoded& out, int& error)
    {
        if (addon_->open(&in, flags, &out.d, &error) != 1) return false;
        out.length = out.d.length(out.d.self);
        // The block holds 4096 frames, so its size in samples depends on the channel count the
        // decoder reported.
        std::vector<float> block(4096 * out.d.chans);
        int64_t n;
        // read counts frames, not samples, hence the factor of chans when appending. Zero or a
        // negative result ends the loop.
        while ((n = out.d.read(out.d.self, block.data(), 4096)) > 0)
            out.pcm.insert(out.pcm.end(), block.begin(), block.begin() + n * out.d.chans);
        out.d.close(out.d.self);
        return true;
    }

    void* lib_ = nullptr;
    const RUVO_AUDIO_ADDON* addon_ = nullptr;
};

TEST_F(AddonDecoder, RecordListsFlacOpusMidiAndMore)
{
    EXPECT_EQ(addon_->abi, static_cast<uint32_t>(RUVO_AUDIO_ADDON_ABI));
    ASSERT_GE(addon_->info.formatc, 3u);
    EXPECT_STREQ(addon_->info.formats[0].name, "FLAC");
    std::string all;
    for (DWORD i = 0; i < addon_->info.formatc; ++i) {
        const std::string exts = addon_->info.formats[i].exts;
        // With a closing semicolon on each list, the joined text can be searched for whole
        // entries: "*.mid;" does not match inside "*.midi;".
        EXPECT_EQ(exts.back(), ';');
        all += exts;
    }
    for (const char* ext : {"*.flac;", "*.opus;", "*.mid;", "*.midi;", "*.rmi;", "*.m4a;", "*.ape;", "*.wv;"})
        EXPECT_NE(all.find(ext), std::string::npos) << ext;
    // Formats the library plays itself are not claimed again.
    for (const char* ext : {"*.mp3;", "*.ogg;", "*.wav;", "*.mod;"})
        EXPECT_EQ(all.find(ext), std::string::npos);
}

TEST_F(AddonDecoder, DecodesFlacAndOpusAsFfmpegDoes)
{
    ruvo::test::TempDir dir;
    const auto flac = dir / "tone.flac", opus = dir / "tone.opus";
    test::Make("ffmpeg -v error -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1.5 -ac 2 " +
               test::ShellQuote(flac.string()));
    test::Make("ffmpeg -v error -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 -c:a libopus " +
               test::ShellQuote(opus.string()));
    // The input record holds a bare char pointer, so these named strings must live until Decode
    // returns.
    const std::string flacPath = flac.string(), opusPath = opus.string();

    Decoded f;
    int error = -1;
    ASSERT_TRUE(Decode({flacPath.c_str(), nullptr, 0, 0, 0}, BASS_STREAM_PRESCAN, f, error)) << error;
    EXPECT_EQ(f.d.rate, 44100);
    EXPECT_EQ(f.d.chans, 2);
    EXPECT_EQ(f.d.ctype, static_cast<DWORD>(BASS_CTYPE_STREAM_FLAC));
    // 1.5 s at 44100 Hz is 66150 frames.
    EXPECT_EQ(f.length, 66150);
    // FLAC is lossless, so the samples are compared for exact equality, not within a tolerance.
    EXPECT_EQ(f.pcm, test::FfmpegDecode(flac));

    Decoded o;
    ASSERT_TRUE(Decode({opusPath.c_str(), nullptr, 0, 0, 0}, BASS_STREAM_PRESCAN, o, error)) << error;
    EXPECT_EQ(o.d.rate, 48000);
    EXPECT_EQ(o.d.ctype, static_cast<DWORD>(BASS_CTYPE_STREAM_OPUS));
    // The announced length must match the frames really delivered, whatever channel count the
    // decoder chose.
    EXPECT_EQ(o.length, static_cast<int64_t>(o.pcm.size()) / o.d.chans);
    // Opus works in packets, so the length may differ from one second by up to 960 frames, which
    // is 20 ms at 48000 Hz.
    EXPECT_NEAR(static_cast<double>(o.length), 48000, 960);
}

// The same note is opened once by path and once from memory, and both ways must give the same
// type, length and audible sound.
TEST_F(AddonDecoder, PlaysMidiFromAFileAndFromMemory)
{
    ruvo::test::TempDir dir;
    const auto mid = dir / "note.mid";
    ruvo::test::WriteBytes(mid, kMidi);
    const std::string path = mid.string();
    for (const RUVO_ADDON_INPUT& in : {RUVO_ADDON_INPUT{path.c_str(), nullptr, 0, 0, 0},
                                       RUVO_ADDON_INPUT{nullptr, kMidi.data(), kMidi.size(), 0, 0}}) {
        Decoded m;
        int error = -1;
        ASSERT_TRUE(Decode(in, 0, m, error)) << error;
        EXPECT_EQ(m.d.ctype, static_cast<DWORD>(BASS_CTYPE_STREAM_MIDI));
        // The note lasts 480 ticks, one quarter. The file sets no tempo, so MIDI's default of 120
        // bpm applies: 0.5 s at 44100 Hz is 22050 frames, with no extra tail for the note's
        // release.
        EXPECT_EQ(m.length, 22050);
        ASSERT_EQ(m.pcm.size(), 2u * 22050);
        double level = 0;
        for (float v : m.pcm) level = std::max(level, std::fabs(double(v)));
        // Only a peak level is asked for, since the exact samples depend on the synthesiser and
        // its sounds. It is enough to tell a played note from silence.
        EXPECT_GT(level, 0.01);
    }
}

TEST_F(AddonDecoder, RefusesWhatItCannotOpen)
{
    ruvo::test::TempDir dir;
    ruvo::test::WriteText(dir / "notes.txt", "these are not sounds\n");
    // Dropping 6 bytes removes the end-of-track event and the last two bytes of the note-off. The
    // track header still announces 16 bytes while only 10 follow.
    std::vector<uint8_t> brokenMidi(kMidi.begin(), kMidi.end() - 6);
    const std::string text = (dir / "notes.txt").string(), missing = (dir / "gone.flac").string();
    // One input that must fail, with the exact error code expected; what names the case in a
    // failure message.
    struct Case {
        const char* what;
        RUVO_ADDON_INPUT in;
        int error;
    };
    const Case cases[] = {
        {"text file", {text.c_str(), nullptr, 0, 0, 0}, BASS_ERROR_FILEFORM},
        {"missing file", {missing.c_str(), nullptr, 0, 0, 0}, BASS_ERROR_FILEOPEN},
        {"MIDI cut short", {nullptr, brokenMidi.data(), brokenMidi.size(), 0, 0}, BASS_ERROR_FILEFORM},
        {"nothing to open", {nullptr, nullptr, 0, 0, 0}, BASS_ERROR_ILLPARAM},
    };
    for (const auto& c : cases) {
        RUVO_ADDON_DECODER d{};
        // Starts at 0 for each case, so a code left by the case before cannot satisfy the check.
        int error = 0;
        EXPECT_EQ(addon_->open(&c.in, 0, &d, &error), 0) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(AddonPlugin, LoadsThroughTheLibraryAndMakesMidiStreams)
{
    const HPLUGIN h = BASS_PluginLoad(kAddonPath.c_str(), 0);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    const BASS_PLUGININFO* info = BASS_PluginGetInfo(h);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->formats[0].exts, "*.flac;*.fla;");
    // A second load of the same file must fail and leave the first handle valid; that handle is
    // still used for the stream below and freed at the end.
    EXPECT_EQ(BASS_PluginLoad(kAddonPath.c_str(), 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);

    ruvo::test::TempDir dir;
    const auto mid = dir / "note.mid";
    ruvo::test::WriteBytes(mid, kMidi);
    // BASS_StreamCreateFile is given only the path, so opening the MIDI file here shows that the
    // library passes it on to the loaded add-on. BASS_STREAM_DECODE lets the test pull the samples
    // itself instead of playing them.
    const HSTREAM s = BASS_StreamCreateFile(FALSE, mid.string().c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(s, 0u) << BASS_ErrorGetCode();
    // The length is in bytes: 22050 frames of 4 bytes make 88200. DecodeAll asks for floats and
    // counts single samples, so the next check expects 44100.
    EXPECT_EQ(BASS_ChannelGetLength(s), 22050u * 4);  // 16-bit stereo
    EXPECT_EQ(test::DecodeAll(s).size(), 2u * 22050);
    // The stream is freed before the plugin whose decoder it uses.
    EXPECT_TRUE(BASS_StreamFree(s));
    EXPECT_TRUE(BASS_PluginFree(h));
}

}  // namespace
}  // namespace ruvo::audio
