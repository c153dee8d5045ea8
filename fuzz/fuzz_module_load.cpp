// Tracker module loading on any bytes: either a clear refusal or a source
// that reads, seeks and stops within its length.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ModuleSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int error = 0;
    auto src = ruvo::audio::OpenModuleSource(data, size, 0, error, 8000);
    if (!src) {
        if (error != 41) std::abort();
        return 0;
    }
    const int64_t length = src->LengthFrames();
    if (length < 0 || src->Channels() != 2) std::abort();
    std::vector<float> block(2 * 1024);
    int64_t total = 0;
    for (int i = 0; i < 4; ++i) {
        const int64_t n = src->Read(block.data(), 1024);
        if (n < 0 || n > 1024) std::abort();
        total += n;
    }
    if (total > length) std::abort();
    if (!src->SeekFrame(length / 2) || src->SeekFrame(length + 1)) std::abort();
    if (src->Read(block.data(), 1024) > length - length / 2) std::abort();
    return 0;
}
