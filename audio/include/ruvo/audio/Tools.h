// Conveniences over the BASS_ operations for the command-line tool and the
// programs: opening any playable file, loading the add-ons of a folder, and
// the texts of the error codes.
#pragma once

#include <string>

#include "ruvo/audio/bass.h"

namespace ruvo::audio {

// A stream from a file, else a module (UTF-8 path), or a CD track from a
// cda:// path; 0 with the library's error code set when neither works.
HSTREAM OpenAnyFile(const std::string& path, DWORD flags);

// Loads every "*.so" in the folder that is a decoder add-on; returns how
// many were loaded.
int LoadAddons(const std::string& folder);

// The text of an error code 1..44 of the library; empty for others.
const char* ErrorText(int code);

}  // namespace ruvo::audio
