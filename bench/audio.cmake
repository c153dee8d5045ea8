# The audio library: mixer CPU use for one channel (Google Benchmark), and
# decoding a 10-minute file side by side with ffmpeg (audio_decode_vs_ffmpeg.sh,
# which runs `ruvo decode`).
add_executable(bench_audio_mixer ${CMAKE_CURRENT_LIST_DIR}/audio_mixer_bench.cpp)
target_link_libraries(bench_audio_mixer PRIVATE ruvo_audio benchmark::benchmark)
set_target_properties(bench_audio_mixer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
