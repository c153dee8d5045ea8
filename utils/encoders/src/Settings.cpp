/*
 * Keeps the encoders' stored defaults and configure hook, and translates between packed 32-bit
 * settings and their fields and display texts. The host supplies the configuration and the hook;
 * both sit behind one lock, and without them the built-in default or the unchanged setting is
 * used. Unpacking brings out-of-range fields back to usable values, because a setting may come
 * from an edited configuration. Encoders therefore use the unpacked fields without checking them
 * again. The rest is what the encoder records share: copied tags, Vorbis comments and text kept
 * for C callers.
 */
#include <algorithm>
#include <cstdio>
#include <mutex>

#include "EncoderCommon.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo {

namespace {

// Guards the two variables below. It is not recursive, so code holding it must not call another
// function here that takes it.
std::mutex g_lock;
// Borrowed, never deleted here: the owner must set another one or null before destroying it.
TRuvoIniFileW* g_config = nullptr;
TEncoderConfigure g_configure;

// Text beyond 127 characters is cut off.
std::string Format(const char* fmt, auto... args)
{
    char text[128];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

}  // namespace

void SetEncoderConfig(TRuvoIniFileW* config)
{
    std::lock_guard guard(g_lock);
    g_config = config;
}

void SetEncoderConfigure(TEncoderConfigure configure)
{
    std::lock_guard guard(g_lock);
    g_configure = std::move(configure);
}

namespace {

struct TEncoderDefault {
    const char* Name;
    const char16_t* Section;
    int32_t Default;
};

// The names must equal the kEncoderName of the encoder classes, case included. The table is
// static, so the returned pointer stays valid; an unknown name gives null.
const TEncoderDefault* FindEncoder(const std::string& name)
{
    using namespace encoders;
    static const TEncoderDefault kEncoders[] = {
        {"WAV Encoder", kWavSection, kWavDefaultSetting},
        {"MP3 Encoder", kMp3Section, kMp3DefaultSetting},
        {"OGG Encoder", kOggSection, kOggDefaultSetting},
        {"WMA Encoder", kWmaSection, kWmaDefaultSetting},
        {"FLAC Encoder", kFlacSection, kFlacDefaultSetting},
        {"Opus Encoder", kOpusSection, kOpusDefaultSetting},
    };
    for (const TEncoderDefault& e : kEncoders)
        if (name == e.Name) return &e;
    return nullptr;
}

}  // namespace

// An unknown name gives -1. The lock is left to StoredDefault, since taking it here as well would
// deadlock.
int32_t EncoderDefault(const std::string& encoderName)
{
    const TEncoderDefault* e = FindEncoder(encoderName);
    return e ? encoders::StoredDefault(e->Section, e->Default) : -1;
}

void StoreEncoderDefault(const std::string& encoderName, int32_t setting)
{
    const TEncoderDefault* e = FindEncoder(encoderName);
    std::lock_guard guard(g_lock);
    // An unknown encoder or a missing configuration drops the setting without a report.
    if (!e || !g_config) return;
    g_config->WriteInteger(e->Section, u"Default", setting);
    g_config->UpdateFile();
}

namespace encoders {

int32_t StoredDefault(const char16_t* section, int32_t def)
{
    std::lock_guard guard(g_lock);
    if (!g_config) return def;
    try {
        return g_config->ReadInteger(section, u"Default", def);
    } catch (...) {
        return def;  // a malformed number takes the default
    }
}

int32_t RunConfigure(const std::string& encoderName, int32_t setting)
{
    TEncoderConfigure configure;
    {
        std::lock_guard guard(g_lock);
        // The hook is copied under the lock and called outside it, so it may itself call
        // StoreEncoderDefault, and a dialog left open does not block other threads.
        configure = g_configure;
    }
    if (!configure) return setting;
    try {
        return configure(encoderName, setting);
    } catch (...) {
        return setting;
    }
}

const char* Keep(std::string text)
{
    // One string per thread: a second call replaces the text, so a caller needing two results must
    // copy the first.
    thread_local std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

TEncoderTags CopyTags(const TConverterEntry* tags)
{
    TEncoderTags out;
    if (!tags) return out;
    // Null texts become empty ones; constructing a string from null would not be valid.
    const auto text = [](const RUVO_WCHAR* p) { return p ? WideString(p) : WideString(); };
    out.Track = tags->Track;
    out.Artist = text(tags->Artist);
    out.Album = text(tags->Album);
    out.Genre = text(tags->Genre);
    out.Year = text(tags->Year);
    out.Title = text(tags->Title);
    return out;
}

std::vector<std::pair<const char*, std::string>> VorbisComments(const TEncoderTags& t, bool keepEmpty)
{
    std::vector<std::pair<const char*, std::string>> out;
    const auto add = [&](const char* key, std::string value) {
        if (keepEmpty || !value.empty()) out.emplace_back(key, std::move(value));
    };
    add("ENCODER", kEncoderText);
    add("ARTIST", WideToUtf8(t.Artist));
    add("ALBUM", WideToUtf8(t.Album));
    add("GENRE", WideToUtf8(t.Genre));
    add("DATE", WideToUtf8(t.Year));
    add("TITLE", WideToUtf8(t.Title));
    // Track 0 becomes "0" with keepEmpty; otherwise it becomes an empty text, which add leaves
    // out.
    add("TRACKNUMBER", keepEmpty || t.Track ? std::to_string(t.Track) : std::string());
    return out;
}

}  // namespace encoders

// ---- WAV ----

const std::vector<TWavFormat>& WavFormats()
{
    // Every PCM format converts to every other through libswresample, so
    // the list holds each combination.
    static const std::vector<TWavFormat> formats = [] {
        std::vector<TWavFormat> out;
        // A WAV setting is an index into this list, so changing the order changes the meaning of
        // stored settings. The rate varies slowest: 44100 Hz, 16 bits, stereo is 6 * 4 + 2 + 1 =
        // 27.
        for (int rate : {8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000})
            for (int bits : {8, 16})
                for (int channels : {1, 2}) out.push_back({rate, bits, channels});
        return out;
    }();
    return formats;
}

TWavFormat WavFormat(int32_t setting)
{
    const auto& formats = WavFormats();
    // An index outside the list gives the last entry, 48000 Hz, 16 bits, stereo.
    if (setting < 0 || static_cast<size_t>(setting) >= formats.size()) return formats.back();
    return formats[static_cast<size_t>(setting)];
}

std::string WavFormatText(int32_t setting)
{
    const TWavFormat f = WavFormat(setting);
    return Format("%d KHz, %d Chan, %d bits", f.Rate / 1000, f.Channels, f.Bits);
}

// ---- MP3 ----

const std::vector<int>& Mp3Rates()
{
    static const std::vector<int> rates = {8000, 16000, 24000, 32000, 44100, 48000};
    return rates;
}

const std::vector<int>& Mp3Bitrates(int rateIndex)
{
    // Row for row parallel to Mp3Rates: row 4 belongs to 44100 Hz. The two lists must change
    // together.
    static const std::vector<int> bitrates[] = {
        {8, 16, 24},
        {32, 40},
        {56, 64},
        {80, 96},
        {112, 128, 160, 192, 224, 256, 320},
        {128, 160, 192, 224, 256, 320},
    };
    return bitrates[std::clamp(rateIndex, 0, 5)];
}

int32_t PackMp3(const TMp3Setting& s)
{
    // The low byte holds mode and quality as decimal digits. Mode 2, quality 4, rate index 4, bit
    // rate index 2 and channel mode 1 pack to 0x01020418, as 24 is 0x18.
    const uint32_t v = static_cast<uint32_t>(s.Mode * 10 + s.Quality) & 0xFF;
    return static_cast<int32_t>(v | (static_cast<uint32_t>(s.RateIndex & 0xFF) << 8) |
                                (static_cast<uint32_t>(s.BitrateIndex & 0xFF) << 16) |
                                (static_cast<uint32_t>(s.ChannelMode & 0xFF) << 24));
}

TMp3Setting UnpackMp3(int32_t setting)
{
    const auto v = static_cast<uint32_t>(setting);
    TMp3Setting s;
    const int mode = static_cast<int>(v & 0xFF);
    s.RateIndex = std::min<int>((v >> 8) & 0xFF, 5);
    s.BitrateIndex = static_cast<int>((v >> 16) & 0xFF);
    // Checked after the rate index is limited, because the length of the list depends on it. An
    // index too large falls back to the lowest bit rate.
    if (s.BitrateIndex >= static_cast<int>(Mp3Bitrates(s.RateIndex).size())) s.BitrateIndex = 0;
    s.ChannelMode = std::min<int>((v >> 24) & 0xFF, 2);
    s.Mode = std::min(mode / 10, 2);
    s.Quality = std::min(mode % 10, 9);
    // The mode is chosen only at 32000 Hz and above.
    if (Mp3Rates()[static_cast<size_t>(s.RateIndex)] < 32000) s.Mode = 0;
    return s;
}

int Mp3Rate(const TMp3Setting& s)
{
    return Mp3Rates()[static_cast<size_t>(std::clamp(s.RateIndex, 0, 5))];
}

int Mp3Bitrate(const TMp3Setting& s)
{
    const auto& list = Mp3Bitrates(s.RateIndex);
    return s.BitrateIndex >= 0 && static_cast<size_t>(s.BitrateIndex) < list.size()
               ? list[static_cast<size_t>(s.BitrateIndex)]
               : list.front();
}

std::string Mp3FormatText(int32_t setting)
{
    static const char* const kModes[] = {"CBR", "ABR", "VBR"};
    static const char* const kChannels[] = {"stereo", "joint stereo", "dual channel"};
    const TMp3Setting s = UnpackMp3(setting);
    std::string text =
        Format("%d KHz, Mode: %s [%s]", Mp3Rate(s) / 1000, kModes[s.Mode], kChannels[s.ChannelMode]);
    // For VBR the quality is shown in place of the bit rate, which is then only a ceiling.
    if (s.Mode == 2) return text + Format(", Quality = %d", s.Quality);
    return text + Format(", %d Kbps", Mp3Bitrate(s));
}

// ---- FLAC ----

int FlacLevel(int32_t setting)
{
    const int level = static_cast<int>(static_cast<uint32_t>(setting) & 0xFF);
    // Only the low byte counts: -1 reads as 255, which is above 8 and so gives the default.
    return level <= 8 ? level : kFlacDefaultSetting;
}

std::string FlacFormatText(int32_t setting)
{
    return Format("Lossless, Compression level %d", FlacLevel(setting));
}

// ---- Opus ----

TOpusSetting UnpackOpus(int32_t setting)
{
    const auto v = static_cast<uint32_t>(setting);
    TOpusSetting s;
    // Bits 0 to 15 are the bit rate, the next byte the channels, the top byte CBR: 0x01020080 is
    // 128 kbit/s, stereo, CBR. A setting of 0 becomes 6 kbit/s, stereo, VBR.
    s.Kbps = std::clamp(static_cast<int>(v & 0xFFFF), 6, 510);
    s.Channels = ((v >> 16) & 0xFF) == 1 ? 1 : 2;
    s.Cbr = ((v >> 24) & 0xFF) == 1;
    return s;
}

int32_t PackOpus(const TOpusSetting& s)
{
    // Nothing is limited here; a bit rate outside 6 to 510 is corrected when unpacked.
    return static_cast<int32_t>((static_cast<uint32_t>(s.Kbps) & 0xFFFF) |
                                (static_cast<uint32_t>(s.Channels & 0xFF) << 16) |
                                (static_cast<uint32_t>(s.Cbr ? 1 : 0) << 24));
}

std::string OpusFormatText(int32_t setting)
{
    const TOpusSetting s = UnpackOpus(setting);
    // The rate is fixed text, since Opus works at 48 kHz whatever the source had.
    return Format("48 KHz, Mode: %s, %s %d Kbps", s.Channels == 1 ? "Mono" : "Stereo", s.Cbr ? "CBR" : "VBR",
                  s.Kbps);
}

}  // namespace ruvo
