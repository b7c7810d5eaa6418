/*
 * Checks a downloaded installer against the Ed25519 signature stored beside it under the same name
 * plus ".sig". ParseSignatureKey turns the hex form of the public key into the bytes that
 * CheckDetachedSignature takes. The check goes from the folder to the installer, then to the
 * signature file and only then to the contents, and stops at the first failure with a text for it;
 * an empty string means that the signature verified.
 */
#include "platform/DetachedSignature.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace tavelmir {

namespace {

constexpr int64_t kLargestInstaller = int64_t{1} << 31;

// Closes the descriptor however the check ends.
struct TDescriptor {
  int Fd;
  ~TDescriptor() {
    if (Fd >= 0) ::close(Fd);
  }
};

// The result goes to stat, so a bare name gives "." and a file in the root gives "/", where substr
// would leave an empty path.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

bool ParseSignatureKey(const std::string& hex, TSignatureKey& key) {
  if (hex.size() != key.size() * 2) return false;
  size_t length = 0;
  return sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length, nullptr) == 0 &&
         length == key.size();
}

std::string CheckDetachedSignature(const std::string& installer, const TSignatureKey& key) {
  if (sodium_init() < 0) return "The signature library could not start.";
  struct stat folder;
  if (::stat(FolderOf(installer).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != ::getuid() ||
      (folder.st_mode & 077) != 0)
    return "The update was not downloaded into a private folder.";
  // Opened once, without following a link: the bytes checked are the bytes of this file.
  TDescriptor file{::open(installer.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
  struct stat info;
  if (file.Fd < 0 || ::fstat(file.Fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid())
    return "The update installer is missing or is no plain file.";
  if (info.st_size <= 0 || info.st_size > kLargestInstaller) return "The update installer has no acceptable size.";
  TDescriptor signatureFile{::open((installer + ".sig").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
  unsigned char signature[crypto_sign_BYTES];
  struct stat signatureInfo;
  if (signatureFile.Fd < 0 || ::fstat(signatureFile.Fd, &signatureInfo) != 0 || !S_ISREG(signatureInfo.st_mode) ||
      signatureInfo.st_size != static_cast<off_t>(sizeof signature) ||
      ::read(signatureFile.Fd, signature, sizeof signature) != static_cast<ssize_t>(sizeof signature))
    return "The update installer has no signature.";
  // The multi-part calls take the file in pieces of up to 64 KiB, so a large installer need not
  // fit in memory. They use the prehashed form, Ed25519ph, which a plain Ed25519 signature does
  // not satisfy, so the signing side must use the same form.
  crypto_sign_state state;
  crypto_sign_init(&state);
  std::vector<unsigned char> buffer(1 << 16);
  int64_t total = 0;
  for (;;) {
    const ssize_t got = ::read(file.Fd, buffer.data(), buffer.size());
    if (got < 0) return "The update installer could not be read.";
    if (got == 0) break;
    crypto_sign_update(&state, buffer.data(), static_cast<unsigned long long>(got));
    total += got;
  }
  if (total != info.st_size) return "The update installer changed while it was checked.";
  if (crypto_sign_final_verify(&state, signature, key.data()) != 0)
    return "The update installer's signature does not verify: it is not an installer of Tavelmir.";
  return {};
}

}  // namespace tavelmir
