// Showing a file in the desktop's file manager.
#pragma once

#include "ruvo/common/WideString.h"

namespace ruvo {

// Asks the file manager to show the file selected in its folder
// (org.freedesktop.FileManager1.ShowItems on the session bus); when no file
// manager answers, opens the folder with the desktop's default handler.
// False when neither worked.
bool ShowInFileManager(const WideString& fileName);

}  // namespace ruvo
