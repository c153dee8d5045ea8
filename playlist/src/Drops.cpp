// Files dropped on a playlist, and adding one path by its source class.
#include <filesystem>
#include <system_error>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/playlist/PlsManager.h"
#include "ruvo/playlist/TrackSource.h"

namespace ruvo {

namespace {
// The classes that AddPathAt tells apart; a path whose class has no case in its switch adds
// nothing.
constexpr int kClassPlayable = 0, kClassFolder = 1, kClassPlaylist = 2, kClassShortcut = 4;
// Link files are small; a bigger one is no link.
constexpr int64_t kMaxLinkFileSize = 64 * 1024;
}  // namespace

// Follows one step of a link; an empty result means there is no target to use. A symlink is
// answered by the file system, while any other file is read whole and handed to the
// DesktopLinkTarget hook.
WideString TRuvoPlaylistSet::ResolveLink(const WideString& path) const
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path native(NativePath(path));
    if (fs::is_symlink(native, ec)) {
        fs::path target = fs::read_symlink(native, ec);
        if (ec) return {};
        // A relative target counts from the link's own folder, not the working one: /m/x/l
        // pointing to ../b.mp3 becomes /m/x/../b.mp3, and normalising makes it /m/b.mp3.
        if (target.is_relative()) target = native.parent_path() / target;
        return PathFromNative(target.lexically_normal().string());
    }
    if (!Hooks.DesktopLinkTarget || WideFileSize(path) > kMaxLinkFileSize) return {};
    TRuvoFileStreamW in(path, TRuvoFileStreamW::fmOpenRead);
    if (!in.Valid()) return {};
    std::string text(static_cast<size_t>(in.Size()), '\0');
    // A short read counts as no link, so the hook is not given half a text.
    if (in.Read(text.data(), static_cast<int64_t>(text.size())) != static_cast<int64_t>(text.size()))
        return {};
    return Utf8ToWide(Hooks.DesktopLinkTarget(text));
}

int TRuvoPlaylistSet::AddPath(TRuvoClassicPLS& pls, const WideString& path, int position)
{
    return AddPathAt(pls, path, position, 0);
}

// Returns how many entries the list grew by, taken from its count before and after, because one
// path may be a file, a folder or a whole playlist. Zero covers a missing source, an unknown class
// and an unresolved link.
int TRuvoPlaylistSet::AddPathAt(TRuvoClassicPLS& pls, const WideString& path, int position, int depth)
{
    std::shared_ptr<ITrackSource> source = TrackSource();
    if (!source) return 0;
    const int before = pls.Count();
    switch (source->SourceClass(path)) {
        case kClassPlayable:
            pls.AddEntry(path, nullptr, false, position);
            break;
        case kClassFolder:
            pls.AddFolder(path, engine_.AudioMask(), false, position, true);
            break;
        case kClassPlaylist:
            LoadPlaylistInto(path, pls, position, false);
            break;
        case kClassShortcut: {
            // A link to a link is followed, but a loop of links is not.
            if (depth >= kMaxLinkDepth) return 0;
            const WideString target = ResolveLink(path);
            // A link that names itself is dropped here; longer loops end at the depth limit.
            if (!target.empty() && target != path) AddPathAt(pls, target, position, depth + 1);
            break;
        }
        default:
            break;
    }
    return pls.Count() - before;
}

void TRuvoPlaylistSet::DropPaths(TRuvoClassicPLS& droppedOn, const std::vector<WideString>& paths, bool ctrl,
                                 int dropLine)
{
    TRuvoClassicPLS* target = &droppedOn;
    int position = -1;
    if (ctrl) {
        target = &GetPlaylist(u"default", true, false);
    } else if (target->Count() > 0) {
        // A negative place cancels the whole drop. 0 means the line dropped on, 2 the top, and
        // other values, or a line outside the list, leave position at -1 for the end.
        const int place = Settings.DropAsk && Hooks.AskDropPlace ? Hooks.AskDropPlace() : Settings.DropAction;
        if (place < 0) return;
        if (place == 0 && dropLine >= 0 && dropLine < target->Count()) position = dropLine;
        if (place == 2) position = 0;
        for (int i = 0; i < target->Count(); ++i)
            if (target->Entry(i)->Selected) target->SetSelected(i, false);
    }
    if (position < 0) position = target->Count();
    const int first = position;
    const TRuvoPlaylistEntry* playing = target->Entry(target->PlayIndex());
    target->BeginUpdate();
    // Moving on by the number added keeps the drop order: a folder giving 3 entries at 5 puts the
    // next path at 8.
    for (const WideString& path : paths) position += AddPathAt(*target, path, position, 0);
    target->EndUpdate();
    if (playing) target->SetPlayIndex(target->IndexOfEntry(playing));
    if (target != &droppedOn && Hooks.ReselectTab) Hooks.ReselectTab(droppedOn);
    // A drop that added nothing leaves the cursor where it was.
    if (position == first) return;
    if (Settings.Add_n_play2) PlayEntryAt(*target, first, false);
    if (Settings.AutoScan && IndexOf(target) >= 0) target->StartScan(first, false);
}

}  // namespace ruvo
