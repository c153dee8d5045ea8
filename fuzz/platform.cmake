# The desktop layer's parsers of outside data are free of Qt, so they are
# built from their sources here (the fuzz build has no Qt parts).
ruvo_fuzz_target(fuzz_instance_frame LIBS ruvo_common)
target_sources(fuzz_instance_frame PRIVATE ${CMAKE_SOURCE_DIR}/platform/src/InstanceFrame.cpp
  ${CMAKE_SOURCE_DIR}/platform/src/DesktopLink.cpp)
target_include_directories(fuzz_instance_frame PRIVATE ${CMAKE_SOURCE_DIR}/platform/include)
