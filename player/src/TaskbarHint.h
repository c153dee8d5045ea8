#pragma once

class QWidget;

namespace ruvo {

// Keeps the window off the taskbar (X11 only); false where there is no X11
// connection, as on native Wayland or the offscreen platform.
bool SetSkipTaskbar(QWidget* window, bool skip);

}  // namespace ruvo
