// The folders the utilities program's settings name: the converter's and the
// tag editor's output folders (`Encoder`/`Path`, `Editor`/`Path`), the folder
// shown first (`Shell`) and the recorder's (`Rec`/`Dir`). Their built-in
// default was a drive root; here it is the user's music folder.
#pragma once

#include "ruvo/common/IniFile.h"
#include "ruvo/common/WideString.h"

namespace ruvo {

// The XDG music folder, else the home folder, with a trailing "/".
WideString DefaultUtilsFolder();

// The setting as an absolute folder with a trailing "/": the default when it
// is missing, empty, relative, or a Windows drive path ("C:\", "D:\Music")
// that names nothing here.
WideString ReadFolderSetting(TRuvoIniFileW& ini, const WideString& section, const WideString& key);

}  // namespace ruvo
