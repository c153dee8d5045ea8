// Equalizer curves as stored records, the preset library in "lib.ini"
// (section `EQS`, one 18-byte record per name), the automatic preset by genre,
// and the equalizer's program-wide state (user curve, current preset name)
// with its saving and loading. This is the logic behind the equalizer window
// and its preset dialogs; it runs on the owner's thread.
#pragma once

#include <cstdint>
#include <optional>

#include "ruvo/common/IniFile.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/WideString.h"
#include "ruvo/playback/Effects.h"
#include "ruvo/playback/Equalizer.h"

namespace ruvo::playback {

// An equalizer state: the 20-byte record is the 18 bands, the switch (0/1)
// and the signed pre-amplifier code Preamp * 2 - 100.
struct TRuvoEqRecord {
    TEqBands Bands = FlatBands();
    bool On = false;
    uint8_t Preamp = 50;

    bool operator==(const TRuvoEqRecord&) const = default;
};

TRuvoBytes EncodeEqRecord(const TRuvoEqRecord& record);
// Under 19 bytes: flat, off, pre-amplifier 50. A missing 20th byte reads as
// code 0. Band values above 100 are taken as 100.
TRuvoEqRecord DecodeEqRecord(const TRuvoBytes& bytes);
// The first 18 bytes as band values (above 100 taken as 100); none when
// there are fewer.
std::optional<TEqBands> BandsOf(const TRuvoBytes& bytes);
// The pre-amplifier slider value of a stored code.
uint8_t PreampFromCode(int8_t code);

// ---- The preset library (`EQS` of "lib.ini") ----

// The 18 bands of a preset; none when the value is missing or shorter.
std::optional<TEqBands> ReadPreset(TRuvoIniFileW& lib, const WideString& name);
// Names in file order.
TWideStrArr PresetNames(TRuvoIniFileW& lib);
// The name a preset is saved under: every "=" becomes "-".
WideString PresetKeyName(const WideString& name);
// Writes the bands under the name (see PresetKeyName) and saves the file;
// false when the name is empty or the file could not be written.
bool WritePreset(TRuvoIniFileW& lib, const WideString& name, const TEqBands& bands);
// Deletes the value and saves the file.
bool DeletePreset(TRuvoIniFileW& lib, const WideString& name);
// The preset a genre chooses: the genre text itself when the library has a
// value of that name, else the name from the genre table (empty for a genre
// outside the table or not listed).
WideString GenrePreset(TRuvoIniFileW& lib, const WideString& genre);

// ---- The equalizer's state ----

class TRuvoEqControl {
public:
    TRuvoEqControl(TRuvo_FX& fx, TRuvoIniFileW& lib) : fx_(fx), lib_(lib) {}

    // The user's own curve (the last one set by hand) and the name of the
    // preset last loaded (empty after any change by hand).
    TEqBands UserCurve = FlatBands();
    WideString PresetName;

    // Sets the bands and re-applies the pre-amplifier.
    void ApplyCurve(const TEqBands& bands);
    // A preset that is missing or shorter than 18 bytes loads the user curve
    // and clears the name. True when the preset was found.
    bool LoadPreset(const WideString& name);
    // The bands as they are now under the name; false when not written.
    bool SavePreset(const WideString& name);
    bool DeletePreset(const WideString& name);
    // All bands 50, also as the user curve.
    void SetDefault();
    // A band (1..18) set by hand.
    void SetBand(int band, int value);
    // A mouse move with a button held on the curve display: the band under x
    // takes the value at y (see EqHints.h).
    void DrawAt(int x, int y, int width, int height);
    // On a track's information, when the automatic preset and the equalizer
    // are on.
    void ApplyGenre(const WideString& genre, bool autoEQ);

    // At start: the switch off, the user curve and the state read, then the
    // switch, pre-amplifier and bands applied, and the effect levels (echo,
    // chorus, flanger, reverb). A failure turns the switch off.
    void LoadState(const TRuvoSystemSettings& system);
    // At exit: `EQSName`, `EQS`, `UserEQ` and the four effect levels.
    void SaveState(TRuvoSystemSettings& system) const;

    TRuvo_FX& Fx() { return fx_; }
    TRuvoIniFileW& Library() { return lib_; }

private:
    TRuvo_FX& fx_;
    TRuvoIniFileW& lib_;
};

// The preset dialog: the library's names in file order with the current
// preset selected; choosing a name loads it at once as the user curve; apply
// keeps it, close goes back to the bands and name the dialog started with.
class TRuvoPresetDialog {
public:
    explicit TRuvoPresetDialog(TRuvoEqControl& control);

    const TWideStrArr& Names() const { return names_; }
    // The index of the current preset in Names(), -1 when none.
    int Selected() const;
    void Choose(const WideString& name);
    void Apply() {}
    void Close();
    // Deletes the value, saves "lib.ini" and reads the names again.
    bool Delete(const WideString& name);

private:
    TRuvoEqControl& control_;
    TWideStrArr names_;
    TEqBands startBands_;
    WideString startName_;
};

}  // namespace ruvo::playback
