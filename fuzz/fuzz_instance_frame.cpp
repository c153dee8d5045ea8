// Frames on the instance socket: any bytes give Incomplete, Invalid or a
// frame that takes no more bytes than there are and encodes back to a frame
// that decodes to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ruvo/platform/InstanceFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ruvo::TInstanceFrame frame;
    size_t used = 0;
    if (ruvo::DecodeInstanceFrame(data, size, frame, used) != ruvo::TFrameParse::Complete) return 0;
    if (used > size || used < 5) std::abort();
    const std::vector<uint8_t> bytes = ruvo::EncodeInstanceFrame(frame);
    ruvo::TInstanceFrame again;
    size_t usedAgain = 0;
    if (ruvo::DecodeInstanceFrame(bytes.data(), bytes.size(), again, usedAgain) !=
            ruvo::TFrameParse::Complete ||
        usedAgain != bytes.size() || !(again == frame))
        std::abort();
    return 0;
}
