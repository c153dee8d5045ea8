// A CDDB server on 127.0.0.1 for the tests: answers the "cmd" of each HTTP
// request from canned texts and counts the requests it got.
#pragma once

#include <chrono>
#include <functional>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

#include "ruvo/scripted_server.h"

namespace ruvo::test {

class CddbServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        bool stall = false;  // accept the request and never answer
    };
    // Gets the request's "cmd" value as sent ("cddb+query+..."), gives the answer.
    using Handler = std::function<Answer(const std::string& cmd)>;

    explicit CddbServer(Handler handler)
        : handler_(std::move(handler)),
          server_([this](int fd, const std::string& request, const std::atomic<bool>& alive) {
              Serve(fd, request, alive);
          })
    {
    }
    std::string Url() const { return server_.Url(""); }
    // The request lines ("GET /~cddb/cddb.cgi?... HTTP/1.1") in order.
    std::vector<std::string> Requests()
    {
        std::vector<std::string> lines = server_.Requests();
        for (std::string& l : lines) l = RequestLine(l);
        return lines;
    }
    size_t Count() { return Requests().size(); }

private:
    static std::string RequestLine(const std::string& request)
    {
        return request.substr(0, request.find("\r\n"));
    }

    void Serve(int fd, const std::string& request, const std::atomic<bool>& alive)
    {
        const std::string line = RequestLine(request);
        std::string cmd;
        if (const size_t at = line.find("cmd="); at != std::string::npos)
            cmd = line.substr(at + 4, line.find_first_of("& ", at) - at - 4);
        Answer answer;
        {
            // One answer at a time, so the tests' handlers need no locks.
            std::lock_guard lock(handlerMutex_);
            answer = handler_(cmd);
        }
        while (answer.stall && alive) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (answer.stall) return;
        ScriptedServer::Send(
            fd, "HTTP/1.1 " + std::to_string(answer.status) +
                    " X\r\nContent-Type: text/plain; charset=ISO-8859-1\r\nContent-Length: " +
                    std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body);
    }

    Handler handler_;
    std::mutex handlerMutex_;
    ScriptedServer server_;  // last: it stops before the handler goes
};

}  // namespace ruvo::test
