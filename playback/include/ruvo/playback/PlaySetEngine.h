// The player engine as the playlist set sees it (IPlayerEngine): the set
// starts entries and hears of track ends through this adapter.
#pragma once

#include "ruvo/playback/Player.h"
#include "ruvo/playlist/IPlayerEngine.h"

namespace ruvo {

class TPlaySetEngine : public IPlayerEngine {
public:
    // Takes over the player's OnEnd, which the engine raises on the owner's
    // thread (its end sync is posted there), and gives it back when done.
    explicit TPlaySetEngine(TRuvoClassicPlayer& player);
    ~TPlaySetEngine() override;
    TPlaySetEngine(const TPlaySetEngine&) = delete;
    TPlaySetEngine& operator=(const TPlaySetEngine&) = delete;

    int Open(const TRuvoPlaylistEntry& entry) override { return player_.Open(&entry); }
    bool Play() override { return player_.Play(); }
    void Pause() override { player_.Pause(); }
    void Stop(bool noFade) override { player_.Stop(noFade); }
    void HandOver(int32_t fadeMs, bool raiseEnd) override { player_.HandOver(fadeMs, raiseEnd); }
    bool FadeBusy() override { return player_.FadeBusy; }
    int64_t PositionMs() override { return player_.PositionMs(); }
    int64_t LengthMs() override { return player_.LengthMs(); }
    void SeekSeconds(double seconds) override { player_.SeekSeconds(seconds); }
    WideString ErrorText(int code) override;
    TRuvoPlaylistEntry CurrentEntry() override { return player_.CurrentInfo(); }
    // Audio files, CD tracks and plug-in formats.
    WideString AudioMask() override;

    TRuvoClassicPlayer& Player() { return player_; }

private:
    TRuvoClassicPlayer& player_;
};

}  // namespace ruvo
