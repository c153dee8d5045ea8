// Files and memory decoded through FFmpeg.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "Source.h"

namespace ruvo::audio {

// What a stream is made from: a file part (offset, length 0 = to the end) or
// a block of memory that outlives the stream.
struct SourceInput {
    std::string path;  // UTF-8; empty for memory
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
};

// Opens the first audio stream of the input; null with a BASS error code in
// error (BASS_ERROR_FILEOPEN, BASS_ERROR_FILEFORM, BASS_ERROR_CODEC,
// BASS_ERROR_MEM). With prescan the length is counted by decoding the whole
// stream once, so it is exact whatever the headers claim.
SourcePtr OpenFileSource(const SourceInput& input, bool prescan, int& error);

// Opens a regular file for reading; null for anything else (a folder, a
// pipe that would block, a device), so no open can hang.
FILE* OpenRegularFile(const std::string& path);

}  // namespace ruvo::audio
