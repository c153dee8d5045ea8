// Player-record streams: a player plug-in's handle made into a channel of the
// audio library (a user stream whose callbacks forward to the plug-in).
//
// Threads: the stream is opened, paused and played from the main thread; the
// audio library calls its data, length and seek callbacks on its mixing
// thread and its release on the thread that frees the channel. Each stream
// object serialises the calls on its plug-in handle, so Close waits for a
// Read that is running and nothing reaches the handle after Close. The list
// of plug-in streams is locked, and a callback keeps its stream alive while
// it runs.
//
// Release: the library calls the stream's release once for a channel it
// made, when that channel is freed, and never for a stream it refused to
// make. The handle is closed exactly once: by the release, or by
// CreatePlayerStream itself when the library refused the stream.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "ruvo/common/WideString.h"
#include "ruvo_player.h"

namespace ruvo {

class TRuvoPlaylistEntry;

class TRuvoInputStream {
public:
    TRuvoInputStream(const TRuvoPlayerRecord* record, RUVO_HANDLE handle, WideString path)
        : Record(record), Handle(handle), Path(std::move(path))
    {
    }

    const TRuvoPlayerRecord* Record;
    RUVO_HANDLE Handle;    // the plug-in's handle
    uint32_t Channel = 0;  // the library's channel
    const WideString Path;

    std::mutex Lock;      // held around every call on Handle
    bool Closed = false;  // Close has been called
    // Read reported more bytes than asked for; the stream ended there and the
    // release posts a message to the main thread.
    bool BadSize = false;
};

// Opens the file for playback through the record: the user stream's channel,
// or 0 when the plug-in refused the file or the stream could not be made. The
// entry gets the facts the plug-in reported. flags are the stream flags the
// engine asks for (BASS_STREAM_DECODE, BASS_SAMPLE_FLOAT is not allowed: the
// records deliver 16-bit PCM); the stream frees itself at its end.
uint32_t CreatePlayerStream(const TRuvoPlayerRecord* record, const WideString& path,
                            TRuvoPlaylistEntry& entry, uint32_t flags);

// GetFileInfo into the entry; false when the plug-in has no such entry, says
// false, or changed the record's size field.
bool PlayerFileInfo(const TRuvoPlayerRecord* record, const WideString& path, TRuvoPlaylistEntry& entry);

// Copies the record into the entry: artist, album, genre, year and title (up
// to the NUL or the full field), channels, rating (its low byte), bit rate,
// duration, sample rate, file size and track.
void CopyFileInfo(const TRuvoFileInfoRecord& info, TRuvoPlaylistEntry& entry);

// A text field of the record (up to its NUL or its width units).
WideString InfoText(const void* field, size_t width);

// A record as the host hands it to the plug-in: size set, all else zero.
TRuvoFileInfoRecord EmptyFileInfo();

// The engine's play (false) and pause / stop (true) of a channel; false when
// the channel is not a plug-in stream.
bool SetPluginStreamPaused(uint32_t channel, bool paused);
bool IsPluginStream(uint32_t channel);
// Frees every open stream of the record (before the plug-in is released, so
// that no Read reaches a plug-in that has shut down); returns how many.
int FreePluginStreamsOf(const TRuvoPlayerRecord* record);
// How many plug-in streams are open.
int PluginStreamCount();

}  // namespace ruvo
