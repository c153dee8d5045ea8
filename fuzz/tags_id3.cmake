# The ID3v1/Lyrics3, APEv2 and ID3v2 readers.
foreach(name fuzz_id3v1 fuzz_ape fuzz_id3v2)
  ruvo_fuzz_target(${name} LIBS ruvo_tags)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tags/src)
endforeach()

# Named fields (TXXX frames, Vorbis and FLAC comments, WMA attributes) read
# from and written into files of each kind.
ruvo_fuzz_target(fuzz_user_fields LIBS ruvo_tags)
