# Reading the tags of a mixed library of MP3, FLAC and Ogg files: our readers
# against a small TagLib program and mutagen (tags_bench.sh runs all three).
add_executable(bench_tags_ruvo ${CMAKE_CURRENT_LIST_DIR}/tags_read_ruvo.cpp)
target_link_libraries(bench_tags_ruvo PRIVATE ruvo_tags)
set_target_properties(bench_tags_ruvo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
pkg_check_modules(TAGLIB IMPORTED_TARGET taglib)
if(TAGLIB_FOUND)
  add_executable(bench_tags_taglib ${CMAKE_CURRENT_LIST_DIR}/tags_read_taglib.cpp)
  target_link_libraries(bench_tags_taglib PRIVATE PkgConfig::TAGLIB)
  set_target_properties(bench_tags_taglib PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
