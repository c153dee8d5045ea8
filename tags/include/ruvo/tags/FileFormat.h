// What a file holds, from its first bytes rather than its name: the one check
// the tag writers and the file information readers make before they trust an
// extension, so a WAV or FLAC file named ".mp3" is never given ID3 tags.
#pragma once

#include <string>

#include "ruvo/common/WideString.h"

namespace ruvo {
class TRuvoStream;
}

namespace ruvo::tags {

enum class TFileFormat {
    Unknown,  // nothing recognised (MPEG audio after junk, raw data...)
    Mpeg,     // an MPEG frame sync, or an ID3v2 tag before data we do not know
    OggVorbis,
    OggOpus,
    OggFlac,
    Ogg,  // another Ogg stream
    Flac,
    Asf,
    Wav,  // RIFF/RF64/BW64 WAVE
    Mp4,
    Aiff,
    Ape,
    WavPack,
    Musepack,
    Midi,
};

// From the stream's start, after an ID3v2 tag when there is one.
TFileFormat DetectFileFormat(TRuvoStream& stream);
// Unknown when the file cannot be opened.
TFileFormat DetectFileFormat(const std::string& utf8FileName);
// "WAV", "Ogg Opus", "MP4"...
const char* FileFormatName(TFileFormat format);
// True when the content is recognised as a format other than the one expected.
bool ContentIsOther(TFileFormat expected, TFileFormat found);

}  // namespace ruvo::tags
