// What the desktop services (MPRIS, the tray control) may ask of the player
// and know of it. The main window implements it by running its own commands,
// so a key on the desktop, a button and a remote call behave the same.
#pragma once

#include <cstdint>

#include "ruvo/common/WideString.h"

namespace ruvo {

enum class TPlaybackState { Stopped, Playing, Paused };
enum class TLoopMode { None, Track, Playlist };

struct TTrackFacts {
    int64_t Id = -1;  // the same while the same playlist entry plays; -1: no track
    WideString File;  // a path or an address
    WideString Title, Artist, Album;
    int TrackNumber = 0;
    int64_t LengthMs = 0;
    WideString ArtFile;  // a picture of the file, saved where it can be opened; empty when none
    bool operator==(const TTrackFacts&) const = default;
};

struct TPlayerState {
    TPlaybackState State = TPlaybackState::Stopped;
    int64_t PositionMs = 0;
    int Volume = 100;  // 0..100
    bool Shuffle = false;
    TLoopMode Loop = TLoopMode::None;
    bool CanGoNext = false;
    bool CanGoPrevious = false;
    bool CanSeek = false;
    TTrackFacts Track;
    bool operator==(const TPlayerState&) const = default;
};

class TPlayerRemote {
public:
    virtual ~TPlayerRemote() = default;
    virtual TPlayerState State() const = 0;
    virtual void PlayPause() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    virtual void SeekTo(int64_t positionMs) = 0;
    virtual void SetVolume(int percent) = 0;
    virtual void SetShuffle(bool on) = 0;
    virtual void SetLoop(TLoopMode mode) = 0;
    // A file, a folder or an address to play, as a file manager would hand it.
    virtual void OpenUri(const WideString& uri) = 0;
    virtual void Raise() = 0;
    virtual void Quit() = 0;
};

}  // namespace ruvo
