# The ELF dynamic symbol table reader that recognises plug-ins without
# loading them.
ruvo_fuzz_target(fuzz_elf_symbols LIBS ruvo_plugins)

# The extension list an input module hands over.
ruvo_fuzz_target(fuzz_winamp_masks LIBS ruvo_plugins)

# The Winamp main window's number messages, against the tests' player.
find_package(GTest QUIET)
if(GTest_FOUND)
  ruvo_fuzz_target(fuzz_winamp_messages LIBS ruvo_plugins GTest::gtest)
  target_include_directories(fuzz_winamp_messages PRIVATE ${CMAKE_SOURCE_DIR}/plugins/tests)
endif()
