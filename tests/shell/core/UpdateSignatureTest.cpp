/*
 * Signs a made-up installer with fresh libsodium keys and checks when its signature is accepted.
 * The signature lies beside the installer in a file with ".sig" added to the name.
 * CheckDetachedSignature returns an empty string for a good one and a reason otherwise; the
 * verifier wraps a key for RunPendingExitCommand, which starts the installer or reports why not.
 * Starting is a callback that records the arguments, so nothing is run.
 */
#include "shell/core/UpdateSignature.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

struct TKeyPair {
  TSignatureKey Public{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> Secret{};
  // Each object gets a random pair of its own, so a signature made with one pair does not fit the
  // other.
  TKeyPair() { crypto_sign_keypair(Public.data(), Secret.data()); }
};

class UpdateSignatureTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    // A subfolder of its own, set to mode 0700 whatever the umask made of it, because the check
    // refuses folders that others can enter.
    Folder = test::MakeScratchDir("update-signature") + "/private";
    fs::create_directories(Folder);
    ::chmod(Folder.c_str(), 0700);
    Installer = Folder + "/TavelmirSetup-1.7.0.0.run";
    Write(Installer, std::string(100000, 'i') + "#!/bin/sh\necho installed\n");
  }
  static void Write(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  // The installer's Ed25519ph signature made with `keys`, into its ".sig".
  void Sign(const TKeyPair& keys) {
    std::ifstream in(Installer, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The multi-part calls sign a hash of the data (Ed25519ph). A signature from the one-shot
    // crypto_sign_detached would not verify against it.
    crypto_sign_state state;
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    unsigned char signature[crypto_sign_BYTES];
    // The length is not asked for, as a signature has the fixed size crypto_sign_BYTES, which is
    // 64.
    crypto_sign_final_create(&state, signature, nullptr, keys.Secret.data());
    Write(Installer + ".sig", std::string(reinterpret_cast<char*>(signature), sizeof signature));
  }

  TKeyPair Ours, Others;
  std::string Folder, Installer;
};

TEST_F(UpdateSignatureTest, AGoodSignatureMakesTheInstallerRunByArgumentVector) {
  Sign(Ours);
  EXPECT_EQ(CheckDetachedSignature(Installer, Ours.Public), "");
  TEd25519SignatureVerifier verifier(Ours.Public);
  std::vector<std::vector<std::string>> spawned;
  std::vector<std::string> told;
  EXPECT_TRUE(RunPendingExitCommand(Installer, verifier,
                                    {[&](const std::vector<std::string>& argv) {
                                       spawned.push_back(argv);
                                       return true;
                                     },
                                     [&](const std::string& m) { told.push_back(m); }}));
  // One start with one argument: the path is passed as it is and no shell takes it apart.
  EXPECT_EQ(spawned, (std::vector<std::vector<std::string>>{{Installer}}));
  EXPECT_TRUE(told.empty());
}

TEST_F(UpdateSignatureTest, TheUpdateKeySettingChoosesTheKeyAndABadOneFallsBackToTheBuiltIn) {
  Sign(Ours);
  std::string hex;
  for (const auto byte : Ours.Public) {
    static const char* digits = "0123456789abcdef";
    // The high half of the byte comes first: 0xba gives 11 and 10, written "ba". The 32 bytes of
    // the key make 64 digits.
    hex += digits[static_cast<uint8_t>(byte) >> 4];
    hex += digits[static_cast<uint8_t>(byte) & 15];
  }
  EXPECT_TRUE(TEd25519SignatureVerifier(hex).Verify(Installer));
  // Not a key: the built-in one, which did not sign this installer.
  EXPECT_FALSE(TEd25519SignatureVerifier("not a key").Verify(Installer));
  // Without a setting the built-in key is used as well, so the result is the same as for an
  // unreadable one.
  EXPECT_FALSE(TEd25519SignatureVerifier().Verify(Installer));
}

TEST_F(UpdateSignatureTest, BadMissingForeignOrTruncatedNeverVerify) {
  Sign(Ours);
  // Another key.
  EXPECT_NE(CheckDetachedSignature(Installer, Others.Public), "");
  // The file cut short after signing.
  fs::resize_file(Installer, fs::file_size(Installer) - 10);
  EXPECT_NE(CheckDetachedSignature(Installer, Ours.Public), "");
  // A signature of other bytes.
  Sign(Others);
  EXPECT_NE(CheckDetachedSignature(Installer, Ours.Public), "");
  // A damaged signature, then none, then one cut short.
  Sign(Ours);
  std::fstream damage(Installer + ".sig", std::ios::in | std::ios::out | std::ios::binary);
  damage.seekp(5);
  damage.put('\x55');
  // Closed before the check, so that the changed byte is in the file and not still in the stream's
  // buffer.
  damage.close();
  EXPECT_NE(CheckDetachedSignature(Installer, Ours.Public), "");
  fs::remove(Installer + ".sig");
  EXPECT_EQ(CheckDetachedSignature(Installer, Ours.Public), "The update installer has no signature.");
  // 63 bytes are one short of a signature, and this counts as having none.
  Write(Installer + ".sig", std::string(63, 's'));
  EXPECT_EQ(CheckDetachedSignature(Installer, Ours.Public), "The update installer has no signature.");
  // Refused at the exit step too: told, not started.
  TEd25519SignatureVerifier verifier(Ours.Public);
  int spawned = 0;
  std::vector<std::string> told;
  // The 63-byte signature is still in place, so the exit step meets the same refusal.
  EXPECT_FALSE(RunPendingExitCommand(Installer, verifier,
                                     {[&](const std::vector<std::string>&) { return ++spawned > 0; },
                                      [&](const std::string& m) { told.push_back(m); }}));
  EXPECT_EQ(spawned, 0);
  EXPECT_FALSE(told.empty());
}

TEST_F(UpdateSignatureTest, OnlyAPlainFileInAPrivateFolderIsChecked) {
  Sign(Ours);
  ::chmod(Folder.c_str(), 0755);
  // The signature is good here; mode 0755 alone, which lets others read and enter the folder, is
  // the reason.
  EXPECT_EQ(CheckDetachedSignature(Installer, Ours.Public), "The update was not downloaded into a private folder.");
  ::chmod(Folder.c_str(), 0700);
  const std::string link = Folder + "/link.run";
  fs::create_symlink(Installer, link);
  // The link gets a matching signature of its own, so being a link is all that is left to refuse.
  fs::copy_file(Installer + ".sig", link + ".sig");
  EXPECT_EQ(CheckDetachedSignature(link, Ours.Public), "The update installer is missing or is no plain file.");
}

TEST(UpdatePublicKeyTest, TheBuiltInKeyIsAKey) {
  TSignatureKey key{};
  EXPECT_TRUE(ParseSignatureKey(kUpdatePublicKeyHex, key));
  // Four digits are too few for a key; the next string has the right length but no hex digits.
  EXPECT_FALSE(ParseSignatureKey("ba80", key));
  EXPECT_FALSE(ParseSignatureKey(std::string(64, 'g'), key));
}

}  // namespace
}  // namespace tavelmir
