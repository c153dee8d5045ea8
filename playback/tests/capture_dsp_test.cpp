// The capture of a playing channel: a counting user stream on the null device
// shows that every block arrives once and in order, and what stops a capture.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "ruvo/playback/LameLibrary.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Capture.h"
#include "ruvo/playback/Player.h"
#include "ruvo/testsupport.h"

namespace ruvo::playback {
namespace {

using namespace std::chrono_literals;

// 16-bit mono samples counting up from 0 (wrapping at 32768).
DWORD Counting(HSTREAM, void* buffer, DWORD length, void* user)
{
    // The counter lives in the fixture and carries on from one call to the next, so a block that a
    // capture drops, repeats or swaps shows up in the file as a jump between neighbouring samples.
    auto* next = static_cast<std::atomic<uint32_t>*>(user);
    auto* s = static_cast<int16_t*>(buffer);
    // BASS gives the length in bytes, two for each sample. The mask makes 32767 be followed by 0,
    // so no sample is negative and the order check can use the same mask. Returning the full
    // length without an end flag keeps the stream playing until it is freed.
    for (DWORD i = 0; i < length / 2; ++i) s[i] = static_cast<int16_t>(next->fetch_add(1) & 0x7fff);
    return length;
}

class CaptureDsp : public testing::Test {
protected:
    void SetUp() override
    {
        settings_.CapFolder = Utf8ToWide(dir_.path().string());
        // Flags of 0 give 16-bit samples, so one second of this stream is 22050 * 2 = 44100 bytes.
        // The file sizes and limits in the tests are worked out from that rate.
        stream_ = BASS_StreamCreate(22050, 1, 0, &Counting, &next_);
        ASSERT_NE(stream_, 0u) << BASS_ErrorGetCode();
        ASSERT_TRUE(BASS_ChannelPlay(stream_, FALSE));
    }
    void TearDown() override
    {
        // The stream goes first, while the counter its callback writes to and the player still
        // exist; both are destroyed only after TearDown. The handle is 0 when SetUp could not
        // create it.
        if (stream_) BASS_StreamFree(stream_);
        DrainPostedCalls();
    }
    // Lets the channel play until the condition holds (bounded).
    template <typename F>
    bool Until(F done)
    {
        // Up to 500 turns of 20 ms, so about ten seconds before a test gives up. Posted calls are
        // run here on the test's own thread, as the test has no event loop to do it.
        for (int i = 0; i < 500 && !done(); ++i) {
            std::this_thread::sleep_for(20ms);
            DrainPostedCalls();
        }
        // Asked once more, so a condition that comes true during the last sleep still counts.
        return done();
    }
    static int64_t Size(const WideString& file) { return static_cast<int64_t>(WideFileSize(file)); }

    // Built before SetUp runs, since a stream can only be created once an output is open.
    TRuvoClassicPlayer player_;  // the audio output
    test::TempDir dir_;
    TRuvoStreamingSettings settings_;
    std::atomic<uint32_t> next_{0};
    HSTREAM stream_ = 0;
};

TEST_F(CaptureDsp, EveryBlockOnceAndInOrderUntilStopped)
{
    TRuvoCapture capture(settings_);
    std::vector<std::pair<bool, WideString>> events;
    capture.OnCapture = [&](bool started, const WideString& f) { events.emplace_back(started, f); };
    ASSERT_TRUE(capture.StartCapture(stream_, u"Counting: 1/2"));
    EXPECT_TRUE(capture.Capturing());
    EXPECT_FALSE(capture.IsMp3());
    const WideString file = capture.CaptureFile();
    EXPECT_EQ(WideExtractFilePath(file), WideIncludeTrailingBackslash(settings_.CapFolder));
    // The colon and the slash are dropped from the title, which leaves "Counting 12" in brackets;
    // 15 characters reach just into the " at " before the time.
    EXPECT_EQ(WideExtractFileName(file).substr(0, 15), u"[Counting 12] a");
    // The 44-byte header and more than half a second of sound.
    ASSERT_TRUE(Until([&] { return Size(file) > 44 + 22050; }));
    capture.StopCapture();
    EXPECT_FALSE(capture.Capturing());
    const int64_t size = Size(file);
    // The DSP is gone before the file closed: nothing more arrives.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Size(file), size);
    const auto b = test::ReadBytes(WideToUtf8(file));
    ASSERT_GT(b.size(), 44u);
    // The RIFF size at offset 4 leaves out the first 8 bytes of the file, the data size at offset
    // 40 the whole 44-byte header. Both must fit the final length once the capture has stopped.
    uint32_t riff, data;
    std::memcpy(&riff, b.data() + 4, 4);
    std::memcpy(&data, b.data() + 40, 4);
    EXPECT_EQ(riff, b.size() - 8);
    EXPECT_EQ(data, b.size() - 44);
    std::vector<int16_t> s((b.size() - 44) / 2);
    std::memcpy(s.data(), b.data() + 44, s.size() * 2);
    // Only the steps between samples are checked, not the first value: the stream was already
    // playing when the capture began, so the file may start at any count.
    for (size_t i = 1; i < s.size(); ++i)
        ASSERT_EQ(s[i], static_cast<int16_t>((s[i - 1] + 1) & 0x7fff)) << "gap at sample " << i;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].first);
    EXPECT_FALSE(events[1].first);
    EXPECT_EQ(events[1].second, file);
    capture.StopCapture();  // again: nothing happens
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(CaptureDsp, AFolderTheOwnerNamesIsMadeOrTheCaptureFails)
{
    TRuvoCapture capture(settings_);
    // Folder takes the place of the CapFolder setting. Neither "new" nor "sub" exists yet, so both
    // levels have to be created.
    capture.Folder = Utf8ToWide((dir_ / "new" / "sub").string());
    ASSERT_TRUE(capture.StartCapture(stream_, u"Made"));
    EXPECT_EQ(WideExtractFilePath(capture.CaptureFile()), WideIncludeTrailingBackslash(capture.Folder));
    capture.StopCapture();
    // Below a file no folder can be made: an error, and nothing anywhere else.
    test::WriteText(dir_ / "file", "x");
    capture.Folder = Utf8ToWide((dir_ / "file" / "sub").string());
    EXPECT_FALSE(capture.StartCapture(stream_, u"Nowhere"));
    EXPECT_FALSE(capture.Capturing());
    EXPECT_NE(capture.LastError.find("capture folder"), std::string::npos) << capture.LastError;
    // CapFolder is this very directory, so a capture that fell back to the setting would leave a
    // third entry here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2);  // new/, file
    // Not in the documents folder either, where a stored folder would fall back to.
    const std::filesystem::path docs = WideToUtf8(MyDocumentsFolder());
    if (std::filesystem::exists(docs)) {
        for (const auto& e : std::filesystem::directory_iterator(docs))
            EXPECT_NE(e.path().extension(), ".wav") << e.path();
    }
}

TEST_F(CaptureDsp, TheCommandTogglesAndNeedsAChannel)
{
    TRuvoCapture capture(settings_);
    EXPECT_FALSE(capture.StartCapture(0, u"x"));
    EXPECT_FALSE(capture.Capturing());
    ASSERT_TRUE(capture.StartCapture(stream_, u"", u"http://radio.example/live.mp3"));
    // An empty title names the file after the address.
    const WideString prefix = u"[httpradio.examplelive.mp3] at ";
    EXPECT_EQ(WideExtractFileName(capture.CaptureFile()).substr(0, prefix.size()), prefix);
    // Starting while a capture runs stops it and returns false, the same result as a failure;
    // Capturing() tells the state. The new title is not used, so the folder still holds one file.
    EXPECT_FALSE(capture.StartCapture(stream_, u"again"));
    EXPECT_FALSE(capture.Capturing());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

TEST_F(CaptureDsp, LowDiskSpaceStopsTheCaptureAndFinishesTheFile)
{
    TRuvoCapture capture(settings_);
    std::atomic<int> asked{0};
    // 2^40 bytes, far above the minimum, until the test lowers it. Both values are atomic so that
    // FreeSpace may be called from another thread than the test's.
    std::atomic<int64_t> free{int64_t{1} << 40};
    capture.FreeSpace = [&](const WideString& folder) {
        EXPECT_EQ(folder, WideIncludeTrailingBackslash(settings_.CapFolder));
        ++asked;
        return free.load();
    };
    ASSERT_TRUE(capture.StartCapture(stream_, u"Low"));
    const WideString file = capture.CaptureFile();
    // About once a second of sound: 2.5 seconds ask three or four times.
    ASSERT_TRUE(Until([&] { return Size(file) >= 44 + 22050 * 2 * 5 / 2; }));
    EXPECT_GE(asked.load(), 3);
    // The upper bound matters as much as the lower one: it shows that the disk is not asked again
    // for each block.
    EXPECT_LE(asked.load(), 4);
    // One byte under the minimum is enough. The next time the capture asks, it ends by itself,
    // without a call to StopCapture.
    free = TRuvoCapture::kMinFreeBytes - 1;
    ASSERT_TRUE(Until([&] { return !capture.Capturing(); }));
    const auto b = test::ReadBytes(WideToUtf8(file));
    uint32_t data;
    std::memcpy(&data, b.data() + 40, 4);
    EXPECT_EQ(data, b.size() - 44);
    // More than 88200 bytes, two seconds of sound: what was captured before the space ran low is
    // kept.
    EXPECT_GT(data, 22050u * 2 * 2);
}

TEST_F(CaptureDsp, AFullWavFileFinishesTheCapture)
{
    TRuvoCapture capture(settings_);
    capture.WavLimit = 22050;  // half a second of the stream
    bool ended = false;
    // Set to false by the start event and to true by the end event, so it is true only if the
    // capture also reported its own end.
    capture.OnCapture = [&](bool started, const WideString&) { ended = !started; };
    ASSERT_TRUE(capture.StartCapture(stream_, u"Full"));
    const WideString file = capture.CaptureFile();
    ASSERT_TRUE(Until([&] { return !capture.Capturing(); }));
    EXPECT_TRUE(ended);
    const auto b = test::ReadBytes(WideToUtf8(file));
    uint32_t riff, data;
    std::memcpy(&riff, b.data() + 4, 4);
    std::memcpy(&data, b.data() + 40, 4);
    EXPECT_EQ(riff, b.size() - 8);
    EXPECT_EQ(data, b.size() - 44);
    // A range and not an exact size, because the writer refuses a whole block that would pass the
    // limit, so the data may end somewhat below 22050 bytes.
    EXPECT_LE(data, 22050u);
    EXPECT_GT(data, 22050u / 2);
}

TEST_F(CaptureDsp, Mp3WithoutTheEncoderFallsBackToWav)
{
    settings_.CaptureFMT = 1;
    // An index into the bitrates, not a rate: 0 stands for 96 kbit/s, which the ffprobe check at
    // the end expects.
    settings_.CaptureBPS = 0;
    // The library name is shared by the whole process, so it is put back after the fallback has
    // been seen. The inner scope ends the WAV capture before that.
    const std::string saved = LameLibraryName();
    SetLameLibraryName("libruvo-no-such-encoder.so.0");
    {
        TRuvoCapture capture(settings_);
        ASSERT_TRUE(capture.StartCapture(stream_, u"Fallback"));
        EXPECT_FALSE(capture.IsMp3());
        EXPECT_EQ(WideExtractFileExt(capture.CaptureFile()), u".wav");
    }
    SetLameLibraryName(saved);
    // Without an encoder installed the test ends here, having checked the fallback alone.
    if (!LameAvailable()) return;
    TRuvoCapture capture(settings_);
    ASSERT_TRUE(capture.StartCapture(stream_, u"Encoded"));
    EXPECT_TRUE(capture.IsMp3());
    EXPECT_EQ(WideExtractFileExt(capture.CaptureFile()), u".mp3");
    const WideString file = capture.CaptureFile();
    ASSERT_TRUE(Until([&] { return Size(file) > 4000; }));
    capture.StopCapture();
    std::string out;
    test::Run("ffprobe -v error -show_entries stream=sample_rate,channels,bit_rate -of csv=p=0 " +
                  test::ShellQuote(WideToUtf8(file)),
              &out);
    // The stream is 22050 Hz mono, yet the MP3 is 44100 Hz stereo: the sound is converted on its
    // way to the encoder.
    EXPECT_EQ(out, "44100,2,96000\n");
}

}  // namespace
}  // namespace ruvo::playback
