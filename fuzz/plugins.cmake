# The ELF dynamic symbol table reader that recognises plug-ins without
# loading them.
ruvo_fuzz_target(fuzz_elf_symbols LIBS ruvo_plugins)
