// The conversion job over the WAV encoder: what reaches the output when the
// source ends, when the owner stops, when the disk runs low and when the
// encoder is not open.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <vector>

#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/Codec.h"
#include "ruvo/testsupport.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/plugins/PluginItem.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/utils/CodecHost.h"
#include "ruvo/utils/EncodeThread.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;

// A source of `blocks` blocks of 10240 bytes; the last comes with the end
// mark. onRead runs before each read.
class TestSource : public TRuvoReader {
public:
    TestSource(int blocks, std::function<void(int)> onRead = {}) : blocks_(blocks), onRead_(std::move(onRead))
    {
        Format = {0, 0, 1000, 44100, 16, 2};
        Handle = 1;
    }
    int64_t Size() const override { return int64_t{blocks_} * TEncodeThread::kBufferSize; }
    bool IsOpen() const override { return Handle != 0; }
    int Read(void* buffer, int32_t size, int32_t& count) override
    {
        if (onRead_) onRead_(read_);
        count = 0;
        if (read_ >= blocks_) return RUVO_READ_END;
        std::memset(buffer, read_ + 1, static_cast<size_t>(size));
        count = size;
        ++read_;
        return read_ == blocks_ ? RUVO_READ_END : read_ * 100 / blocks_;
    }
    void Close() override { Handle = 0; }

private:
    int blocks_, read_ = 0;
    std::function<void(int)> onRead_;
};

class EncodeJob : public testing::Test {
protected:
    std::unique_ptr<TRuvoWriter> Wav(const char* name)
    {
        static const TRuvoCodecRecordW* wav = [] {
            for (const TRuvoCodecRecordW* r : BuiltInEncoders())
                if (std::string(r->EncoderName(0)) == "WAV Encoder") return r;
            return static_cast<const TRuvoCodecRecordW*>(nullptr);
        }();
        const TRuvoCodec codec(wav);
        const WideString temp = Utf8ToWide((dir_ / (std::string(".~") + name + ".wav")).string());
        const RUVO_HANDLE h = codec.OpenEncoder(temp, TStreamFormat{0, 27, 1000, 44100, 16, 2}, {});
        return std::make_unique<TRuvoWriter>(codec, h, ".wav", Utf8ToWide((dir_ / name).string()) + u".wav",
                                             temp);
    }
    // The data bytes of the WAV file, checked against its header sizes.
    size_t DataBytes(const fs::path& file)
    {
        const std::vector<uint8_t> b = test::ReadBytes(file);
        EXPECT_GE(b.size(), 44u);
        if (b.size() < 44) return 0;
        const auto u32 = [&](size_t at) {
            return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
        };
        EXPECT_EQ(u32(4), b.size() - 8);
        EXPECT_EQ(u32(40), b.size() - 44);
        return b.size() - 44;
    }
    test::TempDir dir_;
    std::atomic<bool> converting_{true};
};

TEST_F(EncodeJob, EndStopAndLowSpaceLeaveNamedCompleteFiles)
{
    {
        // The bytes that come with the end mark are written too.
        TEncodeThread job(std::make_unique<TestSource>(5), Wav("whole"), Utf8ToWide(dir_.path().string()),
                          converting_);
        job.Start();
        job.Wait();
        EXPECT_EQ(job.Result, TEncodeThread::TResult::Done);
        EXPECT_TRUE(job.ReachedEnd);
        EXPECT_EQ(job.DecodedBytes, 5 * 10240);
        EXPECT_EQ(job.OutputBytes, 5 * 10240);
        EXPECT_EQ(job.ExpectedBytes, 176400);
        EXPECT_EQ(job.OutputName, Utf8ToWide((dir_ / "whole.wav").string()));
        EXPECT_EQ(DataBytes(dir_ / "whole.wav"), 5u * 10240);
    }
    {
        // Stopped after two blocks: the file holds them and is named.
        auto source = std::make_unique<TestSource>(50, [&](int read) {
            if (read == 2) converting_ = false;
        });
        TEncodeThread job(std::move(source), Wav("stopped"), Utf8ToWide(dir_.path().string()), converting_);
        job.Execute();
        EXPECT_EQ(job.Result, TEncodeThread::TResult::Stopped);
        EXPECT_FALSE(job.ReachedEnd);
        EXPECT_EQ(DataBytes(dir_ / "stopped.wav"), 3u * 10240);
    }
    {
        converting_ = true;
        int64_t free = 1048576 + 3 * 10240;
        TEncodeThread job(std::make_unique<TestSource>(50), Wav("full"), Utf8ToWide(dir_.path().string()),
                          converting_);
        job.FreeSpace = [&](const WideString&) { return free; };
        job.Execute();
        EXPECT_EQ(job.Result, TEncodeThread::TResult::LowSpace);
        EXPECT_FALSE(converting_);
        EXPECT_EQ(DataBytes(dir_ / "full.wav"), 4u * 10240);
    }
}

// Jobs at once on one disk share one free-space figure: the writes of each
// are taken off for all, not only at the next reading of the disk.
TEST_F(EncodeJob, JobsAtOnceShareTheFreeSpace)
{
    // The disk as statvfs would see it: 600 KiB above the limit, less what
    // the folder holds.
    const auto free = [&](const WideString&) {
        int64_t used = 0;
        for (const auto& e : fs::directory_iterator(dir_.path())) used += static_cast<int64_t>(e.file_size());
        return TEncodeThread::kMinFreeBytes + 600 * 1024 - used;
    };
    auto budget = std::make_shared<TFreeSpaceBudget>(free);
    std::vector<std::unique_ptr<TEncodeThread>> jobs;
    for (const char* name : {"one", "two"}) {
        // 512 KiB each, which alone would fit.
        jobs.push_back(std::make_unique<TEncodeThread>(std::make_unique<TestSource>(50), Wav(name),
                                                       Utf8ToWide(dir_.path().string()), converting_));
        jobs.back()->Budget = budget;
    }
    for (auto& j : jobs) j->Start();
    for (auto& j : jobs) j->Wait();
    EXPECT_FALSE(converting_);
    int64_t written = 0;
    for (auto& j : jobs) written += j->OutputBytes;
    EXPECT_LE(written, 600 * 1024 + 2 * 10240);
    EXPECT_TRUE(jobs[0]->Result == TEncodeThread::TResult::LowSpace ||
                jobs[1]->Result == TEncodeThread::TResult::LowSpace);
}

// Only jobs a plug-in codec reads or writes run alone, whatever the
// program's name (the ruvo tool's built-in decoder is its own).
TEST_F(EncodeJob, PlugInCodecJobsRunAlone)
{
    fs::create_directories(dir_ / "Plugins");
    TRuvoIniFileW config;
    TRuvoCodecHost host(Utf8ToWide((dir_ / "Plugins").string() + "/"), u"ruvo");
    for (const TRuvoCodecRecordW* e : BuiltInEncoders()) host.AddBuiltInEncoder(e);
    host.StartCodecHost(config);
    ASSERT_EQ(test::Run("ffmpeg -v quiet -f lavfi -i sine=duration=0.1 " +
                        test::ShellQuote((dir_ / "t.wav").string())),
              0);
    auto reader = OpenSource(*host.Manager(), Utf8ToWide((dir_ / "t.wav").string()));
    ASSERT_NE(reader, nullptr);
    const std::vector<TEncoderObj> encoders = ListEncoders(*host.Manager());
    ASSERT_FALSE(encoders.empty());
    EXPECT_FALSE(RunsAlone(*reader, encoders[0]));
    reader->PlugIn = true;
    EXPECT_TRUE(RunsAlone(*reader, encoders[0]));
    reader->PlugIn = false;
    TRuvoCodecPlugin other(nullptr);
    other.RecordStyle = TRuvoCodecPlugin::rsWide;
    const TRuvoCodecRecordW otherRecord{};  // none of the built-in encoders
    other.WideRecord = &otherRecord;
    EXPECT_TRUE(RunsAlone(*reader, TEncoderObj{&other, 0, u"Other"}));
    reader.reset();
    host.StopCodecHost(config);
}

TEST_F(EncodeJob, AWriterThatIsNotOpenFailsAndLeavesNothing)
{
    const TRuvoCodec none(static_cast<const TRuvoCodecRecordW*>(nullptr));
    auto closed =
        std::make_unique<TRuvoWriter>(none, 0, ".wav", Utf8ToWide((dir_ / "x.wav").string()), WideString());
    TEncodeThread job(std::make_unique<TestSource>(5), std::move(closed), Utf8ToWide(dir_.path().string()),
                      converting_);
    job.Execute();
    EXPECT_EQ(job.Result, TEncodeThread::TResult::Failed);
    EXPECT_FALSE(job.Error.empty());
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

}  // namespace
}  // namespace ruvo
