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

#include "ruvo/platform/RemoteFrame.h"
#include "ruvo/platform/SingleInstance.h"

class QLocalServer;
class QLocalSocket;

namespace ruvo {

std::string RemoteSocketPath(std::string* error = nullptr);

// Sends one request to the running player and waits for its answer. Plain
// POSIX. path: the socket (default RemoteSocketPath()). With text set, the
// answer is a byte count and that many bytes (RUVO_REMOTE_PLAYLISTS).
TSendResult SendRemoteMessage(uint32_t message, int64_t wParam, int64_t lParam, int32_t& answer,
                              int timeoutMs = 3000, std::string* error = nullptr, std::string path = {},
                              std::string* text = nullptr);

class TRuvoRemoteServer : public QObject {
    Q_OBJECT
public:
    // text: set for a request answered with a text (its length is the answer).
    using Handler =
        std::function<int32_t(uint32_t message, int64_t wParam, int64_t lParam, std::string* text)>;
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
