// The update check's transfers: the server's answer, the installer and its
// detached signature (the installer's address + ".sig"), each fetched on
// the dialog's worker thread (platform/HttpDownload.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/HttpDownload.h"
#include "shell/core/UpdateAnswer.h"

namespace tavelmir {

class TSignatureVerifier;

// The update server's address of `path`: the base address (http or https,
// ending in "/" or given one) followed by the path; "" when either is unsafe.
std::string UpdateAddress(const std::string& baseAddress, const std::string& path);
// The update server of the setting UpdateServer; empty: the project's own.
inline constexpr const char* kUpdateServerAddress = "https://update.tavelmir.org/";
inline std::string UpdateServerAddress(const std::string& setting) {
  return setting.empty() ? kUpdateServerAddress : setting;
}
// The server path of the check request.
inline constexpr const char* kUpdateCheckPath = "cgi-bin/update_tavelmir.cgi?lang=en";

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
