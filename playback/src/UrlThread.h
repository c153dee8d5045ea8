// TURLThread: the connection to one internet address on a thread of its own.
// It works only on what its job holds (a copy of the track information, the
// settings, its own abort flag), never on the engine, so the owner's thread
// may do anything meanwhile.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ruvo/audio/bass.h"
#include "ruvo/common/Settings.h"
#include "ruvo/playlist/Entry.h"

namespace ruvo::playback {

// The abort flag of a connection: raised on the owner's thread, read by the
// connection and, while the stream is being made, by the audio library
// (which polls the word, so it ends a connect within a tenth of a second).
class TAbortFlag {
public:
    void Set() { __atomic_store_n(&value_, 1, __ATOMIC_RELEASE); }
    explicit operator bool() const { return __atomic_load_n(&value_, __ATOMIC_ACQUIRE) != 0; }
    const volatile int* Word() const { return &value_; }

private:
    int value_ = 0;
};

struct TURLJob {
    // In.
    std::string URL;  // the address as 8-bit text (UTF-8)
    TRuvoStreamingSettings Settings;
    TRuvoPlaylistEntry Info;  // starts as the engine's Info
    uintptr_t SinkId = 0;     // finds the radio from the library's callbacks
    // Sends a notice to the owner's thread; safe from any thread.
    std::function<void(int notice, const std::string& text)> Post;
    TAbortFlag Abort;

    // Out, valid once Finished is set.
    int Code = 0;
    HSTREAM Stream = 0;
    std::atomic<bool> Finished{false};
};

// Execute: downloads a playlist address first, connects, waits for the
// pre-buffer, reads the station headers; sets Finished in every case.
void RunURLThread(TURLJob& job);

// Downloads the address through libcurl into the file (made beforehand with
// a unique name); false on any failure, at most maxBytes, stops on abort.
bool DownloadToFile(const std::string& url, int fd, const TRuvoStreamingSettings& settings,
                    const TAbortFlag& abort, size_t maxBytes);

// The library's download status callback and the title syncs find the radio
// through this id (the callbacks may outlive it).
void RadioStatusText(uintptr_t sinkId, const std::string& text);
void RadioTitleChanged(uintptr_t sinkId, HCHANNEL channel, const WideString& title);
// The title a stream has now: the in-band StreamTitle, else the artist and
// title of an Ogg station's comments; none when it has neither.
std::optional<WideString> StationTitle(HCHANNEL channel);

}  // namespace ruvo::playback
