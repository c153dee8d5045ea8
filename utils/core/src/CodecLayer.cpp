#include "ruvo/utils/CodecLayer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/PluginItem.h"
#include "ruvo/plugins/PluginManager.h"

namespace ruvo {

namespace {

const TRuvoCodecPlugin* CodecOf(const TRuvoPluginItem& item)
{
    const auto* c = dynamic_cast<const TRuvoCodecPlugin*>(item.Slot(psCodec));
    return c && c->Valid ? c : nullptr;
}

// Creates the file only when no file of that name exists, so two jobs that
// pick a name at the same moment cannot both take it. The encoder then opens
// the empty file it was given.
bool Reserve(const WideString& name)
{
    const int fd = ::open(NativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

WideString TimeOfDay()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return AsciiToWide(text);
}

// The first of outputName + ext, outputName + "_at_" + time + ext, then with
// "_2", "_3"... that is free, reserved; empty when none could be made.
WideString ReserveOutputName(const WideString& outputName, const WideString& ext)
{
    WideString name = outputName + ext;
    if (Reserve(name)) return name;
    if (errno != EEXIST) return {};
    const WideString stamped = outputName + u"_at_" + TimeOfDay();
    for (int n = 1; n < 1000; ++n) {
        name = stamped + (n == 1 ? WideString() : u"_" + AsciiToWide(std::to_string(n))) + ext;
        if (Reserve(name)) return name;
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace

int ReadDecodeChannel(uint32_t channel, void* buffer, int32_t size, int32_t& count)
{
    count = 0;
    if (!channel || size <= 0) return RUVO_READ_END;
    const DWORD got = BASS_ChannelGetData(channel, buffer, static_cast<DWORD>(size));
    // -1 is the end (or an error), not a byte count.
    if (got == static_cast<DWORD>(-1)) return RUVO_READ_END;
    count = static_cast<int32_t>(got);
    if (BASS_ChannelIsActive(channel) == BASS_ACTIVE_STOPPED) return RUVO_READ_END;
    const QWORD length = BASS_ChannelGetLength(channel);
    const QWORD pos = BASS_ChannelGetPosition(channel);
    if (length == 0 || length == static_cast<QWORD>(-1) || pos == static_cast<QWORD>(-1)) return 0;
    return static_cast<int>(std::min<QWORD>(100, pos * 100 / length));
}

// ---- TRuvoReader ----

TRuvoReader::TRuvoReader(const WideString& fileName, const TRuvoCodec& codec) : codec_(codec)
{
    Handle = codec_.OpenDecoder(fileName, Format, Tags);
    SourceSize = WideFileSize(fileName);
}

TRuvoReader::~TRuvoReader()
{
    // Not virtual here: a derived source has already closed itself.
    TRuvoReader::Close();
}

int TRuvoReader::Read(void* buffer, int32_t size, int32_t& count)
{
    count = 0;
    if (!Handle || size <= 0) return RUVO_READ_END;
    count = size;
    return codec_.Read(Handle, buffer, count);
}

void TRuvoReader::Close()
{
    if (Handle) codec_.CloseDecoder(Handle);
    Handle = 0;
}

// ---- TRuvoCDRipper ----

TRuvoCDRipper::TRuvoCDRipper(const WideString& trackPath, const std::string& programName)
{
    ModuleName = programName;
    // The audio library reads both track path forms itself.
    Channel = BASS_CD_StreamCreateFile(trackPath.c_str(), BASS_UNICODE | BASS_STREAM_DECODE);
    if (!Channel) return;
    Format.SampleRate = 44100;
    Format.Bits = 16;
    Format.Channels = 2;
    const double secs = BASS_ChannelBytes2Seconds(Channel, BASS_ChannelGetLength(Channel));
    Format.Duration = secs > 0 ? static_cast<int32_t>(secs * 1000.0) : 0;
}

TRuvoCDRipper::~TRuvoCDRipper()
{
    TRuvoCDRipper::Close();
}

int64_t TRuvoCDRipper::Size() const
{
    if (!Channel) return 0;
    const QWORD length = BASS_ChannelGetLength(Channel);
    return length == static_cast<QWORD>(-1) ? 0 : static_cast<int64_t>(length);
}

int TRuvoCDRipper::Read(void* buffer, int32_t size, int32_t& count)
{
    return ReadDecodeChannel(Channel, buffer, size, count);
}

void TRuvoCDRipper::Close()
{
    if (Channel) BASS_StreamFree(Channel);
    Channel = 0;
}

// ---- TRuvoWriter ----

TRuvoWriter::~TRuvoWriter()
{
    Close();
}

int32_t TRuvoWriter::Write(const void* buffer, int32_t count)
{
    return Handle ? codec_.Write(Handle, buffer, count) : 0;
}

void TRuvoWriter::Close()
{
    if (Handle) codec_.CloseEncoder(Handle);
    Handle = 0;
}

// ---- Opening ----

std::unique_ptr<TRuvoReader> OpenSource(const TRuvoPluginManager& manager, const WideString& fileName)
{
    if (WideFileExists(fileName)) {
        for (int i = 0; i < manager.Count(); ++i) {
            const TRuvoPluginItem& item = *manager.Items(i);
            const TRuvoCodecPlugin* plugin = CodecOf(item);
            if (!plugin) continue;
            const TRuvoCodec codec(*plugin);
            if (!codec.CanDecode(fileName)) continue;
            auto reader = std::make_unique<TRuvoReader>(fileName, codec);
            if (reader->IsOpen()) {
                reader->ModuleName = WideToAnsi(item.Name);
                return reader;
            }
        }
    }
    auto cd = std::make_unique<TRuvoCDRipper>(fileName, WideToAnsi(manager.ProgramName()));
    if (cd->IsOpen()) return cd;
    return nullptr;
}

std::pair<int32_t, WideString> EncoderSettings(const TEncoderObj& encoder, int32_t setting, bool configure)
{
    if (!encoder.Plugin) return {setting, {}};
    const TRuvoCodec codec(*encoder.Plugin);
    if (setting == -1) setting = codec.DefaultFormat(encoder.Index);
    if (configure) setting = codec.Configure(encoder.Index, setting);
    return {setting, codec.FormatText(encoder.Index, setting)};
}

std::unique_ptr<TRuvoWriter> OpenTarget(const TEncoderObj& encoder, const TRuvoCodecTags& tags,
                                        const TStreamFormat& format, const WideString& outputName)
{
    if (!encoder.Plugin) return nullptr;
    WideString name;
    try {
        const TRuvoCodec codec(*encoder.Plugin);
        const WideString ext = codec.Extension(encoder.Index);
        name = ReserveOutputName(outputName, ext);
        if (name.empty()) return nullptr;
        TStreamFormat f = format;
        f.EncoderIndex = encoder.Index;
        const RUVO_HANDLE h = codec.OpenEncoder(name, f, tags);
        if (h) return std::make_unique<TRuvoWriter>(codec, h, WideToAnsi(ext), name);
    } catch (...) {
        // An encoder that raises gives no target, as one that fails.
    }
    // Nothing was written into the name reserved for this output.
    if (!name.empty() && WideFileSize(name) == 0) std::remove(NativePath(name).c_str());
    return nullptr;
}

std::vector<WideString> ListCDDrives()
{
    std::vector<WideString> out;
    for (DWORD d = 0; d < 27; ++d) {
        const char* text = BASS_CD_GetDriveDescription(d);
        if (!text) break;
        out.push_back(Utf8ToWide(text));
    }
    return out;
}

std::vector<TEncoderObj> ListEncoders(const TRuvoPluginManager& manager)
{
    std::vector<TEncoderObj> out;
    for (int i = 0; i < manager.Count(); ++i) {
        const TRuvoCodecPlugin* plugin = CodecOf(*manager.Items(i));
        if (!plugin) continue;
        const TRuvoCodec codec(*plugin);
        for (int e = 0; e < codec.Count(RUVO_COUNT_ENCODERS); ++e)
            out.push_back(TEncoderObj{plugin, e, codec.EncoderName(e)});
    }
    return out;
}

std::string SupportedInputs(const TRuvoPluginManager& manager)
{
    std::string masks = "*.cda;";
    for (char c : WideToAnsi(manager.DecoderExtensions()))
        if (c != '\0') masks += c;
    return masks;
}

}  // namespace ruvo
