/*
 * Runs a dbus-daemon as a child process for the lifetime of one object: the constructor forks it
 * and reads the address it prints through a pipe, and the destructor terminates and reaps it.
 */
#include "ruvo/private_bus.h"

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ruvo::test {

PrivateSessionBus::PrivateSessionBus()
{
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(fds[1], 1);
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr);
        _exit(127);
    }
    // Without this the read below would never see end of file when the child dies before printing.
    close(fds[1]);
    // The address ends with a line end; read up to it.
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') address_ += c;
    close(fds[0]);
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace ruvo::test
