// A preset library ("lib.ini" bytes) and stored equalizer records: every
// preset read, its bands within 0..100, a record decoded, encoded and decoded
// again to the same state, the preset a genre chooses, and the --eq option of
// ruvo play given the same text.
#include <cstdint>
#include <cstdlib>

#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/EqPresets.h"
#include "ruvo/playback/FxOptions.h"

using namespace ruvo;
using namespace ruvo::playback;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TRuvoIniFileW lib;
    TRuvoMemoryStream in(data, size);
    lib.LoadFromStream(in);
    for (const WideString& name : PresetNames(lib)) {
        const std::optional<TEqBands> bands = ReadPreset(lib, name);
        if (bands)
            for (uint8_t v : *bands)
                if (v > 100) abort();
        // A genre text that is a preset name chooses that preset.
        if (!name.empty() && GenrePreset(lib, name) != name) abort();
    }
    const TRuvoBytes bytes(data, data + std::min<size_t>(size, 20));
    const TRuvoEqRecord record = DecodeEqRecord(bytes);
    if (record.Preamp > 100) abort();
    if (DecodeEqRecord(EncodeEqRecord(record)) != record) abort();

    std::vector<std::string> args = {"--eq", std::string(reinterpret_cast<const char*>(data), size)};
    size_t i = 0;
    TRuvoSoundOptions options;
    std::string error;
    const OptionResult r = TakeSoundOption(args, i, options, error);
    if (r == OptionResult::Bad && error.empty()) abort();
    if (r == OptionResult::Taken && options.Preset.empty() && !options.Bands) abort();
    return 0;
}
