// The update check's transfers: the server's answer, the installer and its
// detached signature, each fetched on a worker thread that talks to the
// dialog only through a worker channel. A dropped transfer resumes at its
// byte with a Range request when the server still reports the same length,
// and starts over with an emptied file when the length changed or the
// server ignores the range. Whatever does not arrive whole is deleted.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/services/WorkerChannel.h"
#include "shell/core/UpdateAnswer.h"

namespace tavelmir {

class TSignatureVerifier;

enum class TDownloadTrouble : uint8_t { CannotConnect, ConnectionClosed, CannotWrite };
struct TDownloadQuestion {
  TDownloadTrouble Trouble = TDownloadTrouble::CannotConnect;
  std::string Text;  // asked with Retry and Abort
};
enum class TDownloadAnswer : uint8_t { Retry, Abort };
using TDownloadChannel = TWorkerChannel<TDownloadQuestion, TDownloadAnswer>;

struct TDownloadRequest {
  std::string Url;
  std::string LocalFile;
  int64_t LargestSize = 0;  // a longer resource is refused
  // Seconds to wait for a connection, and without a byte before the
  // connection counts as closed.
  long ConnectSeconds = 20;
  long StallSeconds = 30;
};

struct TDownloadResult {
  bool Complete = false;
  // For the user when the download ended otherwise ("" when the dialog
  // aborted it).
  std::string Message;
};

// Fetches one resource into LocalFile (created 0600, never through a link).
// Questions go through the channel; an abort of the channel, or the answer
// Abort, ends the transfer and deletes the file.
TDownloadResult DownloadFile(const TDownloadRequest& request, TDownloadChannel& channel);

// The update server's address of `path`: the base address (http or https,
// ending in "/" or given one) followed by the path; "" when either is unsafe.
std::string UpdateAddress(const std::string& baseAddress, const std::string& path);
// The server path of the check request.
inline constexpr const char* kUpdateCheckPath = "cgi-bin/update_tavelmir.cgi?lang=en";
// The server's host as messages name it.
std::string UpdateServerHost(const std::string& baseAddress);

struct TUpdateCheckResult {
  bool Complete = false;
  std::string Message;  // why there is no answer
  TUpdateAnswer Answer;
};
// Asks the server what is newer than `runningVersion`.
TUpdateCheckResult CheckForUpdate(const std::string& baseAddress, const std::string& runningVersion,
                                  TDownloadChannel& channel,
                                  const std::function<std::string(int32_t, int32_t, int32_t)>& formatDate);

struct TInstallerFetch {
  std::string Installer;  // the verified installer; "" when there is none
  std::string Message;
};
// Downloads the installer and its signature (the installer's address +
// ".sig") into a fresh private folder (0700) under `tempFolder` and
// verifies it; on any failure both files and the folder are deleted.
TInstallerFetch FetchUpdateInstaller(const std::string& baseAddress, const std::string& installerPath,
                                     const std::string& tempFolder, TDownloadChannel& channel,
                                     TSignatureVerifier& verifier);

// The installer's file name: the last step of its server path when that is
// a plain name, else "TavelmirUpdate".
std::string UpdateInstallerName(const std::string& installerPath);

// Whether a request to the server can leave this machine now: its host is
// this machine, or an interface other than the loopback is up with an
// address. Answers at once; nothing is sent.
bool UpdateServerReachable(const std::string& baseAddress);

}  // namespace tavelmir
