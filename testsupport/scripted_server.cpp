/*
 * Answers HTTP requests on the loopback address with a handler supplied by the caller. One thread
 * polls for connections and gives each a worker thread, which collects the request head, records
 * it under the mutex and calls the handler. Clearing alive_ ends both loops within one 50 ms poll.
 */
#include "ruvo/scripted_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ruvo::test {

ScriptedServer::ScriptedServer(Handler handler) : handler_(std::move(handler))
{
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port in the address is still zero, so the system picks a free one, and getsockname reads
    // it back.
    if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 16) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Loop(); });
}

ScriptedServer::~ScriptedServer()
{
    alive_ = false;
    // Joined first, because this thread alone adds to workers_.
    if (thread_.joinable()) thread_.join();
    for (auto& t : workers_) t.join();
    close(listen_);
}

std::string ScriptedServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> ScriptedServer::Requests()
{
    std::lock_guard lock(mutex_);
    return requests_;
}

bool ScriptedServer::Send(int fd, const std::string& bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the program.
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

void ScriptedServer::Loop()
{
    while (alive_) {
        pollfd p{listen_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        const int fd = accept(listen_, nullptr, nullptr);
        if (fd < 0) continue;
        workers_.emplace_back([this, fd] { Serve(fd); });
    }
}

void ScriptedServer::Serve(int fd)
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
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(req);
    }
    handler_(fd, req, alive_);
    close(fd);
}

}  // namespace ruvo::test
