#include "ruvo/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ruvo::test {

ServerProcess::ServerProcess(const std::vector<std::string>& argv)
{
    int fds[2];
    if (argv.empty() || pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        // Ends with the test program, whatever way that goes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        std::vector<std::string> args = argv;
        bool toFd = false;
        for (std::string& a : args)
            if (a == "{fd}") {
                a = std::to_string(fds[1]);
                toFd = true;
            }
        const int null = open("/dev/null", O_WRONLY);
        dup2(toFd ? null : fds[1], 1);
        dup2(null, 2);
        std::vector<char*> raw;
        for (std::string& a : args) raw.push_back(a.data());
        raw.push_back(nullptr);
        execvp(raw[0], raw.data());
        _exit(127);
    }
    close(fds[1]);
    // Servers may write the report and the line end apart: read to the end
    // of the line, or the server dies writing into a closed pipe.
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') report_ += c;
    close(fds[0]);
}

ServerProcess::~ServerProcess()
{
    Stop();
}

void ServerProcess::Stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
}

}  // namespace ruvo::test
