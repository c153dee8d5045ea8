// The parts of an HTTP/ICY response a radio stream needs, apart from the
// transfer so they can be tested and fuzzed from bytes: the header lines and
// the de-interleaving of in-band metadata from the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::audio {

// The status line and header lines of one response, bounded in count and
// size so a hostile server cannot make them grow without end.
class HttpHeaders {
public:
    static constexpr size_t kMaxLines = 200;
    static constexpr size_t kMaxBytes = 64 * 1024;

    // Takes one line as received (with or without CR LF). A status line
    // ("HTTP/1.1 200 OK", "ICY 200 OK") starts a new response, so only the
    // last of several (redirects) is kept. False when the line breaks the
    // limits or is not text.
    bool Add(std::string_view line);
    void Clear();

    int Status() const { return status_; }  // 0 when no status line yet
    // The value of the first header of that name (ASCII case ignored),
    // blanks trimmed; empty when none.
    std::string Value(std::string_view name) const;
    // The lines as NUL-ended texts followed by an empty one; every line for
    // the HTTP tag, only the icy- headers for the ICY tag. Empty when there
    // are none.
    std::string HttpTags() const;
    std::string IcyTags() const;
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    size_t bytes_ = 0;
    int status_ = 0;
};

// The in-band metadata interval of icy-metaint: -1 when the header is
// absent, -2 when it is not a number from 1 to kMaxMetaInt (a broken server).
constexpr long kMaxMetaInt = 1 << 20;
long ParseMetaInt(std::string_view value);

// Splits a body with metadata every `interval` audio bytes into its audio and
// its metadata texts (trailing NULs dropped).
class IcyDemuxer {
public:
    explicit IcyDemuxer(long interval) : interval_(interval) {}

    struct Output {
        std::vector<uint8_t> audio;
        std::vector<std::string> metas;  // the non-empty ones, in order
    };
    // False when a metadata block is not text (the stream lost its place);
    // what came before it is in out.
    bool Feed(const uint8_t* data, size_t size, Output& out);

private:
    long interval_;
    long audioLeft_ = -1;  // audio bytes until the next length byte (-1: not started)
    size_t metaLeft_ = 0;  // metadata bytes still to come
    std::string meta_;
};

}  // namespace ruvo::audio
