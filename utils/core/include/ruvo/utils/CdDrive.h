// Which CD drive a text names, as the converter's drive choice, the R command
// and the ruvo tool take it.
#pragma once

#include "ruvo/common/WideString.h"

namespace ruvo {

// The drive index of: a drive number; a device path ("/dev/sr0", or a link to
// it such as "/dev/cdrom"); a "cdda://" address as desktops hand it to
// audio-CD handlers ("cdda://sr0/", "cdda:///dev/sr0"); an image's path; or
// a folder holding an image of the list. -1 when no drive fits.
int FindCdDrive(const WideString& text);

}  // namespace ruvo
