// The host side of a codec record of either style: every call goes through
// here, so the calling rules hold for both (booleans read in their low byte,
// byte results, the 8-bit EncoderName's leading 0, encoder entries only below
// Count(0), null texts as empty, file names as 8-bit text for the 8-bit
// style, sizes the plug-in reports checked against the buffer).
#pragma once

#include <cstdint>
#include <string>

#include "ruvo/common/WideString.h"
#include "ruvo_codec.h"

namespace ruvo {

class TRuvoCodecPlugin;

// Tags as the host holds them, whatever the record style.
struct TRuvoCodecTags {
    uint8_t Track = 0;
    WideString FileName, Artist, Album, Genre, Year, Title;
};

class TRuvoCodec {
public:
    explicit TRuvoCodec(const TRuvoCodecPlugin& plugin);
    explicit TRuvoCodec(const TRuvoCodecRecordA* narrow) : narrow_(narrow) {}
    explicit TRuvoCodec(const TRuvoCodecRecordW* wide) : wide_(wide) {}

    bool Narrow() const { return narrow_ != nullptr; }
    bool Valid() const { return narrow_ || wide_; }

    // 1 name, 2 description, 3 author, 4 decoder masks.
    WideString InfoText(int type) const;
    WideString DecoderMasks() const { return InfoText(4); }
    uint8_t Count(int kind) const;
    bool Decodes() const { return Count(1) != 0; }

    // Encoders: empty / 0 for an index outside 0..Count(0)-1.
    WideString EncoderName(int index) const;
    int32_t DefaultFormat(int index) const;
    WideString FormatText(int index, int32_t setting) const;
    int32_t Configure(int index, int32_t setting) const;
    WideString Extension(int index) const;

    bool CanDecode(const WideString& file) const;
    // Zeroes format and tags, opens, and copies the tags the decoder gave.
    RUVO_HANDLE OpenDecoder(const WideString& file, TStreamFormat& format, TRuvoCodecTags& tags) const;
    // size in: the buffer's length; out: the bytes delivered. A plug-in that
    // reports more than the buffer holds, or a negative count, is taken as
    // the end (0 bytes, 101).
    uint8_t Read(RUVO_HANDLE handle, void* buffer, int32_t& size) const;
    void CloseDecoder(RUVO_HANDLE handle) const;

    // 0 unless format.EncoderIndex is below Count(0).
    RUVO_HANDLE OpenEncoder(const WideString& file, const TStreamFormat& format,
                            const TRuvoCodecTags& tags) const;
    int32_t Write(RUVO_HANDLE handle, const void* buffer, int32_t size) const;
    void CloseEncoder(RUVO_HANDLE handle) const;

private:
    bool EncoderIndex(int index) const { return index >= 0 && index < Count(0); }
    const TRuvoCodecRecordA* narrow_ = nullptr;
    const TRuvoCodecRecordW* wide_ = nullptr;
};

// A text a plug-in returned: empty for null, 8-bit text in the system code
// page.
WideString PluginText(const char* text);
WideString PluginText(const char16_t* text);

}  // namespace ruvo
