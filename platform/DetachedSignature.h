// Detached Ed25519 signatures of downloaded files: the signature file (the
// file's name + ".sig") holds the 64 bytes of an Ed25519ph signature over
// the file's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tavelmir {

using TSignatureKey = std::array<uint8_t, 32>;

// 64 hex digits as a key; false for anything else.
bool ParseSignatureKey(const std::string& hex, TSignatureKey& key);

// Why the file may not be trusted ("" when its signature verifies): it must
// be a plain file of the user's in a folder only the user can enter (mode
// 0700), and its signature file must verify over all of its bytes.
std::string CheckDetachedSignature(const std::string& file, const TSignatureKey& key);

}  // namespace tavelmir
