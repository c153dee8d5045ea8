// One track of a playlist: eight exactly sized UTF-16 text slots, the numeric
// run shared with the file information record, and two flags.
#pragma once

#include <cstdint>

#include "ruvo/common/WideString.h"
#include "ruvo/tags/FullInfo.h"

namespace ruvo {

enum TEntrySlot : int {
    slAlbum = 0,
    slArtist = 1,
    slYear = 2,
    slFileName = 3,
    slGenre = 4,
    slTitle = 5,
    slDuration = 6,  // "mm:ss"; empty until the entry has been scanned
    slDisplay = 7,   // the line text made with the playlist line template
};

class TRuvoPlaylistEntry {
public:
    static constexpr int kSlotCount = 8;

    TRuvoPlaylistEntry() = default;
    virtual ~TRuvoPlaylistEntry();
    TRuvoPlaylistEntry(const TRuvoPlaylistEntry& other);
    TRuvoPlaylistEntry& operator=(const TRuvoPlaylistEntry& other);
    TRuvoPlaylistEntry(TRuvoPlaylistEntry&& other) noexcept;
    TRuvoPlaylistEntry& operator=(TRuvoPlaylistEntry&& other) noexcept;

    // A copy of the slot's text; empty for a null buffer or a slot outside 0-7.
    virtual WideString GetText(int slot) const;
    // Replaces the slot's buffer by one of exactly (length + 1) code units.
    virtual void SetText(int slot, WideStringView text);

    // The slot's buffer itself: null before the first SetText.
    const char16_t* TextBuffer(int slot) const;
    bool TextEmpty(int slot) const;

    // Zeroes the numeric run and frees the eight buffers.
    void Clear();
    void FillFromInfo(const TFullInfo& info);

    bool Available = false;
    bool Selected = false;
    TFullInfoNumbers Numbers;

private:
    char16_t* slots_[kSlotCount] = {};
};

// Takes the information of a fresh read of the same file: the numeric run
// (the target keeps its rating when the scan has none), Available and the
// tag and name slots. The duration and line texts are the caller's.
void MergeScanned(TRuvoPlaylistEntry& target, const TRuvoPlaylistEntry& scanned);

}  // namespace ruvo
