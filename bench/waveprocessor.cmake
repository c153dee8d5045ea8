# TWaveProcessor: converting 10 minutes of 48 kHz 16-bit stereo to 44.1 kHz
# in the block sizes the writers use (Google Benchmark), and the same file
# side by side with sox (waveprocessor_vs_sox.sh runs bench_waveprocessor_file).
add_executable(bench_waveprocessor ${CMAKE_CURRENT_LIST_DIR}/waveprocessor_bench.cpp)
target_link_libraries(bench_waveprocessor PRIVATE ruvo_audio benchmark::benchmark)
add_executable(bench_waveprocessor_file ${CMAKE_CURRENT_LIST_DIR}/waveprocessor_file.cpp)
target_link_libraries(bench_waveprocessor_file PRIVATE ruvo_audio)
set_target_properties(bench_waveprocessor bench_waveprocessor_file PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                      ${CMAKE_BINARY_DIR}/bench)
