// The cache "cddb.db": one section per disc, named by its query text. Every
// access holds an flock on "cddb.db.lock" beside it, so the player and the
// utilities program never interleave a read and a rewrite; a rewrite replaces
// the file atomically.
#pragma once

#include <string>

#include "ruvo/cddb/CDDB.h"

namespace ruvo {

WideString CDDBCacheFileName();
// False when the disc has no section.
bool ReadCachedAlbum(const std::string& queryText, TCDDBAlbum& album);
// False when the cache could not be written (the old file stays).
bool WriteCachedAlbum(const std::string& queryText, const TCDDBAlbum& album);

}  // namespace ruvo
