# The player's search over a 100,000-line playlist: one keystroke of the
# quick search when nothing matches (the whole list is read) and the full
# search's list of every match (Google Benchmark).
if(TARGET ruvo_player_dialogs)
  add_executable(bench_player_search ${CMAKE_CURRENT_LIST_DIR}/player_search_bench.cpp)
  target_link_libraries(bench_player_search PRIVATE ruvo_player_dialogs benchmark::benchmark)
  target_include_directories(bench_player_search PRIVATE ${CMAKE_SOURCE_DIR}/player/dialogs/src)
  set_target_properties(bench_player_search PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
