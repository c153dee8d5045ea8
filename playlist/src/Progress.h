// The progress hook of loading, saving and exporting (see PlsManager.h).
#pragma once

#include "ruvo/common/WideString.h"

namespace ruvo {

void ReportPlaylistProgress(const WideString& text, int percent);

}  // namespace ruvo
