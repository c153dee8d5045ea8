// A server the tests start for themselves (Xvfb, dbus-daemon): a child
// process that reports where it listens with one line (a display number, a
// bus address) and ends with the test program.
#pragma once

#include <string>
#include <vector>

namespace ruvo::test {

class ServerProcess {
public:
    // Runs the program. Its report is read from its standard output, or,
    // when an argument is "{fd}", from the descriptor that text is replaced
    // with (Xvfb -displayfd {fd}). Standard error goes to /dev/null.
    explicit ServerProcess(const std::vector<std::string>& argv);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The first line it wrote; empty when it did not start.
    const std::string& Report() const { return report_; }
    bool Running() const { return pid_ > 0 && !report_.empty(); }
    void Stop();

private:
    int pid_ = 0;
    std::string report_;
};

}  // namespace ruvo::test
