// MIDI files written here byte by byte: the tempo-map length, playback through
// FluidSynth with Debian's GM SoundFont, seeking, and the font registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../src/MidiSource.h"
#include "AudioTestUtil.h"
#include "ruvo/testsupport.h"

namespace ruvo::audio {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds a MIDI variable-length number: seven bits a byte, the highest group first, the top bit
// set on every byte but the last. 480 (0x1E0) splits into 3 and 0x60 and becomes 83 60. Values up
// to 0x0FFFFFFF take at most the four bytes that MIDI files allow.
Bytes Vlq(uint32_t v)
{
    // The last byte is made first, with its top bit clear, so that 0 still gives one byte; the
    // loop then puts the higher groups in front of it.
    Bytes out{static_cast<uint8_t>(v & 0x7F)};
    while (v >>= 7) out.insert(out.begin(), static_cast<uint8_t>(0x80 | (v & 0x7F)));
    return out;
}

// One event: its delta time and bytes (status included unless running).
struct Ev {
    // Ticks since the event before it in the same track, not since the start of the file.
    uint32_t delta;
    Bytes bytes;
};

// A chunk with a big-endian size (SMF) or a little-endian one (RIFF).
Bytes Chunk(const char* id, const Bytes& body, bool riff = false)
{
    // Four characters are copied whatever the length of the string, so id needs at least four.
    Bytes out(id, id + 4);
    const uint32_t n = static_cast<uint32_t>(body.size());
    // The shifts run 24, 16, 8, 0 for SMF and 0, 8, 16, 24 for RIFF: a size of 6 is written 0 0 0
    // 6 or 6 0 0 0. An odd body gets no pad byte here; a caller that needs one appends it.
    for (int s : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(n >> (riff ? 24 - s : s)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Joins the events into one MTrk chunk. Nothing checks the bytes, which lets the refusal cases
// below write malformed events. Without endOfTrack the data stops right after the last event.
Bytes Track(const std::vector<Ev>& events, bool endOfTrack = true)
{
    Bytes body;
    for (const auto& e : events) {
        auto d = Vlq(e.delta);
        body.insert(body.end(), d.begin(), d.end());
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    if (endOfTrack) body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    return Chunk("MTrk", body);
}

// Writes the 14-byte header chunk and then the tracks as given. A declared count of 0 or more
// replaces the real number of tracks, so that a header can promise more than follows. Division is
// written as it is: ticks a quarter, or SMPTE time when its top bit is set.
Bytes Smf(int format, uint16_t division, const std::vector<Bytes>& tracks, int declared = -1)
{
    const int n = declared < 0 ? static_cast<int>(tracks.size()) : declared;
    Bytes out =
        Chunk("MThd", {0, static_cast<uint8_t>(format), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n),
                       static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)});
    for (const auto& t : tracks) out.insert(out.end(), t.begin(), t.end());
    return out;
}

// The tempo is microseconds a quarter in 24 bits, high byte first: 1000000 is 0F 42 40, or 60 bpm.
Ev Tempo(uint32_t delta, uint32_t us)
{
    return {delta, {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)}};
}
// Channel 1 at velocity 100.
Ev NoteOn(uint32_t delta, uint8_t key)
{
    return {delta, {0x90, key, 100}};
}
Ev NoteOff(uint32_t delta, uint8_t key)
{
    return {delta, {0x80, key, 0}};
}

// 480 ticks a quarter. A piano note for one quarter at 120 bpm (0.5 s), then
// the tempo halves and a rest of one quarter (1 s), then a second note of one
// quarter (1 s): 2.5 s in all.
Bytes TwoNotes()
{
    return Smf(0, 480,
               {Track({{0, {0xC0, 0}},
                       NoteOn(0, 60),
                       NoteOff(480, 60),
                       Tempo(0, 1000000),
                       NoteOn(480, 67),
                       NoteOff(480, 67)})});
}

TEST(MidiTempoMap, LengthsFromTheTempoMap)
{
    struct Case {
        const char* what;
        Bytes data;
        double seconds;
    };
    // The form type counts as part of the RIFF body, so it goes in ahead of the chunks.
    Bytes rmidBody = {'R', 'M', 'I', 'D'};
    // The body is five bytes and the size field says 5; the pad byte added next is not counted in
    // it.
    Bytes info = Chunk("LIST", {'I', 'N', 'F', 'O', 'x'}, true);
    info.push_back(0);  // odd sizes are padded
    Bytes data = Chunk("data", TwoNotes(), true);
    // LIST comes before data, so the parser has to step over a chunk with its padding before it
    // reaches the MIDI file.
    rmidBody.insert(rmidBody.end(), info.begin(), info.end());
    rmidBody.insert(rmidBody.end(), data.begin(), data.end());
    Bytes rmid = Chunk("RIFF", rmidBody, true);

    // The seconds follow from ticks, division and tempo. Running status: three deltas of 96 at 96
    // ticks a quarter are three quarters of 0.5 s, and velocity 0 ends a note. Later tempo track:
    // 200 of 400 ticks pass at the default 0.5 s a quarter (1 s), the rest at 1 s a quarter (2 s).
    // SMPTE: 0xE7 is -25 and 0x28 is 40, so 1000 ticks a second and 1500 ticks are 1.5 s.
    const std::vector<Case> cases = {
        {"tempo change halfway", TwoNotes(), 2.5},
        {"no tempo event: 120 bpm", Smf(0, 96, {Track({NoteOn(0, 60), NoteOff(192, 60)})}), 1.0},
        {"running status",
         Smf(0, 96, {Track({NoteOn(0, 60), {96, {62, 100}}, {96, {60, 0}}, {96, {62, 0}}})}), 1.5},
        {"format 1: tempo track and a longer note track",
         Smf(1, 100, {Track({Tempo(0, 250000)}), Track({NoteOn(0, 60), NoteOff(400, 60)})}), 1.0},
        {"tempo in a later track still rules",
         Smf(1, 100, {Track({NoteOn(0, 60), NoteOff(400, 60)}), Track({Tempo(200, 1000000)})}), 1.0 + 2.0},
        {"SMPTE 25 fps, 40 ticks a frame", Smf(0, 0xE728, {Track({NoteOn(0, 60), NoteOff(1500, 60)})}), 1.5},
        {"sysex, meta text and unknown chunk",
         [] {
             Bytes b = Smf(0, 480,
                           {Track({{0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}},
                                   {0, {0xFF, 0x01, 0x02, 'h', 'i'}},
                                   NoteOn(0, 60),
                                   NoteOff(960, 60)})});
             Bytes junk = Chunk("XFIH", {1, 2, 3});
             // Byte 14 is the end of the header chunk (8 + 6), so the unknown chunk stands between
             // the header and the first track.
             b.insert(b.begin() + 14, junk.begin(), junk.end());
             return b;
         }(),
         1.0},
        {"no end-of-track event", Smf(0, 480, {Track({NoteOn(0, 60), NoteOff(480, 60)}, false)}), 0.5},
        {"RIFF RMID", rmid, 2.5},
    };
    for (const auto& c : cases) {
        SmfTiming t;
        ASSERT_TRUE(ParseSmfTiming(c.data.data(), c.data.size(), t)) << c.what;
        EXPECT_NEAR(t.seconds, c.seconds, 1e-9) << c.what;
        EXPECT_EQ(t.SecondsAt(t.TickAt(c.seconds * 0.7)), t.SecondsAt(t.TickAt(c.seconds * 0.7))) << c.what;
        // The coarsest tick in the table is 10 ms, from 100 ticks a quarter at 1 s a quarter, so
        // rounding to a tick stays inside the tolerance. At 0.7 of the length, the cases with a
        // tempo change halfway are already past it.
        EXPECT_NEAR(t.SecondsAt(t.TickAt(c.seconds * 0.7)), c.seconds * 0.7, 0.011) << c.what;  // a tick
    }
}

TEST(MidiTempoMap, RefusesBrokenFiles)
{
    const Bytes good = TwoNotes();
    struct Case {
        const char* what;
        Bytes data;
    };
    // The track chunk still states its full length, three bytes more than are left.
    Bytes truncated(good.begin(), good.end() - 3);
    Bytes longVlq = Smf(0, 480, {Track({{0x0FFFFFFF, {0x90, 60, 1}}})});
    longVlq[22] = 0xFF;  // the fourth byte of the delta continues: five bytes
    // The cut-off note and the overlong meta event go without an end-of-track event, since its
    // bytes would otherwise be read as the rest of them. In the last timing case one tick lasts
    // 16.8 s, and 0x0FFFFFFF of them far exceed a day.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"not MIDI", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0}},
        {"header only", Bytes(good.begin(), good.begin() + 14)},
        {"track length past the end", truncated},
        {"more tracks declared than present", Smf(1, 480, {Track({NoteOn(0, 60)})}, 2)},
        {"no tracks", Smf(0, 480, {}, 0)},
        {"format 3", Smf(3, 480, {Track({})})},
        {"division 0", Smf(0, 0, {Track({})})},
        {"SMPTE 23 fps", Smf(0, 0xE928, {Track({})})},
        {"data byte with no status", Smf(0, 480, {Track({{0, {60, 100}}})})},
        {"system message in a track", Smf(0, 480, {Track({{0, {0xF2, 0, 0}}})})},
        {"note cut short", Smf(0, 480, {Track({{0, {0x90, 60}}}, false)})},
        {"meta length past the track", Smf(0, 480, {Track({{0, {0xFF, 0x01, 0x7F, 'x'}}}, false)})},
        {"five-byte delta time", longVlq},
        {"longer than a day", Smf(0, 1, {Track({Tempo(0, 0xFFFFFF), NoteOn(0x0FFFFFFF, 60)})})},
        {"RMID without data chunk", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D'}},
    };
    for (const auto& c : cases) {
        SmfTiming t;
        EXPECT_FALSE(ParseSmfTiming(c.data.data(), c.data.size(), t)) << c.what;
        // Set back to 0 for each case, so that a 41 must come from this call. There is no
        // SoundFont check in this test: the refusal may not depend on an installed font.
        int error = 0;
        EXPECT_EQ(OpenMidiSource(c.data.data(), c.data.size(), 0, error), nullptr) << c.what;
        EXPECT_EQ(error, 41) << c.what;
    }
}

TEST(MidiSource, RefusesSmpteTimeWhichTheSynthesizerDoesNotPlay)
{
    // The same data passes ParseSmfTiming above with 1.5 s; it is the opener that turns it down.
    const Bytes smpte = Smf(0, 0xE728, {Track({NoteOn(0, 60), NoteOff(1500, 60)})});
    int error = 0;
    EXPECT_EQ(OpenMidiSource(smpte.data(), smpte.size(), 0, error), nullptr);
    EXPECT_EQ(error, 41);
}

// Tests that need sound ask this first and skip without the font; parsing and refusals are tested
// either way.
bool HaveSoundFont()
{
    return std::filesystem::exists("/usr/share/sounds/sf2/TimGM6mb.sf2");
}

SourcePtr OpenMidi(const Bytes& data, uint32_t flags = 0, int rate = 44100)
{
    // Starts at -1 so that the 0 expected below shows that success writes it. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    int error = -1;
    auto src = OpenMidiSource(data.data(), data.size(), flags, error, rate);
    EXPECT_NE(src, nullptr);
    EXPECT_EQ(error, 0);
    return src;
}

std::vector<float> ReadAll(Source& src)
{
    std::vector<float> all, block(4000 * src.Channels());
    int64_t n;
    // Read counts frames while the vectors count samples. A block may come back short, so n
    // decides how much is kept; 0 or a negative result ends the loop.
    while ((n = src.Read(block.data(), 4000)) > 0)
        all.insert(all.end(), block.begin(), block.begin() + n * src.Channels());
    return all;
}

// Mean absolute level of frames [from, to) seconds.
double Level(const std::vector<float>& pcm, int channels, int rate, double from, double to)
{
    // Rounded to a whole frame before the channels are multiplied in, so a range starts on the
    // first channel: 0.05 s at 44100 Hz stereo is frame 2205, sample 4410.
    const size_t a = static_cast<size_t>(from * rate) * channels,
                 b = static_cast<size_t>(to * rate) * channels;
    double sum = 0;
    for (size_t i = a; i < b && i < pcm.size(); ++i) sum += std::fabs(pcm[i]);
    // Divides by the full range even when pcm ends inside it, so missing samples count as silence.
    // The range must not be empty.
    return sum / static_cast<double>(b - a);
}

TEST(MidiSource, PlaysForTheTempoMapLength)
{
    if (!HaveSoundFont()) GTEST_SKIP() << "no GM SoundFont installed";
    auto src = OpenMidi(TwoNotes());
    EXPECT_EQ(src->Rate(), 44100);
    EXPECT_EQ(src->Channels(), 2);
    EXPECT_EQ(src->ChannelType(), kMidiCtype);
    EXPECT_EQ(src->LengthFrames(), 110250);
    auto pcm = ReadAll(*src);
    ASSERT_EQ(pcm.size(), 2u * 110250);
    const double note1 = Level(pcm, 2, 44100, 0.05, 0.45);
    // The first note ends at 0.5 s and the second starts at 1.5 s; the window opens late in the
    // gap to let the release die away.
    const double rest = Level(pcm, 2, 44100, 1.2, 1.45);
    const double note2 = Level(pcm, 2, 44100, 1.6, 2.4);
    EXPECT_GT(note1, 1e-3);
    EXPECT_GT(note2, 1e-3);
    EXPECT_LT(rest, note1 / 20);
    float tail[4];
    EXPECT_EQ(src->Read(tail, 2), 0);
}

TEST(MidiSource, MonoAndRate)
{
    if (!HaveSoundFont()) GTEST_SKIP() << "no GM SoundFont installed";
    // Flag 2 asks for mono. At 22050 Hz the 2.5 s are 55125 frames, and in mono as many samples.
    auto src = OpenMidi(TwoNotes(), 2, 22050);
    EXPECT_EQ(src->Channels(), 1);
    EXPECT_EQ(src->LengthFrames(), 55125);
    auto pcm = ReadAll(*src);
    EXPECT_EQ(pcm.size(), 55125u);
    EXPECT_GT(Level(pcm, 1, 22050, 0.05, 0.45), 1e-3);
}

TEST(MidiSource, SeekFollowsTheTempoMap)
{
    if (!HaveSoundFont()) GTEST_SKIP() << "no GM SoundFont installed";
    // Where the second note first sounds in straight playback (it starts at
    // 1.5 s, after the tempo change; the piano's attack adds a few ms).
    auto firstLoud = [](const std::vector<float>& pcm, size_t from) {
        auto it = std::find_if(pcm.begin() + from, pcm.end(), [](float v) { return std::fabs(v) > 1e-3; });
        // From sample index to stereo frame. If nothing is loud enough this is the end of the
        // data, which the comparisons below then reject.
        return static_cast<int64_t>(it - pcm.begin()) / 2;
    };
    auto straight = ReadAll(*OpenMidi(TwoNotes()));
    // Starts at frame 60000 (1.36 s), inside the rest, so the first note is not taken for the
    // second.
    const int64_t onset = firstLoud(straight, 2 * 60000);
    ASSERT_NEAR(onset, 66150, 882);

    // Seek into the rest (1.32 s): silence, then the note on time, which only
    // a seek that follows the tempo map lands on.
    auto src = OpenMidi(TwoNotes());
    // 1.32 s is tick 873 by the tempo map: 480 ticks in the first 0.5 s, then 480 a second.
    // Counted at 120 bpm throughout it would be tick 1267, well into the second note.
    const int64_t at = 58212;
    ASSERT_TRUE(src->SeekFrame(at));
    auto pcm = ReadAll(*src);
    EXPECT_EQ(static_cast<int64_t>(pcm.size()) / 2, src->LengthFrames() - at);
    EXPECT_NEAR(at + firstLoud(pcm, 0), onset, 132);  // 3 ms
    // 0.3 to 0.9 s after the seek is 1.62 to 2.22 s of the file, within the second note.
    EXPECT_GT(Level(pcm, 2, 44100, 0.3, 0.9), 1e-3);
    // Back to the start after the end plays the file again.
    ASSERT_TRUE(src->SeekFrame(0));
    pcm = ReadAll(*src);
    EXPECT_EQ(pcm.size(), 2u * 110250);
    EXPECT_GT(Level(pcm, 2, 44100, 0.05, 0.45), 1e-3);
    EXPECT_FALSE(src->SeekFrame(src->LengthFrames() + 1));
}

TEST(MidiFonts, RegistryChecksFilesAndHandles)
{
    ruvo::test::TempDir dir;
    // A RIFF file, but of the wrong form, so looking at the first four bytes is not enough to
    // refuse it.
    ruvo::test::WriteText(dir / "not.sf2", "RIFF0000WAVEfmt ");
    int error = 0;
    EXPECT_FALSE(AddMidiFont(9001, (dir / "missing.sf2").string(), error));
    EXPECT_EQ(error, 2);
    EXPECT_FALSE(AddMidiFont(9001, (dir / "not.sf2").string(), error));
    EXPECT_EQ(error, 41);
    // The failed additions above must leave no handle behind.
    EXPECT_FALSE(RemoveMidiFont(9001));
    EXPECT_FALSE(SetDefaultMidiFonts({{9002, -1, 0}}, error));
    EXPECT_EQ(error, 5);
    // Returns instead of skipping, because the checks so far needed no font and their result
    // should count.
    if (!HaveSoundFont()) return;
    ASSERT_TRUE(AddMidiFont(9003, "/usr/share/sounds/sf2/TimGM6mb.sf2", error));
    auto src = OpenMidi(TwoNotes());
    // One unknown handle is enough to refuse a list that also holds a good one.
    EXPECT_FALSE(SetMidiFonts(*src, {{9003, -1, 0}, {9004, -1, 0}}, error));
    EXPECT_EQ(error, 5);
    EXPECT_TRUE(SetMidiFonts(*src, {{9003, -1, 0}}, error));
    EXPECT_TRUE(RemoveMidiFont(9003));
}

TEST(MidiFonts, AStreamPlaysWithTheFontsItIsGiven)
{
    if (!HaveSoundFont()) GTEST_SKIP() << "no GM SoundFont installed";
    int error = 0;
    // The caller picks the handle numbers, and the tests here use different ones.
    ASSERT_TRUE(AddMidiFont(9010, "/usr/share/sounds/sf2/TimGM6mb.sf2", error));
    auto silent = OpenMidi(TwoNotes());
    ASSERT_TRUE(SetMidiFonts(*silent, {}, error));  // no font: no instruments
    EXPECT_LT(Level(ReadAll(*silent), 2, 44100, 0.0, 2.5), 1e-6);
    auto withFont = OpenMidi(TwoNotes());
    ASSERT_TRUE(SetMidiFonts(*withFont, {{9010, -1, 0}}, error));
    EXPECT_GT(Level(ReadAll(*withFont), 2, 44100, 0.05, 0.45), 1e-3);
    RemoveMidiFont(9010);
}

TEST(MidiFonts, DefaultFontsApplyToStreamsMadeLater)
{
    if (!HaveSoundFont()) GTEST_SKIP() << "no GM SoundFont installed";
    int error = 0;
    ASSERT_TRUE(AddMidiFont(9020, "/usr/share/sounds/sf2/TimGM6mb.sf2", error));
    // Opened before the default changes but read after it, which shows that the fonts are settled
    // when a stream is made.
    auto before = OpenMidi(TwoNotes());
    ASSERT_TRUE(SetDefaultMidiFonts({}, error));  // no default font at all
    auto silent = OpenMidi(TwoNotes());
    EXPECT_LT(Level(ReadAll(*silent), 2, 44100, 0.0, 2.5), 1e-6);
    // A stream made before keeps what it had.
    EXPECT_GT(Level(ReadAll(*before), 2, 44100, 0.05, 0.45), 1e-3);
    // Matters beyond this test: with the empty default left in place, streams opened later in the
    // process would be silent.
    ASSERT_TRUE(SetDefaultMidiFonts({{9020, -1, 0}}, error));
    EXPECT_GT(Level(ReadAll(*OpenMidi(TwoNotes())), 2, 44100, 0.05, 0.45), 1e-3);
    // The default holds the font's file, so it outlives the handle.
    EXPECT_TRUE(RemoveMidiFont(9020));
    EXPECT_GT(Level(ReadAll(*OpenMidi(TwoNotes())), 2, 44100, 0.05, 0.45), 1e-3);
}

TEST(MidiFacade, MidiStreamsAndSoundFontsThroughTheLibrary)
{
    if (!HaveSoundFont()) GTEST_SKIP() << "no GM SoundFont installed";
    const HSOUNDFONT font = BASS_MIDI_FontInit("/usr/share/sounds/sf2/TimGM6mb.sf2", 0);
    ASSERT_NE(font, 0u) << BASS_ErrorGetCode();
    ruvo::test::TempDir dir;
    ruvo::test::WriteText(dir / "fake.sf2", "RIFF0000WAVEfmt ");
    EXPECT_EQ(BASS_MIDI_FontInit((dir / "fake.sf2").string().c_str(), 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);

    const Bytes data = TwoNotes();
    const HSTREAM s = BASS_StreamCreateFile(TRUE, data.data(), 0, data.size(), BASS_STREAM_DECODE);
    ASSERT_NE(s, 0u) << BASS_ErrorGetCode();
    EXPECT_EQ(BASS_ChannelGetLength(s), 110250u * 4);  // 16-bit stereo
    BASS_CHANNELINFO info;
    ASSERT_TRUE(BASS_ChannelGetInfo(s, &info));
    EXPECT_EQ(info.ctype, static_cast<DWORD>(BASS_CTYPE_STREAM_MIDI));
    const BASS_MIDI_FONT good{font, -1, 0}, bad{font + 1000, -1, 0};
    EXPECT_TRUE(BASS_MIDI_StreamSetFonts(s, &good, 1));
    // The refused list must leave the good font in place, as the decoding below still expects
    // sound.
    EXPECT_FALSE(BASS_MIDI_StreamSetFonts(s, &bad, 1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    auto pcm = test::DecodeAll(s);
    ASSERT_EQ(pcm.size(), 2u * 110250);
    EXPECT_GT(Level(pcm, 2, 44100, 0.05, 0.45), 1e-3);
    BASS_StreamFree(s);
    EXPECT_TRUE(BASS_MIDI_FontFree(font));
    EXPECT_FALSE(BASS_MIDI_FontFree(font));
}

}  // namespace
}  // namespace ruvo::audio
