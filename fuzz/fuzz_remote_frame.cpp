// Bytes on the remote socket: a request is complete at 20 bytes and encodes
// back to itself; an answer (with or without a text, by the first byte)
// takes exactly its bytes and encodes back to them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ruvo/platform/RemoteFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t message = 0;
    int64_t wParam = 0, lParam = 0;
    if (ruvo::DecodeRemoteRequest(data, size, message, wParam, lParam) == ruvo::TFrameParse::Complete &&
        ruvo::EncodeRemoteRequest(message, wParam, lParam) != std::vector<uint8_t>(data, data + size))
        std::abort();
    if (size == 0) return 0;
    const bool withText = data[0] & 1;
    int32_t answer = 0;
    std::string text;
    if (ruvo::DecodeRemoteAnswer(data + 1, size - 1, withText, answer, &text) != ruvo::TFrameParse::Complete)
        return 0;
    if (ruvo::EncodeRemoteAnswer(answer, withText ? &text : nullptr) !=
        std::vector<uint8_t>(data + 1, data + size))
        std::abort();
    return 0;
}
