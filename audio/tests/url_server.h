// A scripted HTTP server on 127.0.0.1 for the internet-stream tests: each
// connection's request is kept and a handler writes the answer, so servers
// that misbehave (close early, send garbage, never answer) are easy to make.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ruvo::audio::test {

class ScriptedServer {
public:
    // Writes the answer; the connection closes when it returns. `alive` turns
    // false when the server stops, so a handler that holds the line can end.
    using Handler = std::function<void(int fd, const std::string& request, const std::atomic<bool>& alive)>;

    explicit ScriptedServer(Handler handler) : handler_(std::move(handler))
    {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 16) != 0 ||
            getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Loop(); });
    }
    ~ScriptedServer()
    {
        alive_ = false;
        if (thread_.joinable()) thread_.join();
        for (auto& t : workers_) t.join();
        close(listen_);
    }
    int port() const { return port_; }
    std::string Url(const std::string& path = "/stream.mp3") const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> Requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    static bool Send(int fd, const std::string& bytes)
    {
        size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += static_cast<size_t>(n);
        }
        return true;
    }

private:
    void Loop()
    {
        while (alive_) {
            pollfd p{listen_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            workers_.emplace_back([this, fd] {
                std::string req;
                char buf[1024];
                while (alive_ && req.find("\r\n\r\n") == std::string::npos && req.size() < 65536) {
                    pollfd q{fd, POLLIN, 0};
                    if (poll(&q, 1, 50) <= 0) continue;
                    const ssize_t n = recv(fd, buf, sizeof buf, 0);
                    if (n <= 0) break;
                    req.append(buf, static_cast<size_t>(n));
                }
                {
                    std::lock_guard lock(mutex_);
                    requests_.push_back(req);
                }
                handler_(fd, req, alive_);
                close(fd);
            });
        }
    }

    Handler handler_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> alive_{true};
    std::thread thread_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

}  // namespace ruvo::audio::test
