/*
 * Makes the keys of encrypted documents and keeps passwords enciphered while the program runs. A
 * single manager, made on first use, holds two secrets: the pool, which user activity and every
 * built header change, and the start-up block, which stays fixed so that DecryptString can undo
 * EncryptString. BuildHeader hashes two file keys out of the pool, enciphers them under the
 * password key and leaves the stream keyed for the body. ReadHeader recovers the same keys from
 * the header and ends in the same stream state.
 */
#include "formats/encryption/EncryptionManager.h"

#include <cstring>
#include <ctime>
#include <memory>

#include "foundation/Errors.h"
#include "foundation/text/DateTime.h"
#include "formats/files/LoadContext.h"
#include "formats/files/LoadSaveUi.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/SystemInfo.h"

namespace tavelmir {

namespace {

std::unique_ptr<TEncryptionManager> gManager;
TServiceValue<TCursorPositionSource>& CursorSlot() {
  static TServiceValue<TCursorPositionSource> slot("cursor-position");
  return slot;
}
// Calls CursorSlot during static initialisation, so the slot is made at start-up rather than on
// first use.
[[maybe_unused]] const bool registered = (CursorSlot(), true);

// Fills with the kernel's random bytes; on a system without them the tick
// counts at least differ from run to run.
void FillRandom(uint8_t* out, size_t count) {
  if (FillRandomBytes(out, count)) return;
  // XOR keeps what the buffer already holds. The shift picks one of the tick count's four bytes by
  // position: byte 5 gives 5 % 4 * 8 = 8, so bits 8 to 15.
  for (size_t done = 0; done < count; ++done) out[done] ^= static_cast<uint8_t>(TickCount() >> (done % 4 * 8));
}

// Free bytes on the file system the program was started from.
uint64_t ProgramDriveFreeBytes() { return FreeDiskBytes(RunningProgramFile()); }

}  // namespace

uint32_t TickCount() { return static_cast<uint32_t>(MonotonicMilliseconds()); }

void WipeString(std::string& text) {
  // The wipe has to come first: after clear the size is 0 and WipeBytes would do nothing.
  WipeBytes(text.data(), text.size());
  text.clear();
}

TSecretText::TSecretText(std::string&& text) : text_(std::move(text)) {}

TSecretText::TSecretText(TSecretText&& other) noexcept : text_(std::move(other.text_)) { other.Wipe(); }

void TSecretText::Wipe() { WipeString(text_); }

TEncryptionManager::TEncryptionManager() {
  // The pool starts from the kernel's randomness, so that saves made before
  // any user input still get keys of their own.
  FillRandom(pool_.data(), pool_.size());
  // Start-up material: date-time, cursor position, free bytes of the
  // program's drive; then random bytes over it, since it keys the in-memory
  // form of every password and none of it is ever written.
  const double now = LocalDateTimeOf(std::time(nullptr));
  int32_t x = 0, y = 0;
  if (const TCursorPositionSource source = CursorSlot().Get()) source(x, y);
  const int16_t cx = static_cast<int16_t>(x), cy = static_cast<int16_t>(y);
  const uint32_t freeBytes = static_cast<uint32_t>(ProgramDriveFreeBytes());
  // The four parts fill the 16-byte block exactly: 8 + 2 + 2 + 4.
  std::memcpy(startup_.data(), &now, 8);
  std::memcpy(startup_.data() + 8, &cx, 2);
  std::memcpy(startup_.data() + 10, &cy, 2);
  std::memcpy(startup_.data() + 12, &freeBytes, 4);
  TCipherKey random{};
  FillRandom(random.data(), random.size());
  for (size_t i = 0; i < startup_.size(); ++i) startup_[i] ^= random[i];
  WipeBytes(random.data(), random.size());
}

TEncryptionManager::~TEncryptionManager() {
  WipeBytes(pool_.data(), pool_.size());
  WipeBytes(startup_.data(), startup_.size());
  WipeString(RememberedOpeningPassword);
  WipeString(RememberedSavingPassword);
}

void TEncryptionManager::AddEntropy(uint8_t value) {
  pool_[static_cast<size_t>(poolPosition_)] ^= static_cast<uint8_t>(value ^ (TickCount() & 0xFF));
  poolPosition_ = (poolPosition_ + 1) % 32;
}

std::string TEncryptionManager::EncryptString(const std::string& text) const {
  TCipherState state;
  // startup_ does not change after construction, so the same text gives the same result for as
  // long as this manager lives.
  const TCipherKey key = Hash(startup_);
  state.Key(key, key);
  std::string result = text;
  state.Encipher(reinterpret_cast<uint8_t*>(result.data()), static_cast<int64_t>(result.size()));
  return result;
}

TSecretText TEncryptionManager::DecryptString(const std::string& text) const {
  TCipherState state;
  const TCipherKey key = Hash(startup_);
  state.Key(key, key);
  TSecretText result;
  // The enciphered text is copied in and deciphered in place, so the clear text is written
  // straight into the object that wipes itself.
  result.Text() = text;
  state.Decipher(reinterpret_cast<uint8_t*>(result.Text().data()), result.Size());
  return result;
}

namespace {

struct TKeyProgress {
  TLoadSaveUi* Ui;
};

void StepKeyProgress(void* argument, int32_t done) {
  auto* progress = static_cast<TKeyProgress*>(argument);
  // 2048 / 64 gives 32 updates; the second test matters only if the iteration count stops being a
  // multiple of 64.
  if (done % 64 == 0 || done == kPasswordKeyIterations) progress->Ui->StepProgress(done);
}

}  // namespace

void TEncryptionManager::BuildHeader(uint8_t* out, const TSecretText& password, TCipherState& stream, TLoadSaveUi* ui) {
  std::memcpy(out, kEncryptedSignature, kEncryptedSignatureLength);
  TCipherKey key1 = Hash(pool_.data(), 16);
  TCipherKey key2 = CipherStrength ? Hash(pool_.data() + 16, 16) : key1;
  TCipherKey passwordKey;
  if (ui) {
    ui->StartProgress(kPasswordKeyIterations, "Initializing encryption ...");
    TKeyProgress progress{ui};
    passwordKey = PasswordKey(password.Bytes(), password.Size(), &StepKeyProgress, &progress);
    ui->EndProgress(true);
  } else {
    passwordKey = PasswordKey(password.Bytes(), password.Size());
  }
  stream.Key(passwordKey, passwordKey);
  std::memcpy(out + 10, key1.data(), 16);
  std::memcpy(out + 26, key2.data(), 16);
  stream.Encipher(out + 10, 32);
  // Keying again resets both stages and clears the accumulator, which had folded in the 32 key
  // bytes; the body's check must start from zero, as it does after ReadHeader.
  stream.Key(key1, key2);
  WipeBytes(key1.data(), 16);
  WipeBytes(key2.data(), 16);
  WipeBytes(passwordKey.data(), 16);
  // The next save's keys differ even without user input in between.
  std::array<uint8_t, 32> fresh{};
  FillRandom(fresh.data(), fresh.size());
  for (size_t i = 0; i < fresh.size(); ++i) pool_[i] ^= fresh[i];
  WipeBytes(fresh.data(), fresh.size());
}

// Checks neither signature nor password: a wrong password just yields wrong file keys, which shows
// only when the check block is compared.
void TEncryptionManager::ReadHeader(const uint8_t* header, const TSecretText& password, TCipherState& stream) const {
  TCipherKey passwordKey = PasswordKey(password.Bytes(), password.Size());
  stream.Key(passwordKey, passwordKey);
  uint8_t keys[32];
  std::memcpy(keys, header + 10, 32);
  stream.Decipher(keys, 32);
  TCipherKey key1, key2;
  std::memcpy(key1.data(), keys, 16);
  std::memcpy(key2.data(), keys + 16, 16);
  stream.Key(key1, key2);
  WipeBytes(keys, sizeof keys);
  WipeBytes(key1.data(), 16);
  WipeBytes(key2.data(), 16);
  WipeBytes(passwordKey.data(), 16);
}

// After FreeEncryptionManager the next call makes a new manager with new start-up material, which
// cannot decipher strings the old one enciphered.
TEncryptionManager& GetEncryptionManager() {
  if (!gManager) gManager = std::make_unique<TEncryptionManager>();
  return *gManager;
}

void FreeEncryptionManager() { gManager.reset(); }

void InstallCursorPositionSource(TCursorPositionSource source) { CursorSlot().Install(source); }

}  // namespace tavelmir
