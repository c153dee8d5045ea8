# The equalizer with the normaliser: CPU share in real time (Google
# Benchmark), and side by side with sox and ffmpeg equalizer chains
# (eq_vs_sox_ffmpeg.sh, which runs bench_eq --wav).
if(TARGET ruvo_playback)
  add_executable(bench_eq ${CMAKE_CURRENT_LIST_DIR}/eq_bench.cpp)
  target_link_libraries(bench_eq PRIVATE ruvo_playback benchmark::benchmark)
  set_target_properties(bench_eq PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
