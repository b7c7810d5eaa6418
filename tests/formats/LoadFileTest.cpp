/*
 * Loads real files from a scratch folder and checks what the user is asked, what the document then
 * holds and whether its file stays locked. Each test that loads builds its own fixture, whose
 * scripted interface records the messages and gives the answers queued before the load. With no
 * answer queued, a question counts as cancelled and the load returns false. TForeignWriter plays
 * the other program, both to block a load and to probe whether a loaded document still holds its
 * file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "formats/files/FileLocks.h"
#include "formats/files/WorkingCopies.h"
#include "foundation/FileRoutines.h"
#include "foundation/TempFiles.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

// Another program holding the file open for writing, with its lock.
class TForeignWriter {
 public:
  // The lock belongs to this open file description and not to the process, so it conflicts with
  // locks taken through other descriptors of the same test program. An ordinary process-wide
  // record lock would not. The zeroed length makes it cover the whole file.
  explicit TForeignWriter(const std::string& path) : fd_(::open(path.c_str(), O_RDWR)) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_OFD_SETLK does not wait: if a conflicting lock is held it fails at once, and Locked()
    // reports false.
    locked_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
  }
  ~TForeignWriter() {
    // No other descriptor shares this description, so closing it also drops the lock.
    if (fd_ >= 0) ::close(fd_);
  }
  bool Locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
};

TEST(LoadFile, FileInUseIsReadFromAPrivateCopy) {
  test::TLoadSaveFixture fixture("inuse");
  const std::string path = fixture.Put("busy.txt", "busy\n");
  TForeignWriter writer(path);
  ASSERT_TRUE(writer.Locked());
  {
    TDocument document;
    TDocOpeningOptions options;
    EXPECT_FALSE(fixture.Load(document, path, kDetectFormat, options));  // Cancel
    ASSERT_EQ(fixture.Ui.Messages.size(), 1u);
    EXPECT_EQ(fixture.Ui.Messages[0].Text, "File \"" + path + "\" is used by another program. Make a copy?");
    EXPECT_EQ(fixture.Ui.Messages[0].OptionalIndex, kOptionalMessageFileInUse);
  }
  TDocument document;
  TDocOpeningOptions options;
  // The answer must be queued before the load, since the question is asked and answered inside it.
  fixture.Ui.Answer(TMessageAnswer::Yes);
  ASSERT_TRUE(fixture.Load(document, path, kDetectFormat, options));
  // The line end after "busy" opens a second, empty paragraph, hence the trailing bar.
  EXPECT_EQ(test::Paragraphs(document), "busy|");
  EXPECT_TRUE(document.Switch(TDocSwitch::CopyMark));
  EXPECT_EQ(document.FileName, path);
  // The document keeps the original's name but holds no file, because the text came from a copy
  // while the other program kept its lock.
  EXPECT_EQ(document.File, nullptr);
  EXPECT_EQ(document.Info.FileSize, 0);
  // The working copy is gone after loading.
  EXPECT_TRUE(IsFolderEmpty(ProgramTempFiles().PrivateFolder()));
}

TEST(LoadFile, QuietCopySwitchAsksNothing) {
  test::TLoadSaveFixture fixture("quietcopy");
  const std::string path = fixture.Put("busy.txt", "x");
  TForeignWriter writer(path);
  TDocument document;
  // The switch must be set before loading, since it decides whether the question is asked. No
  // answer is queued, so a question would make the load fail.
  document.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
  TDocOpeningOptions options;
  ASSERT_TRUE(fixture.Load(document, path, kDetectFormat, options));
  EXPECT_TRUE(fixture.Ui.Messages.empty());
  EXPECT_TRUE(document.Switch(TDocSwitch::CopyMark));
}

TEST(LoadFile, WorkingCopyIsPrivate) {
  test::TLoadSaveFixture fixture("copy");
  const std::string path = fixture.Put("doc.txt", std::string(100000, 'q'));
  ::chmod(path.c_str(), 0644);
  const std::string copy = MakeWorkingCopy(path);
  struct stat st {};
  // lstat does not follow links, so the check for a regular file would also catch a link put in
  // place of a copy. The original was given mode 0644 to show that the copy does not take over its
  // permissions.
  ASSERT_EQ(::lstat(copy.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // Searching backwards from position 0 can match only at the start, so this tests that the path
  // begins with the private folder.
  EXPECT_EQ(copy.rfind(ProgramTempFiles().PrivateFolder(), 0), 0u);
  EXPECT_EQ(test::ReadBytes(copy), test::ReadBytes(path));
  DeleteWorkingCopy(copy);
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_THROW(MakeWorkingCopy(fixture.Path("missing")), EError);
}

TEST(LoadFile, ReadOnlyOpenHoldsNoFile) {
  test::TLoadSaveFixture fixture("readonly");
  const std::string path = fixture.Put("doc.txt", "text");
  TDocument document;
  TDocOpeningOptions options;
  TLoadSettings settings;
  // Without this setting a loaded document keeps its file open and locked, as
  // HeldFileRefusesWritersUntilClosed shows.
  settings.OpenReadOnly = true;
  ASSERT_TRUE(fixture.Load(document, path, kDetectFormat, options, settings));
  EXPECT_TRUE(document.Switch(TDocSwitch::ReadOnlyMark));
  EXPECT_EQ(document.File, nullptr);
}

TEST(LoadFile, HeldFileRefusesWritersUntilClosed) {
  test::TLoadSaveFixture fixture("held");
  const std::string path = fixture.Put("doc.txt", "text");
  TDocument document;
  TDocOpeningOptions options;
  ASSERT_TRUE(fixture.Load(document, path, kDetectFormat, options));
  ASSERT_NE(document.File, nullptr);
  // The temporary writer is destroyed at the end of this statement, so its descriptor does not
  // stay open for the load that follows.
  EXPECT_FALSE(TForeignWriter(path).Locked());
  // A second document on the same file is told it is in use.
  TDocument second;
  EXPECT_FALSE(fixture.Load(second, path, kDetectFormat, options));
  CloseFile(document);
  EXPECT_TRUE(TForeignWriter(path).Locked());
}

TEST(LoadFile, CannotOpenAsksRetryCancel) {
  test::TLoadSaveFixture fixture("cannot");
  // A blocking open of a pipe for reading waits for a writer, so a loader that tried one would
  // hang here instead of reporting the reason.
  ASSERT_EQ(::mkfifo(fixture.Path("pipe").c_str(), 0600), 0);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {{fixture.Path("missing.txt"), "The file does not exist."},
               {fixture.Folder, "It is a folder, not a file."},
               {fixture.Path("pipe"), "It is not a regular file (it may be a device, a pipe or a socket)."}};
  for (const auto& c : cases) {
    TDocument document;
    TDocOpeningOptions options;
    // The interface is shared by the three cases, so the messages of the previous one are cleared
    // before counting.
    fixture.Ui.Messages.clear();
    // One Retry is queued: the first question repeats the attempt, and the second finds no answer
    // and cancels, which makes two messages.
    fixture.Ui.Answer(TMessageAnswer::Retry);
    EXPECT_FALSE(fixture.Load(document, c.path, kDetectFormat, options));
    ASSERT_EQ(fixture.Ui.Messages.size(), 2u) << c.path;
    EXPECT_EQ(fixture.Ui.Messages[1].Text, "Cannot open file \"" + c.path + "\"||" + c.reason);
    EXPECT_EQ(fixture.Ui.Messages[1].Buttons, TMessageButtons::RetryCancel);
  }
}

TEST(LoadFile, FileErrorsAreExplainedInTheUsersWords) {
  // The same error text is passed for each kind. The first four replace it by a fixed sentence, so
  // the name of the temporary file cannot reach the user.
  const struct {
    TFileErrorKind kind;
    const char* reason;
  } cases[] = {
      {TFileErrorKind::AccessDenied,
       "Permission denied: the file or its folder may not be used by you, or the disk is read-only."},
      {TFileErrorKind::SharingViolation, "Another program is using the file."},
      {TFileErrorKind::NoSpace, "The disk is full."},
      {TFileErrorKind::IoError, "The disk reported an error while the file was read or written."},
      // Others keep the system's text, with the hidden name replaced by the file's.
      {TFileErrorKind::Other, "Cannot write \"/d/a.rtf\": odd"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileErrorReason(EFileError(c.kind, "Cannot write \"/d/.a.rtf.~tv1\": odd"), "/d/a.rtf", "/d/.a.rtf.~tv1"),
              c.reason);
}

TEST(LoadFile, FinishingSetsNameSizeAndCaret) {
  test::TLoadSaveFixture fixture("finish");
  const std::string path = fixture.Put("doc.txt", "one\ntwo\nthree");
  TDocument document;
  TDocOpeningOptions options;
  ASSERT_TRUE(fixture.Load(document, path, kDetectFormat, options));
  EXPECT_EQ(document.FileName, path);
  EXPECT_EQ(document.Format, dfAnsiText);
  // The size counts the line ends, 3 + 1 + 3 + 1 + 5 = 13, while the character count below leaves
  // them out, 3 + 3 + 5 = 11.
  EXPECT_EQ(document.Info.FileSize, 13);
  EXPECT_GT(document.Info.Created, 40000.0);
  EXPECT_EQ(options.ParagraphCount, 3);
  EXPECT_EQ(options.CharCount, 11);
  EXPECT_EQ(document.Caret.Paragraph, 0);
  EXPECT_EQ(fixture.Ui.ProgressStarts, 1);
  EXPECT_EQ(fixture.Ui.ProgressMessages[0], "Loading document \"" + path + "\" ...");
  EXPECT_TRUE(fixture.Ui.LastProgressCompleted);
  // Every paragraph ends with its mark.
  for (int32_t p = 0; p < document.ParagraphCount(); ++p)
    EXPECT_EQ(document.Paragraph(p).TextAt(document.Paragraph(p).TextLength() - 1), tcParagraphEnd);
}

}  // namespace
}  // namespace tavelmir
