/*
 * Fetches the update server's answer and the installer through a TDownloadChannel, each into a
 * fresh private folder. Both transfers build their address with UpdateAddress, which answers ""
 * for parts it refuses, and stop there before anything is sent. The answer's folder is removed in
 * every case once it was made and read, while the installer's folder stays only when the signature
 * was verified. The caller then owns that folder and the file in it.
 */
#include "shell/core/UpdateDownload.h"

#include <filesystem>
#include <fstream>

#include "foundation/TempFiles.h"
#include "shell/core/commands/PendingExitCommand.h"
#include "shell/core/startup/Startup.h"

namespace tavelmir {

namespace {

constexpr int64_t kLargestInstaller = int64_t{1} << 31;
constexpr int64_t kSignatureSize = 64;

// Also takes the folders away, but std::filesystem::remove deletes a folder only when it is empty,
// so the files in it must go first. A file that was never written is no error.
void RemoveQuietly(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

std::string UpdateAddress(const std::string& baseAddress, const std::string& path) {
  // After a "?" or "#" in the base the appended path would become part of the query or fragment.
  // The first check also rules out an empty base, which back() below needs.
  if (!IsSafeDetailsAddress(baseAddress) || baseAddress.find_first_of("?#") != std::string::npos) return {};
  if (!IsSafeUpdatePath(path)) return {};
  return baseAddress + (baseAddress.back() == '/' ? "" : "/") + path;
}

// Complete means that the answer arrived and can be used, not that something is newer; for that
// see Answer.Kind.
TUpdateCheckResult CheckForUpdate(const std::string& baseAddress, const std::string& runningVersion,
                                  TDownloadChannel& channel,
                                  const std::function<std::string(int32_t, int32_t, int32_t)>& formatDate) {
  TUpdateCheckResult result;
  TDownloadRequest request;
  request.Url = UpdateAddress(baseAddress, kUpdateCheckPath);
  if (request.Url.empty()) {
    result.Message = "The address of the update server is no http or https address: " + baseAddress;
    return result;
  }
  // The answer lands in a private file of its own and is gone afterwards.
  std::string error;
  const std::string folder = MakePrivateFolder(GetTempFolder(), "TavelCheck-", error);
  if (folder.empty()) {
    result.Message = "No private folder could be made for the update check: " + error;
    return result;
  }
  request.LocalFile = folder + "/answer.ini";
  request.LargestSize = kLargestUpdateAnswer;
  request.UserAgent = kApplicationTitle;
  const TDownloadResult got = DownloadFile(request, channel);
  result.Message = got.Message;
  if (got.Complete) {
    std::ifstream in(request.LocalFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    result.Answer = ParseUpdateAnswer(text, runningVersion, formatDate);
    // A transfer that worked can still bring an unusable answer; its Error then becomes the
    // message.
    result.Complete = result.Answer.Error.empty();
    result.Message = result.Answer.Error;
  }
  RemoveQuietly(request.LocalFile);
  RemoveQuietly(folder);
  return result;
}

TInstallerFetch FetchUpdateInstaller(const std::string& baseAddress, const std::string& installerPath,
                                     const std::string& tempFolder, TDownloadChannel& channel,
                                     TSignatureVerifier& verifier) {
  TInstallerFetch fetch;
  const std::string address = UpdateAddress(baseAddress, installerPath);
  if (address.empty()) {
    fetch.Message = "The update server named no installer that can be fetched from it.";
    return fetch;
  }
  std::string error;
  const std::string folder = MakePrivateFolder(tempFolder, "TavelUpdate-", error);
  if (folder.empty()) {
    fetch.Message = "No private folder could be made for the update: " + error;
    return fetch;
  }
  // The server's path never becomes a local path as it stands: only the checked last step of it is
  // joined to the folder.
  const std::string installer = folder + "/" + UpdateInstallerName(installerPath);
  const std::string signature = installer + ".sig";
  TDownloadRequest request;
  request.Url = address;
  request.LocalFile = installer;
  request.LargestSize = kLargestInstaller;
  request.UserAgent = kApplicationTitle;
  TDownloadResult got = DownloadFile(request, channel);
  // The signature is fetched only after the whole installer has arrived. The request is reused, so
  // address, file and size limit must all be set anew.
  if (got.Complete) {
    request.Url = address + ".sig";
    request.LocalFile = signature;
    request.LargestSize = kSignatureSize;
    got = DownloadFile(request, channel);
  }
  // Verify gets the installer's path alone; the signature lies beside it under the same name with
  // ".sig" added.
  if (got.Complete && verifier.Verify(installer)) {
    // The exit step starts it: the user's alone, and executable.
    std::error_code failed;
    std::filesystem::permissions(installer, std::filesystem::perms::owner_all, failed);
    if (!failed) {
      fetch.Installer = installer;
      return fetch;
    }
  }
  // Reached by a failed transfer, which brings its own message, and by a complete one that did not
  // pass the steps above.
  fetch.Message = got.Complete ? "The downloaded update could not be verified and has been deleted." : got.Message;
  RemoveQuietly(installer);
  RemoveQuietly(signature);
  RemoveQuietly(folder);
  return fetch;
}

std::string UpdateInstallerName(const std::string& installerPath) {
  // "updates/setup-2.run?x=1" gives "updates/setup-2.run" and then "setup-2.run". Without a "/"
  // rfind answers npos, npos + 1 is 0, and the whole path is the name.
  const std::string path = installerPath.substr(0, installerPath.find_first_of("?#"));
  const std::string name = path.substr(path.rfind('/') + 1);
  // The test for a leading dot refuses "." and ".." as well as hidden names; a path ending in "/"
  // leaves an empty name.
  const bool plain = !name.empty() && name.size() <= 100 && name[0] != '.' &&
                     name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._+-") ==
                         std::string::npos;
  return plain ? name : "TavelmirUpdate";
}

bool UpdateServerReachable(const std::string& baseAddress) {
  const std::string host = HostOfAddress(baseAddress);
  if (host.empty()) return false;
  std::string lower;
  for (char c : host) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  // A server on this machine is reached over the loopback, so it needs no other interface to be
  // up.
  if (lower == "localhost" || lower.rfind("127.", 0) == 0 || lower == "[::1]") return true;
  return NetworkInterfaceUp();
}

}  // namespace tavelmir
