// The command-line switches handled before any window exists, and the
// portable copy.
//
// Only three texts are switches, as argument 1 and ignoring case: "/acpy"
// (portable copy to the folder named by the rest of the command line),
// "/REG=R" and "/REG=U" (register or unregister the player's file types).
// Every other argument is a file or an address; absolute paths such as
// "/home/me/a.mp3" are never taken for switches.
#pragma once

#include "ruvo/common/WideString.h"

namespace ruvo {

enum class TRuvoSwitch { None, PortableCopy, Register, Unregister };

// Which switch the first argument is.
TRuvoSwitch ClassifySwitch(WideStringView argument1);

enum class TStartUpResult {
    Continue,  // no switch: go on with the single-instance check and start
    Exit,      // a switch was handled: end the process with exit code 0
};

// Looks at the process arguments (SetCommandLineArgs) and runs a switch.
TStartUpResult HandleCommandLineSwitches();

// Copies the program and its settings into target so that it runs from
// there in portable mode. "Output directory is invalid" (caption "Ruvo
// Autorun") is shown and nothing copied when the target is not a folder or is
// the program folder itself. True when the copy was made (single files that
// could not be copied do not stop it); when no program file could be copied
// or the copy's mode file not written, "Ruvo can't copy files, disk may be
// full or read only" is shown and the result is false.
bool PortableCopy(const WideString& target);

}  // namespace ruvo
