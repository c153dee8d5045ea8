/*
 * Decodes what the update server sends: a fixed-layout binary block with build, version and
 * address, and release notes in RTF, which are reduced to plain text. ParseUpdateInfo tests length
 * and marker but does not judge the address; callers ask IsWebAddress before they offer it.
 * RtfToPlainText is a single forward pass that tracks group depth, the hidden group it is in and
 * the characters still to be skipped.
 */
#include "ruvo/platform/UpdateInfo.h"

#include <algorithm>
#include <cctype>

#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

// A zero-terminated text inside a fixed field: the field may hold no zero.
std::string_view FieldText(std::span<const uint8_t> bytes, size_t offset, size_t size)
{
    // Nothing is checked against the size of bytes here, so the caller tests the length first. The
    // result points into bytes and has to be copied to outlive them.
    const auto* begin = reinterpret_cast<const char*>(bytes.data() + offset);
    std::string_view field(begin, size);
    return field.substr(0, field.find('\0'));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // Only text is lowered, so prefix must be given in lower case.
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Groups whose text is not part of the notes.
bool IsHiddenDestination(std::string_view word)
{
    for (std::string_view d : {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer",
                               "object", "listtable", "listoverridetable", "themedata", "datastore"})
        if (word == d) return true;
    return false;
}

}  // namespace

std::optional<TUpdateInfo> ParseUpdateInfo(std::span<const uint8_t> bytes)
{
    // Longer input is accepted and its tail ignored. The fields read below end at byte 300 (44 +
    // 256).
    if (bytes.size() < kUpdateInfoSize) return std::nullopt;
    if (FieldText(bytes, 0, 5) != "#RUVO") return std::nullopt;
    TUpdateInfo info;
    // Little-endian whatever the machine: bytes 2C 01 00 00 give 44 + 256 = 300.
    info.Build =
        uint32_t(bytes[8]) | uint32_t(bytes[9]) << 8 | uint32_t(bytes[10]) << 16 | uint32_t(bytes[11]) << 24;
    info.Version = AnsiToWide(FieldText(bytes, 12, 32));
    info.DownloadUrl = std::string(FieldText(bytes, 44, 256));
    return info;
}

bool IsWebAddress(std::string_view url)
{
    // Holds the length of the scheme, 0 for neither, so the next test can refuse an address that
    // is nothing but a scheme.
    const size_t scheme = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
    if (scheme == 0 || url.size() == scheme) return false;
    // Spaces, control characters and DEL are refused. Without the cast, bytes from 0x80 up would
    // be negative where char is signed and fail as well.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    return true;
}

WideString RtfToPlainText(std::string_view rtf)
{
    rtf = rtf.substr(0, kMaxReleaseNotes);
    WideString out;
    std::string bytes;  // \'hh escapes in a row, decoded together
    // Has to run before anything else is appended to out, or the collected bytes would land behind
    // later text.
    auto flush = [&] {
        if (!bytes.empty()) out += CodePageToWide(bytes, "WINDOWS-1252");
        bytes.clear();
    };
    // Depth at which a hidden group began (0: none), and the \ucN skip count.
    int depth = 0, hiddenFrom = 0, skipAfterUnicode = 1, skip = 0;
    // Each branch leaves i on the last character it used, and ++i moves past it.
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{' || c == '}') {
            flush();
            if (c == '{') {
                ++depth;
                // {\* ...} holds destinations readers may ignore.
                if (!hiddenFrom && rtf.substr(i + 1, 2) == "\\*") hiddenFrom = depth;
            } else {
                // Tested before depth goes down: a group hidden from depth 2 ends at the brace
                // that closes depth 2. Groups nested inside it do not end it.
                if (hiddenFrom == depth) hiddenFrom = 0;
                if (depth > 0) --depth;
            }
            skip = 0;
            continue;
        }
        if (c == '\\' && i + 1 < rtf.size()) {
            const char next = rtf[i + 1];
            if (next == '\'' && i + 3 < rtf.size() && std::isxdigit(uint8_t(rtf[i + 2])) &&
                std::isxdigit(uint8_t(rtf[i + 3]))) {
                // i now stands on the second digit, so the two digits begin at i - 1: \'e9 yields
                // byte 0xE9.
                i += 3;
                if (skip > 0) {
                    --skip;
                } else if (!hiddenFrom) {
                    bytes += char(std::stoi(std::string(rtf.substr(i - 1, 2)), nullptr, 16));
                }
                continue;
            }
            // A backslash and a non-letter form a symbol of two characters. Those not handled
            // here, such as \*, leave no text.
            if (!std::isalpha(uint8_t(next))) {
                ++i;
                flush();
                if (!hiddenFrom && (next == '\\' || next == '{' || next == '}')) out += char16_t(next);
                if (!hiddenFrom && next == '~') out += u'\u00A0';
                continue;
            }
            size_t j = i + 1;
            while (j < rtf.size() && std::isalpha(uint8_t(rtf[j]))) ++j;
            const std::string_view word = rtf.substr(i + 1, j - i - 1);
            // The number takes at most ten characters, minus included, so it fits a 64-bit long. A
            // lone minus is not passed to stol, which would throw.
            size_t k = j;
            if (k < rtf.size() && rtf[k] == '-') ++k;
            while (k < rtf.size() && k - j < 10 && std::isdigit(uint8_t(rtf[k]))) ++k;
            const std::string_view number = rtf.substr(j, k - j);
            long value = 0;
            const bool hasNumber = !number.empty() && number != "-";
            if (hasNumber) value = std::stol(std::string(number));
            if (k < rtf.size() && rtf[k] == ' ') ++k;  // the delimiting space belongs to the word
            i = k - 1;
            flush();
            // Hides the rest of the group the word stands in. An outer hidden group keeps its
            // mark, since it ends later.
            if (IsHiddenDestination(word) && !hiddenFrom) hiddenFrom = depth;
            if (hiddenFrom) continue;
            if (word == "par" || word == "line") {
                out += u'\n';
            } else if (word == "tab") {
                out += u'\t';
            } else if (word == "uc" && hasNumber) {
                skipAfterUnicode = int(std::clamp(value, 0L, 10L));
            } else if (word == "u" && hasNumber) {
                const long unit = value < 0 ? value + 65536 : value;
                if (unit > 0 && unit <= 0xFFFF) out += char16_t(unit);
                skip = skipAfterUnicode;
            }
            continue;
        }
        // Line breaks in the source are mere layout; those of the text come from \par and \line.
        if (c == '\r' || c == '\n') continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        if (hiddenFrom) continue;
        // Raw high bytes are decoded together with the \' escapes, in the same code page.
        if (static_cast<unsigned char>(c) >= 0x80) {
            bytes += c;
        } else {
            flush();
            out += char16_t(c);
        }
    }
    // Text that ends in an escape still has its bytes waiting here.
    flush();
    return out;
}

}  // namespace ruvo
