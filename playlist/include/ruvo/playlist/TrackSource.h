// How the playlist code reaches the player engine's file information, which
// lives in a folder above it: the owner sets a source at start-up.
#pragma once

#include <memory>

#include "ruvo/common/WideString.h"

namespace ruvo {

class TRuvoPlaylistEntry;

// SourceExists flags, as the engine defines them.
constexpr int kSourceCdTrack = 1;
constexpr int kSourceLocalFile = 4;
constexpr int kSourceAddress = 8;

class ITrackSource {
public:
    virtual ~ITrackSource() = default;
    // Fills the entry with the file's information. Called from scanner
    // threads, so it must be safe to call from several threads at once.
    virtual bool ReadTrackInfo(const WideString& path, const WideString& mask, TRuvoPlaylistEntry& entry,
                               bool quick) = 0;
    virtual bool SourceExists(const WideString& path, int flags) = 0;
    // 0 playable, 1 folder, 2 playlist, 3 skin, 4 shortcut, 5 other.
    virtual int SourceClass(const WideString& path) = 0;
};

// Safe from any thread; an empty pointer removes the source.
void SetTrackSource(std::shared_ptr<ITrackSource> source);
std::shared_ptr<ITrackSource> TrackSource();

}  // namespace ruvo
