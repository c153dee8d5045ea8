// The tray control's panels and controls as a skin lays them out: the
// control strip and the information panel, each control on the panel the
// skin's panel table names, bound by the real rules. The player's tray
// control and the skin previews are both built by it.
#pragma once

#include <QRegion>
#include <QString>
#include <map>
#include <string>

#include "ruvo/skins/Binding.h"
#include "ruvo/skins/Package.h"

class QWidget;

namespace ruvo::skins {

class TSkinPanel;

struct TTrayControls {
    TTrayLayout Layout;
    TSkinPanel* Control = nullptr;
    TSkinPanel* Info = nullptr;
    // Each panel's shape (the pixels of its background that are not the
    // key), in the panel's own coordinates.
    QRegion ControlShape, InfoShape;
    // Every control by its skin key; a control the skin does not describe
    // is hidden.
    std::map<std::string, QWidget*, std::less<>> Widgets;

    template <class T>
    T* Get(std::string_view key) const
    {
        const auto it = Widgets.find(key);
        return it == Widgets.end() ? nullptr : qobject_cast<T*>(it->second);
    }
};

// Builds the panels and controls on window, from the skin's tray
// description and bitmap. The skin must outlive the controls.
TTrayControls BuildTrayControls(QWidget* window, TRSKNFile& skin, double devicePixelRatio = 1.0);

}  // namespace ruvo::skins
