/*
 * Plays Standard MIDI Files through FluidSynth as a source of float samples. The file is first
 * parsed here for its tempo changes and last tick, which give the stream's length and turn a seek
 * time into a tick; FluidSynth then reads the same bytes again to make the sound. SoundFonts are
 * registered by handle in a registry shared by the process, and streams receive paths resolved
 * from it. Opening a stream parses, copies the file and picks fonts, while the synthesizer is made
 * at the first read or seek, or at once for a stream that is not decode-only.
 */
#include "MidiSource.h"

#include <fluidsynth.h>
#include "FluidLazy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "ruvo/audio/bass.h"

namespace ruvo::audio {

namespace {

// Longest file accepted, one day; a few bytes of huge delta times could otherwise claim an
// enormous length.
constexpr double kMaxSeconds = 24 * 3600.0;
// Microseconds per quarter note, in force until the first tempo event.
constexpr uint32_t kDefaultTempo = 500000;  // 120 beats a minute

uint32_t Be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
uint16_t Be16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// A variable-length quantity of at most four bytes.
bool ReadVlq(const uint8_t* p, size_t len, size_t& i, uint32_t& value)
{
    value = 0;
    for (int n = 0; n < 4; ++n) {
        if (i >= len) return false;
        const uint8_t b = p[i++];
        // Seven bits a byte, high part first: 0x81 0x48 gives 1 * 128 + 72 = 200.
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    // The fourth byte still announced another one.
    return false;
}

// Walks one track's events; collects its tempo changes and the tick of its
// end.
bool ParseTrack(const uint8_t* p, size_t len, SmfTiming& out, uint64_t& endTick)
{
    // Stays at or below len throughout, so the subtractions len - i below cannot wrap around.
    size_t i = 0;
    uint64_t tick = 0;
    uint8_t status = 0;
    while (i < len) {
        uint32_t delta;
        // A delta time with no event after it is an error too.
        if (!ReadVlq(p, len, i, delta) || i >= len) return false;
        tick += delta;
        const uint8_t b = p[i];
        if (b == 0xFF) {  // meta event
            ++i;
            if (i >= len) return false;
            const uint8_t type = p[i++];
            uint32_t l;
            if (!ReadVlq(p, len, i, l) || l > len - i) return false;
            // Tempo change, three bytes with the high one first: 07 A1 20 is 500000 microseconds a
            // quarter.
            if (type == 0x51 && l >= 3)
                out.tempos.emplace_back(tick, uint32_t(p[i]) << 16 | p[i + 1] << 8 | p[i + 2]);
            i += l;
            // Meta and system exclusive events cancel the running status, so the next channel
            // event must bring its own.
            status = 0;
            if (type == 0x2F) break;          // end of track
        } else if (b == 0xF0 || b == 0xF7) {  // system exclusive
            ++i;
            uint32_t l;
            if (!ReadVlq(p, len, i, l) || l > len - i) return false;
            i += l;
            status = 0;
        } else {
            // Without the high bit this is already a data byte of an event that repeats the last
            // status; i then stays put so the byte is counted below.
            if (b & 0x80) {
                status = b;
                ++i;
            }
            // Data without a status, or system messages that a file cannot hold.
            if (status == 0 || status >= 0xF0) return false;
            // The mask maps both 0xCn and 0xDn to 0xC0; the other channel messages have two data
            // bytes.
            const size_t bytes = ((status & 0xE0) == 0xC0) ? 1 : 2;  // program change, channel pressure
            if (len - i < bytes) return false;
            i += bytes;
        }
    }
    // A track that stops without an end marker ends at its last event.
    endTick = tick;
    return true;
}

// The SMF inside a RIFF "RMID" file: the "data" chunk.
bool FindRmidData(const uint8_t* data, size_t size, size_t& start, size_t& length)
{
    // Skips "RIFF", the size and "RMID"; the caller has checked that these 12 bytes exist, so size
    // - pos cannot wrap.
    size_t pos = 12;
    while (size - pos >= 8) {
        const uint32_t len = Le32(data + pos + 4);
        const bool isData = std::memcmp(data + pos, "data", 4) == 0;
        pos += 8;
        if (len > size - pos) return false;
        if (isData) {
            start = pos;
            length = len;
            return true;
        }
        pos += len;
        // The pad byte may be absent after the last chunk.
        if (pos < size && (len & 1)) ++pos;  // chunks are word-aligned
    }
    return false;
}

}  // namespace

// Adds up the stretches of constant tempo before the tick, so tempos must be sorted. With 480
// ticks a quarter and a change to 250000 at tick 960, tick 1440 lies at 960 * 0.5 / 480 + 480 *
// 0.25 / 480 = 1.25 seconds.
double SmfTiming::SecondsAt(uint64_t tick) const
{
    if (ticksPerQuarter == 0) return static_cast<double>(tick) * smpteTickSeconds;
    double seconds = 0;
    uint64_t at = 0;
    uint32_t tempo = kDefaultTempo;
    for (const auto& [t, us] : tempos) {
        if (t >= tick) break;
        seconds += static_cast<double>(t - at) * tempo / 1e6 / ticksPerQuarter;
        at = t;
        tempo = us;
    }
    return seconds + static_cast<double>(tick - at) * tempo / 1e6 / ticksPerQuarter;
}

// The reverse of SecondsAt, rounded down to a whole tick. In the same example 1.25 seconds passes
// the first stretch of 1.0, and the remaining 0.25 gives 960 + 0.25 * 1e6 * 480 / 250000 = 1440.
uint64_t SmfTiming::TickAt(double seconds) const
{
    if (seconds <= 0) return 0;
    if (ticksPerQuarter == 0) return static_cast<uint64_t>(seconds / smpteTickSeconds);
    double elapsed = 0;
    uint64_t at = 0;
    uint32_t tempo = kDefaultTempo;
    for (const auto& [t, us] : tempos) {
        const double span = static_cast<double>(t - at) * tempo / 1e6 / ticksPerQuarter;
        if (elapsed + span > seconds) break;
        elapsed += span;
        at = t;
        tempo = us;
    }
    // A tempo of zero takes no time for any number of ticks, and would divide by zero below.
    if (tempo == 0) return at;
    return at + static_cast<uint64_t>((seconds - elapsed) * 1e6 * ticksPerQuarter / tempo);
}

bool LooksLikeMidi(const uint8_t* data, size_t size)
{
    // Checks only the leading marks; the file may still fail in ParseSmfTiming.
    if (!data) return false;
    if (size >= 4 && std::memcmp(data, "MThd", 4) == 0) return true;
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "RMID", 4) == 0;
}

bool ParseSmfTiming(const uint8_t* data, size_t size, SmfTiming& out)
{
    // Fields are filled in as parsing goes on, so after a failure out may hold partial values.
    out = SmfTiming{};
    if (!data) return false;
    size_t start = 0, length = size;
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "RMID", 4) == 0 &&
        !FindRmidData(data, size, start, length))
        return false;
    const uint8_t* d = data + start;
    const size_t n = length;
    // 14 bytes are the 8 of the chunk head and the 6 of the shortest header.
    if (n < 14 || std::memcmp(d, "MThd", 4) != 0) return false;
    const uint32_t headerLength = Be32(d + 4);
    // A longer header is accepted and its extra bytes are skipped when pos is set below.
    if (headerLength < 6 || headerLength > n - 8) return false;
    out.format = Be16(d + 8);
    out.tracks = Be16(d + 10);
    const uint16_t division = Be16(d + 12);
    if (out.format > 2 || out.tracks == 0 || division == 0) return false;
    // With the top bit set the high byte is a negative frame rate and the low byte the ticks in a
    // frame: 0xE728 is 25 frames of 40 ticks, so a tick lasts 0.001 seconds.
    if (division & 0x8000) {
        const int fps = -static_cast<int8_t>(division >> 8);
        const int perFrame = division & 0xFF;
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || perFrame == 0) return false;
        out.smpteTickSeconds = 1.0 / ((fps == 29 ? 29.97 : fps) * perFrame);
    } else {
        out.ticksPerQuarter = division;
    }
    size_t pos = 8 + headerLength;
    int found = 0;
    uint64_t last = 0;
    // Chunks of other kinds are stepped over and not counted. The checks keep pos at or below n,
    // so n - pos cannot wrap.
    while (found < out.tracks && n - pos >= 8) {
        const uint32_t len = Be32(d + pos + 4);
        const bool isTrack = std::memcmp(d + pos, "MTrk", 4) == 0;
        pos += 8;
        if (len > n - pos) return false;
        if (isTrack) {
            uint64_t end = 0;
            if (!ParseTrack(d + pos, len, out, end)) return false;
            // Tracks run side by side, so the longest one sets the length.
            last = std::max(last, end);
            ++found;
        }
        pos += len;
    }
    // Every track the header declares must be there; the synthesizer's own
    // reader refuses the file otherwise.
    if (found != out.tracks) return false;
    // Tempo changes may come from several tracks. A stable sort keeps those on one tick in track
    // order; the last of them wins, as the earlier ones cover zero ticks.
    std::stable_sort(out.tempos.begin(), out.tempos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // SMPTE ticks have a fixed length, so tempo changes mean nothing there.
    if (out.ticksPerQuarter == 0) out.tempos.clear();
    out.lastTick = last;
    out.seconds = out.SecondsAt(last);
    // Marks the bare MIDI file within the input, without a RIFF wrapper, for the caller to copy
    // out.
    out.smfOffset = start;
    out.smfSize = n;
    return std::isfinite(out.seconds) && out.seconds <= kMaxSeconds;
}

// --- SoundFont registry ---

namespace {

struct FontRegistry {
    std::mutex mutex;
    std::map<uint32_t, std::string> fonts;
    std::vector<std::string> defaults;  // paths, first has priority
    bool defaultsSet = false;
};

FontRegistry& Fonts()
{
    static FontRegistry registry;
    return registry;
}

// Paths of the chosen fonts, or false when one is not registered. Called with
// the registry locked.
bool ResolveFonts(FontRegistry& reg, const std::vector<MidiFontChoice>& fonts,
                  std::vector<std::string>& paths)
{
    // On failure paths may be partly filled; callers must not use it then.
    paths.clear();
    for (const auto& f : fonts) {
        auto it = reg.fonts.find(f.font);
        if (it == reg.fonts.end()) return false;
        paths.push_back(it->second);
    }
    return true;
}

// Chosen defaults win even when the list is empty, which gives a stream without fonts. Otherwise
// the first candidate that is a regular file is used alone, the environment variable's path before
// the system ones.
std::vector<std::string> FontsForNewStream()
{
    FontRegistry& reg = Fonts();
    {
        std::lock_guard lock(reg.mutex);
        if (reg.defaultsSet) return reg.defaults;
    }
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("RUVO_SOUNDFONT"); env && *env) candidates.push_back(env);
    for (const char* p : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                          "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
        candidates.push_back(p);
    std::error_code ec;
    for (const auto& c : candidates)
        if (std::filesystem::is_regular_file(c, ec)) return {c};
    return {};
}

void QuietFluidSynth()
{
    // The log functions belong to the whole process, so they are set once for all streams; null
    // drops the messages.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

}  // namespace

bool AddMidiFont(uint32_t handle, const std::string& path, int& error)
{
    // Only the 12-byte RIFF head is checked here; FluidSynth reads the font itself when a stream
    // loads it.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = BASS_ERROR_FILEOPEN;
        return false;
    }
    char head[12] = {};
    in.read(head, sizeof head);
    if (in.gcount() != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "sfbk", 4) != 0) {
        error = BASS_ERROR_FILEFORM;
        return false;
    }
    FontRegistry& reg = Fonts();
    std::lock_guard lock(reg.mutex);
    reg.fonts[handle] = path;
    error = 0;
    return true;
}

bool RemoveMidiFont(uint32_t handle)
{
    FontRegistry& reg = Fonts();
    std::lock_guard lock(reg.mutex);
    // Defaults and open streams hold copies of the path, so they keep using a font removed here.
    return reg.fonts.erase(handle) > 0;
}

bool SetDefaultMidiFonts(const std::vector<MidiFontChoice>& fonts, int& error)
{
    FontRegistry& reg = Fonts();
    std::lock_guard lock(reg.mutex);
    // Resolved into a local list first, so one unknown handle leaves the previous defaults as they
    // were.
    std::vector<std::string> paths;
    if (!ResolveFonts(reg, fonts, paths)) {
        error = BASS_ERROR_HANDLE;
        return false;
    }
    reg.defaults = std::move(paths);
    reg.defaultsSet = true;
    error = 0;
    return true;
}

// --- the source ---

namespace {

// One playing MIDI file, with its own synthesizer and player. mutex_ covers the position, the
// fonts and the FluidSynth objects, since fonts may be changed while another thread reads. Ready,
// StartPlayer and LoadFonts expect it to be held already; it is not recursive, so they must not
// lock it again.
class MidiSource final : public Source {
public:
    MidiSource(std::vector<uint8_t> smf, SmfTiming timing, int rate, int channels,
               std::vector<std::string> fonts)
        : smf_(std::move(smf)),
          timing_(std::move(timing)),
          rate_(rate),
          channels_(channels),
          fonts_(std::move(fonts)),
          length_(std::llround(timing_.seconds * rate))
    {
    }

    ~MidiSource() override
    {
        // The player uses the synthesizer and the synthesizer its settings, so they go in the
        // reverse of the order they were made in.
        if (player_) delete_fluid_player(player_);
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
    }

    int Rate() const override { return rate_; }
    int Channels() const override { return channels_; }
    uint32_t ChannelType() const override { return kMidiCtype; }
    // Needs no lock, as the length is not changed after construction.
    int64_t LengthFrames() override { return length_; }

    int64_t Read(float* out, int64_t frames) override
    {
        std::lock_guard lock(mutex_);
        if (!Ready()) return -1;
        // Cuts the request at the end of the stream, where the result becomes 0; -1 is kept for
        // failure.
        const int64_t n = std::clamp<int64_t>(length_ - pos_, 0, frames);
        float stereo[2 * kBlock];
        for (int64_t done = 0; done < n;) {
            const int k = static_cast<int>(std::min<int64_t>(kBlock, n - done));
            // FluidSynth writes left and right separately, here interleaved by offsets 0 and 1
            // with a step of 2. Stereo goes straight into the caller's buffer, while mono needs
            // the scratch block.
            float* dst = channels_ == 2 ? out + done * 2 : stereo;
            // With no font loaded FluidSynth leaves parts of the block
            // unwritten; the player still has to move on.
            if (fluid_synth_write_float(synth_, k, dst, 0, 2, dst, 1, 2) != FLUID_OK || loaded_.empty())
                std::fill(dst, dst + 2 * k, 0.0f);
            // The mean of both sides, so mono is no louder than the louder side.
            if (channels_ == 1)
                for (int i = 0; i < k; ++i) out[done + i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
            done += k;
        }
        pos_ += n;
        return n;
    }

    bool SeekFrame(int64_t frame) override
    {
        // The end itself is a valid position; a read from there returns 0 frames.
        if (frame < 0 || frame > length_) return false;
        std::lock_guard lock(mutex_);
        if (!Ready()) return false;
        // A fresh player from the start of the file is the one state FluidSynth
        // seeks from reliably, also after the file has ended.
        if (!StartPlayer()) return false;
        const uint64_t tick = timing_.TickAt(static_cast<double>(frame) / rate_);
        if (tick > 0) {
            // The player takes a seek only once it has loaded the file, which
            // it does in its first block.
            float scratch[2 * 64];
            fluid_synth_write_float(synth_, 64, scratch, 0, 2, scratch, 1, 2);
            // The clamp is needed because the player takes the tick as an int.
            fluid_player_seek(player_, static_cast<int>(std::min<uint64_t>(tick, INT32_MAX)));
        }
        // Cuts notes on all channels (-1), both those sounding before the seek and those begun by
        // the scratch block.
        fluid_synth_all_sounds_off(synth_, -1);
        // The position is the frame asked for, though the player starts from the whole tick at or
        // before it.
        pos_ = frame;
        return true;
    }

    // Makes the synthesizer now, so a stream that the mixer plays does not
    // load its SoundFont on the mixer's thread.
    void Prepare()
    {
        std::lock_guard lock(mutex_);
        Ready();
    }

    void SetFonts(std::vector<std::string> fonts)
    {
        std::lock_guard lock(mutex_);
        fonts_ = std::move(fonts);
        // Before the synthesizer exists the paths are only stored; Ready loads them later.
        if (synth_) LoadFonts();
    }

private:
    static constexpr int kBlock = 1024;

    // Makes the synthesizer at first use; false when FluidSynth cannot run.
    bool Ready()
    {
        if (synth_) return true;
        if (failed_) return false;
        // Comes before the first FluidSynth object is made, so messages from its creation are
        // dropped as well.
        QuietFluidSynth();
        settings_ = new_fluid_settings();
        if (settings_) {
            fluid_settings_setnum(settings_, "synth.sample-rate", rate_);
            // Events advance with the samples rendered, not a system clock.
            fluid_settings_setstr(settings_, "player.timing-source", "sample");
            // Keeps FluidSynth from locking sample data into physical memory.
            fluid_settings_setint(settings_, "synth.lock-memory", 0);
            // FluidSynth's default of 0.2 leaves a GM file well under
            // other music.
            fluid_settings_setnum(settings_, "synth.gain", 0.4);
            synth_ = new_fluid_synth(settings_);
        }
        if (!synth_ || !StartPlayer()) {
            failed_ = true;
            return false;
        }
        LoadFonts();
        return true;
    }

    bool StartPlayer()
    {
        // The old player goes first, so two players do not feed the same synthesizer.
        if (player_) delete_fluid_player(player_);
        player_ = new_fluid_player(synth_);
        if (!player_ || fluid_player_add_mem(player_, smf_.data(), smf_.size()) != FLUID_OK ||
            fluid_player_play(player_) != FLUID_OK) {
            failed_ = true;
            return false;
        }
        return true;
    }

    void LoadFonts()
    {
        // Fonts may be replaced on a running synthesizer; the last argument resets the presets so
        // channels do not keep those of an unloaded font.
        for (int id : loaded_) fluid_synth_sfunload(synth_, id, 1);
        loaded_.clear();
        // The font loaded last is searched first: load in reverse priority.
        for (auto it = fonts_.rbegin(); it != fonts_.rend(); ++it) {
            // A font that cannot be loaded is skipped. If none loads, loaded_ stays empty and Read
            // gives silence of the right length.
            const int id = fluid_synth_sfload(synth_, it->c_str(), 1);
            if (id != FLUID_FAILED) loaded_.push_back(id);
        }
    }

    std::mutex mutex_;
    std::vector<uint8_t> smf_;
    SmfTiming timing_;
    int rate_;
    int channels_;
    std::vector<std::string> fonts_;
    // Computed from timing_, which must therefore be declared earlier; 1.25 seconds at 44100 Hz is
    // 55125 frames.
    int64_t length_;
    int64_t pos_ = 0;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    std::vector<int> loaded_;
    bool failed_ = false;

    friend bool ruvo::audio::SetMidiFonts(Source&, const std::vector<MidiFontChoice>&, int&);
};

}  // namespace

bool SetMidiFonts(Source& source, const std::vector<MidiFontChoice>& fonts, int& error)
{
    auto* midi = dynamic_cast<MidiSource*>(&source);
    std::vector<std::string> paths;
    {
        FontRegistry& reg = Fonts();
        std::lock_guard lock(reg.mutex);
        // A source that is not MIDI gives the same error as an unknown font handle.
        if (!midi || !ResolveFonts(reg, fonts, paths)) {
            error = BASS_ERROR_HANDLE;
            return false;
        }
    }
    // Called after the registry is unlocked, so loading a large font does not hold up other
    // threads that use the registry.
    midi->SetFonts(std::move(paths));
    error = 0;
    return true;
}

SourcePtr OpenMidiSource(const void* data, size_t size, uint32_t flags, int& error, int rate)
{
    // Zero asks for the default rate.
    if (rate == 0) rate = 44100;
    if (rate < 8000 || rate > 192000) {
        error = BASS_ERROR_ILLPARAM;
        return nullptr;
    }
    SmfTiming timing;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // FluidSynth plays no file with SMPTE time: refuse it rather than give a
    // silent stream.
    if (!ParseSmfTiming(bytes, size, timing) || timing.ticksPerQuarter == 0) {
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    try {
        // The stream owns a copy, so the caller's memory need not outlive this call.
        std::vector<uint8_t> smf(bytes + timing.smfOffset, bytes + timing.smfOffset + timing.smfSize);
        auto src = std::make_unique<MidiSource>(std::move(smf), std::move(timing), rate,
                                                (flags & BASS_SAMPLE_MONO) ? 1 : 2, FontsForNewStream());
        // A decode-only stream puts off this cost until its first read or seek.
        if (!(flags & BASS_STREAM_DECODE)) src->Prepare();
        error = 0;
        return src;
    } catch (const std::bad_alloc&) {
        error = 1;  // BASS_ERROR_MEM
        return nullptr;
    }
}

}  // namespace ruvo::audio
