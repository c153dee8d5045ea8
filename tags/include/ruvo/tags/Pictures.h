// Pictures in a file's tags: ID3v2 APIC frames (MPEG), FLAC PICTURE blocks,
// METADATA_BLOCK_PICTURE comments (Ogg Vorbis) and WM/Picture attributes
// (WMA). Every change is lossless: the other pictures, frames, blocks,
// comments and attributes keep their bytes, and the audio is untouched.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo::tags {

struct TPicture {
    uint32_t Type = 3;     // the ID3v2 and FLAC picture type: 3 front cover, 0 other...
    std::string MimeType;  // "image/jpeg"; "-->" in ID3v2 means Data is a link
    WideString Description;
    // FLAC and Vorbis only (0 when unknown); the other formats do not store them.
    uint32_t Width = 0, Height = 0, Depth = 0, Colors = 0;
    std::vector<uint8_t> Data;

    bool operator==(const TPicture&) const = default;
};

// The pictures in the file's tags, in file order; the index of each is the
// one the changes below take. False with *error set when the file cannot be
// read or is of a kind that holds no pictures.
bool ReadPictures(const WideString& fileName, std::vector<TPicture>& pictures, std::string* error = nullptr);
// Appends a picture, replaces the one at index, or removes it; false with
// *error set (the writer's own reason) when the file is read-only, cannot be
// written, the index is out of range or the picture does not fit the format.
bool AddPicture(const WideString& fileName, const TPicture& picture, std::string* error = nullptr);
bool ReplacePicture(const WideString& fileName, size_t index, const TPicture& picture,
                    std::string* error = nullptr);
bool RemovePicture(const WideString& fileName, size_t index, std::string* error = nullptr);

// The body of a FLAC PICTURE block, which Vorbis and Opus comments carry
// base64-encoded as METADATA_BLOCK_PICTURE.
std::vector<uint8_t> FlacPictureBody(const TPicture& picture);
// False when the bytes are not a whole picture block body.
bool ParseFlacPicture(std::span<const uint8_t> body, TPicture& picture);
// The METADATA_BLOCK_PICTURE value (without the name) for a picture.
std::string MetadataBlockPicture(const TPicture& picture);
// An ID3v2 APIC frame body and a WM/Picture value, both ways.
std::vector<uint8_t> ApicFrameBody(const TPicture& picture);
bool ParseApicFrame(std::span<const uint8_t> body, TPicture& picture);
std::vector<uint8_t> WmPictureValue(const TPicture& picture);
bool ParseWmPicture(std::span<const uint8_t> value, TPicture& picture);

// Base64 as Vorbis comments use it (RFC 4648, with padding). Decoding skips
// line breaks and fails on any other character outside the alphabet.
std::string Base64Encode(std::span<const uint8_t> bytes);
bool Base64Decode(std::string_view text, std::vector<uint8_t>& bytes);

}  // namespace ruvo::tags
