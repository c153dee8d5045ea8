// A scripted HTTP server on 127.0.0.1 for tests: each connection's request
// (up to the blank line) is kept and a handler writes the answer on a thread
// of its own, so servers that misbehave (close early, send garbage, never
// answer) are easy to make. The port is picked free at run time.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ruvo::test {

class ScriptedServer {
public:
    // Writes the answer; the connection closes when it returns. `alive` turns
    // false when the server stops, so a handler that holds the line can end.
    using Handler = std::function<void(int fd, const std::string& request, const std::atomic<bool>& alive)>;

    explicit ScriptedServer(Handler handler);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return port_; }
    std::string Url(const std::string& path = "/stream.mp3") const;
    // The requests in the order they arrived.
    std::vector<std::string> Requests();

    // Sends all of the bytes; false when the peer went away.
    static bool Send(int fd, const std::string& bytes);

private:
    void Loop();
    void Serve(int fd);

    Handler handler_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> alive_{true};
    std::thread thread_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

}  // namespace ruvo::test
