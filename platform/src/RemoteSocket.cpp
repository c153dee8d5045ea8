/*
 * Carries remote messages over a local socket, one request and one answer per connection. The
 * sending side encodes a request and leaves the exchange to ExchangeOnUserSocket. The server
 * collects bytes until a request is whole, calls the handler, writes the answer and closes the
 * connection.
 */
#include "ruvo/platform/RemoteSocket.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>
#include <cstring>

#include "ruvo_addon.h"

namespace ruvo {

namespace {

// Counted from the moment of connecting and not restarted by incoming data.
constexpr int kIdleMs = 3000;

}  // namespace

std::string RemoteSocketPath(std::string* error)
{
    return InstanceSocketPath(u"" RUVO_REMOTE_SOCKET_NAME, error);
}

// Pass text only for a message that is answered with one. Without it the text bytes make the
// answer Invalid; with it a plain answer of 5 would be taken as a length, and the exchange would
// wait for 5 bytes.
TSendResult SendRemoteMessage(uint32_t message, int64_t wParam, int64_t lParam, int32_t& answer,
                              int timeoutMs, std::string* error, std::string path, std::string* text)
{
    if (path.empty()) path = RemoteSocketPath(error);
    // RemoteSocketPath has already put the reason into error.
    if (path.empty()) return TSendResult::Unsafe;
    return ExchangeOnUserSocket(
        path, EncodeRemoteRequest(message, wParam, lParam), timeoutMs,
        [&answer, text](const std::vector<uint8_t>& bytes) {
            return DecodeRemoteAnswer(bytes.data(), bytes.size(), text != nullptr, answer, text);
        },
        error);
}

TRuvoRemoteServer::TRuvoRemoteServer(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler))
{
}

TRuvoRemoteServer::~TRuvoRemoteServer()
{
    if (server_) {
        server_->close();
        QLocalServer::removeServer(QString::fromStdString(path_));
    }
}

// An empty path means the usual one. On false, error_ holds the reason.
bool TRuvoRemoteServer::Listen(std::string path)
{
    path_ = path.empty() ? RemoteSocketPath(&error_) : std::move(path);
    if (path_.empty()) return false;
    const QString name = QString::fromStdString(path_);
    // A socket file left from an earlier run would make listen fail.
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    // Clients refuse a socket that group or others can access, so this option is needed for them
    // to connect at all.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
        error_ = path_ + ": " + server_->errorString().toStdString();
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &TRuvoRemoteServer::OnConnection);
    return true;
}

void TRuvoRemoteServer::OnConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Connected before the user check, so that a refused socket is deleted as well.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Other users are refused, as on the instance socket.
        if (!PeerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            continue;
        }
        // The socket is the timer's context: once it is deleted, the timer no longer fires on it.
        QTimer::singleShot(kIdleMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    }
}

// A request may arrive in pieces, so what has come so far is kept in a property of the socket and
// decoded again from the start with each new piece.
void TRuvoRemoteServer::OnReadyRead(QLocalSocket* socket)
{
    const QByteArray buffer = socket->property("ruvoRemote").toByteArray() + socket->readAll();
    uint32_t message = 0;
    int64_t wParam = 0, lParam = 0;
    switch (DecodeRemoteRequest(reinterpret_cast<const uint8_t*>(buffer.constData()),
                                static_cast<size_t>(buffer.size()), message, wParam, lParam)) {
        case TFrameParse::Incomplete:
            socket->setProperty("ruvoRemote", buffer);
            return;
        case TFrameParse::Invalid:
            socket->abort();
            return;
        case TFrameParse::Complete:
            break;
    }
    socket->setProperty("ruvoRemote", QByteArray());
    std::string text;
    const bool withText = message == RUVO_REMOTE_PLAYLISTS;
    // When the message wants a text, the encoder sends the text's length and the handler's return
    // value is not used. Without a handler the answer is 0.
    const int32_t answer = handler_ ? handler_(message, wParam, lParam, withText ? &text : nullptr) : 0;
    const std::vector<uint8_t> bytes = EncodeRemoteAnswer(answer, withText ? &text : nullptr);
    socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    socket->flush();
    // Closes only after the bytes still waiting have been written.
    socket->disconnectFromServer();
}

}  // namespace ruvo
