#include "ruvo/utils/CodecLayer.h"

#include <fcntl.h>
#include <sys/stat.h>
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

bool Taken(const WideString& name)
{
    struct stat st {};
    return ::lstat(NativePath(name).c_str(), &st) == 0;
}

WideString Numbered(const WideString& stem, int n, const WideString& ext)
{
    return n == 1 ? stem + ext : stem + u" (" + AsciiToWide(std::to_string(n)) + u")" + ext;
}

// The output's name as it looks now: outputName + ext, else outputName +
// "_at_" + time + ext, else with " (2)", " (3)"...
WideString FreeOutputName(const WideString& outputName, const WideString& ext)
{
    if (!Taken(outputName + ext)) return outputName + ext;
    const WideString stamped = outputName + u"_at_" + TimeOfDayText();
    for (int n = 1; n < 1000; ++n)
        if (!Taken(Numbered(stamped, n, ext))) return Numbered(stamped, n, ext);
    return {};
}

// A hidden file of our own beside the output, ending in the extension (some
// encoders choose their container by it).
WideString MakeTempName(const WideString& outputName, const WideString& ext)
{
    const std::string native = NativePath(outputName);
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : native.substr(0, slash);
    const std::string base = slash == std::string::npos ? native : native.substr(slash + 1);
    const std::string suffix = NativePath(ext);
    std::string name = folder + "/.~" + base + ".XXXXXX" + suffix;
    const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return {};
    ::fchmod(fd, 0644);
    ::close(fd);
    return PathFromNative(name);
}

// Renames without replacing; where the file system cannot say so in one
// step, a hard link does the same.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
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
    Discard();
}

int32_t TRuvoWriter::Write(const void* buffer, int32_t count)
{
    return Handle ? codec_.Write(Handle, buffer, count) : 0;
}

void TRuvoWriter::CloseEncoder()
{
    if (Handle) codec_.CloseEncoder(Handle);
    Handle = 0;
}

bool TRuvoWriter::Close()
{
    if (!Handle) return false;
    CloseEncoder();
    const WideString ext = AsciiToWide(Extension);
    WideString stem = FileName;
    if (stem.size() >= ext.size() && stem.compare(stem.size() - ext.size(), ext.size(), ext) == 0)
        stem.resize(stem.size() - ext.size());
    const std::string from = NativePath(TempName);
    for (int n = 1; n < 1000; ++n) {
        const WideString name = Numbered(stem, n, ext);
        if (RenameNoReplace(from, NativePath(name))) {
            FileName = name;
            TempName.clear();
            return true;
        }
        if (errno != EEXIST) break;
    }
    ::unlink(from.c_str());
    TempName.clear();
    return false;
}

void TRuvoWriter::Discard()
{
    CloseEncoder();
    if (!TempName.empty()) ::unlink(NativePath(TempName).c_str());
    TempName.clear();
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
    WideString temp;
    try {
        const TRuvoCodec codec(*encoder.Plugin);
        const WideString ext = codec.Extension(encoder.Index);
        const WideString name = FreeOutputName(outputName, ext);
        if (name.empty()) return nullptr;
        temp = MakeTempName(outputName, ext);
        if (temp.empty()) return nullptr;
        TStreamFormat f = format;
        f.EncoderIndex = encoder.Index;
        const RUVO_HANDLE h = codec.OpenEncoder(temp, f, tags);
        if (h) return std::make_unique<TRuvoWriter>(codec, h, WideToAnsi(ext), name, temp);
    } catch (...) {
        // An encoder that raises gives no target, as one that fails.
    }
    if (!temp.empty()) ::unlink(NativePath(temp).c_str());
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
