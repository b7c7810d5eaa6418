// The single-instance requests on real local sockets. Each instance listens
// on "<pid>.sock" in the private instance folder; the starter visits the
// sockets by their last activation (the socket file's time, which the
// frame renews when it is activated), removes the dead ones, and waits for
// each answer no longer than its time-out.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "shell/core/startup/InstanceProtocol.h"
#include "shell/core/startup/Uninstall.h"

class QLocalServer;
class QLocalSocket;

namespace tavelmir {

inline constexpr int kInstanceTimeoutMs = 2000;

// The instance folder of this user, version marker and display.
std::string DefaultInstanceFolder(const std::string& marker);

class TInstanceServer : public QObject {
  Q_OBJECT
 public:
  // answer: the frame's answer to one request (runs on the UI thread).
  TInstanceServer(std::string folder, std::function<int32_t(const TInstanceRequest&)> answer,
                  QObject* parent = nullptr);
  ~TInstanceServer() override;
  // Raises EError when the folder is unsafe or the socket cannot be made.
  void Listen();
  // Marks this instance as the most recently activated.
  void Touch();
  const std::string& SocketPath() const { return Path; }

 private:
  void Accept();
  std::string Folder, Path;
  std::function<int32_t(const TInstanceRequest&)> Answer;
  QLocalServer* Server;
};

class TSocketInstanceDirectory final : public TInstanceDirectory {
 public:
  // ownSocket: left out of the list (a running instance asking the others).
  explicit TSocketInstanceDirectory(std::string folder, int timeoutMs = kInstanceTimeoutMs,
                                    std::string ownSocket = {});
  std::vector<std::unique_ptr<TInstancePeer>> Instances() override;

 private:
  std::string Folder, Own;
  int Timeout;
};

// Whether an instance of the program answers in this user's and display's
// instance folder (the uninstaller and the setup ask before they touch
// the installation). ownSocket: the asking instance itself, left out.
class TSocketInstanceFinder final : public IInstanceFinder {
 public:
  explicit TSocketInstanceFinder(std::string ownSocket = {}) : Own(std::move(ownSocket)) {}
  bool AnyInstanceRunning() override;

 private:
  std::string Own;
};

}  // namespace tavelmir
