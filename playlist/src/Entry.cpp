#include "ruvo/playlist/Entry.h"

#include <cstring>
#include <utility>

namespace ruvo {

namespace {

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < TRuvoPlaylistEntry::kSlotCount;
}

char16_t* CopyText(WideStringView text)
{
    auto* buffer = new char16_t[text.size() + 1];
    if (!text.empty()) std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
    buffer[text.size()] = 0;
    return buffer;
}

size_t BufferLength(const char16_t* buffer)
{
    size_t n = 0;
    if (buffer)
        while (buffer[n]) ++n;
    return n;
}

}  // namespace

TRuvoPlaylistEntry::~TRuvoPlaylistEntry()
{
    Clear();
}

TRuvoPlaylistEntry::TRuvoPlaylistEntry(const TRuvoPlaylistEntry& other)
    : Available(other.Available), Selected(other.Selected), Numbers(other.Numbers)
{
    for (int i = 0; i < kSlotCount; ++i)
        if (other.slots_[i])
            slots_[i] = CopyText(WideStringView(other.slots_[i], BufferLength(other.slots_[i])));
}

TRuvoPlaylistEntry& TRuvoPlaylistEntry::operator=(const TRuvoPlaylistEntry& other)
{
    if (this != &other) {
        TRuvoPlaylistEntry copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TRuvoPlaylistEntry::TRuvoPlaylistEntry(TRuvoPlaylistEntry&& other) noexcept
    : Available(other.Available), Selected(other.Selected), Numbers(other.Numbers)
{
    for (int i = 0; i < kSlotCount; ++i) std::swap(slots_[i], other.slots_[i]);
}

TRuvoPlaylistEntry& TRuvoPlaylistEntry::operator=(TRuvoPlaylistEntry&& other) noexcept
{
    if (this != &other) {
        Available = other.Available;
        Selected = other.Selected;
        Numbers = other.Numbers;
        for (int i = 0; i < kSlotCount; ++i) std::swap(slots_[i], other.slots_[i]);
    }
    return *this;
}

WideString TRuvoPlaylistEntry::GetText(int slot) const
{
    if (!ValidSlot(slot) || !slots_[slot]) return {};
    return WideString(slots_[slot]);
}

void TRuvoPlaylistEntry::SetText(int slot, WideStringView text)
{
    if (!ValidSlot(slot)) return;
    char16_t* fresh = CopyText(text);
    delete[] slots_[slot];
    slots_[slot] = fresh;
}

const char16_t* TRuvoPlaylistEntry::TextBuffer(int slot) const
{
    return ValidSlot(slot) ? slots_[slot] : nullptr;
}

bool TRuvoPlaylistEntry::TextEmpty(int slot) const
{
    return !ValidSlot(slot) || !slots_[slot] || slots_[slot][0] == 0;
}

void TRuvoPlaylistEntry::Clear()
{
    Numbers = TFullInfoNumbers{};
    for (char16_t*& s : slots_) {
        delete[] s;
        s = nullptr;
    }
}

void TRuvoPlaylistEntry::FillFromInfo(const TFullInfo& info)
{
    SetText(slArtist, info.Artist);
    SetText(slAlbum, info.Album);
    SetText(slYear, info.Year);
    SetText(slGenre, info.Genre);
    SetText(slFileName, info.FileName);
    SetText(slTitle, info.Title);
    std::memcpy(&Numbers, &info.Numbers, sizeof(TFullInfoNumbers));
}

void MergeScanned(TRuvoPlaylistEntry& target, const TRuvoPlaylistEntry& scanned)
{
    const uint8_t rating = target.Numbers.Rating;
    std::memcpy(&target.Numbers, &scanned.Numbers, sizeof(TFullInfoNumbers));
    if (scanned.Numbers.Rating == 0) target.Numbers.Rating = rating;
    target.Available = scanned.Available;
    for (int slot : {slFileName, slArtist, slAlbum, slGenre, slTitle, slYear})
        target.SetText(slot, scanned.GetText(slot));
}

}  // namespace ruvo
