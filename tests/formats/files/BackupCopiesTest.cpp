// Backup copies: their names, the least age, count trimming, the folder
// size question, forced backups, and files of the folder that are no backups.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/files/BackupCopies.h"
#include "formats/files/LoadSaveUi.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

// Makes backups in scratch folders and checks which files remain, what was asked and how the
// options changed. Files get chosen write times because the stamp in a backup's name comes from
// the source's write time; the times are local, so the expected names hold in whatever time zone
// the test runs. The fixture offers one document and permissive options that a test then tightens.
// Answers to questions must be set before the backup is started, and messages and commands are
// recorded for the checks after it. Naming, trimming and clearing are also tested by direct calls.
std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

void MakeFile(const std::string& path, int64_t size, std::time_t time) {
  fs::create_directories(fs::path(path).parent_path());
  {
    // The inner block closes the stream before the time is set; a later flush on closing would
    // replace it with the present time.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string block(65536, 'b');
    // Writes whole blocks and a shorter last one: 4096 bytes take one short write, 0 bytes none.
    for (int64_t left = size; left > 0; left -= static_cast<int64_t>(block.size()))
      out.write(block.data(), static_cast<std::streamsize>(std::min<int64_t>(left, static_cast<int64_t>(block.size()))));
  }
  // The first entry is the access time, the second the write time that the stamp is made from.
  const struct timespec times[2] = {{time, 0}, {time, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST(BackupNames, StampsStripAndRecogniseNames) {
  const std::string folder = test::MakeScratchDir("backup-names");
  MakeFile(folder + "/Report.rtf", 10, LocalTime(2004, 3, 7, 9, 5));
  MakeFile(folder + "/Notes", 10, LocalTime(2004, 3, 7, 9, 5));
  EXPECT_EQ(MakeBackupDateStamp(folder + "/Report.rtf"), " 04-03-07 0905");
  EXPECT_EQ(MakeBackupFileName(folder + "/Report.rtf", folder + "/Report.rtf"), folder + "/Report 04-03-07 0905.rtf");
  // The name and the file that gives the time are separate arguments, so a bare name without a
  // folder works too.
  EXPECT_EQ(MakeBackupFileName("Notes", folder + "/Notes"), "Notes 04-03-07 0905");
  // Stripping and recognising are independent. Stripping cuts the 14 characters before the
  // extension, the length of " 04-03-07 0905", whatever they are: "the quarterly report" has 20,
  // so "the qu" remains. HasBackupDateStamp is what tells a real stamp from other text, by its
  // separators and its ranges.
  struct {
    const char* Name;
    const char* Stripped;
    bool Stamped;
  } const cases[] = {
      {"/backups/Report 04-03-07 0905.rtf", "Report.rtf", true},
      {"Notes 04-03-07 0905", "Notes", true},
      {"x.txt", ".txt", false},
      {"my letter.rtf", ".rtf", false},
      {"the quarterly report.rtf", "the qu.rtf", false},
      {"Report 04-13-07 0905.rtf", "Report.rtf", false},  // no month 13
      {"Report 04-03-07 2405.rtf", "Report.rtf", false},
      {"Report_04-03-07_0905.rtf", "Report.rtf", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripBackupDateStamp(c.Name), c.Stripped) << c.Name;
    EXPECT_EQ(HasBackupDateStamp(c.Name), c.Stamped) << c.Name;
  }
  // Two-digit years before 70 are this century's.
  EXPECT_LT(BackupStampSortKey("a 99-12-31 2359.rtf"), BackupStampSortKey("a 00-01-01 0000.rtf"));
  // The two ends of the range: 69 counts as 2069 and 70 as 1970.
  EXPECT_GT(BackupStampSortKey("a 69-12-31 2359.rtf"), BackupStampSortKey("a 70-01-01 0000.rtf"));
  fs::remove_all(folder);
}

// Each test gets its own scratch folder, so files and limits of one do not reach another.
class BackupCopiesTest : public ::testing::Test {
 protected:
  BackupCopiesTest() : root_(test::MakeScratchDir("backups")) {
    options_.CreateBackup = true;
    options_.Folder = root_ + "/Backup/";
    // Neither the number of copies nor their age holds a backup back until a test sets these
    // options.
    options_.MaxFiles = kUnlimitedBackups;
    options_.MinDiff = 0;
    options_.SepFolders = false;
    options_.MaxAmount = 100;
    document_ = root_ + "/docs/Report.rtf";
    MakeFile(document_, 4096, LocalTime(2024, 5, 1, 12, 0));
  }
  ~BackupCopiesTest() override { fs::remove_all(root_); }

  // Passes the options by name, so a limit raised during the backup can be read from options_
  // afterwards. Commands are noted, not run.
  bool Backup(bool forced = false) {
    return MakeBackupCopy(document_, document_, options_, forced, ui_, [this](int32_t c) { commands_.push_back(c); });
  }
  // Names of the files below the backup folder, relative, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    // The backup folder does not exist before the first backup, and iterating over a missing
    // folder would throw.
    if (!fs::exists(options_.Folder)) return names;
    for (const auto& e : fs::recursive_directory_iterator(options_.Folder))
      if (e.is_regular_file()) names.push_back(fs::relative(e.path(), options_.Folder).string());
    // Directory order is unspecified. Sorting by bytes puts capitals before small letters, so
    // "Report" comes before "notes.txt" in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Changes the time alone. The next backup then gets another stamp and with it another name,
  // instead of meeting the previous copy.
  void Touch(std::time_t t) {
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    ::utimensat(AT_FDCWD, document_.c_str(), times, 0);
  }

  std::string root_;
  std::string document_;
  TBackupOptions options_;
  TScriptedLoadSaveUi ui_;
  std::vector<int32_t> commands_;
};

TEST_F(BackupCopiesTest, NothingWithoutTheOptionUnlessForced) {
  options_.CreateBackup = false;
  // True means that the save may go on, not that a copy was made.
  EXPECT_TRUE(Backup());
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(Backup(/*forced=*/true));
  EXPECT_EQ(Files(), std::vector<std::string>{"Report 24-05-01 1200.rtf"});
}

TEST_F(BackupCopiesTest, WithinTheLeastAgeTheSecondBackupIsSkippedSilently) {
  options_.MinDiff = 3;  // 10 minutes
  EXPECT_TRUE(Backup());
  // Nine minutes after the first backup is still too early; exactly ten, tested next, is enough.
  Touch(LocalTime(2024, 5, 1, 12, 9));
  EXPECT_TRUE(Backup());
  EXPECT_EQ(Files().size(), 1u);
  EXPECT_TRUE(ui_.Messages.empty());
  Touch(LocalTime(2024, 5, 1, 12, 10));
  EXPECT_TRUE(Backup());
  EXPECT_EQ(Files().size(), 2u);
  // A forced backup ignores the least age.
  Touch(LocalTime(2024, 5, 1, 12, 11));
  EXPECT_TRUE(Backup(/*forced=*/true));
  EXPECT_EQ(Files().size(), 3u);
}

TEST_F(BackupCopiesTest, CountLimitTrimsThisDocumentToMakeRoomAndOthersToTheLimit) {
  options_.MaxFiles = 2;  // 3 per document
  // Three copies already fill the limit, so the oldest must go to make room for the new one: two
  // old and one new remain. The five of the other document are merely cut to three.
  for (int i = 0; i < 3; ++i) MakeFile(options_.Folder + "Report 24-04-0" + std::to_string(i + 1) + " 1000.rtf", 10, LocalTime(2024, 4, i + 1, 10, 0));
  for (int i = 0; i < 5; ++i) MakeFile(options_.Folder + "Other 24-04-0" + std::to_string(i + 1) + " 1000.rtf", 10, LocalTime(2024, 4, i + 1, 10, 0));
  // The oldest file in the folder, but without a stamp in its name, so trimming must pass over it.
  MakeFile(options_.Folder + "notes.txt", 10, LocalTime(2020, 1, 1, 0, 0));
  EXPECT_TRUE(Backup());
  const std::vector<std::string> expected = {"Other 24-04-03 1000.rtf", "Other 24-04-04 1000.rtf",
                                             "Other 24-04-05 1000.rtf", "Report 24-04-02 1000.rtf",
                                             "Report 24-04-03 1000.rtf", "Report 24-05-01 1200.rtf",
                                             "notes.txt"};
  EXPECT_EQ(Files(), expected);
}

TEST_F(BackupCopiesTest, SeparateFoldersOnlyAboveOneBackupPerDocument) {
  options_.SepFolders = true;
  // The value 0 stands for one backup per document, and then the copy goes straight into the
  // folder although separate folders are switched on.
  options_.MaxFiles = 0;
  EXPECT_TRUE(Backup());
  EXPECT_EQ(Files(), std::vector<std::string>{"Report 24-05-01 1200.rtf"});
  options_.MaxFiles = 3;
  Touch(LocalTime(2024, 5, 1, 13, 0));
  EXPECT_TRUE(Backup());
  // A blank sorts before a dot, so the copy inside "Report.rtf/" comes after one lying directly in
  // the folder.
  EXPECT_EQ(Files().back(), "Report.rtf/Report 24-05-01 1300.rtf");
}

TEST_F(BackupCopiesTest, StrayFilesAndFoldersSurviveEveryCleanUp) {
  options_.MaxFiles = 0;
  MakeFile(options_.Folder + "my letter.rtf", 1048576, LocalTime(2019, 1, 1, 0, 0));
  MakeFile(options_.Folder + "x.txt", 10, LocalTime(2019, 1, 1, 0, 0));
  // Lies in a subfolder such as separate backups would use, but its name has no stamp.
  MakeFile(options_.Folder + "projects/plan.rtf", 10, LocalTime(2019, 1, 1, 0, 0));
  fs::create_directories(options_.Folder + "empty folder");
  MakeFile(options_.Folder + "Report 24-04-01 1000.rtf", 1048576, LocalTime(2024, 4, 1, 10, 0));
  // The old backup of 1 MB and the new copy of 4 KB do not fit into 1 MB together, so the limits
  // on both count and size give cause to delete.
  options_.MaxAmount = 1;
  ui_.Answer(TMessageAnswer::Yes);  // the folder is full: remove old backups
  EXPECT_TRUE(Backup());
  EXPECT_EQ(Files(), (std::vector<std::string>{"Report 24-05-01 1200.rtf", "my letter.rtf", "projects/plan.rtf",
                                               "x.txt"}));
  EXPECT_TRUE(fs::exists(options_.Folder + "empty folder"));
}

// The old copy of 11 MB and the new one of 1 MB make 12 MB against a limit of 10. "No" adds 20
// percent, which gives 12 and just fits. "Yes" deletes the old copy and leaves the limit alone.
// "Cancel" writes nothing, returns false and sends the command for the backup options.
TEST_F(BackupCopiesTest, FolderFullQuestion) {
  struct {
    const char* Name;
    TMessageAnswer Answer;
    bool Result;
    int32_t MaxAmount;
    bool OldKept, NewWritten, OptionsRun;
  } const cases[] = {
      {"No grows the limit", TMessageAnswer::No, true, 12, true, true, false},
      {"Yes removes the oldest", TMessageAnswer::Yes, true, 10, false, true, false},
      {"Cancel stops the save", TMessageAnswer::Cancel, false, 10, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one fixture, so folder, commands, messages and the limit are all set afresh;
    // the "No" case, for one, leaves the limit at 12.
    fs::remove_all(options_.Folder);
    commands_.clear();
    ui_.Messages.clear();
    MakeFile(document_, 1048576, LocalTime(2024, 5, 1, 12, 0));
    const std::string old = options_.Folder + "Old 23-01-01 1000.rtf";
    MakeFile(old, 11 * 1048576, LocalTime(2023, 1, 1, 10, 0));
    options_.MaxAmount = 10;
    ui_.Answer(c.Answer);
    EXPECT_EQ(Backup(), c.Result);
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_EQ(ui_.Messages[0].OptionalIndex, kOptionalMessageBackupFolderFull);
    EXPECT_EQ(options_.MaxAmount, c.MaxAmount);
    EXPECT_EQ(fs::exists(old), c.OldKept);
    EXPECT_EQ(fs::exists(options_.Folder + "Report 24-05-01 1200.rtf"), c.NewWritten);
    // True only for exactly one command of this number; an empty list or a second command would
    // not match.
    EXPECT_EQ(commands_ == std::vector<int32_t>{kBackupOptionsCommand}, c.OptionsRun);
  }
}

TEST_F(BackupCopiesTest, NoGrowsByAtLeastOneMegabyteAndTwentyPercent) {
  MakeFile(options_.Folder + "Old 23-01-01 1000.rtf", 3 * 1048576, LocalTime(2023, 1, 1, 10, 0));
  options_.MaxAmount = 1;
  ui_.Answer(TMessageAnswer::No);
  // 20 percent of 1, 2 or 3 MB is less than 1 MB, so each step here is the least one.
  EXPECT_TRUE(Backup());
  // 1 -> 2 -> 3 -> 4 (3 MB and 4 KB do not fit in 3 MB).
  EXPECT_EQ(options_.MaxAmount, 4);
}

TEST_F(BackupCopiesTest, NoFolderOrARootMakesNoBackup) {
  // Even a forced backup gives way here: the save may go on, and no message is shown.
  for (const char* folder : {"", "/", "//"}) {
    options_.Folder = folder;
    EXPECT_TRUE(Backup(/*forced=*/true)) << folder;
    EXPECT_TRUE(ui_.Messages.empty()) << folder;
  }
  // This is the name the copy would have had if "/" had been taken as the folder.
  EXPECT_FALSE(fs::exists("/Report 24-05-01 1200.rtf"));
}

TEST_F(BackupCopiesTest, TooLongANameIsRefusedWithTheMessage) {
  // With its extension the name has 249 characters, which a usual Linux file system still takes.
  // The stamp adds 14 and makes 263, above the limit of 255.
  const std::string longName = root_ + "/docs/" + std::string(245, 'n') + ".rtf";
  MakeFile(longName, 10, LocalTime(2024, 5, 1, 12, 0));
  EXPECT_FALSE(MakeBackupCopy(longName, longName, options_, false, ui_, nullptr));
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_NE(ui_.Messages[0].Text.find("because this filename is too long"), std::string::npos);
  EXPECT_TRUE(Files().empty());
}

TEST_F(BackupCopiesTest, BackupKeepsTheSourcesContentAndWriteTime) {
  EXPECT_TRUE(Backup());
  const std::string copy = options_.Folder + "Report 24-05-01 1200.rtf";
  std::ifstream a(document_, std::ios::binary), b(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
  // The copy carries the write time of its source, not the moment of copying.
  EXPECT_EQ(fs::last_write_time(copy), fs::last_write_time(document_));
}

// Ten backups of "Report.rtf" and ten of "Report 1.rtf" in one folder: by
// full path the "Report 1" names sort between the "Report" ones, and each
// document still keeps exactly its three newest.
TEST(BackupTrimming, LowerLimitKeepsEachDocumentsNewestWhereverTheirNamesSort) {
  const std::string folder = test::MakeScratchDir("backup-trim") + "/";
  std::vector<std::string> report, reportOne;
  for (int i = 0; i < 10; ++i) {
    // Stamps of 2004 for the first five, of 1994 (older) for the others.
    char stamp[32];
    // The stamps run from 04-03-01 to 04-03-05 and from 94-03-06 to 94-03-10, so the later indexes
    // are the older backups.
    std::snprintf(stamp, sizeof stamp, " %02d-03-%02d 0905", i < 5 ? 4 : 94, 1 + i);
    report.push_back(folder + "Report" + stamp + ".rtf");
    reportOne.push_back(folder + "Report 1" + stamp + ".rtf");
    // All write times lie in 2004 and rise with the index, so going by them would keep the last
    // three. The test thus shows that the stamp in the name decides.
    MakeFile(report.back(), 10, LocalTime(2004, 3, 1 + i, 9, 5));
    MakeFile(reportOne.back(), 10, LocalTime(2004, 3, 1 + i, 9, 5));
  }
  MakeFile(folder + "letter.rtf", 10, LocalTime(2004, 3, 1, 9, 5));  // no backup
  // The option value 2 stands for three copies. Each of the two documents loses seven of its ten,
  // 14 in all.
  EXPECT_EQ(TrimBackupsToLimit(folder, BackupCountLimit(2)), 14);
  // 94-... are the oldest (1994); the three newest are 04-03-03 .. 04-03-05.
  for (const auto* names : {&report, &reportOne})
    for (int i = 0; i < 10; ++i) EXPECT_EQ(fs::exists((*names)[i]), i >= 2 && i < 5) << (*names)[i];
  EXPECT_TRUE(fs::exists(folder + "letter.rtf"));
  EXPECT_EQ(TrimBackupsToLimit(folder, BackupCountLimit(5)), 0);  // raising deletes nothing
  // Documents are listed by their names without the stamp, each once; "letter.rtf" has no stamp
  // and is not among them.
  EXPECT_EQ(BackupDocuments(folder), (std::vector<std::string>{"Report 1.rtf", "Report.rtf"}));
}

TEST(BackupTrimming, ClearingSeparateFoldersRemovesBackupsOnlyAndTheirEmptiedFolders) {
  const std::string folder = test::MakeScratchDir("backup-clear") + "/";
  MakeFile(folder + "Report.rtf/Report 04-03-07 0905.rtf", 10, LocalTime(2004, 3, 7, 9, 5));
  MakeFile(folder + "Report.rtf/Report 04-03-08 0905.rtf", 10, LocalTime(2004, 3, 8, 9, 5));
  MakeFile(folder + "Notes/Notes 04-03-07 0905", 10, LocalTime(2004, 3, 7, 9, 5));
  MakeFile(folder + "Notes/my own notes.txt", 10, LocalTime(2004, 3, 7, 9, 5));
  fs::create_directories(folder + "Empty before");
  const std::vector<std::string> notes = {"Notes"};
  // A list limits the deletion to the documents named in it, so just the one stamped copy of
  // "Notes" goes.
  EXPECT_EQ(DeleteBackupsOf(folder, &notes), 1);
  EXPECT_TRUE(fs::exists(folder + "Report.rtf/Report 04-03-07 0905.rtf"));
  // A null list means all documents; what is left are the two copies of "Report.rtf".
  EXPECT_EQ(DeleteBackupsOf(folder, nullptr), 2);
  EXPECT_FALSE(fs::exists(folder + "Report.rtf"));       // emptied by the deletion
  EXPECT_TRUE(fs::exists(folder + "Notes/my own notes.txt"));  // a foreign file survives
  EXPECT_TRUE(fs::exists(folder + "Empty before"));      // not emptied by us
  EXPECT_TRUE(fs::exists(folder));
  // The file kept in "Notes" still counts, although it lies in a subfolder.
  EXPECT_TRUE(FolderHoldsFiles(folder));
}

TEST(BackupTrimming, TheRootTheHomeFolderAndMountPointsAreNeverCleared) {
  // The function returns the reason for a refusal; an empty string means that the folder may be
  // cleared.
  EXPECT_NE(RefuseBackupFolderClearing("/"), "");
  // HOME may be unset where the tests run, and the check is then left out.
  if (const char* home = std::getenv("HOME")) {
    EXPECT_NE(RefuseBackupFolderClearing(std::string(home) + "/"), "");
  }
  EXPECT_NE(RefuseBackupFolderClearing("/proc/"), "");  // a file system of its own
  // An ordinary folder must pass, otherwise a function that refuses everything would satisfy the
  // checks above.
  EXPECT_EQ(RefuseBackupFolderClearing(test::MakeScratchDir("backup-ok") + "/"), "");
}

}  // namespace
}  // namespace tavelmir
