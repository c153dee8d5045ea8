# The ELF dynamic symbol table reader that recognises plug-ins without
# loading them.
ruvo_fuzz_target(fuzz_elf_symbols LIBS ruvo_plugins)

# The extension list an input module hands over.
ruvo_fuzz_target(fuzz_winamp_masks LIBS ruvo_plugins)
