# The audio library: mixer CPU use for one channel (Google Benchmark), how
# soon a station on a private Icecast server is heard (beside ffmpeg), and
# decoding a 10-minute file side by side with ffmpeg (audio_decode_vs_ffmpeg.sh,
# which runs `ruvo decode`).
add_executable(bench_audio_mixer ${CMAKE_CURRENT_LIST_DIR}/audio_mixer_bench.cpp)
target_link_libraries(bench_audio_mixer PRIVATE ruvo_audio benchmark::benchmark)
set_target_properties(bench_audio_mixer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

# It starts its server with the tests' helpers (their sources, not their main).
add_executable(bench_radio_start ${CMAKE_CURRENT_LIST_DIR}/radio_start_bench.cpp
                                 ${CMAKE_SOURCE_DIR}/audio/tests/icecast_fixture.cpp
                                 ${CMAKE_SOURCE_DIR}/testsupport/testsupport.cpp)
target_include_directories(bench_radio_start PRIVATE ${CMAKE_SOURCE_DIR}/testsupport/include)
target_link_libraries(bench_radio_start PRIVATE ruvo_playback benchmark::benchmark)
set_target_properties(bench_radio_start PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
