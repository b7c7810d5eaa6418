/*
 * Checks that a save either replaces the document's file completely or leaves the old one as it
 * was. Each test starts from a document loaded from a real file, through a file system wrapper
 * that can be told to fail on write, sync or rename. The tests then save and look at the result
 * code, the bytes on disk, the recorded messages, the document's state and what else lies in the
 * folder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "document/model/Paragraph.h"
#include "formats/FileLocks.h"
#include "formats/SaveDocument.h"
#include "platform/fake/FaultyFileSystem.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

using test::ReadBytes;

class SaveDocumentTest : public ::testing::Test {
 protected:
  SaveDocumentTest() : fixture_("save") {
    auto faulty = std::make_unique<TFaultyFileSystem>(CreatePosixFileSystem());
    // The raw pointer is taken before the move, which leaves the unique_ptr empty; tests use it to
    // arm faults while scope_ owns the wrapper.
    fs_ = faulty.get();
    scope_ = std::make_unique<TScopedFileSystem>(std::move(faulty));
    path_ = fixture_.Put("doc.txt", kOld);
    ::chmod(path_.c_str(), 0640);
    TDocOpeningOptions options;
    EXPECT_TRUE(fixture_.Load(document_, path_, kDetectFormat, options));
    // Drops anything said during loading, so that the first message a test sees belongs to its
    // save.
    fixture_.Ui.Messages.clear();
  }

  // Replaces the document's text by `lines` lines of 100 bytes.
  void Fill(int lines) {
    // The first paragraph is cleared and reused, and only those after it are deleted, so the main
    // text keeps at least one paragraph.
    document_.DeleteParagraphs(1, document_.GetPartEnd(tpMain));
    TParagraph& first = document_.Paragraph(0);
    first.ClearContent();
    first.AppendText(std::string(99, 'n'));
    first.AppendCode(tcParagraphEnd);
    for (int i = 1; i < lines; ++i) {
      TParagraph& p = document_.AppendParagraph();
      p.AppendText(std::string(99, 'n'));
      p.AppendCode(tcParagraphEnd);
    }
  }

  int32_t Save() {
    TDocSavingOptions options;
    options.Format = dfAnsiText;
    options.Range = WholeDocumentRange(document_);
    return SaveTo(document_, options);
  }

  // No temporary file is left beside the document.
  void ExpectFolderHoldsOnlyTheDocument() {
    // The count is needed beside the name check: an empty folder would pass the loop without a
    // single comparison.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fixture_.Folder)) {
      ++entries;
      EXPECT_EQ(entry.path().string(), path_);
    }
    EXPECT_EQ(entries, 1);
  }

  // Both phrases must stand in the same message; two messages with one phrase each do not count.
  bool SaidNotSaved() const {
    for (const auto& m : fixture_.Ui.Messages)
      if (m.Text.find("was not saved") != std::string::npos &&
          m.Text.find("keeps its previous content") != std::string::npos)
        return true;
    return false;
  }

  static constexpr const char* kOld = "the old content\nof the file\n";
  test::TLoadSaveFixture fixture_;
  TFaultyFileSystem* fs_ = nullptr;
  std::unique_ptr<TScopedFileSystem> scope_;
  std::string path_;
  TDocument document_;
};

TEST_F(SaveDocumentTest, FailureMidwayLeavesTheOldFile) {
  const struct {
    const char* name;
    TFaultyFileSystem::TFault* fault;
    TFileErrorKind kind;
    int64_t budget;
  } cases[] = {
      {"full disk", &fs_->WriteFault, TFileErrorKind::NoSpace, 70000},
      {"i/o error", &fs_->WriteFault, TFileErrorKind::IoError, 1000},
      {"sync", &fs_->SyncFault, TFileErrorKind::IoError, -1},
      {"rename", &fs_->RenameFault, TFileErrorKind::AccessDenied, -1},
  };
  Fill(2000);  // 200 KB: several flushes of the write buffer
  // Set once for all the cases: a failed save must leave the flag alone, so each case also relies
  // on the one before it.
  document_.SetModified(true);
  for (const auto& c : cases) {
    fixture_.Ui.Messages.clear();
    *c.fault = {};
    c.fault->Armed = true;
    c.fault->Kind = c.kind;
    // Budgets of 70000 and 1000 both lie below the 200000 bytes of text, so these writes break off
    // partway. The byte count restarts because the cases share one file system object.
    fs_->WriteBudget = c.budget;
    fs_->BytesWritten = 0;
    // Retry/Cancel questions get the scripted default: Cancel.
    EXPECT_EQ(Save(), kSaveFailed) << c.name;
    EXPECT_EQ(ReadBytes(path_), kOld) << c.name;
    EXPECT_TRUE(SaidNotSaved()) << c.name;
    // Messages name the document's file, never the hidden file being written.
    for (const auto& m : fixture_.Ui.Messages) EXPECT_EQ(m.Text.find(".~tv"), std::string::npos) << m.Text;
    EXPECT_TRUE(document_.IsModified()) << c.name;
    ExpectFolderHoldsOnlyTheDocument();
    *c.fault = {};
  }
}

TEST_F(SaveDocumentTest, WriteErrorAsksAndRetrySucceeds) {
  Fill(10);
  fs_->WriteFault = {true, TFileErrorKind::NoSpace, 1};
  fs_->WriteBudget = 10;
  // The answer has to be queued before the save, which asks its question while it runs.
  fixture_.Ui.Answer(TMessageAnswer::Retry);
  ASSERT_EQ(Save(), kSaveDone);
  ASSERT_FALSE(fixture_.Ui.Messages.empty());
  EXPECT_EQ(fixture_.Ui.Messages[0].Text, "Error writing file \"" + path_ + "\"||The disk is full.");
  EXPECT_EQ(fixture_.Ui.Messages[0].Buttons, TMessageButtons::RetryCancel);
  // Ten lines of 100 bytes, less the line end that the last paragraph does not get: 999. A retry
  // that repeated or lost the bytes around the failure would change this size.
  EXPECT_EQ(ReadBytes(path_).size(), 10u * 100 - 1);
  EXPECT_FALSE(document_.IsModified());
}

// The old file has 28 bytes and the new text 3, so writing over the old bytes without cutting the
// file would leave 25 behind. Mode 0640 was set by the fixture before loading, and a replacement
// file has to take it over.
TEST_F(SaveDocumentTest, ShorterDocumentLeavesNoTailAndKeepsMode) {
  document_.DeleteParagraphs(1, document_.GetPartEnd(tpMain));
  document_.Paragraph(0).ClearContent();
  document_.Paragraph(0).AppendText("new");
  document_.Paragraph(0).AppendCode(tcParagraphEnd);
  ASSERT_EQ(Save(), kSaveDone);
  EXPECT_EQ(ReadBytes(path_), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ExpectFolderHoldsOnlyTheDocument();
}

// After the save the document holds the new file with its share lock: a
// writer that asks for a lock is refused.
TEST_F(SaveDocumentTest, NewFileIsHeldWithTheShareLock) {
  ASSERT_EQ(Save(), kSaveDone);
  TLockedDocumentFile* held = DocumentFileOf(document_);
  ASSERT_NE(held, nullptr);
  ASSERT_NE(held->File(), nullptr);
  // Open file description locks belong to the open, not the process, so this second descriptor
  // conflicts with the document's own even within one process.
  const int fd = ::open(path_.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  EXPECT_NE(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  // A read lock can stand beside the share lock, which shows that the refusal above came from a
  // shared lock and not an exclusive one.
  lock.l_type = F_RDLCK;
  EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  ::close(fd);
}

TEST_F(SaveDocumentTest, CopySaveKeepsTheDocumentState) {
  document_.SetModified(true);
  // A recognisable value: a save that stamped the document with the current time would replace it.
  document_.Info.Modified = 12.5;
  TDocSavingOptions options;
  options.Format = dfAnsiText;
  options.Flags = sfCopy;
  options.Range = WholeDocumentRange(document_);
  ASSERT_EQ(SaveTo(document_, options), kSaveDone);
  EXPECT_TRUE(document_.IsModified());
  EXPECT_EQ(document_.Info.Modified, 12.5);
}

TEST_F(SaveDocumentTest, UnwritableAndUnbuiltFormatsReplaceNothing) {
  for (int32_t format : {dfEncrypted, dfWord97}) {
    TDocSavingOptions options;
    options.Format = format;
    options.Range = WholeDocumentRange(document_);
    EXPECT_EQ(SaveTo(document_, options), kSaveFailed) << format;
    EXPECT_EQ(ReadBytes(path_), kOld) << format;
  }
  ExpectFolderHoldsOnlyTheDocument();
}

// The RTF writer is listed with the other writers: saving RTF needs no
// start-up call to install it.
TEST_F(SaveDocumentTest, RtfSavesWithoutAnInstalledWriter) {
  TDocSavingOptions options;
  options.Format = dfRtf;
  options.Range = WholeDocumentRange(document_);
  EXPECT_EQ(SaveTo(document_, options), kSaveDone);
  // Searching backwards from position 0 can only match at the very start, so this is a test for
  // the prefix.
  EXPECT_EQ(ReadBytes(path_).rfind("{\\rtf1", 0), 0u);
  ExpectFolderHoldsOnlyTheDocument();
}

}  // namespace
}  // namespace tavelmir
