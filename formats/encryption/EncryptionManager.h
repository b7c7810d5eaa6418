#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "formats/encryption/Pc1Cipher.h"

namespace tavelmir {

class TLoadSaveUi;

// A password in clear for the moment it is needed: its bytes are wiped when
// it goes. Never copied; moved only.
class TSecretText {
 public:
  TSecretText() { text_.reserve(kCapacity); }
  explicit TSecretText(std::string&& text);
  ~TSecretText() { Wipe(); }
  TSecretText(const TSecretText&) = delete;
  TSecretText& operator=(const TSecretText&) = delete;
  TSecretText(TSecretText&& other) noexcept;

  const std::string& Text() const { return text_; }
  std::string& Text() { return text_; }
  bool Empty() const { return text_.empty(); }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(text_.data()); }
  int64_t Size() const { return static_cast<int64_t>(text_.size()); }
  void Wipe();

 private:
  // Room for the longest password, so that typing it in never reallocates.
  static constexpr size_t kCapacity = 512;
  std::string text_;
};

// Wipes the characters of a string that held a secret.
void WipeString(std::string& text);

inline constexpr int32_t kEncryptedCheckBlockSize = 16;
inline constexpr uint8_t kReuseOpeningPassword = 1;  // option ReuseEncPass, bit 0
inline constexpr uint8_t kSuggestSavingPassword = 2;  // bit 1

// The program's one keeper of cipher material: the entropy pool that gives
// every file its own keys, the start-up material that keys the in-memory
// form of passwords, and the passwords the dialogs remember for the running
// program. Passwords are held only enciphered; nothing of them is written.
class TEncryptionManager {
 public:
  TEncryptionManager();
  ~TEncryptionManager();
  TEncryptionManager(const TEncryptionManager&) = delete;
  TEncryptionManager& operator=(const TEncryptionManager&) = delete;

  // Mixes a byte of user activity (and the tick count) into the pool.
  void AddEntropy(uint8_t value);
  // The in-memory form of a password: same length, keyed from the start-up material.
  std::string EncryptString(const std::string& text) const;
  TSecretText DecryptString(const std::string& text) const;

  // The 42-byte header of a new encrypted file; keys `stream` for its body.
  // `ui` (may be null) shows the password key's progress.
  void BuildHeader(uint8_t* out, const TSecretText& password, TCipherState& stream, TLoadSaveUi* ui);
  // Keys `stream` from a file's header and the password.
  void ReadHeader(const uint8_t* header, const TSecretText& password, TCipherState& stream) const;

  const std::array<uint8_t, 32>& Pool() const { return pool_; }
  // Tests: a known pool.
  void SetPoolForTests(const std::array<uint8_t, 32>& pool) { pool_ = pool; }

  // Option CipherStrength: the two file keys come from different halves of the pool.
  bool CipherStrength = true;
  // The passwords the dialogs remember (enciphered), for this run only.
  std::string RememberedOpeningPassword;
  std::string RememberedSavingPassword;

 private:
  std::array<uint8_t, 32> pool_{};
  int32_t poolPosition_ = 0;
  TCipherKey startup_{};
};

TEncryptionManager& GetEncryptionManager();
void FreeEncryptionManager();

// Where the mouse cursor is on the screen, for the start-up material; the
// user interface installs its own before the manager is first made.
using TCursorPositionSource = void (*)(int32_t& x, int32_t& y);
void InstallCursorPositionSource(TCursorPositionSource source);

// Milliseconds of CLOCK_MONOTONIC, low 32 bits.
uint32_t TickCount();

}  // namespace tavelmir
