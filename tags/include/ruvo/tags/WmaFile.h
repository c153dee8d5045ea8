// Windows Media Audio: stream facts and tags from the ASF header objects
// (file and stream properties, content description, extended content
// description, codec list), and the tags written back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ruvo/common/Stream.h"
#include "ruvo/common/WideString.h"

namespace ruvo {

// One item of the extended content description, as stored.
struct TAsfAttribute {
    WideString name;
    uint16_t type = 0;         // 0 string, 1 bytes, 2 bool, 3 DWORD, 4 QWORD, 5 WORD
    std::vector<uint8_t> raw;  // the whole item: name length, name, type, value length, value
    WideString Text() const;   // strings and numbers as text; empty for bytes
    size_t ValueSize() const;
};

class TWMAFile {
public:
    WideString Title, Artist, Album, Track, Year, Genre, Comment, SdkVersion, GenreId, Link, Copyright,
        Rating, Encoder, StreamType, Lyrics;

    bool ReadTag(const std::string& utf8FileName);
    bool ReadFrom(TRuvoStream& stream);
    // Writes the fields that changed since ReadTag; every other object and
    // attribute keeps its bytes. The audio is streamed through the temporary.
    bool WriteTag(const std::string& utf8FileName);
    bool RemoveTag(const std::string& utf8FileName);
    // Writes a whole new extended content description (pictures, ReplayGain
    // and other attributes the fields do not cover); the object then holds
    // what the file holds.
    bool WriteAttributes(const std::string& utf8FileName, const std::vector<TAsfAttribute>& attributes);
    bool WriteTo(TRuvoStream& src, TRuvoStream& dst);

    bool Exists() const { return headerSize_ > 0; }
    bool Valid() const;
    bool VBR() const { return vbr_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    int64_t AvgBytesPerSec() const { return avgBytesPerSec_; }
    int64_t MaxBitRate() const { return maxBitRate_; }
    double Duration() const { return duration_; }
    int BitRate() const { return int(avgBytesPerSec_ * 8 / 1000); }
    int64_t FileSize() const { return fileSize_; }
    int64_t HeaderSize() const { return headerSize_; }
    const std::vector<TAsfAttribute>& Attributes() const { return attributes_; }
    const std::string& LastError() const { return error_; }

private:
    struct Child {
        int64_t offset, size;
        int kind;  // see WmaFile.cpp
    };
    void ParseObjects(const std::vector<uint8_t>& header);
    std::vector<WideString*> FieldSlots();
    bool BuildHeader(std::vector<uint8_t>& out, int64_t& newFileSize);

    std::vector<uint8_t> header_;  // the header object as read
    std::vector<Child> children_;
    int64_t childrenEnd_ = 0;
    std::vector<TAsfAttribute> attributes_;
    std::optional<std::vector<TAsfAttribute>> newAttributes_;
    std::vector<WideString> read_;  // the fields as read
    int channels_ = 0, sampleRate_ = 0;
    int64_t avgBytesPerSec_ = 0, maxBitRate_ = 0, fileSize_ = 0, headerSize_ = 0;
    uint64_t playDuration_ = 0, preroll_ = 0;
    double duration_ = 0;
    bool vbr_ = false;
    std::string error_;
};

// The content description and every extended attribute of a WMA file, one
// line each ("content Title=...", "attribute WM/AlbumTitle=..."); JSON objects when json is set.
std::vector<std::string> DumpAsfAttributes(const std::string& utf8FileName, bool json);

}  // namespace ruvo
