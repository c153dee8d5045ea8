# ruvo_add_tests(<folder-target> [LIBS extra...])
# One GoogleTest program per folder, from <folder>/tests/*.cpp, registered with
# CTest test by test so ctest -j runs them in parallel.
function(ruvo_add_tests target)
  if(NOT RUVO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  list(APPEND test_sources ${ARG_SOURCES})
  if(NOT test_sources)
    return()
  endif()
  set(exe ${target}_tests)
  add_executable(${exe} ${test_sources})
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${exe} PRIVATE ${target} ruvo_testmain GTest::gtest GTest::gmock ${ARG_LIBS})
  target_compile_definitions(${exe} PRIVATE
    RUVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    RUVO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    RUVO_PROGRAM_DIR="${RUVO_PROGRAM_DIR}")
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 LABELS ${target})
endfunction()

# ruvo_fuzz_target(<name> LIBS ... ) from fuzz/<name>.cpp
function(ruvo_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY RUVO_FUZZ_TARGETS ${name})
endfunction()

# ruvo_install_program(<target>): the program goes to <prefix>/lib/ruvo/ beside
# its Langs/, Skins/ and Plugins/ folders, with a launcher in <prefix>/bin.
function(ruvo_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION lib/ruvo)
  set(launcher ${CMAKE_BINARY_DIR}/launchers/${target})
  file(WRITE ${launcher}
    "#!/bin/sh\n# Starts ${target} from its program folder.\n"
    "here=$(dirname \"$(readlink -f \"$0\")\")\n"
    "exec \"$here/../lib/ruvo/${target}\" \"$@\"\n")
  install(PROGRAMS ${launcher} DESTINATION bin)
endfunction()
