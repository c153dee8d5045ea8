# Skin packages and their descriptions.
if(TARGET ruvo_skins)
  foreach(name fuzz_skin_package fuzz_skin_binding)
    ruvo_fuzz_target(${name} LIBS ruvo_skins)
  endforeach()
endif()
