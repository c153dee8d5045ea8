# Loading a large UTF-16 text into the string list and the INI store.
add_executable(common_bench ${CMAKE_CURRENT_SOURCE_DIR}/common_bench.cpp)
target_link_libraries(common_bench PRIVATE ruvo_common benchmark::benchmark)
set_target_properties(common_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
