/*
 * Keeps two process-wide objects, the playlist settings and the current track source, and splits
 * the sort pattern text into pairs. ApplyPlaylistSettings copies five values out of the program's
 * settings into the shared object, so a later change there shows up here after another call. The
 * track source is swapped and fetched under one mutex, and a caller gets its own shared_ptr, which
 * keeps a source alive after it has been replaced.
 */
#include "ruvo/playlist/Settings.h"

#include <mutex>

#include "ruvo/common/Settings.h"
#include "ruvo/playlist/TrackSource.h"

namespace ruvo {

TPlaylistSettings& PlaylistSettings()
{
    static TPlaylistSettings settings;
    return settings;
}

void ApplyPlaylistSettings(const TRuvoSettings& settings)
{
    TPlaylistSettings& p = PlaylistSettings();
    p.FmtPlsItem = settings.FmtStrings.FmtPlsItem;
    p.SortPatterns = settings.FmtStrings.SortPatterns;
    p.AutoScan = settings.PlsSettings.AutoScan;
    p.SaveFullPath = settings.PlsSettings.SaveFullPath;
    p.QueryAtFileDelete = settings.Events.QueryAtFileDelete;
}

std::vector<std::pair<WideString, WideString>> ParseSortPatterns(WideStringView text)
{
    std::vector<std::pair<WideString, WideString>> result;
    size_t start = 0;
    // Items look like "<name> pattern" and are parted by bars: "<A> x|<B>y" gives (A, x) and (B,
    // y). One space after ">" is dropped, and items without both brackets are skipped.
    while (start <= text.size()) {
        size_t bar = text.find(u'|', start);
        if (bar == WideStringView::npos) bar = text.size();
        WideStringView item = text.substr(start, bar - start);
        if (!item.empty() && item[0] == u'<') {
            const size_t close = item.find(u'>');
            if (close != WideStringView::npos) {
                WideStringView rest = item.substr(close + 1);
                if (!rest.empty() && rest[0] == u' ') rest.remove_prefix(1);
                result.emplace_back(WideString(item.substr(1, close - 1)), WideString(rest));
            }
        }
        start = bar + 1;
    }
    return result;
}

namespace {
std::mutex sourceLock;
std::shared_ptr<ITrackSource>& SourceSlot()
{
    static std::shared_ptr<ITrackSource> source;
    return source;
}
}  // namespace

void SetTrackSource(std::shared_ptr<ITrackSource> source)
{
    std::lock_guard<std::mutex> lock(sourceLock);
    SourceSlot() = std::move(source);
}

std::shared_ptr<ITrackSource> TrackSource()
{
    std::lock_guard<std::mutex> lock(sourceLock);
    return SourceSlot();
}

}  // namespace ruvo
