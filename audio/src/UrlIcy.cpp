/*
 * Collects the header lines of a response and separates a radio body into audio bytes and metadata
 * texts. HttpHeaders is filled line by line and then queried by name or as tag lists, and the
 * icy-metaint value read from it goes through ParseMetaInt to give IcyDemuxer its interval. The
 * demuxer keeps its place between calls, so body chunks must be fed in order, but may be cut
 * anywhere. Two further functions make a display title, one from such a metadata text and one from
 * a list of Ogg comments.
 */
#include "UrlIcy.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "ruvo/audio/IcyMeta.h"

namespace ruvo::audio {
namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(s[i]) != Lower(prefix[i])) return false;
    return true;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// "HTTP/1.1 200 OK" or "ICY 200 OK": the number after the first blank.
int StatusOf(std::string_view line)
{
    if (!StartsNoCase(line, "HTTP/") && !StartsNoCase(line, "ICY ")) return -1;
    const size_t sp = line.find(' ');
    if (sp == std::string_view::npos) return -1;
    // At most three characters are taken and all must be digits, so "20 OK" fails on its blank and
    // a short "20" fails the range check.
    std::string_view code = line.substr(sp + 1, 3);
    int value = 0;
    auto r = std::from_chars(code.data(), code.data() + code.size(), value);
    if (r.ec != std::errc() || r.ptr != code.data() + code.size() || value < 100 || value > 999) return -1;
    return value;
}

std::string Joined(const std::vector<std::string>& lines, bool icyOnly)
{
    std::string out;
    for (const auto& l : lines) {
        if (icyOnly && !StartsNoCase(l, "icy-")) continue;
        out += l;
        out += '\0';
    }
    // Two lines A and B give "A\0B\0\0"; with no match the result stays empty, without a lone
    // terminator.
    if (!out.empty()) out += '\0';
    return out;
}

// A metadata block is "Key='value';..." text: anything else means the reader
// lost its place in the stream.
bool LooksLikeMeta(std::string_view s)
{
    if (s.empty() || !((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) return false;
    if (s.find('=') == std::string_view::npos) return false;
    return std::none_of(s.begin(), s.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters, so accented titles need this cast.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 && u != '\t' && u != '\r' && u != '\n';
    });
}

}  // namespace

bool HttpHeaders::Add(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty()) return true;
    if (line.find('\0') != std::string_view::npos) return false;
    const int status = StatusOf(line);
    if (status > 0) {
        // Clear also zeroes status_, so the new status has to be stored after it.
        Clear();
        status_ = status;
    } else if (status_ == 0 || line.find(':') == std::string_view::npos) {
        return false;  // a header before any status line, or no header at all
    }
    if (lines_.size() >= kMaxLines || bytes_ + line.size() > kMaxBytes) return false;
    bytes_ += line.size();
    lines_.emplace_back(line);
    return true;
}

void HttpHeaders::Clear()
{
    lines_.clear();
    bytes_ = 0;
    status_ = 0;
}

std::string HttpHeaders::Value(std::string_view name) const
{
    // Index 0 is the status line, since Add refuses headers until one has been stored.
    for (size_t i = 1; i < lines_.size(); ++i) {
        std::string_view l = lines_[i];
        // The size test comes first to keep the index in range; the colon right after the name
        // stops "icy-br" from matching a longer name.
        if (l.size() > name.size() && l[name.size()] == ':' && StartsNoCase(l, name))
            return std::string(Trim(l.substr(name.size() + 1)));
    }
    return {};
}

std::string HttpHeaders::HttpTags() const
{
    return Joined(lines_, false);
}

std::string HttpHeaders::IcyTags() const
{
    return Joined(lines_, true);
}

long ParseMetaInt(std::string_view value)
{
    value = Trim(value);
    if (value.empty()) return -1;
    long n = 0;
    auto r = std::from_chars(value.data(), value.data() + value.size(), n);
    // Trailing characters count as an error too: "8192x" gives -2, not 8192.
    if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n < 1 || n > kMaxMetaInt) return -2;
    return n;
}

bool IcyDemuxer::Feed(const uint8_t* data, size_t size, Output& out)
{
    if (interval_ <= 0) {
        out.audio.insert(out.audio.end(), data, data + size);
        return true;
    }
    if (audioLeft_ < 0) audioLeft_ = interval_;
    size_t i = 0;
    while (i < size) {
        if (metaLeft_ > 0) {
            const size_t n = std::min(metaLeft_, size - i);
            meta_.append(reinterpret_cast<const char*>(data + i), n);
            i += n;
            metaLeft_ -= n;
            // The chunk ended inside the block: meta_ and metaLeft_ carry the part over to the
            // next call.
            if (metaLeft_ > 0) break;
            while (!meta_.empty() && meta_.back() == '\0') meta_.pop_back();
            if (!meta_.empty()) {
                if (!LooksLikeMeta(meta_)) return false;
                out.metas.push_back(std::move(meta_));
            }
            // A moved-from string has unspecified contents, so it is cleared before the next block
            // is appended.
            meta_.clear();
            audioLeft_ = interval_;
            continue;
        }
        if (audioLeft_ == 0) {
            // The length byte counts units of 16: 2 announces 32 bytes of metadata, 0 none, and
            // then audio resumes at once.
            metaLeft_ = static_cast<size_t>(data[i++]) * 16;
            if (metaLeft_ == 0) audioLeft_ = interval_;
            continue;
        }
        const size_t n = std::min(static_cast<size_t>(audioLeft_), size - i);
        out.audio.insert(out.audio.end(), data + i, data + i + n);
        i += n;
        audioLeft_ -= static_cast<long>(n);
    }
    return true;
}

std::optional<std::string> StreamTitleOf(std::string_view meta)
{
    constexpr std::string_view key = "StreamTitle=";
    const size_t at = meta.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = meta.substr(at + key.size());
    if (!rest.empty() && rest.front() == '\'') rest.remove_prefix(1);
    // Searching for the quote and semicolon together keeps apostrophes: "StreamTitle='Don't
    // Stop';" gives "Don't Stop".
    const size_t end = rest.find("';");
    if (end != std::string_view::npos) return std::string(rest.substr(0, end));
    // No "';": drop a closing quote or ";" that ends the text.
    if (!rest.empty() && rest.back() == ';') rest.remove_suffix(1);
    if (!rest.empty() && rest.back() == '\'') rest.remove_suffix(1);
    return std::string(rest);
}

std::optional<std::string> OggStreamTitleOf(const char* comments)
{
    std::optional<std::string> artist, title;
    for (const char* p = comments; p && *p; p += std::strlen(p) + 1) {
        const std::string_view c(p);
        const auto is = [&](std::string_view key) {
            return c.size() > key.size() && c[key.size()] == '=' && StartsNoCase(c, key);
        };
        // 7 skips "ARTIST=", as 6 skips "TITLE=" below; of repeated keys the first one wins.
        if (is("ARTIST") && !artist) artist = std::string(c.substr(7));
        if (is("TITLE") && !title) title = std::string(c.substr(6));
    }
    if (!title) return std::nullopt;
    return artist && !artist->empty() ? *artist + " - " + *title : *title;
}

}  // namespace ruvo::audio
