// A CDDB server on 127.0.0.1 for the tests: answers the "cmd" of each HTTP
// request from canned texts and counts the requests it got.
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

namespace ruvo::test {

class CddbServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
    };
    // Gets the request's "cmd" value as sent ("cddb+query+..."), gives the answer.
    using Handler = std::function<Answer(const std::string& cmd)>;

    explicit CddbServer(Handler handler) : handler_(std::move(handler))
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
    ~CddbServer()
    {
        alive_ = false;
        if (thread_.joinable()) thread_.join();
        close(listen_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The request lines ("GET /~cddb/cddb.cgi?... HTTP/1.1") in order.
    std::vector<std::string> Requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    size_t Count() { return Requests().size(); }

private:
    void Loop()
    {
        while (alive_) {
            pollfd p{listen_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int fd = accept(listen_, nullptr, nullptr);
            if (fd >= 0) Serve(fd);
        }
    }
    void Serve(int fd)
    {
        std::string req;
        char buf[2048];
        while (alive_ && req.find("\r\n\r\n") == std::string::npos && req.size() < 65536) {
            pollfd q{fd, POLLIN, 0};
            if (poll(&q, 1, 50) <= 0) continue;
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<size_t>(n));
        }
        const std::string line = req.substr(0, req.find("\r\n"));
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(line);
        }
        std::string cmd;
        if (const size_t at = line.find("cmd="); at != std::string::npos)
            cmd = line.substr(at + 4, line.find_first_of("& ", at) - at - 4);
        const Answer answer = handler_(cmd);
        const std::string reply = "HTTP/1.1 " + std::to_string(answer.status) +
                                  " X\r\nContent-Type: text/plain; charset=ISO-8859-1\r\nContent-Length: " +
                                  std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" +
                                  answer.body;
        size_t at = 0;
        while (at < reply.size()) {
            const ssize_t n = ::send(fd, reply.data() + at, reply.size() - at, MSG_NOSIGNAL);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        close(fd);
    }

    Handler handler_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> alive_{true};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

}  // namespace ruvo::test
