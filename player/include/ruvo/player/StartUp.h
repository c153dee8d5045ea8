// The program's start and end around the main window: the platform choice,
// the logo window with its progress texts, and the run.
#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>

namespace ruvo {

// XWayland where both displays answer and the user chose no platform: a
// native Wayland client cannot place its windows (the equalizer docks at the
// main window). Call before the application object exists.
void ChoosePlatform();

// True when the windows are composed in one top-level (native Wayland).
bool ComposedWindows();

// The borderless logo window with one progress line.
class TLogoWindow : public QWidget {
public:
    TLogoWindow();
    void Progress(const QString& text);
    QLabel* Label() const { return label_; }

private:
    QLabel* label_;
};

class TRuvo_Classic;
class TRuvoGlobalHotkeys;

// The running player's global hotkeys (their options page works on them);
// null before they are registered and after the run.
TRuvoGlobalHotkeys* RunningGlobalHotkeys();

// The whole program: returns the exit status. setUp runs once the main
// window exists, before it reads the configuration (the dialogs connect
// to its commands there).
int RunPlayer(int argc, char** argv, const std::function<void(TRuvo_Classic&)>& setUp = {});

}  // namespace ruvo
