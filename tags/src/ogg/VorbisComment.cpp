/*
 * Turns the body of a Vorbis comment header into a vendor string and a list of raw "NAME=value"
 * items, edits that list and renders it back to bytes. Items stay as they were stored, so what is
 * not edited is written back unchanged. Lookups compare upper-cased names, so callers must pass
 * names in upper case. Items without '=' are kept but never matched.
 */
#include "ruvo/tags/VorbisComment.h"

#include "ByteReader.h"
#include "TagText.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

using tags::GetU32LE;

void AppendLe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

// Returns the number of bytes used, from which the caller finds what follows the comments. Lengths
// are compared with the bytes left rather than added to pos, so a huge length cannot overflow. An
// item that runs too far ends the list, and the items before it stay.
size_t TVorbisComments::Parse(const uint8_t* data, size_t size)
{
    Vendor.clear();
    Items.clear();
    if (size < 4) return 0;
    size_t pos = 4;
    uint32_t vendorLength = GetU32LE(data);
    if (vendorLength > size - pos) return 0;
    Vendor.assign(reinterpret_cast<const char*>(data + pos), vendorLength);
    pos += vendorLength;
    if (size - pos < 4) return pos;
    uint32_t count = GetU32LE(data + pos);
    pos += 4;
    // Each item needs at least its 4-byte length, so the count is bounded by
    // the bytes that remain, not by what the header claims.
    for (uint32_t i = 0; i < count && size - pos >= 4; ++i) {
        uint32_t length = GetU32LE(data + pos);
        if (length > size - pos - 4) break;
        Items.emplace_back(reinterpret_cast<const char*>(data + pos + 4), length);
        pos += 4 + size_t(length);
    }
    return pos;
}

std::vector<uint8_t> TVorbisComments::Render() const
{
    std::vector<uint8_t> out;
    AppendLe32(out, uint32_t(Vendor.size()));
    out.insert(out.end(), Vendor.begin(), Vendor.end());
    AppendLe32(out, uint32_t(Items.size()));
    for (const std::string& item : Items) {
        AppendLe32(out, uint32_t(item.size()));
        out.insert(out.end(), item.begin(), item.end());
    }
    return out;
}

std::string TVorbisComments::ItemName(std::string_view item)
{
    size_t eq = item.find('=');
    std::string name(item.substr(0, eq == std::string_view::npos ? item.size() : eq));
    // Only ASCII letters are folded; other bytes compare exactly.
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return name;
}

WideString TVorbisComments::ItemValue(std::string_view item)
{
    size_t eq = item.find('=');
    if (eq == std::string_view::npos) return {};
    return tags::TrimControl(Utf8ToWide(item.substr(eq + 1)));
}

int TVorbisComments::Find(std::string_view name, bool last) const
{
    int found = -1;
    for (size_t i = 0; i < Items.size(); ++i) {
        if (Items[i].find('=') == std::string::npos || ItemName(Items[i]) != name) continue;
        found = int(i);
        if (!last) break;
    }
    return found;
}

// An empty value removes every item of the name, whatever the index. Otherwise a valid index
// overwrites that item without checking its name, and any other index, such as -1, appends a new
// one.
void TVorbisComments::Set(std::string_view name, const WideString& value, int index)
{
    WideString trimmed = tags::TrimControl(value);
    if (trimmed.empty()) {
        // Going backwards, an erase moves only items already visited.
        for (size_t i = Items.size(); i-- > 0;)
            if (Items[i].find('=') != std::string::npos && ItemName(Items[i]) == name)
                Items.erase(Items.begin() + long(i));
        return;
    }
    if (index >= 0 && size_t(index) < Items.size()) {
        // Keep the stored spelling of the name; only the value changes.
        std::string& item = Items[size_t(index)];
        item = item.substr(0, item.find('=') + 1) + WideToUtf8(trimmed);
        return;
    }
    Items.push_back(std::string(name) + "=" + WideToUtf8(trimmed));
}

void TVorbisComments::SetAll(std::string_view name, const WideString& value)
{
    const int first = Find(name);
    Set(name, value, first);
    // With no earlier item Set has appended the only one, and with an empty value it has removed
    // them all.
    if (first < 0 || tags::TrimControl(value).empty()) return;
    // Later duplicates go, the first keeps its place: TITLE=a, ARTIST=b, title=c set to x becomes
    // TITLE=x, ARTIST=b.
    for (size_t i = Items.size(); i-- > size_t(first) + 1;)
        if (Items[i].find('=') != std::string::npos && ItemName(Items[i]) == name)
            Items.erase(Items.begin() + long(i));
}

}  // namespace ruvo
