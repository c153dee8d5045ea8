// The stream title of a radio stream: inside its in-band metadata text
// (BASS_TAG_META: StreamTitle='Artist - Song';StreamUrl='...';), or from the
// comments of an Ogg station (BASS_TAG_OGG).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ruvo::audio {

// The text between "StreamTitle='" and the first "';" after it (a title may
// hold ";" or "'" of its own); to the end of the text when no "';" follows.
// None when the text has no StreamTitle.
std::optional<std::string> StreamTitleOf(std::string_view meta);

// "ARTIST - TITLE" of NUL-ended "KEY=value" comments ended by an empty one
// (keys in any case), the title alone without an artist; none without a
// title or for null.
std::optional<std::string> OggStreamTitleOf(const char* comments);

}  // namespace ruvo::audio
