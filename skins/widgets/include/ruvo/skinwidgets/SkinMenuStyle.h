// Popup menus in the skin's colours and font, unless the user has chosen
// custom menu colours (`Skins`/`CustomMenu`).
#pragma once

#include <QString>

#include "ruvo/common/Settings.h"
#include "ruvo/skins/Binding.h"

class QWidget;

namespace ruvo::skins {

struct TMenuColors {
    uint32_t Menu = 0, Gutter = 0, Selected = 0, Border = 0;
    TSkinFont Font;
};
// The colours in effect: the user's when CustomMenu is set, else the skin's
// with the user's values standing in for the keys the skin lacks.
TMenuColors EffectiveMenuColors(const TMenuLook& skin, const TRuvoSkinSettings& user);
// A style sheet for QMenu with those colours.
QString MenuStyleSheet(const TMenuColors& colors);
// Styles every popup menu of the application.
void ApplyMenuStyle(const TMenuColors& colors);

}  // namespace ruvo::skins
