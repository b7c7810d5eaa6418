#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The two-stage stream cipher of encrypted documents and the 16-byte digest
// built on it. Each stage is the PC1 keystream generator with a 128-bit key
// that takes every input byte back into its key (a self-synchronising
// autokey), so a stream split into buffers of any size gives the same bytes.

namespace tavelmir {

using TCipherKey = std::array<uint8_t, 16>;

// One PC1 stage: its key and its two running words.
class TCipherStage {
 public:
  void SetKey(const TCipherKey& key) {
    key_ = key;
    si_ = 0;
    x1a2_ = 0;
  }
  const TCipherKey& Key() const { return key_; }
  // The next keystream byte; advances the running words.
  uint8_t NextByte();
  // XORs the byte into every byte of the key.
  void FeedKey(uint8_t value) {
    for (uint8_t& k : key_) k ^= value;
  }
  void Wipe();

 private:
  TCipherKey key_{};
  uint16_t si_ = 0;
  uint16_t x1a2_ = 0;
};

// The state of one cipher stream: both stages and the check accumulator
// that folds in the stream's plaintext.
class TCipherState {
 public:
  TCipherState() = default;
  ~TCipherState() { Wipe(); }
  TCipherState(const TCipherState&) = default;
  TCipherState& operator=(const TCipherState&) = default;

  // Both stages keyed (words 0) and the accumulator cleared.
  void Key(const TCipherKey& stage1, const TCipherKey& stage2);
  void Encipher(uint8_t* bytes, int64_t count);
  void Decipher(uint8_t* bytes, int64_t count);
  const TCipherKey& CheckAccumulator() const { return check_; }
  void SetCheckAccumulator(const TCipherKey& value) { check_ = value; }
  TCipherStage& Stage1() { return stage1_; }
  TCipherStage& Stage2() { return stage2_; }
  void Wipe();

 private:
  void Fold(uint8_t plain) {
    check_[static_cast<size_t>(checkPosition_)] ^= plain;
    checkPosition_ = (checkPosition_ + 1) & 15;
  }

  TCipherStage stage1_;
  TCipherStage stage2_;
  TCipherKey check_{};
  int32_t checkPosition_ = 0;
};

// The 16-byte digest: a stage keyed with the program's fixed hash key runs
// over the data, taking each data byte into its key, then 160 more steps.
TCipherKey Hash(const uint8_t* data, int64_t count);
inline TCipherKey Hash(const TCipherKey& block) { return Hash(block.data(), 16); }

// The key a password gives: its digest, then 2,048 more digests of the
// digest. `progress` (may be null) is told each iteration done (1..2048).
inline constexpr int32_t kPasswordKeyIterations = 2048;
TCipherKey PasswordKey(const uint8_t* password, int64_t count, void (*progress)(void*, int32_t) = nullptr,
                       void* progressArgument = nullptr);

// Clears memory that held a secret so the compiler cannot drop the store.
void WipeBytes(void* bytes, size_t count);

}  // namespace tavelmir
