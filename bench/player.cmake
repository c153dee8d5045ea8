# The player's playlist view: painting a page of a 100,000-line playlist while
# scrolling it to the end (Google Benchmark, Qt offscreen); player_startup.sh
# times the start to a mapped window against a peer and reads the memory.
if(TARGET ruvo_player)
  add_executable(bench_player_view ${CMAKE_CURRENT_LIST_DIR}/player_view_bench.cpp)
  target_link_libraries(bench_player_view PRIVATE ruvo_player benchmark::benchmark)
  set_target_properties(bench_player_view PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
