/*
 * Puts a table of plain C functions in front of TDSIn, so a host can probe, open, read and close
 * files without seeing the class. A handle is the address of a heap TDSIn: OpenDecoder creates it,
 * Read advances it and CloseDecoder destroys it, so a handle must not be used after closing. The
 * functions share no changing state, so open files stay independent.
 */
#include "DsaRecord.h"

#include <algorithm>
#include <memory>
#include <string>

#include "DsaDecoder.h"

namespace ruvo::dsa {

// MaskAccepts searches this text for lower-case "*.ext;", so a new entry needs lower case and its
// own closing semicolon, even in last place.
const char kMaskList[] =
    "*.avi;*.wmv;*.mpg;*.mpe;*.mpeg;*.asf;*.mka;*.mkv;*.divx;*.mov;*.ram;*.ra;*.rm;*.vob;*.rv;";
const char kDecoderName[] = "DirectX Audio Decoder v2.2";

namespace {

// Blocks never exceed this, whatever buffer the host offers.
constexpr int32_t kBlockBytes = 5120;

const char* Author()
{
    return "Ruvo Classic developers";
}
const char* Name()
{
    return kDecoderName;
}
const char* Masks()
{
    return kMaskList;
}
uint8_t Count(int32_t kind)
{
    return kind == RUVO_COUNT_ENCODERS ? 0 : 1;
}
const char* EncoderName(int32_t, int32_t)
{
    return kDecoderName;
}

// Each entry catches everything: no exception may cross into the host.
RUVO_BOOL CanDecode(const char* file)
{
    if (!file || !MaskAccepts(file)) return 0;
    try {
        // The probe closes the file again on return; OpenDecoder opens it afresh and does not
        // check the masks.
        TDSIn probe;
        return probe.Open(file) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

RUVO_HANDLE OpenDecoder(const char* file, TStreamFormat* format, TConverterEntryOLD* /*tags: none to give*/)
{
    if (!file) return 0;
    try {
        auto in = std::make_unique<TDSIn>();
        if (!in->Open(file)) return 0;
        if (format) {
            // Open caps DurationMs at the int32_t maximum, so this cast cannot overflow.
            format->Duration = static_cast<int32_t>(in->DurationMs);
            format->SampleRate = in->Rate;
            format->Bits = in->Bits;
            format->Channels = in->Channels;
        }
        return reinterpret_cast<RUVO_HANDLE>(in.release());
    } catch (...) {
        return 0;
    }
}

uint8_t Read(RUVO_HANDLE handle, void* buffer, int32_t* size)
{
    if (!size) return RUVO_READ_END;
    auto* in = reinterpret_cast<TDSIn*>(handle);
    // Saved before the size is zeroed, so every early or failed return reports no bytes.
    const int32_t asked = *size;
    *size = 0;
    if (!in || !buffer) return RUVO_READ_END;
    try {
        // A negative size becomes 0 and 10240 becomes 5120; ReadBlock may then trim to whole
        // frames, so 12-byte frames give at most 5112.
        const size_t n = in->ReadBlock(static_cast<uint8_t*>(buffer),
                                       static_cast<size_t>(std::clamp(asked, 0, kBlockBytes)));
        *size = static_cast<int32_t>(n);
        // The end is only the empty block after the last data.
        if (n == 0 && in->Finished()) return RUVO_READ_END;
        return in->Progress();
    } catch (...) {
        return RUVO_READ_END;
    }
}

void CloseDecoder(RUVO_HANDLE handle)
{
    delete reinterpret_cast<TDSIn*>(handle);
}

// A decoder only: the encoder entries stay null and Count(0) is 0.
const TRuvoCodecRecordA kRecord = {
    .Reserved = nullptr,
    .Author = Author,
    .Name = Name,
    .Description = Masks,
    .DecoderMasks = Masks,
    .Count = Count,
    .EncoderName = EncoderName,
    .DefaultFormat = nullptr,
    .FormatText = nullptr,
    .Configure = nullptr,
    .CanDecode = CanDecode,
    .OpenDecoder = OpenDecoder,
    .Read = Read,
    .CloseDecoder = CloseDecoder,
    .Extension = nullptr,
    .OpenEncoder = nullptr,
    .Write = nullptr,
    .CloseEncoder = nullptr,
};

}  // namespace

bool MaskAccepts(std::string_view fileName)
{
    const size_t slash = fileName.rfind('/');
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return false;
    std::string pattern = "*";
    for (char c : fileName.substr(dot))
        pattern += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    // The semicolon forces a whole match: "x.mp" gives "*.mp;", which is absent, while "*.mp"
    // alone would be found in "*.mpg;".
    pattern += ';';
    return std::string_view(kMaskList).find(pattern) != std::string_view::npos;
}

const TRuvoCodecRecordA* CodecRecord()
{
    return &kRecord;
}

}  // namespace ruvo::dsa
