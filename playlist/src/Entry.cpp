/*
 * Stores an entry's texts packed in one heap block, each closed by a NUL, with an offset per slot
 * and a bit per slot telling whether it is set. Reading a slot gives a view straight into the
 * block. A write that changes anything goes through SetTexts, which builds a new block from the
 * old and new texts and frees the old one, so views and buffers taken earlier die with it. Filling
 * from file information and merging a scan both go through that same rebuild.
 */
#include "ruvo/playlist/Entry.h"

#include <cstring>
#include <utility>

namespace ruvo {

namespace {

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < TRuvoPlaylistEntry::kSlotCount;
}

// The NUL is the terminator inside the block, so a text is cut at its first one: "ab", NUL, "c" is
// stored as "ab".
WideStringView UpToNul(WideStringView text)
{
    const size_t nul = text.find(u'\0');
    return nul == WideStringView::npos ? text : text.substr(0, nul);
}

}  // namespace

TRuvoPlaylistEntry::~TRuvoPlaylistEntry()
{
    Clear();
}

TRuvoPlaylistEntry::TRuvoPlaylistEntry(const TRuvoPlaylistEntry& other)
    : Available(other.Available),
      Selected(other.Selected),
      Numbers(other.Numbers),
      size_(other.size_),
      set_(other.set_)
{
    if (other.block_) {
        block_ = new char16_t[size_];
        std::memcpy(block_, other.block_, size_ * sizeof(char16_t));
    }
    // These are offsets into the block, not pointers, so they hold for the copied block as they
    // are.
    std::memcpy(start_, other.start_, sizeof start_);
}

TRuvoPlaylistEntry& TRuvoPlaylistEntry::operator=(const TRuvoPlaylistEntry& other)
{
    if (this != &other) {
        // The copy is made first: if its allocation throws, this entry is unchanged. The swap then
        // leaves the old block to the temporary, which frees it.
        TRuvoPlaylistEntry copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TRuvoPlaylistEntry::TRuvoPlaylistEntry(TRuvoPlaylistEntry&& other) noexcept
{
    *this = std::move(other);
}

// The text members are swapped rather than cleared, so the source ends up owning this entry's
// former block and frees it later.
TRuvoPlaylistEntry& TRuvoPlaylistEntry::operator=(TRuvoPlaylistEntry&& other) noexcept
{
    if (this != &other) {
        Available = other.Available;
        Selected = other.Selected;
        Numbers = other.Numbers;
        std::swap(block_, other.block_);
        std::swap(start_, other.start_);
        std::swap(size_, other.size_);
        std::swap(set_, other.set_);
    }
    return *this;
}

// A text ends one unit before the next set slot begins, or before the end of the block. With "ab"
// in slot 0 and "xyz" in slot 2, the starts are 0 and 3 and the size is 7, giving lengths 3-0-1=2
// and 7-3-1=3. An unset slot looks the same as an empty one here; TextBuffer tells them apart with
// null.
WideStringView TRuvoPlaylistEntry::TextView(int slot) const
{
    if (!ValidSlot(slot) || !(set_ & (1u << slot))) return {};
    uint32_t end = size_;
    for (int next = slot + 1; next < kSlotCount; ++next) {
        if (set_ & (1u << next)) {
            end = start_[next];
            break;
        }
    }
    return WideStringView(block_ + start_[slot], end - start_[slot] - 1);
}

WideString TRuvoPlaylistEntry::GetText(int slot) const
{
    return WideString(TextView(slot));
}

const char16_t* TRuvoPlaylistEntry::TextBuffer(int slot) const
{
    return ValidSlot(slot) && (set_ & (1u << slot)) ? block_ + start_[slot] : nullptr;
}

void TRuvoPlaylistEntry::SetText(int slot, WideStringView text)
{
    SetTexts({{slot, text}});
}

void TRuvoPlaylistEntry::SetTexts(std::initializer_list<std::pair<int, WideStringView>> texts)
{
    bool same = true;
    // The slot must already be set to count as unchanged, so storing an empty text in an unset
    // slot still marks it as set.
    for (const auto& [slot, text] : texts)
        same = same && ValidSlot(slot) && (set_ & (1u << slot)) && TextView(slot) == UpToNul(text);
    if (same) return;  // nothing to rebuild
    WideStringView views[kSlotCount];
    uint8_t set = set_;
    for (int s = 0; s < kSlotCount; ++s) views[s] = TextView(s);
    for (const auto& [slot, text] : texts) {
        if (!ValidSlot(slot)) continue;
        views[slot] = UpToNul(text);
        set |= 1u << slot;
    }
    uint32_t size = 0;
    for (int s = 0; s < kSlotCount; ++s)
        if (set & (1u << s)) size += static_cast<uint32_t>(views[s].size()) + 1;
    // The old block stays alive until the copy is made: a text may point into it.
    char16_t* block = new char16_t[size];
    // No member has been touched before the allocation, so if that throws the entry keeps its old
    // texts.
    uint32_t at = 0;
    for (int s = 0; s < kSlotCount; ++s) {
        start_[s] = at;
        if (!(set & (1u << s))) continue;
        // An unset or empty view may have a null pointer, which memcpy must not get even for zero
        // bytes.
        if (!views[s].empty()) std::memcpy(block + at, views[s].data(), views[s].size() * sizeof(char16_t));
        at += static_cast<uint32_t>(views[s].size());
        block[at++] = 0;
    }
    delete[] block_;
    block_ = block;
    size_ = size;
    set_ = set;
}

void TRuvoPlaylistEntry::Clear()
{
    Numbers = TFullInfoNumbers{};
    delete[] block_;
    block_ = nullptr;
    size_ = 0;
    // The offsets may stay stale, as no slot is read without its bit.
    set_ = 0;
}

void TRuvoPlaylistEntry::FillFromInfo(const TFullInfo& info)
{
    SetTexts({{slArtist, info.Artist},
              {slAlbum, info.Album},
              {slYear, info.Year},
              {slGenre, info.Genre},
              {slFileName, info.FileName},
              {slTitle, info.Title}});
    std::memcpy(&Numbers, &info.Numbers, sizeof(TFullInfoNumbers));
}

void MergeScanned(TRuvoPlaylistEntry& target, const TRuvoPlaylistEntry& scanned)
{
    const uint8_t rating = target.Numbers.Rating;
    std::memcpy(&target.Numbers, &scanned.Numbers, sizeof(TFullInfoNumbers));
    // A scan that found no rating does not wipe the one already held: 4 merged with 0 stays 4,
    // merged with 3 becomes 3. Texts have no such rule, so an empty scanned text replaces the old
    // one.
    if (scanned.Numbers.Rating == 0) target.Numbers.Rating = rating;
    target.Available = scanned.Available;
    target.SetTexts({{slFileName, scanned.TextView(slFileName)},
                     {slArtist, scanned.TextView(slArtist)},
                     {slAlbum, scanned.TextView(slAlbum)},
                     {slGenre, scanned.TextView(slGenre)},
                     {slTitle, scanned.TextView(slTitle)},
                     {slYear, scanned.TextView(slYear)}});
}

}  // namespace ruvo
