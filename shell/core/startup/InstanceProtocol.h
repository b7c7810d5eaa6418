// One running instance per user, session and display takes the files of a
// later start. Each instance listens on a local socket in a private folder
// of the user's runtime folder; a starter sends it requests, each a code
// and a UTF-8 text, framed with their length and capped, and waits for the
// answer within a time-out, so a hung instance never hangs the starter.
// This file holds the framing, the receiver's answers and the starter's
// hand-over, over small interfaces; shell/InstanceChannel carries them on
// real sockets.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavelmir {

class TCommandLine;

enum TInstanceRequestCode : uint8_t {
  irActivate = 0,
  irNewDocumentIfNone = 1,
  irCanTakeDocuments = 2,
  irOpenFile = 3,
  irPrintFile = 4,
  irGetWindowState = 5,
  irCheckSession = 6,
  irMinimize = 7,
  irReturnToTray = 8,
};
inline constexpr uint8_t kLastInstanceRequest = irReturnToTray;
// Code and text together; a longer request is refused unread.
inline constexpr uint32_t kMaxInstanceRequestBytes = 64 * 1024;
inline constexpr int kMaxOpenDocuments = 50;

struct TInstanceRequest {
  uint8_t Code = 0;
  std::string Text;
  bool operator==(const TInstanceRequest&) const = default;
};

// Four bytes of length (big-endian, code and text), the code, the text.
std::string EncodeInstanceRequest(const TInstanceRequest& request);
// The answer: four bytes, big-endian.
std::string EncodeInstanceAnswer(int32_t answer);
std::optional<int32_t> DecodeInstanceAnswer(const std::string& bytes);

// Reads one request from the bytes as they arrive.
class TInstanceRequestReader {
 public:
  enum TState { Incomplete, Complete, Refused };
  TState Feed(const char* data, size_t size);
  TState State() const { return Now; }
  const TInstanceRequest& Request() const { return Got; }

 private:
  std::string Buffer;
  TInstanceRequest Got;
  TState Now = Incomplete;
};

// The running frame as the protocol sees it.
class TInstanceFrame {
 public:
  virtual ~TInstanceFrame() = default;
  virtual bool IsTerminating() const = 0;
  virtual bool EmergencyInProgress() const = 0;
  // This process was started to print its files.
  virtual bool StartedInPrintMode() const = 0;
  // No modal dialog runs.
  virtual bool IsFrameEnabled() const = 0;
  virtual int DocumentCount() const = 0;
  virtual bool ActiveViewBusy() const = 0;
  virtual bool InTray() const = 0;
  virtual bool IsMinimized() const = 0;
  virtual std::string SessionName() const = 0;
  virtual bool NewDocAtStartUp() const = 0;
  virtual bool AdviseAtStartUp() const = 0;
  // Exactly one document is open and it is new and untitled.
  virtual bool OnlyUntitledDocument() const = 0;
  // Some instance (this one or another) sits in the tray.
  virtual bool AnyInstanceInTray() const = 0;

  virtual void RestoreFromTray() = 0;
  // Restores a minimised frame and brings it forward (best effort).
  virtual void Activate() = 0;
  virtual void ExecuteCommand(int32_t command) = 0;
  virtual void FlagShowTips() = 0;
  virtual bool OpenFile(const std::string& fileName) = 0;
  virtual void Minimize() = 0;
  virtual void MinimizeToTray() = 0;
  // Ends the program through the frame's close query, which asks about
  // unsaved documents.
  virtual void CloseThroughQuery() = 0;
};

// The tips window is due at start-up: the option is on and no document is
// open but a single new, untouched one.
bool TipsDueAtStartUp(const TInstanceFrame& frame);

// The receiver's answer to one request.
int32_t AnswerInstanceRequest(TInstanceFrame& frame, const TInstanceRequest& request);

// One running instance, as the starter reaches it.
class TInstancePeer {
 public:
  virtual ~TInstancePeer() = default;
  // The answer, or nothing when the instance is gone or did not answer in time.
  virtual std::optional<int32_t> Send(const TInstanceRequest& request) = 0;
};

// The running instances, most recently activated first.
class TInstanceDirectory {
 public:
  virtual ~TInstanceDirectory() = default;
  virtual std::vector<std::unique_ptr<TInstancePeer>> Instances() = 0;
};

// 0 any instance; 1 and 3 one that can take documents; 2 and 4 one in the tray.
std::unique_ptr<TInstancePeer> FindInstance(TInstanceDirectory& directory, int mode);
bool IsInstanceInTray(TInstanceDirectory& directory);

// What the starter hands over.
struct THandOverRequest {
  uint8_t StartupFileMode = 0;  // 0 none, 1 open, 2 print
  std::vector<std::string> Files;
  std::string SessionName;
  bool PrintToOrNoPrintDialog = false;
  bool DontCreateNewDoc = false;
  // Relative names are taken from this folder.
  std::string CurrentFolder;
};
THandOverRequest HandOverRequestFrom(const TCommandLine& commandLine, const std::string& currentFolder);
// True when a running instance took the start.
bool HandOverToRunningInstance(TInstanceDirectory& directory, const THandOverRequest& request);

// "Session: %s".
std::string SessionCheckText(const std::string& sessionName);

// "<runtime>/Tavelmir-<marker>-<display>/" ("/" in the parts made "_").
std::string InstanceFolderPath(const std::string& runtimeFolder, const std::string& marker,
                               const std::string& display);
// Makes the folder (0700) when missing; raises EError when it is not a
// real folder of this user with no access for others.
void EnsurePrivateInstanceFolder(const std::string& folder);

}  // namespace tavelmir
