/*
 * Lets a newly started program find the instances already running for the same user and display,
 * and hand its request to one of them. The server side listens on a socket in a shared private
 * folder, gathers the bytes of each connection into a request and writes back the number its
 * callback gives. The starter side lists the sockets in that folder, probes each one and wraps the
 * live ones as peers that send a request and wait for the number. Both sides check the folder with
 * EnsurePrivateInstanceFolder before they use it. The event loop drives the server, while the
 * starter side blocks with time-outs.
 */
#include "shell/startup/InstanceChannel.h"
#include "shell/startup/ProgramStartup.h"

#include "foundation/ProgramVersion.inc"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "foundation/Errors.h"

namespace tavelmir {

// Both sides must get the same path or they never meet, so it depends only on the marker, the
// environment, the user id and the platform name. Without XDG_RUNTIME_DIR the user id goes into
// the temporary folder's name, which keeps users apart there.
std::string DefaultInstanceFolder(const std::string& marker) {
  std::string runtime = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
  if (runtime.empty()) runtime = QDir::tempPath().toStdString() + "/tavelmir-" + std::to_string(::geteuid());
  std::string display = qEnvironmentVariable("WAYLAND_DISPLAY").toStdString();
  if (display.empty()) display = qEnvironmentVariable("DISPLAY").toStdString();
  if (display.empty()) display = QGuiApplication::platformName().toStdString();
  return InstanceFolderPath(runtime, marker, display);
}

TInstanceServer::TInstanceServer(std::string folder, std::function<int32_t(const TInstanceRequest&)> answer,
                                 QObject* parent)
    : QObject(parent), Folder(std::move(folder)), Answer(std::move(answer)), Server(new QLocalServer(this)) {
  // The access option has to be set before listen() to have an effect.
  Server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(Server, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
}

TInstanceServer::~TInstanceServer() {
  Server->close();  // removes the socket file
}

// Folder must end with a slash, because the socket name is appended to it directly.
void TInstanceServer::Listen() {
  if (Folder.size() > 1) {
    // Searching from size - 2 skips the trailing slash: "/a/b/" has size 5, the search starts at
    // index 3 and finds the slash at 2, so the parent is "/a".
    std::string parent = Folder.substr(0, Folder.find_last_of('/', Folder.size() - 2));
    // The fall-back parent in the temporary folder is ours alone too.
    if (!std::filesystem::exists(parent)) ::mkdir(parent.c_str(), 0700);
  }
  EnsurePrivateInstanceFolder(Folder);
  Path = Folder + std::to_string(::getpid()) + ".sock";
  QLocalServer::removeServer(QString::fromStdString(Path));  // a stale socket of a dead process with our pid
  if (!Server->listen(QString::fromStdString(Path)))
    throw EError("Cannot listen on \"" + Path + "\": " + Server->errorString().toStdString());
  ::chmod(Path.c_str(), 0600);
}

// A null time sets the file's times to now, which moves this instance to the front of the list
// that Instances() sorts by time. Before Listen has set Path this does nothing.
void TInstanceServer::Touch() {
  if (!Path.empty()) ::utimensat(AT_FDCWD, Path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
}

void TInstanceServer::Accept() {
  // Several connections may be waiting when the signal arrives, so the queue is emptied in one go.
  // Each connection gets its own reader, shared with its readyRead handler, so that a request
  // arriving in pieces is put together across calls.
  while (QLocalSocket* socket = Server->nextPendingConnection()) {
    auto reader = std::make_shared<TInstanceRequestReader>();
    socket->setParent(this);
    // A starter that sends nothing (or too slowly) is dropped.
    QTimer::singleShot(kInstanceTimeoutMs, socket, [socket] { socket->abort(); });
    // The socket is the context object of the timer and of the handlers, so deleting it also
    // cancels them.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, reader] {
      const QByteArray data = socket->readAll();
      switch (reader->Feed(data.constData(), static_cast<size_t>(data.size()))) {
        case TInstanceRequestReader::Incomplete:
          return;
        case TInstanceRequestReader::Refused:
          socket->abort();
          return;
        case TInstanceRequestReader::Complete: {
          int32_t answer = 0;
          try {
            answer = Answer(reader->Request());
          } catch (...) {
            answer = 0;  // the frame reported it; the starter goes on alone
          }
          const std::string bytes = EncodeInstanceAnswer(answer);
          // The starter may have given up while Answer was running, so the state is checked again
          // before writing.
          if (socket->state() == QLocalSocket::ConnectedState) {
            socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
            socket->flush();
            socket->disconnectFromServer();
          }
          return;
        }
      }
    });
  }
}

namespace {

class TSocketPeer final : public TInstancePeer {
 public:
  TSocketPeer(std::string path, int timeout) : Path(std::move(path)), Timeout(timeout) {}
  // Gives nullopt for every failure to connect, write or read in time. Connecting, writing and
  // reading have the time-out each, so a call can last up to about three times Timeout.
  std::optional<int32_t> Send(const TInstanceRequest& request) override {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(Path));
    if (!socket.waitForConnected(Timeout)) return std::nullopt;
    const std::string bytes = EncodeInstanceRequest(request);
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (!socket.waitForBytesWritten(Timeout)) return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    while (answer.size() < 4) {
      // One clock covers the whole answer: with a time-out of 2000 ms, two bytes arriving after
      // 1500 ms leave 500 ms for the other two.
      const int left = Timeout - static_cast<int>(clock.elapsed());
      if (left <= 0) return std::nullopt;
      if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(left)) return std::nullopt;
      answer += socket.read(4 - answer.size());
    }
    return DecodeInstanceAnswer(answer.toStdString());
  }

 private:
  std::string Path;
  int Timeout;
};

}  // namespace

TSocketInstanceDirectory::TSocketInstanceDirectory(std::string folder, int timeoutMs, std::string ownSocket)
    : Folder(std::move(folder)), Own(std::move(ownSocket)), Timeout(timeoutMs) {}

std::vector<std::unique_ptr<TInstancePeer>> TSocketInstanceDirectory::Instances() {
  std::vector<std::unique_ptr<TInstancePeer>> peers;
  try {
    // Never talk through a folder another user could have planted.
    EnsurePrivateInstanceFolder(Folder);
  } catch (const EError&) {
    return peers;
  }
  QDir dir(QString::fromStdString(Folder));
  // Sockets are not regular files, so QDir::System is needed to list them. QDir::Time puts the
  // newest first, which is the order in which the peers are tried.
  QFileInfoList sockets = dir.entryInfoList({"*.sock"}, QDir::System | QDir::Files, QDir::Time);
  for (const QFileInfo& info : sockets) {
    const std::string path = info.absoluteFilePath().toStdString();
    // Own is compared as text, so it must be the same absolute path that the listing gives.
    if (path == Own || info.ownerId() != ::geteuid()) continue;
    QLocalSocket probe;
    probe.connectToServer(info.absoluteFilePath());
    // Only a refused connection proves that the owner is gone; after a time-out or another error
    // the file stays, since a busy instance may still own it.
    if (!probe.waitForConnected(Timeout)) {
      // Nobody listens any more: the instance ended without removing it.
      if (probe.error() == QLocalSocket::ConnectionRefusedError) QFile::remove(info.absoluteFilePath());
      continue;
    }
    // The probe sends no request, so the server sees a connection that closes without data. Send()
    // opens a new one.
    probe.abort();
    peers.push_back(std::make_unique<TSocketPeer>(path, Timeout));
  }
  return peers;
}

// The version marker of this program's instances (its setup and uninstaller ask it too).
// Instances of one major version hand over to each other.
const char* InstanceMarker() { return TAVELMIR_MAJOR_TEXT ".x Marivane"; }

// A socket that accepts a connection is enough to count as running; no request is sent.
bool TSocketInstanceFinder::AnyInstanceRunning() {
  TSocketInstanceDirectory directory(DefaultInstanceFolder(InstanceMarker()), kInstanceTimeoutMs, Own);
  return !directory.Instances().empty();
}

}  // namespace tavelmir
