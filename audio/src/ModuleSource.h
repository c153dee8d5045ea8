// Tracker modules (mod, mo3, xm, umx, it, mtm, s3m) through libopenmpt, as
// BASS_MusicLoad opens them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Source.h"

namespace ruvo::audio {

// Channel types of module channels (BASS_ChannelGetInfo), and the bit added
// for MO3 files.
inline constexpr uint32_t kModuleCtypeMod = 0x20000;
inline constexpr uint32_t kModuleCtypeMtm = 0x20001;
inline constexpr uint32_t kModuleCtypeS3m = 0x20002;
inline constexpr uint32_t kModuleCtypeXm = 0x20003;
inline constexpr uint32_t kModuleCtypeIt = 0x20004;
inline constexpr uint32_t kModuleCtypeMo3Bit = 0x00100;

// The tag type of the module's name (BASS_ChannelGetTags).
inline constexpr uint32_t kTagMusicName = 0x10000;

// Opens a module held in memory (the data is copied) with the flags of
// BASS_MusicLoad: BASS_SAMPLE_MONO (2), BASS_SAMPLE_LOOP / BASS_MUSIC_LOOP (4:
// play on from the loop point and report SourceEvent::Loop at each loop),
// BASS_MUSIC_NONINTER (0x10000), BASS_MUSIC_SINCINTER (0x800000),
// BASS_MUSIC_STOPBACK (0x80000). Without the loop flag the module ends where
// it would first jump back, so every module has an end. Renders at `rate` Hz
// (0 = 44100). On failure returns null and sets error to the library's code
// (41 not a module we play, 20 a rate out of range).
// True when the first bytes (up to 2 KiB) of a file of fileSize bytes may
// be a module libopenmpt reads, so the whole file is worth loading.
bool MayBeModule(const uint8_t* head, size_t size, uint64_t fileSize);

SourcePtr OpenModuleSource(const void* data, size_t size, uint32_t flags, int& error, int rate = 44100);

}  // namespace ruvo::audio
