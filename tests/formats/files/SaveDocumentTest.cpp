#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "document/model/Paragraph.h"
#include "formats/files/FileLocks.h"
#include "formats/files/SaveDocument.h"
#include "platform/fake/FaultyFileSystem.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

using test::ReadBytes;

class SaveDocumentTest : public ::testing::Test {
 protected:
  SaveDocumentTest() : fixture_("save") {
    auto faulty = std::make_unique<TFaultyFileSystem>(CreatePosixFileSystem());
    fs_ = faulty.get();
    scope_ = std::make_unique<TScopedFileSystem>(std::move(faulty));
    path_ = fixture_.Put("doc.txt", kOld);
    ::chmod(path_.c_str(), 0640);
    TDocOpeningOptions options;
    EXPECT_TRUE(fixture_.Load(document_, path_, kDetectFormat, options));
    fixture_.Ui.Messages.clear();
  }

  // Replaces the document's text by `lines` lines of 100 bytes.
  void Fill(int lines) {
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
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fixture_.Folder)) {
      ++entries;
      EXPECT_EQ(entry.path().string(), path_);
    }
    EXPECT_EQ(entries, 1);
  }

  // The hidden temporary files beside the document.
  int TemporaryFiles() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fixture_.Folder))
      count += entry.path().filename().string().find(".~tv") != std::string::npos;
    return count;
  }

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
  document_.SetModified(true);
  for (const auto& c : cases) {
    fixture_.Ui.Messages.clear();
    *c.fault = {};
    c.fault->Armed = true;
    c.fault->Kind = c.kind;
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
  fixture_.Ui.Answer(TMessageAnswer::Retry);
  ASSERT_EQ(Save(), kSaveDone);
  ASSERT_FALSE(fixture_.Ui.Messages.empty());
  EXPECT_EQ(fixture_.Ui.Messages[0].Text, "Error writing file \"" + path_ + "\"||The disk is full.");
  EXPECT_EQ(fixture_.Ui.Messages[0].Buttons, TMessageButtons::RetryCancel);
  EXPECT_EQ(ReadBytes(path_).size(), 10u * 100 - 1);
  EXPECT_FALSE(document_.IsModified());
}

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
  const int fd = ::open(path_.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  EXPECT_NE(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  lock.l_type = F_RDLCK;
  EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  ::close(fd);
}

TEST_F(SaveDocumentTest, CopySaveKeepsTheDocumentState) {
  document_.SetModified(true);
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
  EXPECT_EQ(ReadBytes(path_).rfind("{\\rtf1", 0), 0u);
  ExpectFolderHoldsOnlyTheDocument();
}

// A save killed at any moment leaves the old file whole (or the new one),
// and the next save of the document removes what the killed one left.
TEST_F(SaveDocumentTest, NextSaveRemovesWhatAKilledSaveLeft) {
  Fill(84000);  // 8.4 MB of text
  ASSERT_EQ(Save(), kSaveDone);
  std::string current = ReadBytes(path_);
  ASSERT_GT(current.size(), 8u << 20);
  // How long a save takes, so that the kills fall all through it.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Save(), kSaveDone);
  const auto length = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  std::mt19937 random(std::random_device{}());
  int left = 0;
  for (int round = 0; round < 20; ++round) {
    // Each round saves other text, so the old file and the new one differ.
    document_.Paragraph(0).ClearContent();
    document_.Paragraph(0).AppendText("round " + std::to_string(round) + std::string(90, 'r'));
    document_.Paragraph(0).AppendCode(tcParagraphEnd);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Save();
      ::_exit(0);
    }
    // A random moment in the twentieth of the save's length this round stands for.
    const auto moment = length * round / 20 + std::chrono::microseconds(random() % (length.count() / 20 + 1));
    std::this_thread::sleep_for(moment);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = ReadBytes(path_);
    left += TemporaryFiles();
    ASSERT_EQ(Save(), kSaveDone) << round;
    EXPECT_EQ(TemporaryFiles(), 0) << round;
    const std::string saved = ReadBytes(path_);
    // The killed save wrote what this one did: the file was the old one or that.
    EXPECT_TRUE(now == current || now == saved) << "round " << round << ": " << now.size() << " bytes";
    EXPECT_NE(saved, current);
    current = saved;
  }
  ExpectFolderHoldsOnlyTheDocument();
  EXPECT_GT(left, 0) << "no kill fell while the temporary file was there";
}

// Only what a killed save left goes: a save in progress (its file held),
// other documents' files and names of another pattern stay.
TEST_F(SaveDocumentTest, SaveRemovesOnlyStaleFilesOfItsOwnDocument) {
  const std::string& folder = fixture_.Folder;
  std::string live;
  std::unique_ptr<TFile> held = CreateFileBeside(path_, live);
  const std::vector<std::string> kept = {".other.txt.~tv12", ".doc.txt.~tvzip1", "doc.txt.~tv5", ".doc.txt.~tv12x",
                                         ".doc.txt.~tv1234567"};
  for (const std::string& name : kept) test::WriteBytes(folder + name, "x");
  test::WriteBytes(folder + ".doc.txt.~tv77", "stale");
  ASSERT_EQ(Save(), kSaveDone);
  EXPECT_FALSE(std::filesystem::exists(folder + ".doc.txt.~tv77"));
  EXPECT_TRUE(std::filesystem::exists(live));
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;
  held.reset();
  // The folder-wide clean-up at start-up takes any document's stale files.
  RemoveStaleFilesIn(fixture_.Folder);
  EXPECT_FALSE(std::filesystem::exists(live));
  EXPECT_FALSE(std::filesystem::exists(folder + ".other.txt.~tv12"));
  for (const char* name : {".doc.txt.~tvzip1", "doc.txt.~tv5", ".doc.txt.~tv12x", ".doc.txt.~tv1234567"})
    EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;
}

// A save whose folder is deleted while it writes names the file it was for
// and never says that file keeps its content: there is none.
TEST_F(SaveDocumentTest, FolderDeletedDuringTheSaveIsNotCalledKept) {
  fs_->RenameFault = {true, TFileErrorKind::NotFound, 1};
  fs_->OnFault = [this] { std::filesystem::remove_all(fixture_.Folder); };
  EXPECT_EQ(Save(), kSaveFailed);
  fs_->OnFault = nullptr;
  ASSERT_EQ(fixture_.Ui.Messages.size(), 2u);
  EXPECT_EQ(fixture_.Ui.Messages[0].Text, "Error writing file \"" + path_ + "\"||Its folder no longer exists.");
  EXPECT_EQ(fixture_.Ui.Messages[1].Text, "Document \"" + path_ + "\" was not saved.");
}

// Saved into another file (as Save As and tvdump do), a failure names that
// file; a read-only one is refused and left as it was.
TEST_F(SaveDocumentTest, FailuresNameTheTargetAndReadOnlyFilesAreRefused) {
  const std::string other = fixture_.Folder + "other.txt";
  test::WriteBytes(other, "other");
  AssignSaveTarget(document_, other);
  fs_->WriteFault = {true, TFileErrorKind::IoError, 1};
  fs_->WriteBudget = 0;
  EXPECT_EQ(Save(), kSaveFailed);
  ASSERT_FALSE(fixture_.Ui.Messages.empty());
  EXPECT_EQ(fixture_.Ui.Messages.back().Text,
            "Document \"" + other + "\" was not saved.||The file keeps its previous content.");
  fs_->WriteFault = {};
  fs_->WriteBudget = -1;
  fixture_.Ui.Messages.clear();
  ::chmod(other.c_str(), 0444);
  EXPECT_EQ(Save(), kSaveFailed);
  EXPECT_EQ(ReadBytes(other), "other");
  ASSERT_EQ(fixture_.Ui.Messages.size(), 2u);
  EXPECT_EQ(fixture_.Ui.Messages[0].Text, "Error writing file \"" + other + "\"||The file is read-only.");
  struct stat st {};
  ASSERT_EQ(::stat(other.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(TemporaryFiles(), 0);
}

}  // namespace
}  // namespace tavelmir
