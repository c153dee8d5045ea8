/*
 * Stores albums in an INI file, one section per disc, named by the text of its query. Reading and
 * writing both take an exclusive lock on a separate lock file, then load the INI file afresh, so
 * neither works from a copy loaded before the lock was held. The lock object is declared before
 * the INI object and therefore outlives it; keep that order.
 */
#include "CDDBCache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

// A count in a damaged cache cannot make a look-up loop for long.
constexpr int32_t kMaxTracks = 100;

class CacheLock {
public:
    CacheLock()
    {
        // O_CREAT makes the lock file but not its folder, so the folder has to exist first.
        WideForceDirectories(GetPath(0));
        const std::string path = WideToUtf8(CDDBCacheFileName()) + ".lock";
        // O_CLOEXEC keeps the descriptor out of programs started by exec; an inherited copy would
        // hold the lock after this one is closed.
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // A signal can interrupt the wait, in which case it is started again.
        if (fd_ >= 0)
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~CacheLock()
    {
        if (fd_ >= 0) close(fd_);  // closing releases the lock
    }
    // A copy would close the same descriptor a second time.
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;

private:
    int fd_ = -1;
};

WideString Numbered(const char16_t* key, size_t index)
{
    return key + AsciiToWide(std::to_string(index));
}

}  // namespace

WideString CDDBCacheFileName()
{
    return GetPath(0) + u"cddb.db";
}

bool ReadCachedAlbum(const std::string& queryText, TCDDBAlbum& album)
{
    CacheLock lock;
    TRuvoIniFileW cache(CDDBCacheFileName());
    const WideString section = AsciiToWide(queryText);
    // A miss returns before the album is cleared, so the caller's album is unchanged.
    if (!cache.SectionExists(section)) return false;
    album.Clear();
    const auto list = [&](const char16_t* countKey, const char16_t* key, std::vector<WideString>& out) {
        // A stored count of -3 becomes 0 and 5000 becomes 100. Artists and titles have separate
        // counts, so the two lists can differ in length.
        const int32_t count = std::clamp(ReadIntegerSafe(cache, section, countKey, 0), 0, kMaxTracks);
        for (int32_t i = 0; i < count; ++i)
            out.push_back(cache.ReadString(section, Numbered(key, static_cast<size_t>(i)), u"Unknown"));
    };
    list(u"ArtistCount", u"Artist#", album.Artists);
    list(u"TitleCount", u"Title#", album.Titles);
    album.Album = cache.ReadString(section, u"Album", u"");
    album.Year = cache.ReadString(section, u"Year", u"");
    album.Genre = cache.ReadString(section, u"Genre", u"");
    album.Generated = cache.ReadString(section, u"Generated", u"");
    album.DiscLength = cache.ReadString(section, u"DiscLength", u"");
    return true;
}

bool WriteCachedAlbum(const std::string& queryText, const TCDDBAlbum& album)
{
    CacheLock lock;
    // Read again under the lock: the other program may have added a disc.
    TRuvoIniFileW cache(CDDBCacheFileName());
    const WideString section = AsciiToWide(queryText);
    // Removes the old numbered keys: replacing 12 titles with 10 would otherwise leave Title#10
    // and Title#11 behind.
    cache.EraseSection(section);
    cache.WriteInteger(section, u"ArtistCount", static_cast<int32_t>(album.Artists.size()));
    for (size_t i = 0; i < album.Artists.size(); ++i)
        cache.WriteString(section, Numbered(u"Artist#", i), album.Artists[i]);
    cache.WriteInteger(section, u"TitleCount", static_cast<int32_t>(album.Titles.size()));
    for (size_t i = 0; i < album.Titles.size(); ++i)
        cache.WriteString(section, Numbered(u"Title#", i), album.Titles[i]);
    cache.WriteString(section, u"Album", album.Album);
    cache.WriteString(section, u"Year", album.Year);
    cache.WriteString(section, u"Genre", album.Genre);
    cache.WriteString(section, u"Generated", album.Generated);
    cache.WriteString(section, u"DiscLength", album.DiscLength);
    return cache.UpdateFile();
}

}  // namespace ruvo
