/*
 * Adapts one codec plugin to a single interface, whichever of two record styles it uses. The
 * constructor picks the narrow record (8-bit text) or the wide one (16-bit text), and the other
 * methods go to whichever is set, converting file names, tags and returned text on the way. Plugin
 * entries may be null, so each is tested before its call, and a missing one gives an empty, zero
 * or unchanged result. A stream is opened first, its non-zero handle goes to Read or Write, and
 * the matching Close call ends it.
 */
#include "ruvo/plugins/Codec.h"

#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/PluginItem.h"

namespace ruvo {

namespace {

// Looks at the lowest byte only, whatever the upper bits hold: 0x0100 counts as false, 0x0101 as
// true.
bool Low(RUVO_BOOL b)
{
    return (b & 0xFF) != 0;
}

// The 8-bit copies of the host's tags, alive for one OpenEncoder call.
struct NarrowTags {
    // The record's pointers lead into this object's own strings, so they hold only while the
    // object lives and its strings stay unchanged. A copy of the object would still point into the
    // source's strings.
    explicit NarrowTags(const TRuvoCodecTags& t)
        : fileName(WideToAnsi(t.FileName)),
          artist(WideToAnsi(t.Artist)),
          album(WideToAnsi(t.Album)),
          genre(WideToAnsi(t.Genre)),
          year(WideToAnsi(t.Year)),
          title(WideToAnsi(t.Title))
    {
        record.Track = t.Track;
        record.FileName = fileName.c_str();
        record.Artist = artist.c_str();
        record.Album = album.c_str();
        record.Genre = genre.c_str();
        record.Year = year.c_str();
        record.Title = title.c_str();
    }
    std::string fileName, artist, album, genre, year, title;
    TConverterEntryOLD record{};
};

// Copies no text: the returned record borrows the buffers of t, which must outlive it.
TConverterEntry WideTags(const TRuvoCodecTags& t)
{
    TConverterEntry r{};
    r.Track = t.Track;
    r.FileName = t.FileName.c_str();
    r.Artist = t.Artist.c_str();
    r.Album = t.Album.c_str();
    r.Genre = t.Genre.c_str();
    r.Year = t.Year.c_str();
    r.Title = t.Title.c_str();
    return r;
}

// One template serves both record types, since PluginText is overloaded for char and char16_t. It
// makes own copies of the texts, and null fields become empty strings.
template <typename Entry>
void CopyTags(const Entry& e, TRuvoCodecTags& t)
{
    t.Track = e.Track;
    t.FileName = PluginText(e.FileName);
    t.Artist = PluginText(e.Artist);
    t.Album = PluginText(e.Album);
    t.Genre = PluginText(e.Genre);
    t.Year = PluginText(e.Year);
    t.Title = PluginText(e.Title);
}

}  // namespace

WideString PluginText(const char* text)
{
    return text ? AnsiToWide(text) : WideString();
}
WideString PluginText(const char16_t* text)
{
    return text ? WideString(text) : WideString();
}

TRuvoCodec::TRuvoCodec(const TRuvoCodecPlugin& plugin)
{
    // Any style other than rsNarrow takes the wide record.
    if (plugin.RecordStyle == TRuvoCodecPlugin::rsNarrow)
        narrow_ = plugin.NarrowRecord;
    else
        wide_ = plugin.WideRecord;
}

WideString TRuvoCodec::InfoText(int type) const
{
    // A wide plugin has one Info entry that takes the type as it is. A narrow one has a separate
    // function for each text, so the switch below picks it, and an unlisted type gives an empty
    // string.
    if (wide_) return wide_->Info ? PluginText(wide_->Info(type)) : WideString();
    if (!narrow_) return {};
    const char* (*entry)(void) = nullptr;
    switch (type) {
        case RUVO_INFO_NAME:
            entry = narrow_->Name;
            break;
        case RUVO_INFO_DESCRIPTION:
            entry = narrow_->Description;
            break;
        case RUVO_INFO_AUTHOR:
            entry = narrow_->Author;
            break;
        case RUVO_INFO_MASKS:
            entry = narrow_->DecoderMasks;
            break;
        default:
            break;
    }
    return entry ? PluginText(entry()) : WideString();
}

uint8_t TRuvoCodec::Count(int kind) const
{
    if (narrow_) return narrow_->Count ? narrow_->Count(kind) : 0;
    if (wide_) return wide_->Count ? wide_->Count(kind) : 0;
    return 0;
}

WideString TRuvoCodec::EncoderName(int index) const
{
    // Rejecting the index here must also cover the case of no record at all, because wide_ is used
    // below without a null test.
    if (!EncoderIndex(index)) return {};
    if (narrow_) return narrow_->EncoderName ? PluginText(narrow_->EncoderName(0, index)) : WideString();
    return wide_->EncoderName ? PluginText(wide_->EncoderName(index)) : WideString();
}

int32_t TRuvoCodec::DefaultFormat(int index) const
{
    if (!EncoderIndex(index)) return 0;
    // Both records declare this entry with the same function type, so one pointer can hold either.
    auto f = narrow_ ? narrow_->DefaultFormat : wide_->DefaultFormat;
    return f ? f(index) : 0;
}

WideString TRuvoCodec::FormatText(int index, int32_t setting) const
{
    if (!EncoderIndex(index)) return {};
    auto f = narrow_ ? narrow_->FormatText : wide_->FormatText;
    return f ? PluginText(f(index, setting)) : WideString();
}

int32_t TRuvoCodec::Configure(int index, int32_t setting) const
{
    // A bad index or a missing entry hands the caller's setting back, so the result can be stored
    // without a check.
    if (!EncoderIndex(index)) return setting;
    auto f = narrow_ ? narrow_->Configure : wide_->Configure;
    return f ? f(index, setting) : setting;
}

WideString TRuvoCodec::Extension(int index) const
{
    if (!EncoderIndex(index)) return {};
    if (narrow_) return narrow_->Extension ? PluginText(narrow_->Extension(index)) : WideString();
    return wide_->Extension ? PluginText(wide_->Extension(index)) : WideString();
}

bool TRuvoCodec::CanDecode(const WideString& file) const
{
    if (narrow_) return narrow_->CanDecode && Low(narrow_->CanDecode(WideToAnsi(file).c_str()));
    return wide_ && wide_->CanDecode && Low(wide_->CanDecode(file.c_str()));
}

RUVO_HANDLE TRuvoCodec::OpenDecoder(const WideString& file, TStreamFormat& format, TRuvoCodecTags& tags) const
{
    // Both outputs are reset first, so nothing from an earlier file survives a failed open.
    format = TStreamFormat{};
    tags = TRuvoCodecTags{};
    RUVO_HANDLE h = 0;
    // All three entries are required up front: a stream that could be opened but not read or
    // closed would be of no use.
    if (narrow_ && narrow_->OpenDecoder && narrow_->Read && narrow_->CloseDecoder) {
        TConverterEntryOLD t{};
        h = narrow_->OpenDecoder(WideToAnsi(file).c_str(), &format, &t);
        if (h) CopyTags(t, tags);
    } else if (wide_ && wide_->OpenDecoder && wide_->Read && wide_->CloseDecoder) {
        TConverterEntry t{};
        h = wide_->OpenDecoder(file.c_str(), &format, &t);
        if (h) CopyTags(t, tags);
    }
    // For example, 44100 Hz with 2 channels and 16 bits passes, while 24 bits is refused. The
    // plugin's handle is open by now, so it is closed before returning 0; format and tags stay
    // filled in that case.
    if (h && (format.SampleRate <= 0 || format.Channels <= 0 || (format.Bits != 8 && format.Bits != 16))) {
        // A format we cannot take: refuse the file rather than misread its PCM.
        PluginMessage(file + u": the decoder reported an unusable format");
        CloseDecoder(h);
        return 0;
    }
    return h;
}

uint8_t TRuvoCodec::Read(RUVO_HANDLE handle, void* buffer, int32_t& size) const
{
    // size goes in as the buffer's capacity and comes back as the bytes delivered, so the capacity
    // is kept for the check after the call.
    const int32_t room = size;
    uint8_t progress = RUVO_READ_END;
    if (narrow_ && narrow_->Read)
        progress = narrow_->Read(handle, buffer, &size);
    else if (wide_ && wide_->Read)
        progress = wide_->Read(handle, buffer, &size);
    else
        size = 0;
    // With room for 4096 bytes, a reported 5000 or -1 becomes size 0 and the end of the stream, so
    // the caller never walks past its buffer.
    if (size < 0 || size > room) {
        size = 0;
        return RUVO_READ_END;
    }
    return progress;
}

void TRuvoCodec::CloseDecoder(RUVO_HANDLE handle) const
{
    if (!handle) return;
    if (narrow_ && narrow_->CloseDecoder) narrow_->CloseDecoder(handle);
    if (wide_ && wide_->CloseDecoder) wide_->CloseDecoder(handle);
}

RUVO_HANDLE TRuvoCodec::OpenEncoder(const WideString& file, const TStreamFormat& format,
                                    const TRuvoCodecTags& tags) const
{
    if (!EncoderIndex(format.EncoderIndex)) return 0;
    if (narrow_) {
        if (!narrow_->OpenEncoder || !narrow_->Write || !narrow_->CloseEncoder) return 0;
        // Must stay a named local: the plugin reads the tag pointers during the call below.
        const NarrowTags t(tags);
        return narrow_->OpenEncoder(WideToAnsi(file).c_str(), format, 0, &t.record);
    }
    if (!wide_->OpenEncoder || !wide_->Write || !wide_->CloseEncoder) return 0;
    const TConverterEntry t = WideTags(tags);
    return wide_->OpenEncoder(file.c_str(), format, 0, &t);
}

int32_t TRuvoCodec::Write(RUVO_HANDLE handle, const void* buffer, int32_t size) const
{
    if (!handle) return 0;
    auto f = narrow_ ? narrow_->Write : wide_ ? wide_->Write : nullptr;
    // The plugin gets the address of the local parameter, so a size it changes is not seen by the
    // caller; only the return value is.
    return f ? f(handle, buffer, &size) : 0;
}

void TRuvoCodec::CloseEncoder(RUVO_HANDLE handle) const
{
    if (!handle) return;
    auto f = narrow_ ? narrow_->CloseEncoder : wide_ ? wide_->CloseEncoder : nullptr;
    if (f) f(handle);
}

}  // namespace ruvo
