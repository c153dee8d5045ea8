/*
 * Turns remote messages and their answers into bytes and back. Numbers are little-endian whatever
 * the machine. The decoders are given all bytes received so far and tell whether to wait for more,
 * reject them or use them.
 */
#include "ruvo/platform/RemoteFrame.h"

#include <algorithm>

namespace ruvo {

namespace {

// Lowest byte first: the uint32_t 0x01020304 is written as 04 03 02 01. Negative values keep their
// two's complement bytes.
template <typename T>
void PutLe(std::vector<uint8_t>& out, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

template <typename T>
T GetLe(const uint8_t* data)
{
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(data[i]) << (8 * i);
    return static_cast<T>(v);
}

}  // namespace

std::vector<uint8_t> EncodeRemoteRequest(uint32_t message, int64_t wParam, int64_t lParam)
{
    std::vector<uint8_t> out;
    PutLe(out, message);
    PutLe(out, wParam);
    PutLe(out, lParam);
    return out;
}

// The offsets 4 and 12 mirror the order in EncodeRemoteRequest: 4 bytes, then 8 and 8. The outputs
// are set only on Complete.
TFrameParse DecodeRemoteRequest(const uint8_t* data, size_t size, uint32_t& message, int64_t& wParam,
                                int64_t& lParam)
{
    if (size < kRemoteRequestSize) return TFrameParse::Incomplete;
    if (size > kRemoteRequestSize) return TFrameParse::Invalid;
    message = GetLe<uint32_t>(data);
    wParam = GetLe<int64_t>(data + 4);
    lParam = GetLe<int64_t>(data + 12);
    return TFrameParse::Complete;
}

// With a text, its length takes the place of answer and the bytes follow: "abc" gives 03 00 00 00
// 61 62 63. Text beyond kMaxRemoteText is cut off.
std::vector<uint8_t> EncodeRemoteAnswer(int32_t answer, const std::string* text)
{
    std::vector<uint8_t> out;
    const size_t n = text ? std::min(text->size(), kMaxRemoteText) : 0;
    PutLe(out, text ? static_cast<int32_t>(n) : answer);
    if (text) out.insert(out.end(), text->begin(), text->begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

// withText must match how the answer was encoded, as the bytes do not say so themselves. With a
// length of 3 the total is 7: 6 bytes are Incomplete and 8 Invalid.
TFrameParse DecodeRemoteAnswer(const uint8_t* data, size_t size, bool withText, int32_t& answer,
                               std::string* text)
{
    if (size < 4) return TFrameParse::Incomplete;
    answer = GetLe<int32_t>(data);
    // Checked before the cast to size_t, which would turn a negative length into a huge one.
    if (withText && (answer < 0 || static_cast<size_t>(answer) > kMaxRemoteText)) return TFrameParse::Invalid;
    const size_t total = 4 + (withText ? static_cast<size_t>(answer) : 0);
    if (size < total) return TFrameParse::Incomplete;
    if (size > total) return TFrameParse::Invalid;
    if (withText && text) text->assign(reinterpret_cast<const char*>(data) + 4, static_cast<size_t>(answer));
    return TFrameParse::Complete;
}

}  // namespace ruvo
