// The interactive side of ruvo play on a terminal: a status line on standard
// output and single keys read from /dev/tty, with the terminal's settings
// restored on every way out (an error, SIGINT, SIGTERM, SIGHUP) and around
// Ctrl-Z. Nothing of it when standard output is not a terminal.
#pragma once

#include <string>

namespace ruvo::cli {

enum class PlayKey { None, Pause, Next, Previous, Back, Forward, Quit, VolumeDown, VolumeUp };

class PlayTerminal {
public:
    // wanted: the caller's choice (no status line with --json).
    explicit PlayTerminal(bool wanted);
    ~PlayTerminal();
    PlayTerminal(const PlayTerminal&) = delete;
    PlayTerminal& operator=(const PlayTerminal&) = delete;

    bool Active() const { return active_; }
    // A key pressed since the last call, without waiting.
    PlayKey ReadKey();
    // Replaces the status line.
    void Status(const std::string& line);
    // Clears the status line, so that other output starts on a clean line.
    void Clear();

private:
    bool active_ = false;
    bool shown_ = false;
    std::string pending_;  // bytes of an escape sequence read so far
};

// SIGINT, SIGTERM and SIGHUP ask the player to stop; the first one's number
// is kept (the exit status is 128 + it). Installed for the session's life.
class PlaySignals {
public:
    PlaySignals();
    ~PlaySignals();
    PlaySignals(const PlaySignals&) = delete;
    PlaySignals& operator=(const PlaySignals&) = delete;

    static int Caught();  // 0 when none
    static int Count();   // how many have come (a second one skips the fade)
};

// "1:05" for a time in milliseconds.
std::string Clock(int64_t ms);
// The status line: title, elapsed / length and a bar of `width` cells.
std::string StatusLine(const std::string& title, int64_t positionMs, int64_t lengthMs, bool paused,
                       int width = 20);

}  // namespace ruvo::cli
