// Equalizer records and the preset library of "lib.ini".
#include <algorithm>

#include "ruvo/common/Stream.h"
#include "ruvo/playback/EqPresets.h"
#include "ruvo/tags/Genres.h"

namespace ruvo::playback {

namespace {

const WideString kSection = u"EQS";

}  // namespace

// The layout is the bands, one switch byte and one signed preamp code. Preamp 0, 50 and 100 become
// codes -100, 0 and 100, so the code fits a signed byte for that range.
TRuvoBytes EncodeEqRecord(const TRuvoEqRecord& record)
{
    TRuvoBytes bytes(record.Bands.begin(), record.Bands.end());
    bytes.push_back(record.On ? 1 : 0);
    bytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(record.Preamp * 2 - 100)));
    return bytes;
}

// Reverses the code of EncodeEqRecord: -2 gives 49 and 100 gives 100. Codes below -100 are
// mirrored, so -128 gives 14, and 127 would give 113 but is held to 100.
uint8_t PreampFromCode(int8_t code)
{
    int value;
    if (code >= 0)
        value = code / 2 + 50;
    else if (code >= -100)
        value = (code + 100) >> 1;
    else
        value = (-code - 100) >> 1;
    return static_cast<uint8_t>(std::min(value, 100));
}

TRuvoEqRecord DecodeEqRecord(const TRuvoBytes& bytes)
{
    TRuvoEqRecord r;
    // A record without the switch byte yields the default record; one that lacks only the preamp
    // code is read as code 0, a preamp of 50.
    if (bytes.size() < kEqBandCount + 1) return r;
    r.Bands = *BandsOf(bytes);
    r.On = bytes[kEqBandCount] != 0;
    r.Preamp =
        PreampFromCode(bytes.size() > kEqBandCount + 1 ? static_cast<int8_t>(bytes[kEqBandCount + 1]) : 0);
    return r;
}

// Bytes after the bands are ignored, so full records and bare presets both work; values above 100
// are cut to 100.
std::optional<TEqBands> BandsOf(const TRuvoBytes& bytes)
{
    if (bytes.size() < kEqBandCount) return std::nullopt;
    TEqBands bands;
    for (int i = 0; i < kEqBandCount; ++i) bands[i] = std::min<uint8_t>(bytes[i], 100);
    return bands;
}

std::optional<TEqBands> ReadPreset(TRuvoIniFileW& lib, const WideString& name)
{
    TRuvoMemoryStream stream;
    lib.ReadBinaryStream(kSection, name, &stream);
    return BandsOf(stream.Bytes());
}

TWideStrArr PresetNames(TRuvoIniFileW& lib)
{
    TRuvoStringListW list;
    lib.ReadSection(kSection, list);
    TWideStrArr names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Strings(i));
    return names;
}

// An equals sign would end the key in an ini line, so "A=B" is stored as "A-B". ReadPreset and
// DeletePreset use the name as given and need the stored form.
WideString PresetKeyName(const WideString& name)
{
    WideString key = name;
    std::replace(key.begin(), key.end(), u'=', u'-');
    return key;
}

bool WritePreset(TRuvoIniFileW& lib, const WideString& name, const TEqBands& bands)
{
    const WideString key = PresetKeyName(name);
    if (key.empty()) return false;
    TRuvoMemoryStream stream(bands.data(), bands.size());
    lib.WriteBinaryStream(kSection, key, stream);
    return lib.UpdateFileGuarded();
}

bool DeletePreset(TRuvoIniFileW& lib, const WideString& name)
{
    lib.DeleteKey(kSection, name);
    return lib.UpdateFileGuarded();
}

WideString GenrePreset(TRuvoIniFileW& lib, const WideString& genre)
{
    // A preset named exactly like the genre wins over the built-in group preset.
    if (!genre.empty() && lib.ValueExists(kSection, genre)) return genre;
    return tags::GenrePresetNames[tags::GenrePresetGroup(genre)];
}

}  // namespace ruvo::playback
