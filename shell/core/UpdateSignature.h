// The detached Ed25519 signature of a downloaded update installer: the
// signature file (the installer's name + ".sig") holds the 64 bytes of an
// Ed25519ph signature over the installer's bytes. It is checked where the
// download lands and again before the installer starts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shell/core/commands/PendingExitCommand.h"

namespace tavelmir {

using TUpdatePublicKey = std::array<uint8_t, 32>;

// The key the project's update installers are signed with.
inline constexpr const char* kUpdatePublicKeyHex = "ba808604cbcfa4d57f5cea5b87a9ae48fcd26f19f9bf08f728dea1f412109fac";
// 64 hex digits as a key; false for anything else.
bool ParseUpdatePublicKey(const std::string& hex, TUpdatePublicKey& key);

// Why the installer may not run ("" when its signature verifies): it must be
// a plain file of the user's in a folder only the user can enter (mode
// 0700), and its signature file must verify over all of its bytes.
std::string CheckUpdateSignature(const std::string& installer, const TUpdatePublicKey& key);

class TEd25519SignatureVerifier final : public TSignatureVerifier {
 public:
  explicit TEd25519SignatureVerifier(const TUpdatePublicKey& key) : key_(key) {}
  // The built-in key.
  TEd25519SignatureVerifier();
  bool Verify(const std::string& file) override { return CheckUpdateSignature(file, key_).empty(); }

 private:
  TUpdatePublicKey key_{};
};

}  // namespace tavelmir
