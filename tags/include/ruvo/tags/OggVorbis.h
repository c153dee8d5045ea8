// Ogg Vorbis: stream facts from the identification header and the last page,
// and the Vorbis comments of the comment header, read and written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ruvo/common/Stream.h"
#include "ruvo/common/WideString.h"
#include "ruvo/tags/VorbisComment.h"

namespace ruvo {

class TOggVorbis {
public:
    // Tag fields (UTF-16). Track is the number before the first "/" of
    // TRACKNUMBER and TrackText its whole text; a write leaves TRACKNUMBER
    // alone unless one of them changed (TrackText first).
    WideString Title, Artist, Album, Date, Genre, Comment, TrackText;
    int Track = 0;

    // Clears the object and reads the file; false when it cannot be opened.
    bool ReadTag(const std::string& utf8FileName);
    // The same from any stream (memory streams in tests and fuzzing).
    bool ReadFrom(TRuvoStream& stream);
    // Writes the changed fields; every other comment, the setup header and
    // the audio stay. False with LastError() set on failure (file untouched).
    bool WriteTag(const std::string& utf8FileName);
    // Writes the comment list as given (pictures, ReplayGain and other items
    // the fields do not cover); the object then holds what the file holds.
    bool WriteComments(const std::string& utf8FileName, const TVorbisComments& comments);
    // Clears the seven fields and writes.
    bool RemoveTag(const std::string& utf8FileName);
    // The whole new file from src (the stream this object was read from) into dst.
    bool WriteTo(TRuvoStream& src, TRuvoStream& dst);

    bool Valid() const;
    bool HeadersComplete() const { return headersEnd_ > 0; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    int NominalBitRate() const { return nominalBitRate_; }  // kbit/s
    int64_t Samples() const { return samples_; }
    int64_t FileSize() const { return fileSize_; }
    int64_t ID3v2Size() const { return id3v2Size_; }
    double Duration() const;  // seconds
    int BitRate() const;      // kbit/s
    const std::string& Vendor() const { return comments_.Vendor; }
    const TVorbisComments& Comments() const { return comments_; }
    const std::string& LastError() const { return error_; }

private:
    void Clear();
    bool ReadHeaders(TRuvoStream& stream);
    void FillFields();
    TVorbisComments UpdatedComments() const;

    int channels_ = 0, sampleRate_ = 0, nominalBitRate_ = 0;
    int64_t samples_ = 0, fileSize_ = 0, id3v2Size_ = 0;
    uint32_t serial_ = 0;
    int64_t secondPage_ = 0;            // offset of the page that starts the comment header
    int64_t headersEnd_ = 0;            // offset after the page that ends the setup header
    int64_t audioStart_ = 0;            // offset after the last page of the header packets
    uint32_t headerPages_ = 0;          // pages from secondPage_ to headersEnd_
    std::vector<uint8_t> commentTail_;  // comment packet bytes after the last item
    std::vector<uint8_t> setupPacket_;
    TVorbisComments comments_;
    std::optional<TVorbisComments> replacement_;  // a whole new list, from WriteComments
    // The fields as read, to tell which ones the caller changed.
    WideString readTitle_, readArtist_, readAlbum_, readDate_, readGenre_, readComment_, readTrackText_;
    int readTrack_ = 0;
    std::string error_;
};

// Size of an ID3v2 tag at the stream's start (header, frames, padding,
// footer); 0 when there is none or it is larger than the stream.
int64_t LeadingID3v2Size(TRuvoStream& stream);

// The raw tag of an Ogg Vorbis file, one line per item: "VENDOR: ..." and
// "COMMENT: NAME=value", or JSON objects when json is set. Empty when the
// file is not Ogg Vorbis.
std::vector<std::string> DumpOggTags(const std::string& utf8FileName, bool json);

}  // namespace ruvo
