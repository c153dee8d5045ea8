# CD track paths (cda://N/I/NAME.cda and the backslash form, as the library
# and the engine read them), and tables of contents as a drive or image
# reports them, through the checks and the CDDB query text.
ruvo_fuzz_target(fuzz_audio_cd LIBS ruvo_audio)
target_include_directories(fuzz_audio_cd PRIVATE ${CMAKE_SOURCE_DIR}/audio/src)
