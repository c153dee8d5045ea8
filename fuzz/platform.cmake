# The desktop layer's parsers of outside data are free of Qt, so they are
# built from their sources here (the fuzz build has no Qt parts).
ruvo_fuzz_target(fuzz_instance_frame LIBS ruvo_common)
target_sources(fuzz_instance_frame PRIVATE ${CMAKE_SOURCE_DIR}/platform/src/InstanceFrame.cpp
  ${CMAKE_SOURCE_DIR}/platform/src/DesktopLink.cpp)
target_include_directories(fuzz_instance_frame PRIVATE ${CMAKE_SOURCE_DIR}/platform/include)

# The hotkey codes name their keys through the key table, which speaks in Qt
# key numbers: these two link Qt Gui (uninstrumented) for it.
find_package(Qt6 6.4 QUIET COMPONENTS Gui)
if(Qt6Gui_FOUND)
  foreach(name fuzz_shortcut_text fuzz_hotkey_file)
    ruvo_fuzz_target(${name} LIBS ruvo_common Qt6::Gui)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/platform/src/HotkeyCodes.cpp
      ${CMAKE_SOURCE_DIR}/platform/src/KeyTable.cpp)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/platform/include)
  endforeach()
endif()

ruvo_fuzz_target(fuzz_update_info LIBS ruvo_common)
target_sources(fuzz_update_info PRIVATE ${CMAKE_SOURCE_DIR}/platform/src/UpdateInfo.cpp)
target_include_directories(fuzz_update_info PRIVATE ${CMAKE_SOURCE_DIR}/platform/include)

ruvo_fuzz_target(fuzz_remote_frame LIBS ruvo_common)
target_sources(fuzz_remote_frame PRIVATE ${CMAKE_SOURCE_DIR}/platform/src/RemoteFrame.cpp)
target_include_directories(fuzz_remote_frame PRIVATE ${CMAKE_SOURCE_DIR}/platform/include)
