/*
 * Splits a stream into lines with a single pass and a fixed block buffer. The first two bytes
 * choose the encoding; the blocks then go through one Splitter, whose finished lines pass through
 * a shared step that strips a byte-order mark and calls the callback. Line state lives in the
 * Splitter, so a line may run across block borders. The callback gets a reference to a working
 * string and must copy or move out what it wants to keep.
 */
#include "LineReader.h"

#include <vector>

#include "ruvo/common/StringList.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

constexpr int64_t kBlock = 1 << 20;

// The line state machine shared by both encodings: a break ends the line,
// and NULs and breaks right after a break are skipped.
template <typename Unit, typename Emit>
class Splitter {
public:
    explicit Splitter(Emit emit) : emit_(emit) {}
    // A run of units without breaks or NULs, in one go.
    void FeedRun(const Unit* units, size_t count)
    {
        if (count == 0) return;
        skipping_ = false;
        line_.append(units, count);
        open_ = true;
    }
    // A run of breaks counts as one: "a", CR, LF, CR, LF, "b" gives "a" and "b". Skipping starts
    // only after a break, so a break as the very first unit still gives one empty line. A NUL
    // inside a line is kept.
    void Feed(Unit c, bool isBreak)
    {
        if (skipping_ && (c == 0 || isBreak)) return;
        skipping_ = false;
        if (isBreak) {
            emit_(line_);
            // Clearing after the call also makes the string usable again if the callback moved its
            // text out.
            line_.clear();
            skipping_ = true;
            open_ = false;
        } else {
            line_.push_back(c);
            open_ = true;
        }
    }
    void Finish()
    {
        // A last line without a break is still given out; after a final break there is nothing
        // open, so no extra empty line follows.
        if (open_) emit_(line_);
    }

private:
    Emit emit_;
    std::basic_string<Unit> line_;
    bool skipping_ = false;
    bool open_ = false;
};

}  // namespace

void ForEachTextLine(TRuvoStream& stream, const std::function<void(WideString& line)>& onLine)
{
    uint8_t head[2];
    if (stream.Read(head, 2) < 2) return;
    bool first = true;
    auto deliver = [&](WideString& line) {
        // A byte-order mark of a UTF-8 file is not part of its first line.
        if (first && !line.empty() && line[0] == 0xFEFF) line.erase(0, 1);
        first = false;
        onLine(line);
    };
    // Small playlists get a small buffer.
    const int64_t remaining = stream.Remaining();
    const int64_t blockSize = remaining > 0 && remaining < kBlock ? remaining : kBlock;
    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    if (head[0] == 0xFF && head[1] == 0xFE) {
        auto emit = [&](std::u16string& l) { deliver(l); };
        Splitter<char16_t, decltype(emit)> split(emit);
        // Holds the low byte of a unit cut by the end of a read, or -1. If a read ends in 0x42 and
        // the next starts with 0x00, they join as 0x0042, and the loop goes on from byte 1.
        int carry = -1;
        for (;;) {
            const int64_t got = stream.Read(block.data(), blockSize);
            if (got <= 0) break;
            int64_t i = 0;
            if (carry >= 0) {
                const char16_t c = static_cast<char16_t>(carry | (block[0] << 8));
                split.Feed(c, c == u'\r' || c == u'\n' || c == 0x2028);
                carry = -1;
                i = 1;
            }
            for (; i + 1 < got; i += 2) {
                const char16_t c = static_cast<char16_t>(block[i] | (block[i + 1] << 8));
                split.Feed(c, c == u'\r' || c == u'\n' || c == 0x2028);
            }
            if (i < got) carry = block[i];
        }
        split.Finish();
        return;
    }
    const std::string codePage = SystemCodePage();
    std::vector<WideString> pieces;
    // Bytes are decoded one whole line at a time, so a multi-byte character cut by a block border
    // is complete again. U+2028 cannot be seen as a single byte, hence the second split after
    // decoding.
    auto emit = [&](std::string& bytes) {
        WideString text = CodePageToWide(bytes, codePage);
        if (text.find(static_cast<char16_t>(0x2028)) == WideString::npos) return deliver(text);
        pieces.clear();
        SplitLines(text, pieces);
        for (WideString& p : pieces) deliver(p);
    };
    Splitter<char, decltype(emit)> split(emit);
    // These two bytes were no mark but the start of the text, so they go in before the blocks.
    for (uint8_t b : head) split.Feed(static_cast<char>(b), b == '\r' || b == '\n');
    for (;;) {
        const int64_t got = stream.Read(block.data(), blockSize);
        if (got <= 0) break;
        for (int64_t i = 0; i < got; ++i)
            split.Feed(static_cast<char>(block[i]), block[i] == '\r' || block[i] == '\n');
    }
    split.Finish();
}

}  // namespace ruvo
