// The remote socket other programs drive a running player through (the
// remote window's messages, ruvo_addon.h): "RuvoRemoteInfo" in the instance
// folder, with the single-instance socket's rules (a 0700 folder of this
// user, peers of this user only). A request is a message and two arguments,
// the answer an int32.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ruvo/platform/SingleInstance.h"

class QLocalServer;
class QLocalSocket;

namespace ruvo {

constexpr size_t kRemoteRequestSize = 20;  // uint32 message, int64 wParam, int64 lParam, little endian

std::string RemoteSocketPath(std::string* error = nullptr);
std::vector<uint8_t> EncodeRemoteRequest(uint32_t message, int64_t wParam, int64_t lParam);
// False until size reaches kRemoteRequestSize.
bool DecodeRemoteRequest(const uint8_t* data, size_t size, uint32_t& message, int64_t& wParam,
                         int64_t& lParam);

// Sends one request to the running player and waits for its answer. Plain
// POSIX. path: the socket (default RemoteSocketPath()).
TSendResult SendRemoteMessage(uint32_t message, int64_t wParam, int64_t lParam, int32_t& answer,
                              int timeoutMs = 3000, std::string* error = nullptr, std::string path = {});

class TRuvoRemoteServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<int32_t(uint32_t message, int64_t wParam, int64_t lParam)>;
    explicit TRuvoRemoteServer(Handler handler, QObject* parent = nullptr);
    ~TRuvoRemoteServer() override;

    // Replaces a socket left by a copy that died (the single-instance lock
    // says we are the running copy) and listens; false with Error() set.
    bool Listen(std::string path = {});
    const std::string& Error() const { return error_; }

private:
    void OnConnection();
    void OnReadyRead(QLocalSocket* socket);

    Handler handler_;
    QLocalServer* server_ = nullptr;
    std::string path_;
    std::string error_;
};

}  // namespace ruvo
