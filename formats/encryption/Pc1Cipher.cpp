/*
 * Implements a byte-wise stream cipher of two chained stages, and a digest and a password key
 * built from a single stage. A stage yields a keystream byte from its key and running words, then
 * the caller feeds a data byte back into the key, so the result depends on everything processed
 * before. Both directions must therefore feed identical bytes in the same order.
 */
#include "formats/encryption/Pc1Cipher.h"

#include <string.h>

namespace tavelmir {

namespace {

// The fixed key of the digest: the same in every build, since the password
// key and every file's check block depend on it.
constexpr TCipherKey kHashKey = {0x5A, 0x17, 0xC3, 0x88, 0x2E, 0xF1, 0x64, 0x9B,
                                 0x0D, 0xB6, 0x43, 0x7E, 0xE9, 0x21, 0x95, 0x3C};

}  // namespace

void WipeBytes(void* bytes, size_t count) {
  if (bytes && count) explicit_bzero(bytes, count);
}

uint8_t TCipherStage::NextByte() {
  uint16_t w[8];
  uint16_t inter = 0;
  for (int i = 0; i < 8; ++i) {
    const uint16_t keyWord = static_cast<uint16_t>(key_[static_cast<size_t>(2 * i)] << 8 | key_[static_cast<size_t>(2 * i + 1)]);
    // w[i - 1] already holds its multiplied value from line-end of the previous round, so each
    // word depends on the key words before it.
    w[i] = i == 0 ? keyWord : static_cast<uint16_t>(keyWord ^ w[i - 1]);
    const uint16_t t = w[i];
    // Uses si_ from the previous round, so it must be computed before si_ is replaced; the casts
    // keep the arithmetic modulo 65536.
    const uint16_t next = static_cast<uint16_t>(si_ + static_cast<uint16_t>((x1a2_ + i) * 20021u) +
                                                static_cast<uint16_t>(t * 346u));
    si_ = static_cast<uint16_t>(t * 346u);
    w[i] = static_cast<uint16_t>(t * 20021u + 1u);
    x1a2_ = next;
    inter ^= static_cast<uint16_t>(w[i] ^ x1a2_);
  }
  WipeBytes(w, sizeof w);
  // Folds 16 bits into 8: 0x12F0 gives 0x12 ^ 0xF0 = 0xE2.
  return static_cast<uint8_t>((inter >> 8) ^ (inter & 0xFF));
}

void TCipherStage::Wipe() {
  WipeBytes(key_.data(), key_.size());
  si_ = 0;
  x1a2_ = 0;
}

void TCipherState::Key(const TCipherKey& stage1, const TCipherKey& stage2) {
  stage1_.SetKey(stage1);
  stage2_.SetKey(stage2);
  check_.fill(0);
  checkPosition_ = 0;
}

void TCipherState::Encipher(uint8_t* bytes, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t p = bytes[i];
    Fold(p);
    const uint8_t c1 = static_cast<uint8_t>(p ^ stage1_.NextByte());
    stage1_.FeedKey(p);
    const uint8_t c2 = static_cast<uint8_t>(c1 ^ stage2_.NextByte());
    stage2_.FeedKey(c1);
    bytes[i] = c2;
  }
}

void TCipherState::Decipher(uint8_t* bytes, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    // Undoes the stages in reverse: stage 2 comes off first because its result, c1, is both the
    // byte it must be fed and the input for stage 1.
    const uint8_t c1 = static_cast<uint8_t>(bytes[i] ^ stage2_.NextByte());
    stage2_.FeedKey(c1);
    const uint8_t p = static_cast<uint8_t>(c1 ^ stage1_.NextByte());
    stage1_.FeedKey(p);
    Fold(p);
    bytes[i] = p;
  }
}

void TCipherState::Wipe() {
  stage1_.Wipe();
  stage2_.Wipe();
  WipeBytes(check_.data(), check_.size());
  checkPosition_ = 0;
}

TCipherKey Hash(const uint8_t* data, int64_t count) {
  TCipherStage stage;
  stage.SetKey(kHashKey);
  TCipherKey out{};
  size_t position = 0;
  for (int64_t i = 0; i < count; ++i) {
    out[position] = stage.NextByte();
    position = (position + 1) & 15;
    stage.FeedKey(data[i]);
  }
  // A data byte is fed only after its step's output, so the last one shows up only here. These are
  // ten passes over the 16 bytes; with no data they alone make the digest.
  for (int i = 0; i < 160; ++i) {
    const uint8_t m = out[position];
    out[position] = stage.NextByte();
    position = (position + 1) & 15;
    stage.FeedKey(m);
  }
  stage.Wipe();
  return out;
}

TCipherKey PasswordKey(const uint8_t* password, int64_t count, void (*progress)(void*, int32_t),
                       void* progressArgument) {
  TCipherKey h = Hash(password, count);
  // The count is part of the file format: another value gives other keys, and existing files would
  // no longer open.
  for (int32_t i = 1; i <= kPasswordKeyIterations; ++i) {
    const TCipherKey next = Hash(h);
    h = next;
    if (progress) progress(progressArgument, i);
  }
  return h;
}

}  // namespace tavelmir
