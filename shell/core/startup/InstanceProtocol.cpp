/*
 * A starter and a running instance exchange framed requests and four-byte answers; the reader
 * rebuilds a request from its bytes and AnswerInstanceRequest turns it into calls on the frame.
 * For a hand-over, FindInstance picks a peer by query, the session is checked, and only then is
 * the peer activated and given files or asked for a new document. Until that activation only
 * queries are sent, so a hand-over that returns false has changed nothing in the peer.
 */
#include "shell/core/startup/InstanceProtocol.h"


#include <cerrno>
#include <cstring>
#include <filesystem>

#include "foundation/Errors.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "shell/core/startup/CommandLine.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

namespace {

void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The caller makes sure that four bytes exist at the position. The cast to uint8_t keeps bytes
// from 0x80 up from being sign-extended into the higher bits.
uint32_t GetBigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

std::string SafePart(std::string part) {
  for (char& c : part)
    if (c == '/' || c == '\0') c = '_';
  return part;
}

}  // namespace

std::string EncodeInstanceRequest(const TInstanceRequest& request) {
  std::string out;
  // The length counts the code byte but not itself: the text "abc" gives length 4 and 8 bytes in
  // all.
  PutBigEndian(out, static_cast<uint32_t>(request.Text.size() + 1));
  out.push_back(static_cast<char>(request.Code));
  out += request.Text;
  return out;
}

std::string EncodeInstanceAnswer(int32_t answer) {
  std::string out;
  PutBigEndian(out, static_cast<uint32_t>(answer));
  return out;
}

std::optional<int32_t> DecodeInstanceAnswer(const std::string& bytes) {
  if (bytes.size() != 4) return std::nullopt;
  return static_cast<int32_t>(GetBigEndian(bytes, 0));
}

// Bytes may arrive in pieces of any size. Complete and Refused are final: later calls return them
// and ignore their data.
TInstanceRequestReader::TState TInstanceRequestReader::Feed(const char* data, size_t size) {
  if (Now != Incomplete) return Now;
  Buffer.append(data, size);
  if (Buffer.size() < 4) return Now;
  const uint32_t length = GetBigEndian(Buffer, 0);
  // Zero is refused because the code byte is mandatory. Checking the cap here, before the body is
  // awaited, bounds what the buffer has to collect.
  if (length == 0 || length > kMaxInstanceRequestBytes) return Now = Refused;
  if (Buffer.size() < 4 + static_cast<size_t>(length)) return Now;
  if (Buffer.size() > 4 + static_cast<size_t>(length)) return Now = Refused;  // one request per connection
  Got.Code = static_cast<uint8_t>(Buffer[4]);
  if (Got.Code > kLastInstanceRequest) return Now = Refused;
  Got.Text = Buffer.substr(5);
  Buffer.clear();
  return Now = Complete;
}

std::string SessionCheckText(const std::string& sessionName) { return "Session: " + sessionName; }

bool TipsDueAtStartUp(const TInstanceFrame& frame) {
  return frame.AdviseAtStartUp() && (frame.DocumentCount() == 0 || frame.OnlyUntitledDocument());
}

int32_t AnswerInstanceRequest(TInstanceFrame& frame, const TInstanceRequest& request) {
  // A frame in one of these states does nothing and answers 0, which irCanTakeDocuments and
  // irCheckSession callers read as no.
  if (frame.IsTerminating() || frame.EmergencyInProgress() || frame.StartedInPrintMode()) return 0;
  switch (request.Code) {
    case irActivate:
      frame.RestoreFromTray();
      frame.Activate();
      return 0;
    case irNewDocumentIfNone: {
      const int count = frame.DocumentCount();
      if (frame.NewDocAtStartUp() && count == 0) frame.ExecuteCommand(cmd::NEWDOC);
      // Asked after the new document is made, since that untitled document still lets the tips
      // show.
      if (TipsDueAtStartUp(frame)) frame.FlagShowTips();
      return 0;
    }
    case irCanTakeDocuments: {
      const int count = frame.DocumentCount();
      // With no document open there is no view to ask. 49 open documents still allow one more, 50
      // do not.
      return frame.IsFrameEnabled() && count < kMaxOpenDocuments && (count == 0 || !frame.ActiveViewBusy()) ? 1 : 0;
    }
    case irOpenFile:
    case irPrintFile: {
      // An empty name would stand for the clip collector's document.
      if (request.Text.empty()) return 0;
      // Leaving here keeps the print and close commands below from running on some other document
      // when the open failed.
      if (!frame.OpenFile(request.Text)) return 0;
      frame.Activate();
      if (request.Code == irPrintFile) {
        frame.ExecuteCommand(cmd::PRINTDOC);
        frame.ExecuteCommand(cmd::CLOSEDOC);
      }
      return 1;
    }
    case irGetWindowState:
      // The tray wins over minimised, so a frame that is both answers 2.
      return frame.InTray() ? 2 : frame.IsMinimized() ? 1 : 0;
    case irCheckSession:
      return request.Text == SessionCheckText(frame.SessionName()) ? 1 : 0;
    case irMinimize:
      frame.Minimize();
      return 0;
    case irReturnToTray:
      if (frame.AnyInstanceInTray())
        frame.CloseThroughQuery();
      else
        frame.MinimizeToTray();
      return 0;
    default:
      return 0;
  }
}

// Peers are asked in directory order and the first match wins. One that gives no answer is passed
// over in every mode; in mode 0 an answer of 0 is enough, as only being alive counts.
std::unique_ptr<TInstancePeer> FindInstance(TInstanceDirectory& directory, int mode) {
  for (auto& peer : directory.Instances()) {
    if (mode == 0) {
      // Any instance that answers at all.
      if (peer->Send({irGetWindowState, {}})) return std::move(peer);
    } else if (mode == 1 || mode == 3) {
      if (auto answer = peer->Send({irCanTakeDocuments, {}}); answer && *answer != 0) return std::move(peer);
    } else {
      if (auto answer = peer->Send({irGetWindowState, {}}); answer && *answer == 2) return std::move(peer);
    }
  }
  return nullptr;
}

bool IsInstanceInTray(TInstanceDirectory& directory) { return FindInstance(directory, 4) != nullptr; }

THandOverRequest HandOverRequestFrom(const TCommandLine& commandLine, const std::string& currentFolder) {
  THandOverRequest request;
  request.StartupFileMode = commandLine.StartupFileMode();
  request.Files = commandLine.CollectFiles();
  request.SessionName = commandLine.GetSessionName();
  request.PrintToOrNoPrintDialog = commandLine.HasSwitch(swPrintTo) || commandLine.HasSwitch(swNoPrintDialog);
  request.DontCreateNewDoc = commandLine.HasSwitch(swDontCreateNewDoc);
  request.CurrentFolder = currentFolder;
  return request;
}

bool HandOverToRunningInstance(TInstanceDirectory& directory, const THandOverRequest& request) {
  // A start without files to open or print joins only an instance in the tray; otherwise this
  // returns false.
  int mode = 2;
  if (request.StartupFileMode == 1) {
    mode = 1;
  } else if (request.StartupFileMode == 2) {
    if (request.PrintToOrNoPrintDialog) return false;
    mode = 3;
  }
  auto peer = FindInstance(directory, mode);
  if (!peer) return false;
  auto same = peer->Send({irCheckSession, SessionCheckText(request.SessionName)});
  if (!same || *same == 0) return false;
  // Read before irActivate, which takes the frame out of the tray and would hide the state to go
  // back to. No answer counts as 0, so nothing is put back later.
  const int32_t state = peer->Send({irGetWindowState, {}}).value_or(0);
  peer->Send({irActivate, {}});
  if (mode == 1 || mode == 3) {
    const uint8_t code = mode == 1 ? irOpenFile : irPrintFile;
    for (const std::string& file : request.Files) {
      // The receiver has another current folder.
      std::filesystem::path path(file);
      // From "/home/u", "docs/../a.rtf" is sent as "/home/u/a.rtf"; an absolute name is only
      // normalised. The answer is not looked at, so one file that fails does not stop the rest.
      if (path.is_relative() && !request.CurrentFolder.empty()) path = std::filesystem::path(request.CurrentFolder) / path;
      peer->Send({code, path.lexically_normal().string()});
    }
    // Printing should leave the instance as it was found: state 1 is minimised again, state 2 goes
    // back to the tray.
    if (mode == 3) {
      if (state == 1) peer->Send({irMinimize, {}});
      if (state == 2) peer->Send({irReturnToTray, {}});
    }
  } else if (!request.DontCreateNewDoc) {
    peer->Send({irNewDocumentIfNone, {}});
  }
  return true;
}

// "/run/user/1000", "a/b" and ":0" give "/run/user/1000/Tavelmir-a_b-:0/"; replacing the slash
// keeps each part within one folder name.
std::string InstanceFolderPath(const std::string& runtimeFolder, const std::string& marker,
                               const std::string& display) {
  std::string folder = runtimeFolder;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + "Tavelmir-" + SafePart(marker) + "-" + SafePart(display) + "/";
}

void EnsurePrivateInstanceFolder(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  MakeNewFolder(path);
  const std::optional<TFileInfo> info = FileSystem().Stat(path);
  if (!info) throw EError("Cannot read folder \"" + path + "\"");
  if (!info->IsFolder) throw EError("\"" + path + "\" is not a folder");
  if (!info->OwnedByUser) throw EError("Folder \"" + path + "\" belongs to another user");
  // The mask takes the group and other bits: 0700 passes, while 0750 leaves 050 and is refused.
  if ((info->Mode & 077) != 0) throw EError("Folder \"" + path + "\" is open to other users");
}

}  // namespace tavelmir
