// A skin's windows put together from its descriptions with sample contents:
// how `ruvo skin render`, the screenshots and the tests show a skin. The
// controls are the real skinned controls, bound by the real rules.
#pragma once

#include <memory>
#include <string>

#include "ruvo/skins/Package.h"
#include "ruvo/skinwidgets/SkinWindow.h"

namespace ruvo::skins {

enum class TPreviewWindow { Main, Equalizer, Tray };

// Parses "main", "equalizer", "tray"; false for anything else.
bool ParsePreviewWindow(const std::string& text, TPreviewWindow& out);

// Builds the window from the loaded skin. `playlist` shows the playlist
// area of the main window. The skin must outlive the window.
std::unique_ptr<TSkinWindow> BuildPreview(TRSKNFile& skin, TPreviewWindow which,
                                          double devicePixelRatio = 1.0, bool playlist = true);

}  // namespace ruvo::skins
