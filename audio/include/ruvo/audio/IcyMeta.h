// The stream title inside an in-band metadata text of a radio stream
// (BASS_TAG_META): StreamTitle='Artist - Song';StreamUrl='...';
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ruvo::audio {

// The text between "StreamTitle='" and the first "';" after it (a title may
// hold ";" or "'" of its own); to the end of the text when no "';" follows.
// None when the text has no StreamTitle.
std::optional<std::string> StreamTitleOf(std::string_view meta);

}  // namespace ruvo::audio
