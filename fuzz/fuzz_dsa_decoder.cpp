// The video-audio decoder of ruvo_dsa over any file: it opens or refuses,
// and an open file gives whole sample frames, never more than asked, with a
// progress of 0..100, until it is finished.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "DsaDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char path[] = "/tmp/fuzz-dsa-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return 0;
    const bool written = write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    if (written) {
        ruvo::dsa::TDSIn in;
        if (in.Open(path)) {
            if (in.Rate <= 0 || in.Channels <= 0 || in.Bits != 16) std::abort();
            const size_t frame = static_cast<size_t>(in.Channels) * 2;
            std::vector<uint8_t> block(5120);
            for (int i = 0; i < 512 && !in.Finished(); ++i) {
                const size_t n = in.ReadBlock(block.data(), block.size());
                if (n > block.size() || n % frame != 0) std::abort();
                if (in.Progress() > 100) std::abort();
                if (n == 0) break;
            }
        }
    }
    unlink(path);
    return 0;
}
