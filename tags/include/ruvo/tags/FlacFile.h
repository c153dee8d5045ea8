// FLAC: stream facts from STREAMINFO, the metadata block list, and the
// VORBIS_COMMENT block read and written. Blocks the program does not model
// (pictures, seek tables, cue sheets, application data) are kept byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ruvo/common/Stream.h"
#include "ruvo/common/WideString.h"
#include "ruvo/tags/VorbisComment.h"

namespace ruvo {

struct TFlacBlockInfo {
    uint8_t type = 0;  // 0 STREAMINFO ... 6 PICTURE
    bool last = false;
    int64_t offset = 0;  // of the 4-byte block header
    uint32_t size = 0;   // of the body
};

class TFLACfile {
public:
    // The named fields in the order a write walks them; a basic write stops after "TYPE".
    static const std::vector<std::string>& FieldNames();
    static constexpr size_t kBasicFieldCount = 20;

    // The value of a named field (upper case), empty when the file has none.
    WideString Field(std::string_view name) const;
    void SetField(std::string_view name, const WideString& value);
    // Items that fill no named field: later items of a name and other names, in file order.
    std::vector<std::pair<std::string, WideString>> Extra() const;

    bool ReadTag(const std::string& utf8FileName);
    bool ReadFrom(TRuvoStream& stream);
    // Writes the fields that changed since ReadTag; a basic write looks at
    // the first kBasicFieldCount fields only. Everything else stays.
    bool WriteTag(const std::string& utf8FileName, bool basic = false);
    bool RemoveTag(const std::string& utf8FileName);
    // Writes a whole new comment list and/or new PICTURE block bodies (which
    // take the place of every picture block); a null leaves that part as it
    // is. The object then holds what the file holds.
    bool WriteMetadata(const std::string& utf8FileName, const TVorbisComments* comments,
                       const std::vector<std::vector<uint8_t>>* pictures);
    // The whole new file into dst (a rewrite with fresh padding), from src.
    bool WriteTo(TRuvoStream& src, TRuvoStream& dst, bool basic = false);

    bool Valid() const;
    bool Exists() const { return commentBlock_ >= 0 && !comments_.Items.empty(); }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    int BitsPerSample() const { return bitsPerSample_; }
    int64_t Samples() const { return samples_; }
    int64_t FileSize() const { return fileSize_; }
    int64_t ID3v2Size() const { return id3v2Size_; }
    int64_t AudioStart() const { return audioStart_; }
    double Duration() const;
    int BitRate() const;
    const std::vector<TFlacBlockInfo>& Blocks() const { return blocks_; }
    const TVorbisComments& Comments() const { return comments_; }
    const std::string& Vendor() const { return comments_.Vendor; }
    const std::string& LastError() const { return error_; }

private:
    TVorbisComments UpdatedComments(bool basic) const;
    bool CommentsChanged(bool basic) const;
    // The metadata blocks after "fLaC" as they will be written, without padding.
    bool BuildMetadata(TRuvoStream& src, bool basic, std::vector<uint8_t>& out);

    int channels_ = 0, sampleRate_ = 0, bitsPerSample_ = 0;
    int64_t samples_ = 0, fileSize_ = 0, id3v2Size_ = 0, audioStart_ = 0;
    bool marker_ = false, complete_ = false, invalidBlock_ = false;
    int commentBlock_ = -1;  // index into blocks_
    std::vector<TFlacBlockInfo> blocks_;
    TVorbisComments comments_;
    std::optional<TVorbisComments> newComments_;
    std::optional<std::vector<std::vector<uint8_t>>> newPictures_;
    std::vector<WideString> fields_, readFields_;
    std::string error_;
};

// The blocks of a FLAC file, one line each ("block NAME=size ..."), then its
// comments ("comment NAME=value"); JSON objects when json is set.
std::vector<std::string> DumpFlacBlocks(const std::string& utf8FileName, bool json);

}  // namespace ruvo
