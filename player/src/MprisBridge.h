// The main window as the player the desktop services drive: each request
// runs the window's own command, so MPRIS and the buttons behave the same.
#pragma once

#include "ruvo/player/desktop/PlayerRemote.h"

namespace ruvo {

class TRuvo_Classic;

class TMainWindowRemote : public TPlayerRemote {
public:
    explicit TMainWindowRemote(TRuvo_Classic& window) : w_(window) {}
    TPlayerState State() const override;
    void PlayPause() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Next() override;
    void Previous() override;
    void SeekTo(int64_t positionMs) override;
    void SetVolume(int percent) override;
    void SetShuffle(bool on) override;
    void SetLoop(TLoopMode mode) override;
    void OpenUri(const WideString& uri) override;
    void Raise() override;
    void Quit() override;

private:
    TRuvo_Classic& w_;
};

}  // namespace ruvo
