// What the built-in encoders share: the default setting kept in the
// configuration, the dialog hook, and the tags copied at OpenEncoder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ruvo/common/WideString.h"
#include "ruvo_codec.h"

namespace ruvo::encoders {

// The configuration sections of the encoders, whose key "Default" holds the
// setting DefaultFormat gives.
constexpr const char16_t* kWavSection = u"WAVE ENCODER";
constexpr const char16_t* kMp3Section = u"MP3_ENCODER";
constexpr const char16_t* kOggSection = u"OGG ENCODER";
constexpr const char16_t* kWmaSection = u"WMA ENCODER";
constexpr const char16_t* kFlacSection = u"FLAC ENCODER";
constexpr const char16_t* kOpusSection = u"OPUS ENCODER";

// The key "Default" of the section, or def.
int32_t StoredDefault(const char16_t* section, int32_t def);
int32_t RunConfigure(const std::string& encoderName, int32_t setting);
// A text kept for a C caller until the next call on this thread.
const char* Keep(std::string text);

// The tags of OpenEncoder, copied (the host's texts live only for the call).
struct TEncoderTags {
    uint8_t Track = 0;
    WideString Artist, Album, Genre, Year, Title;
};
TEncoderTags CopyTags(const TConverterEntry* tags);

// The tags as Vorbis comments, UTF-8, in the order ENCODER, ARTIST, ALBUM,
// GENRE, DATE, TITLE, TRACKNUMBER; without keepEmpty, empty texts and track
// 0 are left out.
std::vector<std::pair<const char*, std::string>> VorbisComments(const TEncoderTags& tags, bool keepEmpty);

extern const TRuvoCodecRecordW kWavRecord;
extern const TRuvoCodecRecordW kMp3Record;
extern const TRuvoCodecRecordW kOggRecord;
bool OggAvailable();
extern const TRuvoCodecRecordW kWmaRecord;
bool WmaAvailable();
extern const TRuvoCodecRecordW kFlacRecord;
extern const TRuvoCodecRecordW kOpusRecord;

constexpr const char* kAuthor = "Ruvo Classic";
constexpr const char* kEncoderText = "Ruvo Classic";

// The codec record of one encoder class E, which gives: kName, kEncoderName,
// kSection, kDefault, kExtension, Description(), FormatText(setting),
// Open(file, format, tags) -> unique_ptr<E> (null on failure),
// Write(pcm, bytes) -> output bytes, and Finish() to end the output. No
// exception leaves the record.
template <class E>
struct TEncoderRecord {
    static const char* Info(int32_t type) noexcept
    {
        switch (type) {
            case RUVO_INFO_NAME:
                return E::kName;
            case RUVO_INFO_DESCRIPTION:
                try {
                    return Keep(E::Description());
                } catch (...) {
                    return "";
                }
            case RUVO_INFO_AUTHOR:
                return kAuthor;
            case RUVO_INFO_MASKS:
                return "";
            default:
                return nullptr;
        }
    }
    static uint8_t Count(int32_t kind) noexcept { return kind == RUVO_COUNT_ENCODERS ? 1 : 0; }
    static const char* Name(int32_t) noexcept { return E::kEncoderName; }
    static int32_t DefaultFormat(int32_t) noexcept { return StoredDefault(E::kSection, E::kDefault); }
    static const char* Text(int32_t, int32_t setting) noexcept
    {
        try {
            return Keep(E::FormatText(setting));
        } catch (...) {
            return "";
        }
    }
    static int32_t Configure(int32_t, int32_t setting) noexcept
    {
        return RunConfigure(E::kEncoderName, setting);
    }
    static const RUVO_WCHAR* Extension(int32_t) noexcept { return E::kExtension; }
    static RUVO_HANDLE Open(const RUVO_WCHAR* file, TStreamFormat format, int32_t,
                            const TConverterEntry* tags) noexcept
    {
        if (!file) return 0;
        try {
            return reinterpret_cast<RUVO_HANDLE>(E::Open(WideString(file), format, CopyTags(tags)).release());
        } catch (...) {
            return 0;
        }
    }
    static int32_t Write(RUVO_HANDLE handle, const void* buffer, int32_t* size) noexcept
    {
        auto* e = reinterpret_cast<E*>(handle);
        if (!e || !buffer || !size || *size <= 0) return 0;
        try {
            return e->Write(static_cast<const uint8_t*>(buffer), static_cast<size_t>(*size));
        } catch (...) {
            return 0;
        }
    }
    static void Close(RUVO_HANDLE handle) noexcept
    {
        std::unique_ptr<E> e(reinterpret_cast<E*>(handle));
        if (!e) return;
        try {
            e->Finish();
        } catch (...) {
            // What was written stays.
        }
    }
    static constexpr TRuvoCodecRecordW kRecord = {
        .Reserved = 0,
        .Info = Info,
        .Count = Count,
        .EncoderName = Name,
        .DefaultFormat = DefaultFormat,
        .FormatText = Text,
        .Configure = Configure,
        .CanDecode = nullptr,
        .OpenDecoder = nullptr,
        .Read = nullptr,
        .CloseDecoder = nullptr,
        .Extension = Extension,
        .OpenEncoder = Open,
        .Write = Write,
        .CloseEncoder = Close,
    };
};

}  // namespace ruvo::encoders
