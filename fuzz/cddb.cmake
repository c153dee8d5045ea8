# The CD database client's answer reader: query matches and disc entries.
ruvo_fuzz_target(fuzz_cddb_answer LIBS ruvo_cddb)
# The MusicBrainz web service's disc answers (JSON).
ruvo_fuzz_target(fuzz_musicbrainz_answer LIBS ruvo_cddb)
