// The byte layer of ID3v2: header, frames, text encodings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo {
class TRuvoStream;
}

namespace ruvo::tags::id3v2 {

// Frame format flags of the 2.4 layout (second flag byte).
constexpr uint16_t kFlagUnsync24 = 0x0002;
constexpr uint16_t kFlagDataLength24 = 0x0001;

struct TFrame {
    std::string Id;             // 4 characters (2.2 frames are converted on reading)
    std::string OriginalId;     // as stored in the file
    uint16_t Flags = 0;         // the two flag bytes as stored (0 for converted 2.2 frames)
    std::vector<uint8_t> Data;  // the frame body as stored, whole-tag unsynchronisation undone
};

struct TTag {
    bool Exists = false;
    uint8_t Version = 0;
    uint8_t Revision = 0;
    uint8_t Flags = 0;
    int64_t Size = 0;        // header + frames + padding + footer as declared
    bool Truncated = false;  // the declared size runs past the end of the file
    std::vector<TFrame> Frames;
};

// Parses the tag at the start of the stream. Malformed sizes end the frame
// list; what was read so far stays.
TTag ParseTag(TRuvoStream& stream);

// The body of a frame for reading (2.4 unsynchronisation undone, data length
// indicator dropped); false for compressed or encrypted frames.
bool FrameContent(uint8_t version, const TFrame& frame, std::vector<uint8_t>& content);

// Texts of one encoding, split at their terminators (empty trailing ones dropped).
std::vector<WideString> DecodeStrings(uint8_t encoding, std::span<const uint8_t> bytes);
WideString DecodeText(uint8_t encoding, std::span<const uint8_t> bytes);  // joined with "/"
// A URL: ISO-8859-1 whatever the frame's encoding, up to its first zero byte.
WideString DecodeUrl(std::span<const uint8_t> bytes);
// Splits off the first terminated string (the description of COMM, WXXX,
// TXXX...) and returns the bytes after its terminator.
std::span<const uint8_t> SplitDescription(uint8_t encoding, std::span<const uint8_t> bytes,
                                          WideString& description);

// Frame bodies written by us: encoding 0 when the text fits ISO-8859-1 and
// the tag code page holds it, else encoding 1 (UTF-16 with byte-order mark).
std::vector<uint8_t> TextFrameBody(WideStringView text);
std::vector<uint8_t> CommentFrameBody(const std::string& language, WideStringView text);
std::vector<uint8_t> LinkFrameBody(WideStringView url);
// APIC: encoding, MIME type (ISO-8859-1), picture type, description, data.
std::vector<uint8_t> PictureFrameBody(std::string_view mimeType, uint8_t type, WideStringView description,
                                      std::span<const uint8_t> data);
// TXXX: encoding, description, value.
std::vector<uint8_t> UserTextFrameBody(WideStringView description, WideStringView value);

// The whole tag: header (version 3 or 4, no flags), frames, padding zeros.
std::vector<uint8_t> RenderTag(uint8_t version, const std::vector<TFrame>& frames, size_t padding);
// Size of RenderTag's result without padding.
size_t RenderedSize(const std::vector<TFrame>& frames);

}  // namespace ruvo::tags::id3v2
