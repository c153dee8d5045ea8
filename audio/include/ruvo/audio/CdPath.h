// CD track paths: "cda://DRIVE/INDEX/AudioTrack NUMBER.cda" as the programs
// write them, or "cda:\\DRIVE\INDEX\NAME.cda" as older playlists hold them.
// The audio library opens them (BASS_CD_StreamCreateFile) and the engine
// lists and recognises them; both read them here.
#pragma once

#include <string>
#include <string_view>

namespace ruvo::audio {

// Reads the drive and track index of a path: the names of its parent folder
// (the index) and of the folder above (the drive), either separator, empty
// names left out; a name that is missing or not a decimal number of at most
// six digits gives -1. Returns whether the path has the form: "cda:" in any
// case, a separator, then just the drive, the index and a name ending in
// ".cda".
bool ParseCdTrackPath(std::string_view path, int& drive, int& track);

// "cda://DRIVE/INDEX/AudioTrack INDEX+1.cda".
std::string CdTrackPath(int drive, int track);

}  // namespace ruvo::audio
