// One track of a playlist: eight exactly sized UTF-16 text slots, the numeric
// run shared with the file information record, and two flags.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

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
    // Replaces the slot's text by one of exactly (length + 1) code units; the
    // text ends at its first NUL, as the buffers are zero-terminated.
    virtual void SetText(int slot, WideStringView text);
    // Several slots at once (one allocation).
    void SetTexts(std::initializer_list<std::pair<int, WideStringView>> texts);

    // The slot's zero-terminated text in place: null before the first SetText.
    const char16_t* TextBuffer(int slot) const;
    WideStringView TextView(int slot) const;
    bool TextEmpty(int slot) const { return TextView(slot).empty(); }

    // Zeroes the numeric run and frees the eight buffers.
    void Clear();
    void FillFromInfo(const TFullInfo& info);

    bool Available = false;
    bool Selected = false;
    TFullInfoNumbers Numbers;

private:
    // The eight texts lie back to back in one block, each exactly sized and
    // zero-terminated: a playlist holds many entries, and one allocation per
    // entry instead of eight keeps a big list small.
    char16_t* block_ = nullptr;
    uint32_t start_[kSlotCount] = {};
    uint32_t size_ = 0;
    uint8_t set_ = 0;  // bit per slot that has a buffer
};

// Takes the information of a fresh read of the same file: the numeric run
// (the target keeps its rating when the scan has none), Available and the
// tag and name slots. The duration and line texts are the caller's.
void MergeScanned(TRuvoPlaylistEntry& target, const TRuvoPlaylistEntry& scanned);

}  // namespace ruvo
