/*
 * Checks that reading a playlist line by line from a stream gives the same lines as decoding the
 * whole text and splitting it. Streamed() and Whole() take the same bytes by the two routes, and
 * the test compares the results, so SplitLines serves as the reference.
 */
#include <gtest/gtest.h>

#include "LineReader.h"
#include "ruvo/common/StringList.h"

using namespace ruvo;

namespace {

std::vector<WideString> Streamed(const std::string& bytes)
{
    TRuvoMemoryStream in(bytes.data(), bytes.size());
    std::vector<WideString> lines;
    ForEachTextLine(in, [&](WideString& l) { lines.push_back(l); });
    return lines;
}

std::vector<WideString> Whole(const std::string& bytes)
{
    std::vector<WideString> lines;
    SplitLines(DecodeTextFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), lines);
    return lines;
}

// Takes code units rather than UTF-8, so inputs can hold NULs and U+2028 directly.
std::string Utf16(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

}  // namespace

// Inputs with NULs are given a length, or they would end at the first one. The literal is split
// after \x2028 because the "c" would be taken as another hex digit.
TEST(PlaylistLineReader, SplitsAsTheStringListDoes)
{
    const std::string big(1 << 20, 'x');  // lines across the reader's blocks
    const std::u16string big16(700000, u'y');
    const std::vector<std::string> inputs = {
        std::string("a\r\nb"),
        std::string("\r\n\r\na\n"),
        std::string("a\0\0b\n\0\0c\r\r\n", 11),
        std::string("one line, no break"),
        std::string("x"),
        big + "\r\n" + big + "\n" + "tail",
        Utf16(u"a\r\nb\x2028"
              u"c\n\n"),
        Utf16(u"\r\nfirst"),
        Utf16(std::u16string(u"n\0ul\n\0\0x", 8)),
        Utf16(big16 + u"\r\n" + big16 + u"\x2028" + u"end"),
    };
    for (const std::string& in : inputs) {
        const auto a = Streamed(in), b = Whole(in);
        // Sizes come first so that the indexes below are valid; the message is cut as some inputs
        // exceed a megabyte.
        ASSERT_EQ(a.size(), b.size()) << in.substr(0, 20);
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
    }
    // A UTF-8 byte-order mark is not part of the first line.
    EXPECT_EQ(Streamed("\xEF\xBB\xBF#EXTM3U\n").front(), u"#EXTM3U");
}
