// The file information reader: one call turns a file name into a TFullInfo,
// through readers registered by file extension.
#pragma once

#include "ruvo/common/Stream.h"
#include "ruvo/common/WideString.h"
#include "ruvo/tags/FullInfo.h"

namespace ruvo::tags {

// A reader fills the record for one file; false when the file is not of its
// kind or cannot be read. It never raises and keeps no state between calls.
using TInfoReader = bool (*)(const WideString& fileName, TFullInfo& info);

// Appends a reader for a lower-case mask list ("*.mp3;*.mp2;").
void RegisterInfoReader(TInfoReader reader, WideStringView mask);
// Removes the entries of that reader.
void UnregisterInfoReader(TInfoReader reader);
// Registers the readers of this library in their order (Monkey's Audio, WAV,
// MPEG audio, Ogg Vorbis, WMA, FLAC). Call at start-up: safe to call from
// several threads, it registers only once.
void RegisterStandardInfoReaders();

// Resets the record, sets FileName and calls the first reader whose mask
// holds the file's extension; false when none does or the reader fails.
// Safe from several threads at once (the record is the only thing written).
bool ReadFileInfo(const WideString& fileName, TFullInfo& info);

// True for the extensions whose tags WriteTagSet may handle.
bool IsTaggableFile(const WideString& fileName);

// The readers, by format (file names in UTF-16).
bool ReadApeFileInfo(const WideString& fileName, TFullInfo& info);
bool ReadWavFileInfo(const WideString& fileName, TFullInfo& info);
bool ReadMpegFileInfo(const WideString& fileName, TFullInfo& info);
bool ReadOggFileInfo(const WideString& fileName, TFullInfo& info);
bool ReadWmaFileInfo(const WideString& fileName, TFullInfo& info);
bool ReadFlacFileInfo(const WideString& fileName, TFullInfo& info);

// The WAV and Monkey's Audio headers (and the tags around a Monkey's Audio
// stream) from any stream; FileName is left alone.
bool ReadWavInfo(TRuvoStream& stream, TFullInfo& info);
bool ReadApeInfo(TRuvoStream& stream, TFullInfo& info);

// The merge rule where a value comes from several tags: the later value
// replaces the earlier one only when the earlier is shorter (or empty); of
// equal length the earlier stays, unless it is the later value's lossy
// 8-bit form ("??" for characters the tag code page cannot hold).
void MergeTagValue(WideString& value, const WideString& later);

// round() of the readers: to the nearest integer, ties to even.
double RoundHalfEven(double value);

}  // namespace ruvo::tags
