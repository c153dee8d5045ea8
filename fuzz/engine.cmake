# The player engine's CD track paths, as playlists hold them.
ruvo_fuzz_target(fuzz_cd_track_path LIBS ruvo_playback)
