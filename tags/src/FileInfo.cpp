// The reader registry, ReadFileInfo and the merge rule of several tags.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FileInfo.h"

namespace ruvo::tags {
namespace {

struct TReaderEntry {
    WideString mask;
    TInfoReader reader;
};

// Changed at start-up and shutdown only; the lock keeps a late registration
// from racing a scanner thread all the same.
std::shared_mutex& RegistryLock()
{
    static std::shared_mutex lock;
    return lock;
}

std::vector<TReaderEntry>& Registry()
{
    static std::vector<TReaderEntry> entries;
    return entries;
}

// The extension with its dot, when the last dot lies in the last path part.
WideStringView ExtensionOf(WideStringView name)
{
    const size_t dot = name.find_last_of(u'.');
    if (dot == WideStringView::npos) return {};
    const size_t slash = name.find_last_of(u'/');
    if (slash != WideStringView::npos && slash > dot) return {};
    return name.substr(dot);
}

}  // namespace

void RegisterInfoReader(TInfoReader reader, WideStringView mask)
{
    std::unique_lock lock(RegistryLock());
    Registry().push_back({WideLowerCase(mask), reader});
}

void UnregisterInfoReader(TInfoReader reader)
{
    std::unique_lock lock(RegistryLock());
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [&](const TReaderEntry& e) { return e.reader == reader; }),
            r.end());
}

void RegisterStandardInfoReaders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterInfoReader(ReadApeFileInfo, u"*.ape;");
        RegisterInfoReader(ReadWavFileInfo, u"*.wav;");
        RegisterInfoReader(ReadMpegFileInfo, u"*.mp3;*.mp2;*.mp1;");
        RegisterInfoReader(ReadOggFileInfo, u"*.ogg;");
        RegisterInfoReader(ReadWmaFileInfo, u"*.wma;");
        RegisterInfoReader(ReadFlacFileInfo, u"*.flac;");
    });
}

bool ReadFileInfo(const WideString& fileName, TFullInfo& info)
{
    info = TFullInfo{};
    info.FileName = fileName;
    const WideStringView ext = ExtensionOf(fileName);
    if (ext.empty()) return false;
    TInfoReader reader = nullptr;
    {
        std::shared_lock lock(RegistryLock());
        for (const TReaderEntry& e : Registry()) {
            if (ExtInMaskList(ext, e.mask)) {
                reader = e.reader;
                break;
            }
        }
    }
    if (!reader) return false;
    if (reader(fileName, info)) return true;
    // A failed reader leaves nothing behind but the name.
    info = TFullInfo{};
    info.FileName = fileName;
    return false;
}

bool IsTaggableFile(const WideString& fileName)
{
    const WideStringView ext = ExtensionOf(fileName);
    return !ext.empty() && ExtInMaskList(ext, u"*.mp3;*.mp2;*.mp1;*.ogg;*.wma;*.aac;*.flac;");
}

void MergeTagValue(WideString& value, const WideString& later)
{
    if (value.size() < later.size()) {
        value = later;
        return;
    }
    // Equal lengths: an 8-bit copy that lost characters ("?") yields to the
    // Unicode value it was made from.
    if (value.size() == later.size() && value != later && value.find(u'?') != WideString::npos) {
        const WideString lossy = CodePageToWide(WideToCodePage(later, TagCodePage()), TagCodePage());
        if (lossy == value) value = later;
    }
}

double RoundHalfEven(double value)
{
    return std::nearbyint(value);  // the default rounding mode: to nearest, ties to even
}

}  // namespace ruvo::tags
