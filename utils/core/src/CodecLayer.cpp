#include "ruvo/utils/CodecLayer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <set>

#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/PluginItem.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/tags/Pictures.h"
#include "ruvo/tags/TagSet.h"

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
// encoders choose their container by it). Its writer holds it locked for its
// whole life, so a file left by a killed job (the kernel drops the lock with
// the process) is told from one being written.
struct TTempFile {
    WideString Name;
    int LockFd = -1;
};

TTempFile MakeTempFile(const std::string& folder, const std::string& base, const std::string& suffix)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name = folder + "/.~" + base + ".XXXXXX" + suffix;
        const int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
        if (fd < 0) return {};
        // A sweep may take the file between mkstemps and the lock; then it
        // is gone and another name is made.
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            ::fchmod(fd, 0644);
            return {PathFromNative(name), fd};
        }
        ::close(fd);
    }
    return {};
}

// mkstemps' six letters and digits before the extension.
bool IsTempName(const std::string& name)
{
    if (!name.starts_with(".~")) return false;
    const size_t ext = name.rfind('.');
    if (ext == std::string::npos || ext < 9 || name[ext - 7] != '.') return false;
    return std::all_of(name.begin() + static_cast<long>(ext - 6), name.begin() + static_cast<long>(ext),
                       [](unsigned char c) { return std::isalnum(c); });
}

// Removes our temporary files that no writer holds and that nobody wrote
// to for a minute (a writer lets go of its lock while its encoder closes the
// file): those of jobs that were killed. Once per folder in a run, at its
// first target.
void SweepKilledTemps(const std::string& folder)
{
    static std::mutex lock;
    static std::set<std::string> swept;
    {
        std::lock_guard guard(lock);
        if (!swept.insert(folder).second) return;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        if (!IsTempName(e->d_name)) continue;
        const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {
        }, named{};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            held.st_uid == ::geteuid() && held.st_mtime < std::time(nullptr) - 60 &&
            ::fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev)
            ::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

TTempFile MakeTempName(const WideString& outputName, const WideString& ext)
{
    const std::string native = NativePath(outputName);
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : native.substr(0, slash);
    const std::string base = slash == std::string::npos ? native : native.substr(slash + 1);
    SweepKilledTemps(folder);
    return MakeTempFile(folder, base, NativePath(ext));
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
    // The encoder's close may lock the file itself (tags written in place).
    Unlock();
    CloseEncoder();
    if (!CarryFrom.empty()) {
        // The encoders write the five common texts and the track; the
        // comment and the pictures go in here.
        TFullInfo info;
        if (tags::ReadFileInfo(CarryFrom, info) && !info.Comment.empty()) {
            tags::TSetInfo set;
            set.Comment = info.Comment;
            set.SetComment = true;
            tags::WriteTagSet(TempName, set);
        }
        std::vector<tags::TPicture> pictures;
        // A target that holds no pictures, or a source without any, keeps none.
        if (tags::ReadPictures(CarryFrom, pictures))
            for (const tags::TPicture& p : pictures)
                if (!tags::AddPicture(TempName, p)) break;
    }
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
            Unlock();
            return true;
        }
        if (errno != EEXIST) break;
    }
    ::unlink(from.c_str());
    TempName.clear();
    Unlock();
    return false;
}

void TRuvoWriter::Discard()
{
    Unlock();
    CloseEncoder();
    if (!TempName.empty()) ::unlink(NativePath(TempName).c_str());
    TempName.clear();
    Unlock();
}

void TRuvoWriter::Unlock()
{
    if (LockFd >= 0) ::close(LockFd);
    LockFd = -1;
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
                reader->PlugIn = item.Module != nullptr;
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
    TTempFile temp;
    try {
        const TRuvoCodec codec(*encoder.Plugin);
        const WideString ext = codec.Extension(encoder.Index);
        const WideString name = FreeOutputName(outputName, ext);
        if (name.empty()) return nullptr;
        temp = MakeTempName(outputName, ext);
        if (temp.Name.empty()) return nullptr;
        TStreamFormat f = format;
        f.EncoderIndex = encoder.Index;
        const RUVO_HANDLE h = codec.OpenEncoder(temp.Name, f, tags);
        if (h) {
            auto writer = std::make_unique<TRuvoWriter>(codec, h, WideToAnsi(ext), name, temp.Name);
            writer->LockFd = temp.LockFd;
            return writer;
        }
    } catch (...) {
        // An encoder that raises gives no target, as one that fails.
    }
    if (!temp.Name.empty()) ::unlink(NativePath(temp.Name).c_str());
    if (temp.LockFd >= 0) ::close(temp.LockFd);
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
