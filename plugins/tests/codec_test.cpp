// The host side of the codec records: both record styles from real test
// plug-ins, the calling rules, and the skeleton plug-in of the SDK.
#include <gtest/gtest.h>

#include <cstring>

#include "PluginTestSupport.h"
#include "ruvo/plugins/Codec.h"
#include "ruvo/plugins/PluginManager.h"

using namespace ruvo;
using namespace ruvo::test;

namespace {

// Must match, field for field, the record that narrow_stats() in the test plug-in points to. The
// pointer comes from dlsym() through a cast, so the compiler cannot notice a difference.
struct NarrowStats {
    int encoder_name_bad_first;
    int encoder_calls_out_of_range;
    int opens, closes, enc_opens, enc_closes;
    TStreamFormat enc_format;
    char enc_title[64];
    char enc_artist[64];
    int enc_track;
};

// The i / 251 term keeps the pattern from repeating every 256 bytes: v[0] is 0 but v[256] is 1792
// + 1, which is 1 as a byte. A block that is lost, doubled or out of place therefore shows up in a
// comparison.
std::vector<uint8_t> Pcm(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return v;
}

// Decodes the whole file; the progress of the last block in *last.
std::vector<uint8_t> DecodeAll(const TRuvoCodec& codec, RUVO_HANDLE h, size_t maxBlock, uint8_t* last)
{
    std::vector<uint8_t> out, buffer(10240);
    // The limit ends the loop for a decoder that would go on delivering data without reporting the
    // end.
    for (int guard = 0; guard < 100000; ++guard) {
        // Goes in as the room in the buffer and comes back as the number of bytes delivered, so it
        // must be set again before each read.
        int32_t size = static_cast<int32_t>(buffer.size());
        *last = codec.Read(h, buffer.data(), size);
        EXPECT_LE(static_cast<size_t>(size), maxBlock);
        // Appended before the end is tested, because the block that reports the end may still
        // carry data.
        out.insert(out.end(), buffer.begin(), buffer.begin() + size);
        if (*last == RUVO_READ_END || size == 0) break;
    }
    return out;
}

// Plug-ins are loaded from a folder of the test's own, and the messages the host reports are
// collected for checking.
class Codecs : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPluginMessageHook([this](const WideString& m) { messages.push_back(WideToUtf8(m)); });
    }
    // The hook captures this fixture, and messages is destroyed before reg, so it has to be
    // removed before the members go.
    void TearDown() override { SetPluginMessageHook(nullptr); }
    // Copies the plug-in into the folder, loads it and leaves its registry item in item, through
    // which tests reach the module's own exports. The returned record belongs to that item, so it
    // must not be used after an unload.
    const TRuvoCodecPlugin& Load(const std::string& plugin)
    {
        dir.Add(plugin);
        EXPECT_TRUE(reg.Load(W(plugin + ".so")));
        item = reg.Items(reg.IndexOf(W(plugin + ".so")));
        return *static_cast<TRuvoCodecPlugin*>(item->Slot(psCodec));
    }
    PluginFolder dir;
    // Has to come after dir: its initializer reads dir.Folder(), and being destroyed first it is
    // finished with the folder before dir goes.
    TRuvoPluginManager reg{TRuvoPluginVariant::Utilities, dir.Folder(), u"ruvo_utils"};
    TRuvoPluginItem* item = nullptr;
    std::vector<std::string> messages;
};

}  // namespace

TEST_F(Codecs, EightBitRecordDecodesWithItsTagsAndEncodes)
{
    const TRuvoCodec codec(Load("codec_narrow"));
    // Points into the loaded plug-in, so the counters read later show what the calls in between
    // did.
    NarrowStats* stats = PluginExport<NarrowStats*()>(item->Module, "narrow_stats")();
    ASSERT_TRUE(codec.Narrow());
    EXPECT_EQ(codec.InfoText(RUVO_INFO_NAME), u"Narrow Codec");
    EXPECT_EQ(codec.InfoText(RUVO_INFO_DESCRIPTION), u"8-bit test codec");
    EXPECT_EQ(codec.InfoText(RUVO_INFO_AUTHOR), u"");  // a null text is empty
    EXPECT_EQ(codec.DecoderMasks(), u"*.nrw;");
    ASSERT_EQ(codec.Count(0), 1);
    EXPECT_EQ(codec.EncoderName(0), u"Raw PCM");
    EXPECT_EQ(codec.EncoderName(1), u"");  // at or past Count(0): not asked
    EXPECT_EQ(codec.EncoderName(-1), u"");
    EXPECT_EQ(codec.DefaultFormat(0), 3);
    EXPECT_EQ(codec.FormatText(0, 3), u"Setting three");
    EXPECT_EQ(codec.Configure(0, 3), 4);
    EXPECT_EQ(codec.Extension(0), u".nrw");
    EXPECT_EQ(codec.Extension(1), u"");
    // The plug-in counts bad calls itself. Zero here proves that the indexes 1 and -1 above were
    // answered by the host and did not reach it.
    EXPECT_EQ(stats->encoder_name_bad_first, 0);
    EXPECT_EQ(stats->encoder_calls_out_of_range, 0);
    // Booleans count in their low byte: 0x201 is true, 0x200 false.
    EXPECT_TRUE(codec.CanDecode(u"/x/a.NRW"));
    EXPECT_FALSE(codec.CanDecode(u"/x/a.mp3"));

    const auto pcm = Pcm(10000);
    WriteBytes(dir / "in.nrw", pcm);
    // Filled with 7s so that a field nobody writes can be told from one set to 0.
    TStreamFormat format{7, 7, 7, 7, 7, 7};
    TRuvoCodecTags tags;
    // An old title must be replaced by the decoder's and not survive into the result.
    tags.Title = u"left over";
    const RUVO_HANDLE h = codec.OpenDecoder(W(dir / "in.nrw"), format, tags);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(format.EncoderIndex, 0);  // zeroed by the host, left by the plug-in
    EXPECT_EQ(format.Setting, 0);
    EXPECT_EQ(format.SampleRate, 22050);
    EXPECT_EQ(format.Bits, 16);
    EXPECT_EQ(format.Channels, 2);
    uint8_t last = 0;
    // The 10000 bytes must arrive in blocks of at most 1000, although the buffer offers room for
    // 10240.
    EXPECT_EQ(DecodeAll(codec, h, 1000, &last), pcm);
    EXPECT_EQ(last, RUVO_READ_END);
    codec.CloseDecoder(h);
    // The decoder's texts were copied before it freed them.
    EXPECT_EQ(tags.Title, u"Narrow Title");
    EXPECT_EQ(tags.Artist, u"Narrow Artist");
    EXPECT_EQ(tags.Album, u"");
    EXPECT_EQ(tags.Track, 5);

    TStreamFormat enc{0, 3, 226, 22050, 16, 2};
    TRuvoCodecTags out;
    out.Title = u"Caf\u00e9";
    out.Track = 9;
    const RUVO_HANDLE e = codec.OpenEncoder(W(dir / "out.nrw"), enc, out);
    ASSERT_NE(e, 0u);
    EXPECT_EQ(std::memcmp(&stats->enc_format, &enc, sizeof enc), 0);  // by value, all six
    EXPECT_STREQ(stats->enc_title, "Caf\xc3\xa9");                    // 8-bit text in the system code page
    EXPECT_STREQ(stats->enc_artist, "");                              // never a null text
    EXPECT_EQ(stats->enc_track, 9);
    // Written in pieces of 4096, 4096 and 1808 bytes; each must be taken whole.
    for (size_t at = 0; at < pcm.size(); at += 4096) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(4096, pcm.size() - at));
        EXPECT_EQ(codec.Write(e, pcm.data() + at, n), n);
    }
    codec.CloseEncoder(e);
    EXPECT_EQ(ReadBytes(dir / "out.nrw"), pcm);

    enc.EncoderIndex = 1;  // no such encoder: refused without a call
    EXPECT_EQ(codec.OpenEncoder(W(dir / "never.nrw"), enc, out), 0u);
    // Still 1, from the encoder opened above: the refused call did not get as far as the plug-in.
    EXPECT_EQ(stats->enc_opens, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "never.nrw"));
}

TEST_F(Codecs, UnicodeDecoderWithoutEncodersIsNeverAskedToEncode)
{
    const TRuvoCodec codec(Load("codec_wide"));
    ASSERT_FALSE(codec.Narrow());
    EXPECT_EQ(codec.InfoText(RUVO_INFO_NAME), u"Wide Codec");
    EXPECT_EQ(codec.InfoText(RUVO_INFO_AUTHOR), u"");
    // With a count of 0 even index 0 is out of range, which is what keeps the host away from the
    // encoder entries below.
    EXPECT_EQ(codec.Count(0), 0);
    EXPECT_TRUE(codec.Decodes());
    // Its encoder entries are null: any call would crash.
    EXPECT_EQ(codec.EncoderName(0), u"");
    EXPECT_EQ(codec.Extension(0), u"");
    EXPECT_EQ(codec.OpenEncoder(W(dir / "x.wde"), TStreamFormat{}, TRuvoCodecTags{}), 0u);

    // More than two buffers of 10240, so the decoder has to carry its position over at least three
    // reads.
    const auto pcm = Pcm(30000);
    WriteBytes(dir / "in.wde", pcm);
    TStreamFormat format{};
    TRuvoCodecTags tags;
    const RUVO_HANDLE h = codec.OpenDecoder(W(dir / "in.wde"), format, tags);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(tags.Title, u"Wide\u263A");
    uint8_t last = 0;
    EXPECT_EQ(DecodeAll(codec, h, 10240, &last), pcm);
    codec.CloseDecoder(h);
}

TEST_F(Codecs, ReportedSizesAndFormatsAreChecked)
{
    // A record driven by the test, to show the host's checks.
    static int closes = 0;
    // Static because the record holds plain function pointers: a lambda converts to one only
    // without captures, and it can use static variables without capturing them.
    static int32_t overrun = 0, bits = 16;
    TRuvoCodecRecordW r{};
    r.Info = [](int32_t) -> const char* { return nullptr; };
    r.Count = [](int32_t k) -> uint8_t { return k ? 1 : 0; };
    r.OpenDecoder = [](const RUVO_WCHAR*, TStreamFormat* f, TConverterEntry*) -> RUVO_HANDLE {
        *f = {0, 0, 1000, 44100, bits, 2};
        return 1;
    };
    // Adds the chosen error to the size it was offered and reports progress, not the end, so an
    // end seen by the caller comes from the host's check.
    r.Read = [](RUVO_HANDLE, void*, int32_t* size) -> uint8_t {
        *size += overrun;
        return 50;
    };
    r.CloseDecoder = [](RUVO_HANDLE) { ++closes; };
    const TRuvoCodec codec(&r);

    TStreamFormat format{};
    TRuvoCodecTags tags;
    const RUVO_HANDLE h = codec.OpenDecoder(u"a", format, tags);
    ASSERT_NE(h, 0u);
    std::vector<uint8_t> buffer(100);
    // With 100 bytes offered, the record claims 101, one more than the buffer holds, and then -1.
    // Both must turn into an end with size 0, so a caller does not copy by a false size.
    for (const int32_t extra : {1, -101}) {
        overrun = extra;
        int32_t size = 100;
        EXPECT_EQ(codec.Read(h, buffer.data(), size), RUVO_READ_END);
        EXPECT_EQ(size, 0);
    }
    codec.CloseDecoder(h);

    // The record's OpenDecoder reads this variable on the next call and still returns a handle, so
    // the refusal is the host's own.
    bits = 24;  // not a format of the records
    EXPECT_EQ(codec.OpenDecoder(u"a", format, tags), 0u);
    EXPECT_EQ(closes, 2);  // the refused handle was closed
    ASSERT_FALSE(messages.empty());
    // The refusal is also reported as a message, which the fixture's hook has collected.
    EXPECT_NE(messages.back().find("unusable format"), std::string::npos);
}

TEST_F(Codecs, TheSkeletonPluginOfTheSdkDecodes)
{
    const TRuvoCodec codec(Load("skeleton_decoder"));
    EXPECT_EQ(codec.InfoText(RUVO_INFO_NAME), u"Raw PCM decoder");
    EXPECT_EQ(codec.Count(0), 0);
    // Longer than four buffers of 10240, so decoding takes at least five reads, the last of them
    // partly filled.
    const auto pcm = Pcm(44100);
    WriteBytes(dir / "tone.RAW", pcm);
    // The extension is in capitals here and must still be recognised.
    EXPECT_TRUE(codec.CanDecode(W(dir / "tone.RAW")));
    EXPECT_FALSE(codec.CanDecode(W(dir / "raw.d/tone")));  // a dot in a folder name is no extension
    TStreamFormat format{};
    TRuvoCodecTags tags;
    const RUVO_HANDLE h = codec.OpenDecoder(W(dir / "tone.RAW"), format, tags);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(format.Duration, 250);
    uint8_t last = 0;
    EXPECT_EQ(DecodeAll(codec, h, 10240, &last), pcm);
    EXPECT_EQ(last, RUVO_READ_END);
    codec.CloseDecoder(h);
}
