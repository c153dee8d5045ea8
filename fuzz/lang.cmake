ruvo_fuzz_target(fuzz_langinfo LIBS ruvo_common)

# The link file reader of the desktop layer is free of Qt, so it is built
# alone here (the fuzz build has no Qt parts).
ruvo_fuzz_target(fuzz_desktoplink LIBS ruvo_common)
target_sources(fuzz_desktoplink PRIVATE ${CMAKE_SOURCE_DIR}/platform/src/DesktopLink.cpp)
target_include_directories(fuzz_desktoplink PRIVATE ${CMAKE_SOURCE_DIR}/platform/include)
