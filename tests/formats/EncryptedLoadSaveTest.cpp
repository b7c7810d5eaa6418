// Encrypted documents through the loader and the saver: what is saved opens
// again with its password, and a wrong password, a damaged file or a
// cancelled question changes no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "document/model/Paragraph.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "formats/encryption/EncryptionManager.h"
#include "formats/files/FileLocks.h"
#include "formats/rtf/RtfWriter.h"
#include "formats/files/SaveContext.h"
#include "formats/files/SaveDocument.h"
#include "platform/Files.h"
#include "platform/fake/FaultyFileSystem.h"
#include "tests/formats/FolderSnapshot.h"
#include "tests/formats/LoadSaveTestSupport.h"
#include "tests/formats/RtfWriterScope.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

using test::Paragraphs;
using test::TFolderSnapshot;

constexpr const char* kPassword = "Quartz-Lantern-77";
// The words "secret" and "rtf1" are looked for in the saved bytes, so a text without them would
// make those checks pass for nothing.
constexpr const char* kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear reader,\\par the secret plan.\\par}";

// Scripts the user's answers through fixture_.Ui: passwords and message answers are queued before
// a load, and the questions and messages it caused are read afterwards. Cases that loop have to
// clear what they left queued, or the next round would use it.
class EncryptedLoadSaveTest : public ::testing::Test {
 protected:
  EncryptedLoadSaveTest() : fixture_("encrypted") {}

  // Saves `source` (an RTF file) as an encrypted document `name`.
  std::string SaveEncrypted(const std::string& name, const std::string& password = kPassword) {
    // The document comes from loading RTF, as a user's would, and is then pointed at the new path
    // before saving.
    TDocument document;
    TDocOpeningOptions options;
    EXPECT_TRUE(fixture_.Load(document, fixture_.Put("source.rtf", kRtf), kDetectFormat, options));
    const std::string path = fixture_.Path(name);
    AssignSaveTarget(document, path);
    document.FileName = path;
    // The saver takes the password from the document, where it is held enciphered, so it has to be
    // set before SaveTo.
    document.EncipheredPassword = GetEncryptionManager().EncryptString(password);
    TDocSavingOptions save;
    save.Format = dfEncrypted;
    save.Range = WholeDocumentRange(document);
    EXPECT_EQ(SaveTo(document, save), kSaveDone);
    // The source is removed so that the folder snapshots taken later compare the encrypted file
    // without the plain one beside it.
    std::filesystem::remove(fixture_.Path("source.rtf"));
    return path;
  }

  // The format is left to detection, so opening also shows that an encrypted file is recognised
  // without being told.
  bool Open(TDocument& document, const std::string& path) {
    TDocOpeningOptions options;
    return fixture_.Load(document, path, kDetectFormat, options);
  }

  bool Said(const std::string& part) const { return test::Said(fixture_.Ui, part); }

  test::TRtfWriterScope writer_;
  test::TLoadSaveFixture fixture_;
};

TEST_F(EncryptedLoadSaveTest, SavedDocumentOpensWithItsPasswordAndHoldsNoPlainText) {
  const std::string path = SaveEncrypted("plan.cod");
  const auto& progress = fixture_.Ui.ProgressMessages;
  EXPECT_NE(std::find(progress.begin(), progress.end(), "Initializing encryption ..."), progress.end());
  const std::string bytes = test::ReadBytes(path);
  // compare gives 0 when the first ten bytes equal the signature; the checks after it search the
  // whole file for pieces of the text and for the password.
  EXPECT_EQ(bytes.compare(0, 10, kEncryptedSignature), 0);
  EXPECT_EQ(bytes.find("secret"), std::string::npos);
  EXPECT_EQ(bytes.find("rtf1"), std::string::npos);
  EXPECT_EQ(bytes.find(kPassword), std::string::npos);

  fixture_.Ui.AnswerPassword(std::string(kPassword));
  TDocument document;
  ASSERT_TRUE(Open(document, path));
  EXPECT_EQ(document.Format, dfEncrypted);
  EXPECT_EQ(Paragraphs(document), "Dear reader,|the secret plan.");
  EXPECT_EQ(fixture_.Ui.PasswordQuestions.size(), 1u);
  // The password is kept, enciphered, for the next save.
  EXPECT_EQ(GetEncryptionManager().DecryptString(document.EncipheredPassword).Text(), kPassword);
}

TEST_F(EncryptedLoadSaveTest, TwoSavesWithOnePasswordGetDifferentKeysAndBothOpen) {
  const std::string first = test::ReadBytes(SaveEncrypted("a.cod"));
  const std::string second = test::ReadBytes(SaveEncrypted("b.cod"));
  // These are the 32 bytes that follow the ten-byte signature. Text and password are the same in
  // both files, so equal bytes here would mean that nothing varies from save to save.
  EXPECT_NE(first.substr(10, 32), second.substr(10, 32));
  for (const char* name : {"a.cod", "b.cod"}) {
    fixture_.Ui.AnswerPassword(std::string(kPassword));
    TDocument document;
    EXPECT_TRUE(Open(document, fixture_.Path(name))) << name;
  }
}

// The queue holds a wrong password, Yes to trying again, then the right password. Two recorded
// questions show that the second one was really asked.
TEST_F(EncryptedLoadSaveTest, WrongPasswordAsksAgainAndYesTriesAnother) {
  const std::string path = SaveEncrypted("plan.cod");
  fixture_.Ui.AnswerPassword(std::string("wrong password"));
  fixture_.Ui.Answer(TMessageAnswer::Yes);
  fixture_.Ui.AnswerPassword(std::string(kPassword));
  TDocument document;
  EXPECT_TRUE(Open(document, path));
  EXPECT_TRUE(Said("Incorrect password."));
  EXPECT_EQ(fixture_.Ui.PasswordQuestions.size(), 2u);
}

// Each way of not opening: the load fails and no file of the folder changes or appears.
TEST_F(EncryptedLoadSaveTest, WrongPasswordDamageOrCancelChangeNoFile) {
  // A Password without a value stands for a cancelled question. SaysIncorrect and SaysDamaged are
  // both checked in each case, so a message of the wrong sort fails it too.
  struct TCase {
    const char* Name;
    bool Damage;
    std::optional<std::string> Password;
    bool SaysIncorrect;
    bool SaysDamaged = false;
  } cases[] = {
      {"wrong password, then No", false, std::string("wrong password"), true},
      // The right password on a damaged file: damage is named, not the password.
      {"damaged file", true, std::string(kPassword), false, true},
      {"cancel", false, std::nullopt, false},
  };
  for (const TCase& c : cases) {
    const std::string path = SaveEncrypted("plan.cod");
    if (c.Damage) {
      std::string bytes = test::ReadBytes(path);
      // Flips one bit in the middle of the file. The length and the beginning stay as they were,
      // so the signature still matches and the damage has to be found in the contents.
      bytes[bytes.size() / 2] ^= 0x04;
      test::WriteBytes(path, bytes);
    }
    // Taken after the damage is written, so that the test's own change is not counted against the
    // load.
    const TFolderSnapshot before = TFolderSnapshot::Of(fixture_.Folder);
    fixture_.Ui.Messages.clear();
    fixture_.Ui.AnswerPassword(c.Password);
    // No is queued for all three cases: it declines another try after a wrong password, and
    // declines opening a damaged file.
    fixture_.Ui.Answer(TMessageAnswer::No);
    {
      // The document is destroyed before the folder is compared, so anything its closing does to
      // the files is caught as well.
      TDocument document;
      EXPECT_FALSE(Open(document, path)) << c.Name;
    }
    EXPECT_EQ(Said("Incorrect password."), c.SaysIncorrect) << c.Name;
    EXPECT_EQ(Said("is damaged"), c.SaysDamaged) << c.Name;
    EXPECT_TRUE(TFolderSnapshot::Of(fixture_.Folder) == before) << c.Name;
    // An answer that was not asked for would stay queued and be taken by the next case.
    fixture_.Ui.Answers.clear();
    fixture_.Ui.PasswordAnswers.clear();
  }
}

// Cut files: one shorter than its header and check block is refused as
// damaged without a password question, never read as text; a longer cut
// with the right password is named damaged and opens, on Yes, with what it holds.
TEST_F(EncryptedLoadSaveTest, CutFilesAreDamagedNotWrongPasswords) {
  const std::string whole = test::ReadBytes(test::SeedFile("encrypted/encrypted-whole.cod"));
  // Keeps the cuts below real ones: substr on a file of 58 bytes or fewer could return the whole
  // file.
  ASSERT_GT(whole.size(), 100u);
  fixture_.Ui.AnswerPassword(std::string(kPassword));
  {
    TDocument document;
    // Opens the uncut file first, so that the failures below come from the cutting and not from
    // the file or the password.
    ASSERT_TRUE(Open(document, test::SeedFile("encrypted/encrypted-whole.cod")));
    EXPECT_EQ(document.Format, dfEncrypted);
  }
  std::vector<std::string> shortCuts = {test::ReadBytes(test::SeedFile("encrypted/encrypted-cut-50B.cod"))};
  // Sizes 10 to 58 give 49 cuts, and the seed file makes 50. Ten bytes is the length of the
  // signature, so even the shortest cut keeps all of it.
  for (size_t size = 10; size <= 58; ++size) shortCuts.push_back(whole.substr(0, size));
  for (const std::string& cut : shortCuts) {
    const std::string path = fixture_.Put("cut.cod", cut);
    fixture_.Ui.Messages.clear();
    fixture_.Ui.PasswordQuestions.clear();
    TDocument document;
    EXPECT_FALSE(Open(document, path)) << cut.size();
    EXPECT_TRUE(Said("is damaged")) << cut.size();
    // The file is refused before a password is asked for, since no password could help with it.
    EXPECT_TRUE(fixture_.Ui.PasswordQuestions.empty()) << cut.size();
  }
  // The same cut file is opened twice, and the answer alone decides the result. No refuses it, and
  // Yes opens it with the added message that it ended early.
  for (const TMessageAnswer answer : {TMessageAnswer::No, TMessageAnswer::Yes}) {
    fixture_.Ui.Messages.clear();
    fixture_.Ui.AnswerPassword(std::string(kPassword));
    fixture_.Ui.Answer(answer);
    TDocument document;
    const bool opened = Open(document, test::SeedFile("encrypted/encrypted-cut-7of8.cod"));
    EXPECT_EQ(opened, answer == TMessageAnswer::Yes);
    EXPECT_TRUE(Said("is damaged"));
    EXPECT_FALSE(Said("Incorrect password."));
    // What the cut holds is opened (here its text was in the part cut off), and it is said to be incomplete.
    EXPECT_EQ(Said("ended early"), opened);
    if (opened) {
      EXPECT_EQ(document.Format, dfEncrypted);
    }
    fixture_.Ui.Answers.clear();
    fixture_.Ui.PasswordAnswers.clear();
  }
}

// The queued password is the right one in both rounds. With a good remembered password it is not
// needed and no question is recorded; with a bad one it answers the single question, and the
// failed first try is not reported.
TEST_F(EncryptedLoadSaveTest, RememberedPasswordIsTriedFirstAndDroppedSilentlyWhenWrong) {
  const std::string path = SaveEncrypted("plan.cod");
  TEncryptionManager& manager = GetEncryptionManager();
  TLoadSettings settings;
  settings.ReuseEncPass = kReuseOpeningPassword;
  for (const bool right : {true, false}) {
    // The remembered password is stored enciphered, like the one kept in a document.
    manager.RememberedOpeningPassword = manager.EncryptString(right ? kPassword : "remembered but wrong");
    fixture_.Ui.PasswordQuestions.clear();
    fixture_.Ui.Messages.clear();
    fixture_.Ui.AnswerPassword(std::string(kPassword));
    TDocument document;
    TDocOpeningOptions options;
    EXPECT_TRUE(fixture_.Load(document, path, kDetectFormat, options, settings));
    EXPECT_EQ(fixture_.Ui.PasswordQuestions.size(), right ? 0u : 1u);
    EXPECT_FALSE(Said("Incorrect password."));
    // In the first round the queued password was never used, so it is dropped here before the
    // second.
    fixture_.Ui.PasswordAnswers.clear();
  }
  // The manager is reached through a global function and outlives this test, so the remembered
  // password is cleared to keep later loads from trying it.
  manager.RememberedOpeningPassword.clear();
}

// The document was loaded from RTF and given no password, so the encrypted save has nothing to
// encrypt with. It must fail and leave the target's nine bytes in place.
TEST_F(EncryptedLoadSaveTest, SaveWithoutPasswordIsRefusedAndKeepsTheOldFile) {
  const std::string path = fixture_.Put("old.cod", "old bytes");
  TDocument document;
  TDocOpeningOptions options;
  ASSERT_TRUE(fixture_.Load(document, fixture_.Put("source.rtf", kRtf), kDetectFormat, options));
  AssignSaveTarget(document, path);
  TDocSavingOptions save;
  save.Format = dfEncrypted;
  save.Range = WholeDocumentRange(document);
  EXPECT_EQ(SaveTo(document, save), kSaveFailed);
  EXPECT_EQ(test::ReadBytes(path), "old bytes");
}

// The saved file is checked before it takes the old one's place: a file that
// does not verify is reported and the old file stays.
TEST_F(EncryptedLoadSaveTest, SaveThatDoesNotVerifyKeepsTheOldFile) {
  const std::string path = SaveEncrypted("plan.cod");
  const TFolderSnapshot before = TFolderSnapshot::Of(fixture_.Folder);
  TDocument document;
  fixture_.Ui.AnswerPassword(std::string(kPassword));
  // Opening with the password also leaves it enciphered in the document, so the save below gets as
  // far as writing and verifying instead of failing for lack of a password.
  ASSERT_TRUE(Open(document, path));
  fixture_.Ui.Messages.clear();
  {
    // The faulty file system wraps the real one and is installed only after the document is open,
    // so the load reads good bytes. The scope ends before the folder is compared.
    auto corrupting = std::make_unique<TFaultyFileSystem>(CreatePosixFileSystem());
    corrupting->CorruptAt = 60;
    TScopedFileSystem scope(std::move(corrupting));
    TDocSavingOptions save;
    save.Format = dfEncrypted;
    save.Range = WholeDocumentRange(document);
    EXPECT_EQ(SaveTo(document, save), kSaveFailed);
  }
  EXPECT_TRUE(Said("CRC check failed."));
  // The failure is reported by its cause alone, without the general message on top.
  EXPECT_FALSE(Said("was not saved"));
  // The whole folder is compared, so a temporary file left behind would fail the test as well as a
  // changed target.
  EXPECT_TRUE(TFolderSnapshot::Of(fixture_.Folder) == before);
}

// A file made once and committed: it pins the digest's fixed key, so a
// build with another key cannot open the documents people saved.
TEST_F(EncryptedLoadSaveTest, CommittedFixtureOpens) {
  const std::string path = test::FixturesDir() + "/cod/fixture.cod";
  // Asserted first, so that an absent fixture is told apart from one that does not open.
  ASSERT_TRUE(std::filesystem::exists(path));
  fixture_.Ui.AnswerPassword(std::string("fixture-password"));
  TDocument document;
  ASSERT_TRUE(Open(document, path));
  EXPECT_EQ(Paragraphs(document), "A committed encrypted document.");
}

TEST_F(EncryptedLoadSaveTest, EncryptedWordDocumentsAreRefusedWithoutOurPasswordQuestion) {
  TAVELMIR_REQUIRE_CORPUS();
  std::ifstream manifest(test::CorpusDir() + "/MANIFEST.tsv");
  std::string line;
  int seen = 0;
  while (std::getline(manifest, line)) {
    const size_t tab = line.find('\t');
    // The kind is matched with a tab on both sides, so it has to fill a whole cell. The heading
    // line needs no special handling, as it is passed over unless it has such a cell.
    if (tab == std::string::npos || line.find("\tword97-encrypted\t") == std::string::npos) continue;
    const std::string path = test::CorpusDir() + "/" + line.substr(0, tab);
    fixture_.Ui.Messages.clear();
    fixture_.Ui.PasswordQuestions.clear();
    TDocument document;
    EXPECT_FALSE(Open(document, path)) << path;
    EXPECT_TRUE(fixture_.Ui.PasswordQuestions.empty()) << path;
    EXPECT_TRUE(Said("MS Word encrypted documents")) << path;
    ++seen;
  }
  // The exact count matters: with a manifest that could not be read the loop would not run, and
  // the test would pass without opening a file.
  EXPECT_EQ(seen, 3);
}

}  // namespace
}  // namespace tavelmir
