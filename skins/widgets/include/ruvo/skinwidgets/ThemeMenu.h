// The theme menu of a skin.
#pragma once

#include <functional>

#include <QString>

#include "ruvo/skins/Package.h"

class QMenu;

namespace ruvo::skins {

// Replaces the menu's items with one radio item per theme (caption the
// theme's name, data its value), the current theme checked and the hint (the
// skin's file name) copied to each. Choosing one calls the handler with the
// value; storing it and reloading the skin is the caller's.
void BuildThemeMenu(const TRSKNCustomFile& skin, QMenu* menu, const QString& hint,
                    const std::function<void(int)>& onChoose);

}  // namespace ruvo::skins
