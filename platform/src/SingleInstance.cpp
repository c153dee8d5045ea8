/*
 * Lets one copy of the program own a title and passes the command lines of later copies to it.
 * BecomeOrHandOver takes a lock file or sends a frame to the owner's socket; the copy that got the
 * lock then calls Listen. Accepted lines wait in pending_ until a command handler is set. The
 * folder, the socket and the peer's user are checked before data is exchanged, and the remote
 * socket uses the same helpers.
 */
#include "ruvo/platform/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QVariant>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

using Clock = std::chrono::steady_clock;

// Makes the title usable as a file name, as it becomes the last part of the socket path.
std::string NameOf(const WideString& title)
{
    return NativePath(MakePlainFileName(title));
}

// Owned by us, of the wanted type and closed to group and others.
bool IsPrivate(const struct stat& st, mode_t type)
{
    return (st.st_mode & S_IFMT) == type && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// Never negative, because poll takes a negative timeout as waiting forever.
int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// "5 s", "0.3 s".
std::string Seconds(int ms)
{
    std::string text = std::to_string(ms / 1000);
    // One decimal, cut and not rounded: 1250 gives "1.2 s" and 2000 gives "2 s".
    if (ms % 1000) text += "." + std::to_string(ms % 1000 / 100);
    return text + " s";
}

// Closes the descriptor on every return path of ExchangeOnUserSocket. A copy would close it twice,
// so do not pass it by value.
struct Fd {
    int fd;
    ~Fd()
    {
        if (fd >= 0) close(fd);
    }
};

// Both answers are encoded once, on first use, and the references stay valid for the rest of the
// run.
const std::vector<uint8_t>& AckBytes(bool accepted)
{
    static const std::vector<uint8_t> ack = EncodeInstanceFrame({TInstanceFrameKind::Ack, {}, {}, {}, {}});
    static const std::vector<uint8_t> refused =
        EncodeInstanceFrame({TInstanceFrameKind::Refused, {}, {}, {}, {}});
    return accepted ? ack : refused;
}

}  // namespace

// Asks the kernel who is at the other end, so the answer does not depend on what the peer sends. A
// failed query counts as another user.
bool PeerIsSameUser(int fd)
{
    struct ucred cred {};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

// Returns the folder for sockets and locks, creating it when missing, or an empty string with the
// reason in error. Without a runtime folder it is one in the temp folder named after the user id,
// such as ruvo-1000.
std::string InstanceFolder(std::string* error)
{
    const WideString runtime = XdgRuntimeDir();
    const std::string folder = runtime.empty()
                                   ? NativePath(TempFolder()) + "ruvo-" + std::to_string(geteuid())
                                   : NativePath(runtime) + "/ruvo";
    // An existing folder is fine at this point; whose it is and who may enter is checked next.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = folder + ": " + std::strerror(errno);
        return {};
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so a link put in the folder's place fails the type
    // check even if it leads to a private folder.
    if (lstat(folder.c_str(), &st) != 0 || !IsPrivate(st, S_IFDIR)) {
        if (error) *error = folder + ": not a folder of this user closed to others; refusing to use it";
        return {};
    }
    return folder;
}

std::string InstanceSocketPath(const WideString& title, std::string* error)
{
    const std::string folder = InstanceFolder(error);
    if (folder.empty()) return {};
    const std::string path = folder + "/" + NameOf(title);
    // The path and its closing zero must fit: with the 108 bytes Linux has for sun_path, 107
    // characters pass and 108 do not.
    if (path.size() >= sizeof(sockaddr_un{}.sun_path)) {
        if (error) *error = path + ": too long for a socket address";
        return {};
    }
    return path;
}

// Sends the whole request, then reads until answered says that the answer is complete. One
// deadline covers both directions, so a peer that sends a byte now and then cannot stretch the
// wait. Accepted means only that a whole answer came; what it says is for the caller to judge.
TSendResult ExchangeOnUserSocket(const std::string& socketPath, const std::vector<uint8_t>& request,
                                 int timeoutMs, const TAnswerCheck& answered, std::string* error)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto fail = [&](TSendResult result, const std::string& why) {
        if (error) *error = socketPath + ": " + why;
        return result;
    };
    struct stat st {};
    // No socket file is the usual sign that nothing listens yet. NoPeer matters to
    // BecomeOrHandOver, which tries again on that result alone.
    if (lstat(socketPath.c_str(), &st) != 0) return fail(TSendResult::NoPeer, "no running program");
    if (!IsPrivate(st, S_IFSOCK))
        return fail(TSendResult::Unsafe, "not a socket of this user closed to others; refusing to use it");

    Fd s{socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (s.fd < 0) return fail(TSendResult::NoPeer, std::strerror(errno));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath.c_str(), std::min(socketPath.size(), sizeof addr.sun_path - 1));
    if (connect(s.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS &&
        errno != EAGAIN)
        return fail(TSendResult::NoPeer, std::strerror(errno));
    // The file's owner was checked above; this checks the process that is really listening, before
    // a byte of the request is sent.
    if (!PeerIsSameUser(s.fd))
        return fail(TSendResult::Unsafe, "the program listening belongs to another user");

    size_t sent = 0;
    std::vector<uint8_t> answer;
    while (true) {
        // Waits for room to write while part of the request is left, and for data to read after
        // that.
        pollfd p{s.fd, static_cast<short>(sent < request.size() ? POLLOUT : POLLIN), 0};
        const int ready = poll(&p, 1, RemainingMs(deadline));
        // A signal cut the wait short; the next round waits only for what is left of the deadline.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return fail(TSendResult::TimedOut, "the running program did not answer in time");
        if (sent < request.size()) {
            // MSG_NOSIGNAL turns a closed peer into an error code; otherwise SIGPIPE could end the
            // program.
            const ssize_t n = send(s.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return fail(TSendResult::NoPeer, std::strerror(errno));
            // The socket may take only part of the request; the next round goes on from there.
            if (n > 0) sent += static_cast<size_t>(n);
            continue;
        }
        uint8_t buffer[64];
        const ssize_t n = recv(s.fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // 0 bytes means the peer closed before its answer was complete.
        if (n <= 0) return fail(TSendResult::NoPeer, "the running program closed the connection");
        answer.insert(answer.end(), buffer, buffer + n);
        switch (answered(answer)) {
            case TFrameParse::Incomplete:
                // Goes on with the outer loop. Bytes gather in answer, and the check sees all of
                // them again each time, so an answer longer than the 64-byte buffer works too.
                continue;
            case TFrameParse::Invalid:
                return fail(TSendResult::Refused, "unreadable answer");
            case TFrameParse::Complete:
                return TSendResult::Accepted;
        }
    }
}

// Adds the meaning of the reply to the exchange: a complete reply other than Ack turns Accepted
// into Refused.
TSendResult SendInstanceFrame(const std::string& socketPath, const TInstanceFrame& frame, int timeoutMs,
                              std::string* error)
{
    TInstanceFrame reply;
    const TSendResult result = ExchangeOnUserSocket(
        socketPath, EncodeInstanceFrame(frame), timeoutMs,
        [&reply](const std::vector<uint8_t>& answer) {
            size_t used = 0;
            return DecodeInstanceFrame(answer.data(), answer.size(), reply, used);
        },
        error);
    if (result != TSendResult::Accepted || reply.Kind == TInstanceFrameKind::Ack) return result;
    if (error) *error = socketPath + ": the running program refused the command";
    return TSendResult::Refused;
}

// Sends commands to a running copy without trying to become the owner. The topic is "System"
// because OnReadyRead refuses Execute frames with another one.
TSendResult ExecuteInstanceCommand(const WideString& title, const WideString& service, const WideString& text,
                                   int timeoutMs)
{
    const std::string path = InstanceSocketPath(title);
    if (path.empty()) return TSendResult::Unsafe;
    TInstanceFrame frame{TInstanceFrameKind::Execute, {}, service, u"System", {}};
    WideString line;
    for (char16_t c : text) {
        // Each CR or LF ends a line and empty lines are skipped, so "a\r\n\r\nb" gives the two
        // lines "a" and "b".
        if (c == u'\r' || c == u'\n') {
            if (!line.empty()) frame.Lines.push_back(std::move(line));
            // A moved-from string may hold anything, so it is cleared before the next line is
            // gathered.
            line.clear();
        } else {
            line += c;
        }
    }
    // The last line need not end with a line break.
    if (!line.empty()) frame.Lines.push_back(std::move(line));
    return SendInstanceFrame(path, frame, timeoutMs);
}

TRuvoSingleInstance::TRuvoSingleInstance(TInstanceOptions options) : options_(std::move(options)) {}

// server_ is set only by Listen, which needs the lock, so a copy that handed over does not delete
// the owner's socket. The lock itself is released after this body, when lock_ is destroyed.
TRuvoSingleInstance::~TRuvoSingleInstance()
{
    if (server_) {
        server_->close();
        QLocalServer::removeServer(QString::fromStdString(socketPath_));
    }
}

// Primary means this copy holds the lock and should call Listen next; HandedOver means the owner
// took the frame. On Failed, error_ has the reason. Each round tries the lock first, so if the
// owner quits while we wait, this copy takes its place.
TInstanceStart TRuvoSingleInstance::BecomeOrHandOver(const TInstanceFrame& frame)
{
    socketPath_ = InstanceSocketPath(options_.Title, &error_);
    if (socketPath_.empty()) return TInstanceStart::Failed;
    lock_ = std::make_unique<QLockFile>(QString::fromStdString(socketPath_ + ".lock"));
    // Only a dead owner makes the lock stale, never its age: a player runs for days.
    lock_->setStaleLockTime(0);
    const auto deadline = Clock::now() + std::chrono::milliseconds(options_.TimeoutMs);
    while (true) {
        if (lock_->tryLock(0)) return TInstanceStart::Primary;
        // LockFailedError means another copy holds the lock. Other errors, such as a folder that
        // cannot be written, would not go away by waiting.
        if (lock_->error() != QLockFile::LockFailedError) {
            error_ = socketPath_ + ".lock: cannot be locked";
            return TInstanceStart::Failed;
        }
        // The owner may still be starting and not listen yet: try again until
        // the deadline.
        std::string why;
        // Each attempt gets only the time that is left, so all rounds together keep to TimeoutMs.
        switch (SendInstanceFrame(socketPath_, frame, RemainingMs(deadline), &why)) {
            case TSendResult::Accepted:
                return TInstanceStart::HandedOver;
            case TSendResult::NoPeer:
                break;
            // Something is listening but hangs, and the time is used up, so there is no further
            // round.
            case TSendResult::TimedOut:
                error_ = WideToUtf8(options_.Title) + " is running but did not answer within " +
                         Seconds(options_.TimeoutMs);
                return TInstanceStart::Failed;
            case TSendResult::Refused:
            case TSendResult::Unsafe:
                error_ = why;
                return TInstanceStart::Failed;
        }
        if (RemainingMs(deadline) == 0) {
            error_ = WideToUtf8(options_.Title) + " is running but does not listen: " + why;
            return TInstanceStart::Failed;
        }
        // Short pauses keep the loop from spinning, and the last is cut to fit: with 30 ms left it
        // sleeps 30 and not 50.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50, RemainingMs(deadline))));
    }
}

// Call it after BecomeOrHandOver returned Primary; without the lock, the code below would remove
// the socket of the copy that is running.
bool TRuvoSingleInstance::Listen()
{
    if (!lock_ || !lock_->isLocked()) {
        error_ = "not the running copy";
        return false;
    }
    socketPath_ = InstanceSocketPath(options_.Title, &error_);
    if (socketPath_.empty()) return false;
    const QString path = QString::fromStdString(socketPath_);
    // We hold the lock, so a socket left there belongs to a copy that died.
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    // Needed for the IsPrivate check in ExchangeOnUserSocket, which turns down a socket open to
    // group or others.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        error_ = socketPath_ + ": " + server_->errorString().toStdString();
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &TRuvoSingleInstance::OnConnection);
    return true;
}

void TRuvoSingleInstance::OnConnection()
{
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            continue;
        }
        // A client that connects and sends nothing does not hold the line.
        QTimer::singleShot(options_.TimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    }
}

// Gathers the pieces of a frame in a socket property until it decodes, answers Ack or Refused,
// then closes. An unreadable frame is answered with Refused too, so the sender learns of it at
// once and need not wait for its timeout.
void TRuvoSingleInstance::OnReadyRead(QLocalSocket* socket)
{
    QByteArray buffer = socket->property("ruvoFrame").toByteArray() + socket->readAll();
    TInstanceFrame frame;
    size_t used = 0;
    const TFrameParse parse = DecodeInstanceFrame(reinterpret_cast<const uint8_t*>(buffer.constData()),
                                                  static_cast<size_t>(buffer.size()), frame, used);
    if (parse == TFrameParse::Incomplete) {
        socket->setProperty("ruvoFrame", buffer);
        return;
    }
    socket->setProperty("ruvoFrame", QByteArray());
    bool accepted = false;
    if (parse == TFrameParse::Complete) {
        if (frame.Kind == TInstanceFrameKind::HandOver) {
            accepted = true;
        } else if (frame.Kind == TInstanceFrameKind::Execute) {
            // Unlike a handover, a command must name this program's service and the System topic.
            accepted = WideSameText(frame.Service, options_.Service) && WideSameText(frame.Topic, u"System");
        }
    }
    const std::vector<uint8_t>& answer = AckBytes(accepted);
    // The answer goes out before the lines are handled, so a slow command does not make the sender
    // time out. Ack therefore means taken over, not carried out.
    socket->write(reinterpret_cast<const char*>(answer.data()), static_cast<qint64>(answer.size()));
    socket->flush();
    socket->disconnectFromServer();
    if (!accepted) return;
    // The lines are passed on before the activation signal, so a handler already set has seen them
    // when the window is brought forward.
    AddPending(frame.Lines);
    if (frame.Kind == TInstanceFrameKind::HandOver)
        emit activationRequested(QString::fromStdU16String(frame.ActivationToken));
}

// Lines keep the order in which they arrived, also when several copies hand over before there is a
// handler.
void TRuvoSingleInstance::AddPending(const TWideStrArr& lines)
{
    pending_.insert(pending_.end(), lines.begin(), lines.end());
    Deliver();
}

// Lines that came in earlier are delivered at once, inside this call. With an empty handler, later
// lines are held back again.
void TRuvoSingleInstance::SetCommandHandler(CommandHandler handler)
{
    handler_ = std::move(handler);
    Deliver();
}

void TRuvoSingleInstance::Deliver()
{
    if (!handler_ || pending_.empty()) return;
    // The list is emptied before the handler runs. If the handler adds lines itself, they start a
    // new list and are delivered by the nested call, and nothing is handled twice.
    const TWideStrArr lines = std::move(pending_);
    pending_.clear();
    handler_(lines);
}

}  // namespace ruvo
