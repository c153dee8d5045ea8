// One running copy per program and user, and the command passing between
// programs: a local socket named after the application title in a per-user
// folder of mode 0700 ($XDG_RUNTIME_DIR/ruvo, else a checked folder under the
// temporary folder), guarded by a lock file so that two starts at the same
// moment cannot both become the running copy.
//
// Start-up, before any QApplication exists:
//   TRuvoSingleInstance instance({u"Ruvo Classic", u"cRuvo"});
//   switch (instance.BecomeOrHandOver(StartUpFrame(arguments))) {
//     case TInstanceStart::HandedOver: return 0;
//     case TInstanceStart::Failed: print instance.Error(); return 1;
//     case TInstanceStart::Primary: break;
//   }
//   QApplication app(...); instance.Listen();
//   ... main window: instance.SetCommandHandler(...)
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ruvo/common/WideString.h"
#include "ruvo/platform/InstanceFrame.h"

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace ruvo {

// The per-user folder of the instance sockets, created with mode 0700 when
// missing; empty (and *error set) when it exists but is not a folder of our
// own with no access for others, or cannot be made.
std::string InstanceFolder(std::string* error = nullptr);
// The socket of a program title in that folder; empty when the folder is
// refused or the path is too long for a socket address.
std::string InstanceSocketPath(const WideString& title, std::string* error = nullptr);

enum class TSendResult {
    Accepted,  // the receiver took the frame
    Refused,   // the receiver answered but did not take it (wrong service or topic)
    NoPeer,    // nothing listens on the socket
    TimedOut,  // connected, but no answer in time
    Unsafe,    // the socket or its peer belongs to another user or is open to others
};

// True when the peer of a connected local socket runs as this user.
bool PeerIsSameUser(int fd);

// Whether the answer read so far is complete, needs more bytes, or is none.
using TAnswerCheck = std::function<TFrameParse(const std::vector<uint8_t>& answer)>;
// Connects to a socket of this user closed to others whose peer is this
// user, sends the request and reads until the check calls the answer
// complete (Accepted) or invalid (Refused), within timeoutMs. Plain POSIX.
TSendResult ExchangeOnUserSocket(const std::string& socketPath, const std::vector<uint8_t>& request,
                                 int timeoutMs, const TAnswerCheck& answered, std::string* error = nullptr);

// Sends one frame over a socket path and waits up to timeoutMs for the
// answer. Plain POSIX, so it works before (and without) a QApplication.
TSendResult SendInstanceFrame(const std::string& socketPath, const TInstanceFrame& frame, int timeoutMs,
                              std::string* error = nullptr);

// The DDE execute of the old exchange: the text (split into lines at line
// breaks) to the program whose title and service are given, topic "System".
TSendResult ExecuteInstanceCommand(const WideString& title, const WideString& service, const WideString& text,
                                   int timeoutMs = 5000);

struct TInstanceOptions {
    WideString Title;    // "Ruvo Classic", "Ruvo Classic Utils": names the socket
    WideString Service;  // "cRuvo", "ruvo_utils": the service execute frames must name
    int TimeoutMs = 5000;
};

enum class TInstanceStart { Primary, HandedOver, Failed };

class TRuvoSingleInstance : public QObject {
    Q_OBJECT
public:
    using CommandHandler = std::function<void(const TWideStrArr& lines)>;

    explicit TRuvoSingleInstance(TInstanceOptions options);
    ~TRuvoSingleInstance() override;

    // Takes the lock and so becomes the running copy, or hands the frame to
    // the copy that holds it. A copy that holds the lock but does not answer
    // within the time-out gives Failed (with Error() set), never a second
    // running copy. A lock left by a killed copy is taken over.
    TInstanceStart BecomeOrHandOver(const TInstanceFrame& frame);
    // The one line to print when the start failed.
    const std::string& Error() const { return error_; }

    // The running copy, once the application exists: replaces a socket left
    // by a killed copy and listens. False (Error() set) when it cannot.
    bool Listen();

    // Lines that arrived (hand-overs and executes, appended in order) and
    // were not yet given to a handler.
    const TWideStrArr& Pending() const { return pending_; }
    void AddPending(const TWideStrArr& lines);
    // From now on every arrival is passed to the handler at once and the
    // pending list cleared; lines already pending are passed now.
    void SetCommandHandler(CommandHandler handler);

signals:
    // A start handed over; token is its activation token (may be empty).
    void activationRequested(const QString& token);

private:
    void OnConnection();
    void OnReadyRead(QLocalSocket* socket);
    void Deliver();

    TInstanceOptions options_;
    std::string socketPath_;
    std::string error_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    TWideStrArr pending_;
    CommandHandler handler_;
};

}  // namespace ruvo
