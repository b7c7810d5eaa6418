// The file commands over the scripted shell and a scratch folder: their edge
// cases, safe copies and backups around saves, and that no failure or
// cancel destroys a file that was there.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "formats/files/DocPreviewer.h"
#include "formats/encryption/EncryptionManager.h"
#include "formats/files/FileCommandShell.h"
#include "formats/files/FileCommands.h"
#include "formats/files/FileLocks.h"
#include "formats/files/FormatTable.h"
#include "formats/files/SaveDocument.h"
#include "foundation/TempFiles.h"
#include "platform/fake/FaultyFileSystem.h"
#include "tests/formats/FolderSnapshot.h"
#include "tests/formats/LoadSaveTestSupport.h"
#include "tests/formats/RtfWriterScope.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;
using test::Paragraphs;
using test::ReadBytes;
using test::TFolderSnapshot;

// Two paragraphs. The phrase "secret plan" is the marker the tests search for in raw file bytes:
// it must turn up in plain saves and be absent from encrypted ones.
constexpr const char* kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear reader,\\par the secret plan.\\par}";
constexpr const char* kPassword = "Harbour-Lights-93";

// Wires the commands to a scripted shell, a scripted user and a scratch folder. The commands work
// on options_ itself and not on a snapshot of it, so the constructor body and the tests can still
// change options after commands_ has been built. commands_ is declared last because its
// initialiser uses the members above it.
class FileCommandsTest : public ::testing::Test {
 protected:
  FileCommandsTest() : fixture_("file-commands"), commands_(shell_, options_, fixture_.Ui) {
    auto faulty = std::make_unique<TFaultyFileSystem>(CreatePosixFileSystem());
    // The raw pointer is taken before ownership moves into the scope; tests arm faults through it,
    // and it is good for as long as scope_ lives.
    fs_ = faulty.get();
    scope_ = std::make_unique<TScopedFileSystem>(std::move(faulty));
    // Safe copies and backups go under data/, apart from docs/, so a snapshot of docs/ compares
    // documents alone, while a snapshot of the whole scratch folder takes in both.
    options_.SafeCopyFolder = fixture_.Path("data/");
    options_.Backup.Folder = fixture_.Path("data/Backup/");
    options_.Backup.MaxFiles = kUnlimitedBackups;
    options_.Backup.MinDiff = 0;
    options_.Backup.SepFolders = false;
    options_.UseDocFolder = false;
    shell_.Templates = fixture_.Path("templates/");
    fs::create_directories(shell_.Templates);
    fs::create_directories(fixture_.Path("docs"));
  }

  // Opens an RTF file put at docs/<name>.
  void Open(TDocument& document, const std::string& name, const std::string& bytes = kRtf) {
    TDocOpeningOptions options;
    ASSERT_TRUE(fixture_.Load(document, fixture_.Put("docs/" + name, bytes), kDetectFormat, options));
    // Whatever the load said is dropped, so a test that looks at Messages sees what the command
    // under test said.
    fixture_.Ui.Messages.clear();
  }
  bool Said(const std::string& part) const { return test::Said(fixture_.Ui, part); }
  void AnswerSaveAs(const std::string& path, int32_t format) {
    // Answers are used up in the order they were queued, one for each dialog shown. The dialog
    // reports a filter index and not a format, so the format is translated here; a queued nullopt
    // stands for a cancelled dialog.
    shell_.SaveAnswers.push_back(TScriptedFileCommandShell::TSaveAnswer{path, TCodingManager::FormatToSaveFilterIndex(format)});
  }

  // Declared first so that it is set up before the other members and outlives them all.
  test::TRtfWriterScope writer_;
  test::TLoadSaveFixture fixture_;
  TFaultyFileSystem* fs_ = nullptr;
  std::unique_ptr<TScopedFileSystem> scope_;
  TScriptedFileCommandShell shell_;
  TFileCommandOptions options_;
  TFileCommands commands_;
};

TEST_F(FileCommandsTest, SaveOfAWorkingCopyAsksBeforeOverwriting) {
  // Yes overwrites the file. No leads on to the Save As dialog, for which no answer is queued, so
  // the command still ends as cancelled. Cancel ends it without a dialog. The file's bytes may
  // change in the first case alone.
  struct {
    TMessageAnswer Answer;
    int32_t Result;
    bool DialogShown;
  } const cases[] = {{TMessageAnswer::Yes, kCommandSaved, false},
                     {TMessageAnswer::No, kCommandCancelled, true},
                     {TMessageAnswer::Cancel, kCommandCancelled, false}};
  for (const auto& c : cases) {
    TDocument document;
    // Puts the file on disk anew in each round, so the overwrite in the Yes case doesn't carry
    // over into the next.
    Open(document, "copy.rtf");
    document.SetSwitch(TDocSwitch::CopyMark, true);
    const std::string before = ReadBytes(document.FileName);
    shell_.SaveDialogs.clear();
    fixture_.Ui.Answer(c.Answer);
    EXPECT_EQ(commands_.Save(document), c.Result);
    ASSERT_FALSE(fixture_.Ui.Messages.empty());
    EXPECT_EQ(fixture_.Ui.Messages[0].OptionalIndex, kOptionalMessageEditedElsewhere);
    EXPECT_EQ(!shell_.SaveDialogs.empty(), c.DialogShown);
    // The writer's output differs from the hand-written source text, so changed bytes show that a
    // save took place even though the document was not edited.
    EXPECT_EQ(ReadBytes(document.FileName) != before, c.Result == kCommandSaved);
    // An answer left unused would otherwise reply to the next round's question.
    fixture_.Ui.Answers.clear();
  }
}

TEST_F(FileCommandsTest, SaveAsToItsOwnNameLeavesNoOldTail) {
  TDocument document;
  // Offset 30 falls right after "Arial" in the font table. RTF ignores raw line breaks, so the
  // 5000 of them change nothing in the document but make the old file far longer than the new one.
  // Writing over it without cutting it to size would leave the old tail behind.
  Open(document, "own.rtf", std::string(kRtf).insert(30, std::string(5000, '\n')));
  const std::string path = document.FileName;
  const auto before = fs::file_size(path);
  // With false as the third argument the name is taken as given and no dialog is shown; the dialog
  // tests pass true.
  EXPECT_EQ(commands_.SaveAs(document, path, false, ""), kCommandSaved);
  EXPECT_LT(fs::file_size(path), before);
  TDocument again;
  again.SetSwitch(TDocSwitch::QuietWorkingCopy, true);  // `document` holds the file
  TDocOpeningOptions options;
  EXPECT_TRUE(fixture_.Load(again, path, kDetectFormat, options));
  EXPECT_EQ(Paragraphs(again), "Dear reader,|the secret plan.");
}

TEST_F(FileCommandsTest, SaveAsFromAWriteDocumentOffersTheDefaultFormatsFilter) {
  TDocument document;
  Open(document, "letter.rtf");
  // The file on disk is RTF; the format is set by hand so that the command sees a Write document.
  // The dialog must then start on the filter of DefDocFmt and not on one for Write.
  document.Format = dfWrite;
  options_.DefDocFmt = dfRtf;
  shell_.SaveAnswers.push_back(std::nullopt);
  EXPECT_EQ(commands_.SaveAs(document, document.FileName, true, ""), kCommandCancelled);
  ASSERT_EQ(shell_.SaveDialogs.size(), 1u);
  EXPECT_EQ(shell_.SaveDialogs[0].FilterIndex, TCodingManager::FormatToSaveFilterIndex(dfRtf));
  EXPECT_EQ(shell_.SaveDialogs[0].Title, "Save Document As");
  EXPECT_GE(shell_.CaptionUpdates, 1);
}

TEST_F(FileCommandsTest, CancelledPasswordQuestionLeavesDocumentAndFolderAsTheyWere) {
  TDocument document;
  Open(document, "plain.rtf");
  const std::string name = document.FileName;
  // Covers the whole scratch folder, so a temporary file, safe copy or backup left by the
  // cancelled save would also show.
  const TFolderSnapshot before = TFolderSnapshot::Of(fixture_.Folder);
  AnswerSaveAs(fixture_.Path("docs/plain.cod"), dfEncrypted);
  // The cancel comes after the dialog has already supplied a new name and format, so the document
  // must not take these over before the password is there.
  fixture_.Ui.AnswerPassword(std::nullopt);
  EXPECT_EQ(commands_.SaveAs(document, name, true, ""), kCommandCancelled);
  EXPECT_EQ(fixture_.Ui.PasswordQuestions, std::vector<TPasswordQuestion>{TPasswordQuestion::Saving});
  EXPECT_EQ(document.FileName, name);
  EXPECT_EQ(document.Format, dfRtf);
  EXPECT_TRUE(document.EncipheredPassword.empty());
  EXPECT_TRUE(TFolderSnapshot::Of(fixture_.Folder) == before);
}

TEST_F(FileCommandsTest, SaveAsEncryptedTakesThePasswordAndTheNewName) {
  TDocument document;
  Open(document, "plain.rtf");
  const std::string target = fixture_.Path("docs/secret.cod");
  AnswerSaveAs(target, dfEncrypted);
  fixture_.Ui.AnswerPassword(std::string(kPassword));
  EXPECT_EQ(commands_.SaveAs(document, document.FileName, true, ""), kCommandSaved);
  EXPECT_EQ(document.FileName, target);
  EXPECT_EQ(document.Format, dfEncrypted);
  // An encrypted file begins with the ten-character signature in clear; the second check shows
  // that the text after it is not readable.
  EXPECT_EQ(ReadBytes(target).compare(0, 10, kEncryptedSignature), 0);
  EXPECT_EQ(ReadBytes(target).find("secret plan"), std::string::npos);
  EXPECT_EQ(shell_.Renames, 1);
}

TEST_F(FileCommandsTest, OtherOpenDocumentsNameIsRefusedAndAskedAgain) {
  TDocument document;
  Open(document, "a.rtf");
  const std::string other = fixture_.Path("docs/b.rtf");
  // b.rtf is in the shell's list of open documents but not on disk, so the refusal has to come
  // from that list and not from finding a file. The second queued answer serves the dialog that
  // follows the refusal.
  shell_.OpenDocuments.push_back(other);
  AnswerSaveAs(other, dfRtf);
  AnswerSaveAs(fixture_.Path("docs/c.rtf"), dfRtf);
  EXPECT_EQ(commands_.SaveAs(document, document.FileName, true, ""), kCommandSaved);
  EXPECT_TRUE(Said("You cannot overwrite open documents."));
  EXPECT_FALSE(fs::exists(other));
  EXPECT_EQ(document.FileName, fixture_.Path("docs/c.rtf"));
}

// "Always create" is gone: a failing save leaves an existing target, and the
// document's own name and file, exactly as they were.
TEST_F(FileCommandsTest, FailedSavesKeepAnExistingTarget) {
  TDocument document;
  Open(document, "a.rtf");
  const std::string target = fixture_.Put("docs/existing.rtf", "{\\rtf1 the existing file\\par}");
  const std::string name = document.FileName;
  // Three ways to write a file, held to the same checks. SaveRangeAs returns a bool, so its lambda
  // turns failure into 2 to compare with kCommandFailed.
  struct {
    const char* Name;
    std::function<int32_t()> Run;
  } const cases[] = {
      {"SaveAs", [&] { return commands_.SaveAs(document, target, false, ""); }},
      {"SaveCopyAs", [&] { return commands_.SaveCopyAs(document, target, false); }},
      {"SaveRangeAs", [&] { return commands_.SaveRangeAs(document, WholeDocumentRange(document), target, dfRtf) ? 0 : 2; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TFolderSnapshot before = TFolderSnapshot::Of(fixture_.Path("docs"));
    // One rename fails. The snapshot must match afterwards, which rules out a damaged target and
    // also a temporary file left beside it.
    fs_->RenameFault.Armed = true;
    fs_->RenameFault.Times = 1;
    EXPECT_EQ(c.Run(), kCommandFailed);
    EXPECT_TRUE(TFolderSnapshot::Of(fixture_.Path("docs")) == before);
    EXPECT_EQ(document.FileName, name);
    fs_->RenameFault.Armed = false;
  }
  // The same save goes through once the fault is disarmed, so the failures above came from the
  // fault and not from the target. Being a copy, it leaves the document under its own name.
  EXPECT_EQ(commands_.SaveCopyAs(document, target, false), kCommandSaved);
  EXPECT_NE(ReadBytes(target).find("secret plan"), std::string::npos);
  EXPECT_EQ(document.FileName, name);
}

TEST_F(FileCommandsTest, SaveAsTemplate) {
  TDocument document;
  Open(document, "a.rtf");
  // Outside the templates folder: told where templates go, and asked again.
  AnswerSaveAs(fixture_.Path("docs/t.rtf"), dfRtf);
  // Queued second, for the dialog that comes back after the first folder is turned down.
  AnswerSaveAs(shell_.Templates + "Letter.rtf", dfRtf);
  EXPECT_EQ(commands_.SaveAsTemplate(document), kCommandSaved);
  EXPECT_TRUE(Said("Document templates should be saved to this folder"));
  EXPECT_TRUE(fs::exists(shell_.Templates + "Letter.rtf"));
  EXPECT_FALSE(fs::exists(fixture_.Path("docs/t.rtf")));
  // A template is written as a copy, so the document keeps its own name.
  EXPECT_EQ(document.FileName, fixture_.Path("docs/a.rtf"));
  EXPECT_EQ(shell_.SaveDialogs[0].Title, "Save Document As Template...");
  EXPECT_EQ(shell_.SaveDialogs[0].InitialFolder, shell_.Templates);
  // The suggested name keeps its dot before the default extension.
  EXPECT_EQ(shell_.SaveDialogs[0].FileName, "a.rtf");

  // The document's own template file: as Save.
  TDocument own;
  TDocOpeningOptions options;
  ASSERT_TRUE(fixture_.Load(own, shell_.Templates + "Letter.rtf", kDetectFormat, options));
  // Set so that its clearing can be seen: saving to the document's own file counts as a save of
  // the document itself.
  own.SetModified(true);
  AnswerSaveAs(shell_.Templates + "Letter.rtf", dfRtf);
  EXPECT_EQ(commands_.SaveAsTemplate(own), kCommandSaved);
  EXPECT_FALSE(own.IsModified());

  shell_.TemplatesCreatable = false;
  EXPECT_EQ(commands_.SaveAsTemplate(document), kCommandFailed);
  EXPECT_TRUE(Said("Cannot create folder"));
}

// Paths of the safe copies in a folder, told by their extension. A folder not yet made gives an
// empty list, since directory_iterator would throw on it. The order of the entries is unspecified,
// so the callers compare at most one name or just the count.
std::vector<std::string> SafeCopies(const std::string& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".qad") names.push_back(e.path().string());
  return names;
}

TEST_F(FileCommandsTest, SafeCopyIsPrivateInTheDataFolderAndEncryptedForAnEncryptedDocument) {
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted);
    TDocument document;
    Open(document, encrypted ? "e.rtf" : "p.rtf");
    if (encrypted) {
      // Format and password are set by hand, with the password enciphered as the document keeps
      // it. The autosave has to take it from there, without a question.
      document.Format = dfEncrypted;
      document.EncipheredPassword = GetEncryptionManager().EncryptString(kPassword);
    }
    document.SetModified(true);
    document.SetSwitch(TDocSwitch::ChangedSinceSafeCopy, true);
    commands_.AutoSave(document);
    ASSERT_TRUE(document.Switch(TDocSwitch::SafeCopyExists));
    const std::string copy = document.SafeCopyPath();
    EXPECT_EQ(copy.rfind(options_.SafeCopyFolder, 0), 0u);
    EXPECT_EQ(fs::path(copy).extension(), ".qad");
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    // Read and write for the owner and nothing for group or others; the mask strips the file type
    // bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string bytes = ReadBytes(copy);
    // The switch, the signature and the missing marker phrase must agree. For the plain document
    // all three comparisons yield false: no switch, no signature, and the phrase is found.
    EXPECT_EQ(document.Switch(TDocSwitch::SafeCopyEncrypted), encrypted);
    EXPECT_EQ(bytes.compare(0, 10, kEncryptedSignature) == 0, encrypted);
    EXPECT_EQ(bytes.find("secret plan") == std::string::npos, encrypted);
    EXPECT_FALSE(document.Switch(TDocSwitch::ChangedSinceSafeCopy));
    EXPECT_EQ(shell_.Events.back(), 2065);
    document.DiscardSafeCopy();
  }
}

TEST_F(FileCommandsTest, AutosaveFailureLeavesNoFirstCopyAndKeepsAnEarlierOne) {
  TDocument document;
  Open(document, "a.rtf");
  document.SetModified(true);
  document.SetSwitch(TDocSwitch::ChangedSinceSafeCopy, true);
  fs_->RenameFault.Armed = true;
  // The fault spends itself on one rename, so the next autosave gets through although Armed is
  // still true.
  fs_->RenameFault.Times = 1;
  commands_.AutoSave(document);
  EXPECT_FALSE(document.Switch(TDocSwitch::SafeCopyExists));
  EXPECT_TRUE(SafeCopies(options_.SafeCopyFolder).empty());

  // The changed switch is not set again here: the failed attempt must have left it on, so that the
  // retry still has something to save.
  commands_.AutoSave(document);
  ASSERT_TRUE(document.Switch(TDocSwitch::SafeCopyExists));
  const std::string copy = document.SafeCopyPath();
  const std::string first = ReadBytes(copy);
  // New text makes a new copy differ from the first, so equal bytes afterwards mean that the
  // earlier copy was not touched.
  document.Paragraph(0).AppendText("more");
  document.SetSwitch(TDocSwitch::ChangedSinceSafeCopy, true);
  fs_->RenameFault.Armed = true;
  fs_->RenameFault.Times = 1;
  commands_.AutoSave(document);
  EXPECT_EQ(ReadBytes(copy), first);
  EXPECT_EQ(SafeCopies(options_.SafeCopyFolder), std::vector<std::string>{copy});
  EXPECT_TRUE(document.Switch(TDocSwitch::ChangedSinceSafeCopy));
  document.DiscardSafeCopy();
}

TEST_F(FileCommandsTest, SaveBacksUpTheOldAndTheNewVersion) {
  options_.Backup.CreateBackup = true;
  TDocument document;
  Open(document, "a.rtf");
  // Dates the file two hours back, so the old version and the one about to be saved have clearly
  // different times.
  fs::last_write_time(document.FileName, fs::file_time_type::clock::now() - std::chrono::hours(2));
  document.SetModified(true);
  EXPECT_EQ(commands_.Save(document), kCommandSaved);
  int backups = 0;
  for (const auto& e : fs::recursive_directory_iterator(options_.Backup.Folder))
    if (e.is_regular_file()) ++backups;
  // One for the version that was on disk before the save and one for the version just written.
  EXPECT_EQ(backups, 2);
}

TEST_F(FileCommandsTest, CancelInTheBackupQuestionStopsTheSaveBeforeAnyOverwrite) {
  options_.Backup.CreateBackup = true;
  // The file written below has 2 * 1048576 = 2097152 bytes, which takes the backup folder past
  // this limit and brings up the question.
  options_.Backup.MaxAmount = 1;
  fs::create_directories(options_.Backup.Folder);
  {
    // The inner block closes the stream, so that all its bytes are on disk before the snapshot is
    // taken.
    std::ofstream big(options_.Backup.Folder + "Old 23-01-01 1000.rtf", std::ios::binary);
    big << std::string(2 * 1048576, 'o');
  }
  TDocument document;
  Open(document, "a.rtf");
  document.SetModified(true);
  const TFolderSnapshot before = TFolderSnapshot::Of(fixture_.Folder);
  fixture_.Ui.Answer(TMessageAnswer::Cancel);
  EXPECT_EQ(commands_.Save(document), kCommandCancelled);
  EXPECT_TRUE(TFolderSnapshot::Of(fixture_.Folder) == before);
  // Cancelling sends the user on to the backup options. The document stays modified, since nothing
  // was saved.
  EXPECT_EQ(shell_.Commands, std::vector<int32_t>{kBackupOptionsCommand});
  EXPECT_TRUE(document.IsModified());
}

TEST_F(FileCommandsTest, SaveAsOfANewDocumentProposesItsFirstWordsWithTheFormatsExtensionInTheDocumentFolder) {
  options_.UseDocFolder = true;
  options_.DocFolder = fixture_.Path("mine/");
  fs::create_directories(options_.DocFolder);
  // The proposal is the text up to the first full stop, "First words", with the default folder and
  // extension. The second row shows that the placeholder name of an untitled document is not
  // proposed even when passed in. In the last two rows the typed name has no extension, and the
  // chosen text format adds .txt.
  const struct {
    std::string Given;   // the name Save As is given ("" for the menu command)
    std::string Typed;   // what the person accepts in the dialog ("" the proposal)
    int32_t Format;      // the format chosen in the dialog
    std::string Saved;
  } cases[] = {{"", "", dfRtf, "mine/First words.rtf"},
               {"docs/Doc01.rtf", "", dfRtf, "mine/First words.rtf"},
               {"", "mine/Typed", dfDosText, "mine/Typed.txt"},
               {"", "mine/Plain", dfAnsiText, "mine/Plain.txt"}};
  for (const auto& c : cases) {
    TDocument document;
    Open(document, "Doc01.rtf", "{\\rtf1\\ansi First words. Then more.\\par}");
    // The file was loaded from disk, so the switch is what makes it count as a document that has
    // no name yet.
    document.SetSwitch(TDocSwitch::Untitled, true);
    shell_.SaveDialogs.clear();
    const std::string typed = c.Typed.empty() ? "" : fixture_.Path(c.Typed);
    // The answer is queued while the dialog is up, because accepting the proposal means repeating
    // dialog.FileName, which is not known earlier.
    shell_.WhileSaveDialogShown = [&](const TFileCommandShell::TSaveDialog& dialog) {
      shell_.SaveAnswers.push_back(
          TScriptedFileCommandShell::TSaveAnswer{typed.empty() ? dialog.FileName : typed,
                                                 TCodingManager::FormatToSaveFilterIndex(c.Format)});
    };
    const std::string given = c.Given.empty() ? "" : fixture_.Path(c.Given);
    EXPECT_EQ(commands_.SaveAs(document, given, true, ""), kCommandSaved) << c.Saved;
    ASSERT_EQ(shell_.SaveDialogs.size(), 1u);
    EXPECT_EQ(shell_.SaveDialogs[0].FileName, fixture_.Path("mine/First words.rtf")) << c.Given;
    EXPECT_EQ(document.FileName, fixture_.Path(c.Saved));
    EXPECT_TRUE(fs::exists(fixture_.Path(c.Saved))) << c.Saved;
    // The callback refers to locals of this round and must not outlive them.
    shell_.WhileSaveDialogShown = nullptr;
  }
}

TEST_F(FileCommandsTest, PropertiesAreOfferedBeforeTheFirstSave) {
  options_.OfferDocProp = true;
  TDocument document;
  Open(document, "a.rtf");
  document.SetSwitch(TDocSwitch::NewDocument, true);
  // Declining the properties cancels the whole save, not just the properties.
  shell_.PropertiesAnswers.push_back(false);
  EXPECT_EQ(commands_.Save(document), kCommandCancelled);
  EXPECT_EQ(shell_.PropertiesShown, 1);
  // Offered once: the next save goes ahead without asking.
  EXPECT_EQ(commands_.Save(document), kCommandSaved);
  EXPECT_EQ(shell_.PropertiesShown, 1);
  // Save As always offers them.
  AnswerSaveAs(fixture_.Path("docs/b.rtf"), dfRtf);
  // No properties answer is queued here and the save still succeeds: the scripted shell takes an
  // empty queue as consent.
  EXPECT_EQ(commands_.SaveAs(document, document.FileName, true, ""), kCommandSaved);
  EXPECT_EQ(shell_.PropertiesShown, 2);
}

TEST_F(FileCommandsTest, ActivateAnnouncesAnotherDocumentAndRaisesItsWindow) {
  TDocument a, b;
  shell_.Active = &a;
  // With a maximised window active, the switch restores it first and maximises again afterwards,
  // hence one call of each.
  shell_.Maximised = true;
  commands_.Activate(b);
  EXPECT_EQ(shell_.Restores, 1);
  EXPECT_EQ(shell_.Events, std::vector<int32_t>{4400});
  EXPECT_EQ(shell_.Maximises, 1);
  EXPECT_EQ(shell_.Active, &b);
  // b is already active by now, so raising its window must not announce it a second time.
  commands_.BringWindowToFront(b);
  EXPECT_EQ(shell_.Events.size(), 1u);
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

// Turns each byte into the code point of the same value. E4, for instance, gives C3 (C0 | E4 >> 6)
// and A4 (80 | E4 & 3F). The loop variable is unsigned because a signed E4 would be negative and
// pass as ASCII. cp1252 departs from this mapping in 80 to 9F, so test passwords should keep clear
// of that range.
std::string Utf8OfLatin1(const std::string& latin1) {
  std::string utf8;
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | c >> 6);
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

// The password's bytes as UTF-8, cp1252 and UTF-16 (both byte orders).
std::vector<std::string> LeakForms(const std::string& latin1) {
  // 'G' becomes 47 00 in le and 00 47 in be. The zero bytes are added as single characters, since
  // a string literal holding just a zero would append nothing.
  std::string le, be;
  for (unsigned char c : latin1) {
    le += static_cast<char>(c);
    le += '\0';
    be += '\0';
    be += static_cast<char>(c);
  }
  return {Utf8OfLatin1(latin1), latin1, le, be};
}

TEST_F(FileCommandsTest, NoPasswordOrPlainTextInAnyFileAfterOpenEditAutosaveAndSave) {
  // The accented letter matters: a password of plain ASCII would have the same bytes in UTF-8 and
  // cp1252, and one of the searched forms would add nothing.
  const std::string latin1 = "Gl\xE4nzend-Quartz-58";  // cp1252
  const std::string utf8 = Utf8OfLatin1(latin1);
  options_.Backup.CreateBackup = true;
  // An encrypted document to start from.
  {
    // The inner block ends the plain document's life before its file is removed below.
    TDocument plain;
    Open(plain, "start.rtf");
    AnswerSaveAs(fixture_.Path("docs/vault.cod"), dfEncrypted);
    fixture_.Ui.AnswerPassword(utf8);
    ASSERT_EQ(commands_.SaveAs(plain, plain.FileName, true, ""), kCommandSaved);
  }
  // The starting file and the backups made so far may hold plain text by right. They have to go
  // before the scan, which would otherwise find the marker phrase in them.
  fs::remove(fixture_.Path("docs/start.rtf"));
  fs::remove_all(options_.Backup.Folder);
  // Open it, edit, autosave twice, save, save as another encrypted file.
  TDocument document;
  fixture_.Ui.AnswerPassword(utf8);
  TDocOpeningOptions opening;
  ASSERT_TRUE(fixture_.Load(document, fixture_.Path("docs/vault.cod"), kDetectFormat, opening));
  // A second marker, for text that came in by editing and was never in the opened file.
  document.Paragraph(0).AppendText(" and the second plan");
  document.SetModified(true);
  document.SetSwitch(TDocSwitch::ChangedSinceSafeCopy, true);
  commands_.AutoSave(document);
  // Runs the replacement of an existing safe copy too, and not just the making of the first.
  document.SetSwitch(TDocSwitch::ChangedSinceSafeCopy, true);
  commands_.AutoSave(document);
  ASSERT_TRUE(document.Switch(TDocSwitch::SafeCopyEncrypted));
  fs::last_write_time(document.FileName, fs::file_time_type::clock::now() - std::chrono::hours(3));
  EXPECT_EQ(commands_.Save(document), kCommandSaved);
  AnswerSaveAs(fixture_.Path("docs/vault2.cod"), dfEncrypted);
  fixture_.Ui.AnswerPassword(utf8);
  EXPECT_EQ(commands_.SaveAs(document, document.FileName, true, ""), kCommandSaved);

  const std::vector<std::string> forms = LeakForms(latin1);
  int files = 0;
  // The program's private temporary folder is searched along with the scratch folder, as working
  // files can be left there as well.
  for (const std::string& root : {fixture_.Folder, ProgramTempFiles().PrivateFolder()}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      const std::string bytes = ReadBytes(entry.path());
      for (const std::string& form : forms) EXPECT_EQ(bytes.find(form), std::string::npos) << entry.path();
      EXPECT_EQ(bytes.find("secret plan"), std::string::npos) << entry.path();
      EXPECT_EQ(bytes.find("second plan"), std::string::npos) << entry.path();
    }
  }
  // Guards against a scan that passes because it found hardly anything to read.
  EXPECT_GE(files, 5);  // two documents, a safe copy, backups
  for (const auto& message : fixture_.Ui.Messages)
    for (const std::string& form : forms) EXPECT_EQ(message.Text.find(form), std::string::npos);
  for (const std::string& text : fixture_.Ui.ProgressMessages)
    for (const std::string& form : forms) EXPECT_EQ(text.find(form), std::string::npos);
  // Comes after the scan on purpose, so that the safe copy is among the files searched.
  document.DiscardSafeCopy();
}

// The copy stays open between autosaves; one deleted meanwhile comes back private.
TEST_F(FileCommandsTest, SafeCopyIsHeldOpenAndMadeAgainPrivateWhenGone) {
  TDocument document;
  Open(document, "held.rtf");
  document.SetModified(true);
  auto autosave = [&] {
    document.SetSwitch(TDocSwitch::ChangedSinceSafeCopy, true);
    commands_.AutoSave(document);
  };
  // What the held handle reads: the file now under the name, not one it replaced.
  auto heldBytes = [&]() -> std::string {
    // Without a held file this gives an empty string, which fails the comparison with the bytes on
    // disk.
    auto* held = dynamic_cast<TLockedDocumentFile*>(document.SafeCopyFile.get());
    if (!held || !held->File()) return "";
    std::string bytes(static_cast<size_t>(held->File()->Size()), '\0');
    held->File()->ReadAt(0, bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
  };
  int round = 0;
  // The first round makes the copy, the second replaces it, and the third finds it deleted and has
  // to make it again.
  for (const bool removeFirst : {false, false, true}) {
    SCOPED_TRACE(round);
    if (removeFirst) fs::remove(document.SafeCopyPath());
    // The counter goes up before use, so the three rounds add round1, round2 and round3, and the
    // search below looks for the number just added.
    document.Paragraph(0).AppendText(" round" + std::to_string(++round));
    autosave();
    const std::string copy = document.SafeCopyPath();
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(ReadBytes(copy).find("round" + std::to_string(round)), std::string::npos);
    // A handle kept from before the replacement would go on reading the old file's content, so
    // equality means the handle was moved to the new file.
    EXPECT_EQ(heldBytes(), ReadBytes(copy));
  }
  EXPECT_EQ(SafeCopies(options_.SafeCopyFolder).size(), 1u);
  // Each autosave marks the undo list and has its sound heard out.
  EXPECT_EQ(shell_.AutoSaveMarks, 3);
  EXPECT_EQ(shell_.SoundProtections, 3);
  document.DiscardSafeCopy();
  // Discarding lets go of the held handle as well as deleting the file.
  EXPECT_EQ(document.SafeCopyFile, nullptr);
  EXPECT_TRUE(SafeCopies(options_.SafeCopyFolder).empty());
}

TEST_F(FileCommandsTest, SaveAsToOrFromWord6LaysTheWholeDocumentOutAgain) {
  // Leaving Word 6 for RTF costs one new layout; RTF to RTF and Word 97 to RTF cost none.
  const struct {
    int32_t From, To;
    int32_t Reformats;
  } cases[] = {{dfWord6, dfRtf, 1}, {dfRtf, dfRtf, 0}, {dfWord97, dfRtf, 0}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.From);
    shell_.Reformats = 0;
    TDocument document;
    Open(document, "layout" + std::to_string(n) + ".rtf");
    // Set by hand: the file itself is RTF, and the command goes by the document's format.
    document.Format = c.From;
    document.SetSwitch(TDocSwitch::AllPagesBuilt, true);
    AnswerSaveAs(fixture_.Path("docs/laid" + std::to_string(n++) + ".rtf"), c.To);
    ASSERT_EQ(commands_.SaveAs(document, document.FileName, true, ""), kCommandSaved);
    EXPECT_EQ(shell_.Reformats, c.Reformats);
    // A new layout makes the built pages stale, so the switch set above is off after the Word 6
    // case and still on after the other two.
    EXPECT_EQ(document.Switch(TDocSwitch::AllPagesBuilt), c.Reformats == 0);
  }
}

// The Save As dialog's preview opens the document's own encrypted file
// without a password question; once the command ends the key is gone.
TEST_F(FileCommandsTest, SaveAsPreviewOfTheOwnEncryptedFileNeedsNoPassword) {
  TDocument document;
  Open(document, "preview.rtf");
  const std::string target = fixture_.Path("docs/preview.cod");
  AnswerSaveAs(target, dfEncrypted);
  fixture_.Ui.AnswerPassword(std::string(kPassword));
  ASSERT_EQ(commands_.SaveAs(document, document.FileName, true, ""), kCommandSaved);
  fixture_.Ui.PasswordQuestions.clear();

  // Shows that the callback ran and got a document; otherwise the check inside it could be skipped
  // without notice.
  bool previewed = false;
  shell_.WhileSaveDialogShown = [&](const TScriptedFileCommandShell::TSaveDialog&) {
    // Passing true lets this load ask for a password, so the empty question list checked later
    // means that the key was at hand, not that asking was forbidden.
    const std::unique_ptr<TDocument> preview = LoadQuietDocument(target, kDetectFormat, true);
    previewed = preview != nullptr;
    if (preview) {
      EXPECT_NE(Paragraphs(*preview).find("the secret plan."), std::string::npos);
    }
  };
  shell_.SaveAnswers.push_back(std::nullopt);
  EXPECT_EQ(commands_.SaveAs(document, document.FileName, true, ""), kCommandCancelled);
  EXPECT_TRUE(previewed);
  EXPECT_TRUE(fixture_.Ui.PasswordQuestions.empty());
  // Afterwards a preview asks (here: the question is cancelled) and shows nothing.
  EXPECT_EQ(LoadQuietDocument(target, kDetectFormat, true), nullptr);
  // No password is queued, which the scripted user treats as a cancelled question.
  EXPECT_EQ(fixture_.Ui.PasswordQuestions, std::vector<TPasswordQuestion>{TPasswordQuestion::Opening});
  // A preview that may not ask shows nothing and asks nothing.
  fixture_.Ui.PasswordQuestions.clear();
  EXPECT_EQ(LoadQuietDocument(target, kDetectFormat, false), nullptr);
  EXPECT_TRUE(fixture_.Ui.PasswordQuestions.empty());
  // The password typed into the question opens it.
  fixture_.Ui.AnswerPassword(std::string(kPassword));
  EXPECT_NE(LoadQuietDocument(target, kDetectFormat, true), nullptr);
}

}  // namespace
}  // namespace tavelmir
