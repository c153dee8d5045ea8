// How the trailing-block and ID3v2 writers change a file, on top of the write
// guard (link resolved, read-only refused, lock held). Changes either overwrite bytes
// in place in one write, restoring the old bytes when that fails, or rebuild
// the file through a unique temporary in the same folder that is renamed over
// it, so an interrupted write leaves the old file or the new one, never a mix.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WriteGuard.h"
#include "ruvo/common/Stream.h"

namespace ruvo::tags {

class TTagFileWriter {
public:
    explicit TTagFileWriter(const std::string& utf8Path);
    TTagFileWriter(const TTagFileWriter&) = delete;
    TTagFileWriter& operator=(const TTagFileWriter&) = delete;

    // False with Error() set when the file is missing, read-only or cannot be locked.
    bool Open();
    const std::string& Error() const { return error_; }
    TRuvoStream& Stream() { return guard_.File(); }
    int64_t FileSize();
    // Reads count bytes at offset (fewer at the end of the file).
    std::vector<uint8_t> ReadAt(int64_t offset, int64_t count);

    struct TPatch {
        int64_t Offset;
        std::vector<uint8_t> Bytes;
    };
    // Writes each patch at its offset (a patch may run past the end, growing
    // the file) and cuts the file to newSize (-1: leave the size). On any
    // failure the old bytes of every patch and the old size are put back.
    bool WriteInPlace(const std::vector<TPatch>& patches, int64_t newSize = -1);
    bool WriteInPlace(int64_t offset, const std::vector<uint8_t>& bytes, int64_t newSize = -1)
    {
        return WriteInPlace({{offset, bytes}}, newSize);
    }
    // Replaces the file by head + the file's bytes [from, to) + tail; the
    // middle part is streamed, never held whole in memory.
    bool Rebuild(const std::vector<uint8_t>& head, int64_t from, int64_t to,
                 const std::vector<uint8_t>& tail);

private:
    TTagWriteGuard guard_;
    std::string error_;
};

}  // namespace ruvo::tags
