// The signature an update installer must carry before the program starts it:
// checked where the download lands and again before the installer starts.
#pragma once

#include <string>

#include "platform/DetachedSignature.h"
#include "shell/core/commands/PendingExitCommand.h"

namespace tavelmir {

// The key the project's update installers are signed with.
inline constexpr const char* kUpdatePublicKeyHex = "ba808604cbcfa4d57f5cea5b87a9ae48fcd26f19f9bf08f728dea1f412109fac";

class TEd25519SignatureVerifier final : public TSignatureVerifier {
 public:
  explicit TEd25519SignatureVerifier(const TSignatureKey& key) : key_(key) {}
  // The key of the setting when it holds one, else the built-in key.
  explicit TEd25519SignatureVerifier(const std::string& keyHex = std::string()) {
    if (keyHex.empty() || !ParseSignatureKey(keyHex, key_)) ParseSignatureKey(kUpdatePublicKeyHex, key_);
  }
  bool Verify(const std::string& file) override { return CheckDetachedSignature(file, key_).empty(); }

 private:
  TSignatureKey key_{};
};

}  // namespace tavelmir
