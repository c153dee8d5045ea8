#include "ruvo/platform/RemoteSocket.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>
#include <cstring>

#include "ruvo_addon.h"

namespace ruvo {

namespace {

constexpr int kIdleMs = 3000;

template <typename T>
void PutLe(std::vector<uint8_t>& out, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

template <typename T>
T GetLe(const uint8_t* data)
{
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(data[i]) << (8 * i);
    return static_cast<T>(v);
}

}  // namespace

std::string RemoteSocketPath(std::string* error)
{
    return InstanceSocketPath(u"" RUVO_REMOTE_SOCKET_NAME, error);
}

std::vector<uint8_t> EncodeRemoteRequest(uint32_t message, int64_t wParam, int64_t lParam)
{
    std::vector<uint8_t> out;
    PutLe(out, message);
    PutLe(out, wParam);
    PutLe(out, lParam);
    return out;
}

bool DecodeRemoteRequest(const uint8_t* data, size_t size, uint32_t& message, int64_t& wParam,
                         int64_t& lParam)
{
    if (size < kRemoteRequestSize) return false;
    message = GetLe<uint32_t>(data);
    wParam = GetLe<int64_t>(data + 4);
    lParam = GetLe<int64_t>(data + 12);
    return true;
}

TSendResult SendRemoteMessage(uint32_t message, int64_t wParam, int64_t lParam, int32_t& answer,
                              int timeoutMs, std::string* error, std::string path)
{
    if (path.empty()) path = RemoteSocketPath(error);
    if (path.empty()) return TSendResult::Unsafe;
    return ExchangeOnUserSocket(
        path, EncodeRemoteRequest(message, wParam, lParam), timeoutMs,
        [&answer](const std::vector<uint8_t>& bytes) {
            if (bytes.size() < 4) return TFrameParse::Incomplete;
            if (bytes.size() > 4) return TFrameParse::Invalid;
            answer = GetLe<int32_t>(bytes.data());
            return TFrameParse::Complete;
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

bool TRuvoRemoteServer::Listen(std::string path)
{
    path_ = path.empty() ? RemoteSocketPath(&error_) : std::move(path);
    if (path_.empty()) return false;
    const QString name = QString::fromStdString(path_);
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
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
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Other users are refused, as on the instance socket.
        if (!PeerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            continue;
        }
        QTimer::singleShot(kIdleMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    }
}

void TRuvoRemoteServer::OnReadyRead(QLocalSocket* socket)
{
    const QByteArray buffer = socket->property("ruvoRemote").toByteArray() + socket->readAll();
    if (buffer.size() > static_cast<qsizetype>(kRemoteRequestSize)) {
        socket->abort();
        return;
    }
    uint32_t message = 0;
    int64_t wParam = 0, lParam = 0;
    if (!DecodeRemoteRequest(reinterpret_cast<const uint8_t*>(buffer.constData()),
                             static_cast<size_t>(buffer.size()), message, wParam, lParam)) {
        socket->setProperty("ruvoRemote", buffer);
        return;
    }
    socket->setProperty("ruvoRemote", QByteArray());
    const int32_t answer = handler_ ? handler_(message, wParam, lParam) : 0;
    std::vector<uint8_t> bytes;
    PutLe(bytes, answer);
    socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    socket->flush();
    socket->disconnectFromServer();
}

}  // namespace ruvo
