/*
 * Reads single keys from the terminal without waiting, redraws one status line in place and
 * records stop signals. A signal handler gets no object, so the terminal's descriptor, its saved
 * settings and the signal counters are shared by the whole process; a second live PlayTerminal or
 * PlaySignals would overwrite them. The stop handler only stores numbers, which callers read
 * through Caught and Count. Settings come back when PlayTerminal is destroyed.
 */
#include "play_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace ruvo::cli {

namespace {

// What the signal handlers need: plain values, set before they are installed.
int g_tty = -1;
struct termios g_saved;
volatile sig_atomic_t g_raw = 0;
volatile sig_atomic_t g_caught = 0;
volatile sig_atomic_t g_count = 0;

void MakeRaw()
{
    // Starts from the saved settings each time, so repeated calls give the same result. ISIG is
    // left alone, so Ctrl-C can still raise its signal.
    struct termios raw = g_saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // With both at 0, a read returns at once even when no byte is waiting.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(g_tty, TCSANOW, &raw) == 0) g_raw = 1;
}

void Restore()
{
    if (g_raw) tcsetattr(g_tty, TCSANOW, &g_saved);
    g_raw = 0;
}

void OnStop(int sig)
{
    // SIGINT followed by SIGTERM leaves SIGINT here and a count of 2.
    if (!g_caught) g_caught = sig;
    g_count = g_count + 1;
}

// Ctrl-Z: the shell gets its terminal back as it was; after fg the keys work again.
void OnSuspend(int)
{
    // The handler can run between a failed call and the check of its errno.
    const int errnoWas = errno;
    const bool wasRaw = g_raw;
    Restore();
    std::signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);  // stops here until SIGCONT
    std::signal(SIGTSTP, OnSuspend);
    if (wasRaw) MakeRaw();
    errno = errnoWas;
}

// Slot i belongs to kStopSignals[i], in the constructor and the destructor alike.
struct sigaction g_previous[3];
const int kStopSignals[3] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

PlayTerminal::PlayTerminal(bool wanted)
{
    if (!wanted || !isatty(STDOUT_FILENO)) return;
    // Keys come from here and not from standard input, which may be a file or a pipe.
    g_tty = ::open("/dev/tty", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (g_tty < 0 || tcgetattr(g_tty, &g_saved) != 0) {
        if (g_tty >= 0) ::close(g_tty);
        g_tty = -1;
        return;
    }
    // MakeRaw and the handler both need g_tty and g_saved, so they come after those are filled.
    MakeRaw();
    std::signal(SIGTSTP, OnSuspend);
    active_ = true;
}

PlayTerminal::~PlayTerminal()
{
    if (!active_) return;
    Clear();
    // The handler uses g_tty, so it goes before the descriptor is closed.
    std::signal(SIGTSTP, SIG_DFL);
    Restore();
    ::close(g_tty);
    g_tty = -1;
}

PlayKey PlayTerminal::ReadKey()
{
    if (!active_) return PlayKey::None;
    char c;
    while (::read(g_tty, &c, 1) == 1) {
        if (!pending_.empty() || c == '\x1b') {
            // The bytes stay in pending_ between calls, so an arrow key that arrives in pieces is
            // still recognised.
            pending_ += c;
            // Arrow keys: ESC [ C (right) and ESC [ D (left).
            if (pending_.size() < 3) continue;
            const char last = pending_[2];
            pending_.clear();
            if (last == 'C') return PlayKey::Forward;
            if (last == 'D') return PlayKey::Back;
            continue;
        }
        switch (c) {
            case ' ':
                return PlayKey::Pause;
            case 'n':
                return PlayKey::Next;
            case 'p':
                return PlayKey::Previous;
            case 'q':
                return PlayKey::Quit;
            case '/':
                return PlayKey::VolumeDown;
            case '*':
                return PlayKey::VolumeUp;
            default:
                break;
        }
    }
    return PlayKey::None;
}

void PlayTerminal::Status(const std::string& line)
{
    if (!active_) return;
    // Erasing to the end of the line leaves nothing of a longer earlier text; without a newline,
    // the flush is what makes it appear.
    std::printf("\r\x1b[K%s", line.c_str());
    std::fflush(stdout);
    shown_ = true;
}

void PlayTerminal::Clear()
{
    if (!active_ || !shown_) return;
    std::printf("\r\x1b[K");
    std::fflush(stdout);
    shown_ = false;
}

PlaySignals::PlaySignals()
{
    // Reset before the handlers go in, so a signal that comes right after is not wiped out.
    g_caught = 0;
    g_count = 0;
    // Zeroed flags mean no SA_RESTART: a blocking read is interrupted with EINTR.
    struct sigaction sa {};
    sa.sa_handler = OnStop;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &sa, &g_previous[i]);
}

PlaySignals::~PlaySignals()
{
    for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &g_previous[i], nullptr);
}

int PlaySignals::Caught()
{
    return g_caught;
}

int PlaySignals::Count()
{
    return g_count;
}

// Fractions are cut and negative times count as 0: 3725000 ms is 3725 s, shown as 1:02:05.
std::string Clock(int64_t ms)
{
    if (ms < 0) ms = 0;
    const int64_t s = ms / 1000;
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
    return buf;
}

std::string StatusLine(const std::string& title, int64_t positionMs, int64_t lengthMs, bool paused, int width)
{
    std::string line = (paused ? "|| " : "> ") + title + "  " + Clock(positionMs);
    // Also keeps a zero length out of the division below.
    if (lengthMs <= 0) return line + " (live)";
    line += " / " + Clock(lengthMs) + " [";
    // At 30000 of 120000 ms with width 20 this is 5, so 5 '#' and 15 '-'. The limits keep both
    // counts from going negative when the position lies outside the track.
    const int64_t filled = std::min<int64_t>(width, positionMs * width / lengthMs);
    line += std::string(static_cast<size_t>(std::max<int64_t>(filled, 0)), '#') +
            std::string(static_cast<size_t>(width - std::max<int64_t>(filled, 0)), '-') + "]";
    return line;
}

}  // namespace ruvo::cli
