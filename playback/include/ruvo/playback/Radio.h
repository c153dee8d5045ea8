// Internet radio: the connection thread TURLThread, the station's headers and
// stream titles, the notices to the owner, and the stream capture.
//
// Threads: Connect runs on the owner's thread and waits there, letting the
// owner's events run, while TURLThread connects. The thread never touches the
// engine: it works on its own copy of the track information and hands the
// stream back; the engine starts it on the owner's thread. Notices and title
// changes reach the owner's thread through PostToMainThread.
//
// Lifetime: InstallRadio gives the engine's hooks a share of the radio, so it
// lives as long as the engine; an owner that keeps another share must not use
// it once the engine is gone.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ruvo/common/Settings.h"
#include "ruvo/playback/Capture.h"
#include "ruvo/playback/Player.h"

namespace ruvo::playback {

// The notices to the owner (the main window's message 1028).
enum TRadioNotice : int {
    rnConnecting = 0,  // a connection or a playlist download starts
    rnConnected = 1,   // the stream is connected
    rnFailed = 2,      // the connection or the download failed
    rnTitle = 7,       // a new stream title arrived
    rnStatus = 8,      // the library's download status text (in text)
};

// Texts of the main window's radio parts in the active language: the
// temporary text of notice 0 (message 46) and the capture command's hint
// (message 47 with the on/off text).
WideString ConnectingText();
WideString CaptureHint(bool capturing);

// Sets the audio library's network options from the settings: buffer and
// pre-buffer (both PreBuf), time-out and proxy (empty: none). Called at
// start-up, when the options change, and by every connection.
void ApplyNetworkSettings(const TRuvoStreamingSettings& settings);

// The station headers: a series of NUL-terminated 8-bit strings ended by an
// empty one (at most size bytes are read). "icy-genre:" gives the genre,
// "icy-name:" the artist (the name and a ":"), "icy-br:" the bit rate (its
// leading digits; a value without any leaves the bit rate as it was).
// Returns how many of the three were found.
int ApplyStationHeaders(const char* tags, size_t size, TRuvoPlaylistEntry& info);

// The first entry of a downloaded playlist (its bytes, the format chosen by
// the extension ".pls" or ".m3u"...) when it is an internet address, else
// empty: a station's playlist may not send the player to a local file.
WideString FirstAddressOfPlaylist(const std::string& bytes, const WideString& extension);

struct TURLJob;

class TRuvoRadio {
public:
    TRuvoRadio(TRuvoClassicPlayer& player, const TRuvoStreamingSettings& settings);
    ~TRuvoRadio();
    TRuvoRadio(const TRuvoRadio&) = delete;
    TRuvoRadio& operator=(const TRuvoRadio&) = delete;

    // Connects to the address: the result code (0 success, else the audio
    // library's error) and the stream, not yet playing. While another
    // connection still runs, that one is told to give up and this call
    // returns {0, 0} at once.
    TRuvoConnectResult Connect(const WideString& url);
    // Sets the stream title from the in-band metadata text and sends notice
    // 7. Nothing when the text has no StreamTitle.
    void ParseStreamTitle(const char* meta);
    bool Connecting() const;

    // The capture command: starts capturing the engine's channel (title of
    // CurrentInfo, else its file name), or stops a running capture.
    bool StartCapture();
    void StopCapture() { Capture.StopCapture(); }

    // Called on the owner's thread.
    std::function<void(int notice, const std::string& text)> OnNotice;

    TRuvoStreamingSettings Settings;
    TRuvoCapture Capture;

    struct Shared;  // what the thread, the syncs and posted calls share

    // A new title of a stream (its META or OGG_CHANGE sync), on the owner's
    // thread.
    void TitleOf(HCHANNEL channel, const WideString& title);

private:
    void Notice(int code, const std::string& text = {});
    // Sets the stream title and sends notice 7.
    void SetStreamTitle(const WideString& title);

    TRuvoClassicPlayer& player_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<TURLJob> job_;
    // Counts the connections: one that finds a newer one started while it
    // waited gives up.
    uint64_t connects_ = 0;
    std::unique_ptr<std::jthread> thread_;
};

// Sets the engine's connection and capture hooks to the radio, which the
// hooks then keep alive.
void InstallRadio(TRuvoClassicPlayer& player, const std::shared_ptr<TRuvoRadio>& radio);

}  // namespace ruvo::playback
