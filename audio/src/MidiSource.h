// MIDI files through FluidSynth, with the SoundFonts that BASS_MIDI_FontInit
// and BASS_MIDI_StreamSetFonts choose. FluidSynth does not tell a file's
// length, so the length comes from the file's own tempo map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Source.h"

namespace ruvo::audio {

inline constexpr uint32_t kMidiCtype = 0x10d00;  // BASS_CTYPE_STREAM_MIDI

// Timing facts of a Standard MIDI File (also inside a RIFF "RMID" file).
struct SmfTiming {
    int format = 0;
    int tracks = 0;
    double seconds = 0.0;   // up to the last event of the longest track
    uint64_t lastTick = 0;  // that event's tick
    size_t smfOffset = 0;   // where the "MThd" chunk starts in the data
    size_t smfSize = 0;     // bytes of the SMF from there
    // Tempo changes as (tick, microseconds per quarter note), in tick order;
    // empty for SMPTE time, where a tick has a fixed length.
    std::vector<std::pair<uint64_t, uint32_t>> tempos;
    int ticksPerQuarter = 0;  // 0 for SMPTE time
    double smpteTickSeconds = 0.0;

    double SecondsAt(uint64_t tick) const;
    uint64_t TickAt(double seconds) const;
};

// True when the data starts as a MIDI file does: "MThd", or a RIFF "RMID"
// file. Needs the first 12 bytes at most.
bool LooksLikeMidi(const uint8_t* data, size_t size);

// Reads the header, every track and its tempo events, checking every length
// against the data. False when the data is not a MIDI file we can play, or
// lasts longer than a day (a corrupt delta time).
bool ParseSmfTiming(const uint8_t* data, size_t size, SmfTiming& out);

// The process-wide SoundFont registry behind the facade's BASS_MIDI_ calls.
// Handles are made by the facade's handle table and passed in.
//
// Checks that the file is a SoundFont 2 and remembers it; false with a BASS
// error code (2 cannot open, 41 not a SoundFont).
bool AddMidiFont(uint32_t handle, const std::string& path, int& error);
bool RemoveMidiFont(uint32_t handle);

struct MidiFontChoice {
    uint32_t font;
    int preset;  // -1: the whole font (other values are taken as the whole font too)
    int bank;
};

// The fonts of MIDI streams made from now on; the first has priority. False
// with error 5 when a handle is not a registered font. Without a choice,
// streams use the font of the RUVO_SOUNDFONT environment variable, else
// Debian's GM SoundFont (/usr/share/sounds/sf2/default-GM.sf2, TimGM6mb.sf2,
// FluidR3_GM.sf2).
bool SetDefaultMidiFonts(const std::vector<MidiFontChoice>& fonts, int& error);

// The fonts of one MIDI stream; false with error 5 when the source is not a
// MIDI source or a handle is not a registered font.
bool SetMidiFonts(Source& source, const std::vector<MidiFontChoice>& fonts, int& error);

// Opens MIDI data (copied). Flags: BASS_SAMPLE_MONO (2) renders one channel.
// Renders at `rate` Hz (0 = 44100). Null with error 41 when the data is not a
// MIDI file or uses SMPTE time (which FluidSynth does not play), 20 for a
// rate out of range. The synthesizer and its fonts are
// made at once for a stream that will play, and at the first read or seek of
// a decode-only one (BASS_STREAM_DECODE), so probing a length stays cheap.
SourcePtr OpenMidiSource(const void* data, size_t size, uint32_t flags, int& error, int rate = 44100);

}  // namespace ruvo::audio
