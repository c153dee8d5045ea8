// The update description "update.info" and the release notes "update.rtf"
// the update server offers. Free of Qt, so the fuzz build takes it alone.
//
// "update.info", 300 bytes, little-endian: "#RUVO", 3 reserved bytes, the
// newest build (32-bit), the version text (32 bytes, zero-padded), the
// download address (256 bytes, zero-terminated). Both texts are 8-bit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ruvo/common/WideString.h"

namespace ruvo {

constexpr size_t kUpdateInfoSize = 300;
// Release notes are at most this long; longer ones are not shown.
constexpr size_t kMaxReleaseNotes = 1 << 20;

struct TUpdateInfo {
    uint32_t Build = 0;
    WideString Version;
    std::string DownloadUrl;
    bool operator==(const TUpdateInfo&) const = default;
};

// Nothing for fewer than 300 bytes or a wrong magic. Each text is read up to
// its first zero byte, and never past the end of its field.
std::optional<TUpdateInfo> ParseUpdateInfo(std::span<const uint8_t> bytes);

// True for an http or https address that may be handed to the desktop to
// open: no other scheme (file:, javascript:...), no spaces or control bytes.
bool IsWebAddress(std::string_view url);

// The text of rich text (RTF) release notes: paragraphs and tabs kept,
// escapes (\'hh in Windows-1252, \uN) decoded, control words, pictures,
// font and colour tables dropped. Nothing in it is run or rendered; input
// past kMaxReleaseNotes is ignored.
WideString RtfToPlainText(std::string_view rtf);

}  // namespace ruvo
