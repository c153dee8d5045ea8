# Loading the default skin, hue-shifting it for every theme, and a whole
# skin change (load + theme + binding of the main window).
if(TARGET ruvo_skinwidgets)
  add_executable(skins_bench ${CMAKE_CURRENT_SOURCE_DIR}/skins_bench.cpp)
  target_link_libraries(skins_bench PRIVATE ruvo_skinwidgets benchmark::benchmark)
  set_target_properties(skins_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
