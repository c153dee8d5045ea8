# Playlists: loading and saving a 100,000-entry PLC and M3U and sorting it by
# each mode (Google Benchmark), and one load with its peak memory
# (playlist_load.sh runs bench_playlist_load).
add_executable(bench_playlist ${CMAKE_CURRENT_LIST_DIR}/playlist_bench.cpp)
target_link_libraries(bench_playlist PRIVATE ruvo_playlist benchmark::benchmark)
add_executable(bench_playlist_load ${CMAKE_CURRENT_LIST_DIR}/playlist_load.cpp)
target_link_libraries(bench_playlist_load PRIVATE ruvo_playlist)
set_target_properties(bench_playlist bench_playlist_load PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
