// What the playlist set needs of the player engine, which lives in a folder
// above it. The owner hands the set an adapter over the real engine; tests
// drive the set with a fake one.
#pragma once

#include <cstdint>
#include <functional>

#include "ruvo/common/WideString.h"
#include "ruvo/playlist/Entry.h"

namespace ruvo {

class IPlayerEngine {
public:
    virtual ~IPlayerEngine() = default;
    // 0 on success, else the engine's error code (its text: ErrorText).
    virtual int Open(const TRuvoPlaylistEntry& entry) = 0;
    virtual bool Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop(bool noFade) = 0;
    // Lets the old track fade out under the next one; no end event when
    // raiseEnd is false.
    virtual void HandOver(int32_t fadeMs, bool raiseEnd) = 0;
    virtual bool FadeBusy() = 0;
    virtual int64_t PositionMs() = 0;
    virtual int64_t LengthMs() = 0;
    virtual void SeekSeconds(double seconds) = 0;
    virtual WideString ErrorText(int code) = 0;
    // A copy of the entry the engine plays or played last; its file name is
    // empty when there is none.
    virtual TRuvoPlaylistEntry CurrentEntry() = 0;
    // The mask of audio files and plug-in formats ("*.ext;" repeated) that
    // folders are searched with.
    virtual WideString AudioMask() = 0;

    // Raised on the owner's thread when the playing track ends by itself.
    // The set assigns it; the engine (or adapter) calls it.
    std::function<void()> OnEnd;
    // Who assigned OnEnd, so that a set going away clears only its own.
    const void* OnEndOwner = nullptr;
};

}  // namespace ruvo
