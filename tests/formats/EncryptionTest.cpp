// The cipher of encrypted documents against values worked out by hand from
// its definition, and the file format's header, check block and keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/encryption/EncryptedDocument.h"
#include "formats/encryption/EncryptionManager.h"
#include "formats/files/LoadContext.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/encryption/Pc1Cipher.h"

namespace tavelmir {
namespace {

// The bytes run 0 to 15 here and 15 to 0 in Descending(), so the two keys differ at each position
// and the two stages never share a key byte.
TCipherKey Ascending() {
  TCipherKey key{};
  for (int i = 0; i < 16; ++i) key[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  return key;
}

TCipherKey Descending() {
  TCipherKey key{};
  for (int i = 0; i < 16; ++i) key[static_cast<size_t>(i)] = static_cast<uint8_t>(15 - i);
  return key;
}

// One stage is asked for four bytes in a row with no text fed in between, so the test pins the
// order of the keystream as well as its values.
TEST(CipherStage, ZeroKeyGivesTheWorkedKeystream) {
  TCipherStage stage;
  stage.SetKey(TCipherKey{});
  const int expected[] = {100, 201, 32, 135};
  for (int value : expected) EXPECT_EQ(stage.NextByte(), value);
}

TEST(CipherState, EnciphersTheRtfStartToTheWorkedBytes) {
  TCipherState state;
  state.Key(Ascending(), Descending());
  uint8_t text[] = {'{', '\\', 'r', 't', 'f', '1'};
  state.Encipher(text, 6);
  const uint8_t expected[] = {0x9d, 0x47, 0x8e, 0xc5, 0x73, 0x23};
  EXPECT_EQ(std::memcmp(text, expected, 6), 0);

  // Deciphering takes a second state with the same keys, because the first one has already moved
  // on by six bytes and would continue the stream from there.
  TCipherState back;
  back.Key(Ascending(), Descending());
  back.Decipher(text, 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 6), "{\\rtf1");
}

// The reference enciphers all 200000 bytes in one call. Each block size must then give the same
// result, which holds only if the state left by one call is exactly where the next one starts.
TEST(CipherState, AnySplitIntoBlocksGivesTheSameBytes) {
  std::vector<uint8_t> plain(200000);
  // The i / 7 term breaks the 256-byte period that i * 31 alone would have: byte 0 is 0, but byte
  // 256 is 36.
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 31 + i / 7);
  std::vector<uint8_t> whole = plain;
  TCipherState reference;
  reference.Key(Ascending(), Descending());
  reference.Encipher(whole.data(), static_cast<int64_t>(whole.size()));
  for (const int64_t block : {int64_t{1}, int64_t{7}, int64_t{16384}, int64_t{65536}}) {
    std::vector<uint8_t> bytes = plain;
    TCipherState state;
    state.Key(Ascending(), Descending());
    // The last block may be shorter than the rest. With 65536 the fourth call starts at 196608 and
    // takes the remaining 3392 bytes.
    for (int64_t at = 0; at < static_cast<int64_t>(bytes.size()); at += block)
      state.Encipher(bytes.data() + at, std::min<int64_t>(block, static_cast<int64_t>(bytes.size()) - at));
    EXPECT_EQ(bytes, whole) << "block " << block;
    // Equal bytes are not enough: the check block is derived from the accumulator, so that too
    // must not depend on how the body was split.
    EXPECT_EQ(state.CheckAccumulator(), reference.CheckAccumulator()) << "block " << block;
  }
}

// The two strings differ in a single bit of their first byte, 0x70 against 0x50, and that must
// already change the hash.
TEST(CipherHash, DependsOnEveryByteAndIsStable) {
  const std::string a = "password";
  const std::string b = "Password";
  EXPECT_NE(Hash(reinterpret_cast<const uint8_t*>(a.data()), 8), Hash(reinterpret_cast<const uint8_t*>(b.data()), 8));
  EXPECT_EQ(Hash(reinterpret_cast<const uint8_t*>(a.data()), 8), Hash(reinterpret_cast<const uint8_t*>(a.data()), 8));
}

// A complete encrypted file in memory: header, body, check block.
std::vector<uint8_t> MakeFile(const std::string& body, const std::string& password, bool strength = true) {
  TEncryptionManager& manager = GetEncryptionManager();
  // The manager is shared by all tests in the program, so the setting is made for this one header
  // and put back to true right after it.
  manager.CipherStrength = strength;
  TSecretText clear;
  clear.Text() = password;
  std::vector<uint8_t> file(kEncryptedHeaderSize);
  TCipherState stream;
  // Besides filling the header bytes, this leaves the stream keyed and in position, so the body
  // must be enciphered next with the same state.
  manager.BuildHeader(file.data(), clear, stream, nullptr);
  manager.CipherStrength = true;
  std::vector<uint8_t> rest(body.begin(), body.end());
  stream.Encipher(rest.data(), static_cast<int64_t>(rest.size()));
  // The order matters from here. The hash is taken once the whole body has passed through the
  // stream, then becomes the accumulator, and only then is enciphered itself as the last 16 bytes.
  // Enciphering more text before the hash is taken would change the accumulator.
  const TCipherKey check = Hash(stream.CheckAccumulator());
  stream.SetCheckAccumulator(check);
  std::vector<uint8_t> block(check.begin(), check.end());
  stream.Encipher(block.data(), 16);
  file.insert(file.end(), rest.begin(), rest.end());
  file.insert(file.end(), block.begin(), block.end());
  return file;
}

bool Verify(const std::vector<uint8_t>& file, const std::string& password, int32_t blockSize = kVerifyBlockSize) {
  TScriptedLoadSaveUi ui;
  // VerifyEncryptedFile takes the password in its enciphered in-memory form, not as clear text.
  const std::string enciphered = GetEncryptionManager().EncryptString(password);
  return VerifyEncryptedFile(
      [&file](int64_t offset, void* dest, int32_t n) {
        // A read that reaches past the end is cut short: in a 59-byte file, a 16384-byte read at
        // offset 42 copies and returns 17.
        const auto count = static_cast<int32_t>(std::min<int64_t>(n, static_cast<int64_t>(file.size()) - offset));
        std::memcpy(dest, file.data() + offset, static_cast<size_t>(count));
        return count;
      },
      static_cast<int64_t>(file.size()), "test.cod", enciphered, ui, blockSize);
}

TEST(EncryptedFile, FiftyNineBytesHoldOneByteAndRoundTrip) {
  const std::vector<uint8_t> file = MakeFile("}", "sesame-01");
  // 42 bytes of header, 1 of body and 16 of check block make 59.
  ASSERT_EQ(file.size(), 59u);
  EXPECT_EQ(std::memcmp(file.data(), kEncryptedSignature, kEncryptedSignatureLength), 0);
  EXPECT_TRUE(Verify(file, "sesame-01"));
  TSecretText clear;
  clear.Text() = "sesame-01";
  TCipherState stream;
  // Reading the header leaves the stream just behind it, so the byte at offset 42 can be
  // deciphered at once. Deciphering works in place, hence the copy of that byte.
  GetEncryptionManager().ReadHeader(file.data(), clear, stream);
  uint8_t body = file[42];
  stream.Decipher(&body, 1);
  EXPECT_EQ(body, '}');
}

TEST(EncryptedFile, PasswordIsCaseSensitive) {
  const std::vector<uint8_t> file = MakeFile("{\\rtf1 x}", "Sesame-01");
  EXPECT_TRUE(Verify(file, "Sesame-01"));
  EXPECT_FALSE(Verify(file, "sesame-01"));
}

// The body is 7 + 70000 + 1 = 70008 bytes, more than the largest block tried, so no size takes it
// in one piece. The smallest, 42, equals the header size.
TEST(EncryptedFile, VerificationBlockSizeDoesNotMatter) {
  std::string body = "{\\rtf1 ";
  body.append(70000, 'x');
  body += "}";
  const std::vector<uint8_t> file = MakeFile(body, "sesame-01");
  for (const int32_t block : {42, 4096, 16384, 65536}) EXPECT_TRUE(Verify(file, "sesame-01", block)) << block;
}

TEST(EncryptedFile, AnyFlippedBitOfBodyOrCheckBlockFailsTheCheck) {
  const std::vector<uint8_t> file = MakeFile("{\\rtf1 Dear reader}", "sesame-01");
  TSecretText clear;
  clear.Text() = "sesame-01";
  // The header is read once. Each trial copies this keyed state, so deciphering one damaged file
  // does not move the stream for the next.
  TCipherState keyed;
  GetEncryptionManager().ReadHeader(file.data(), clear, keyed);
  const size_t bodyEnd = file.size() - 16;
  // The bytes are taken by value because Decipher overwrites them. The check block is compared
  // with the stream as it stands right after the last body byte.
  auto passes = [&](std::vector<uint8_t> bytes) {
    TCipherState stream = keyed;
    stream.Decipher(bytes.data() + kEncryptedHeaderSize, static_cast<int64_t>(bodyEnd) - kEncryptedHeaderSize);
    return CompareCheckBlock(stream, bytes.data() + bodyEnd);
  };
  // The undamaged file has to pass first, or the failures expected below would prove nothing.
  ASSERT_TRUE(passes(file));
  // The body has 19 bytes and the check block 16, so the loops try 35 * 8 = 280 single-bit
  // changes.
  for (size_t at = kEncryptedHeaderSize; at < file.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<uint8_t> damaged = file;
      damaged[at] ^= static_cast<uint8_t>(1 << bit);
      EXPECT_FALSE(passes(damaged)) << "byte " << at << " bit " << bit;
    }
  }
  // The whole check over a file, for a bit of the body, of the check block and of a file key.
  for (const size_t at : {size_t{45}, file.size() - 1, size_t{12}}) {
    std::vector<uint8_t> damaged = file;
    // Byte 45 is the fourth of the body, and byte 12 lies in the first enciphered file key, which
    // takes bytes 10 to 25.
    damaged[at] ^= 0x10;
    EXPECT_FALSE(Verify(damaged, "sesame-01")) << "byte " << at;
  }
}

TEST(EncryptedFile, CipherStrengthOffGivesEqualFileKeys) {
  TEncryptionManager& manager = GetEncryptionManager();
  std::array<uint8_t, 32> pool{};
  for (size_t i = 0; i < pool.size(); ++i) pool[i] = static_cast<uint8_t>(i * 7 + 1);
  TSecretText clear;
  clear.Text() = "sesame-01";
  for (const bool strength : {false, true}) {
    // BuildHeader may change the pool, so it is set again in each round and both strengths start
    // from the same bytes.
    manager.SetPoolForTests(pool);
    manager.CipherStrength = strength;
    uint8_t header[kEncryptedHeaderSize];
    TCipherState written;
    manager.BuildHeader(header, clear, written, nullptr);
    TCipherState read;
    manager.ReadHeader(header, clear, read);
    // The two stage keys are equal exactly when the strength is off. The next two checks tie them
    // to the writer's keys, since a wrong pair could be equal or unequal just as well.
    EXPECT_EQ(read.Stage1().Key() == read.Stage2().Key(), !strength);
    EXPECT_EQ(read.Stage1().Key(), written.Stage1().Key());
    EXPECT_EQ(read.Stage2().Key(), written.Stage2().Key());
    // The enciphered forms differ all the same: the stream continues.
    EXPECT_NE(std::memcmp(header + 10, header + 26, 16), 0);
  }
  manager.CipherStrength = true;
}

// No entropy is added between the two calls, so BuildHeader itself must see to it that the next
// keys differ. The 32 bytes from offset 10 are both enciphered file keys.
TEST(EncryptedFile, TwoHeadersWithoutInputBetweenGetDifferentKeys) {
  TSecretText clear;
  clear.Text() = "sesame-01";
  uint8_t first[kEncryptedHeaderSize], second[kEncryptedHeaderSize];
  TCipherState a, b;
  GetEncryptionManager().BuildHeader(first, clear, a, nullptr);
  GetEncryptionManager().BuildHeader(second, clear, b, nullptr);
  EXPECT_NE(a.Stage1().Key(), b.Stage1().Key());
  EXPECT_NE(std::memcmp(first + 10, second + 10, 32), 0);
}

TEST(EncryptionManager, PasswordsInMemoryAreEnciphered) {
  TEncryptionManager& manager = GetEncryptionManager();
  const std::string password = "Kx9#pLmQ-distinct";
  const std::string enciphered = manager.EncryptString(password);
  EXPECT_EQ(enciphered.size(), password.size());
  // The enciphered form keeps the length of the password, so looking for its readable tail shows
  // that the text was really changed.
  EXPECT_EQ(enciphered.find("distinct"), std::string::npos);
  EXPECT_EQ(manager.DecryptString(enciphered).Text(), password);
}

// Saves made before any user input still get keys of their own: the pool
// starts from the kernel's randomness, not from zero.
TEST(EncryptionManager, EveryRunStartsWithItsOwnPool) {
  FreeEncryptionManager();
  // auto makes a copy of the pool, so the value outlives the manager that is freed on the next
  // line.
  const auto first = GetEncryptionManager().Pool();
  FreeEncryptionManager();
  const auto second = GetEncryptionManager().Pool();
  EXPECT_NE(first, second);
  EXPECT_NE(first, (std::array<uint8_t, 32>{}));
}

TEST(EncryptionManager, AddEntropyChangesThePool) {
  TEncryptionManager& manager = GetEncryptionManager();
  const auto before = manager.Pool();
  // There are as many calls as the pool has bytes, with the values 1 to 32, so no call adds a
  // zero.
  for (int i = 0; i < 32; ++i) manager.AddEntropy(static_cast<uint8_t>(i + 1));
  EXPECT_NE(manager.Pool(), before);
}

}  // namespace
}  // namespace tavelmir
