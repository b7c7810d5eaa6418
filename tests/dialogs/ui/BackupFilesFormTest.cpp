/*
 * Runs the backup settings dialog on real files in a scratch folder and checks both its record and
 * what is left on disk. Message boxes go to a fake whose answers are queued before the action that
 * asks, so each test sets up files, queues clicks, works the controls and then looks at the
 * requests and the folder. The record stores the limit as the index of the combo box item, not as
 * a number of files: index 0 is one, index 2 is three and index 5 is ten.
 */
#include "dialogs/settings/BackupFilesForm.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/services/MessageBox.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/fake/FakeMessageDialog.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

// Parent folders are created first, so a path such as "Report.rtf/Report 04-03-07 0905.rtf" works
// without preparation. The temporary stream closes at the end of its statement, so the file is
// complete on return.
void MakeFile(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "backup";
}

class BackupFilesFormTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallMessageBoxes(&Boxes);
    Folder = test::MakeScratchDir("backup-form") + "/";
  }
  // The installed pointer refers to a member of this fixture and has to be withdrawn before that
  // member is destroyed.
  void TearDown() override { InstallMessageBoxes(nullptr); }
  // Picks the limit box's item as a person does.
  static void ChooseLimit(TBackupFilesForm& form, int index) {
    form.BackupFileNumLimitCmbBx->setCurrentIndex(index);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent explicitly.
    emit form.BackupFileNumLimitCmbBx->activated(index);
  }

  // Members are built in order of declaration: Messages has to come before Boxes, which is
  // constructed from it.
  TFakeMessageDialog Messages;
  TMessageBoxes Boxes{Messages};
  std::string Folder;
  TBackupDialogServices Services;
};

// "Report" and "Report 1" differ only by a suffix that could be taken for part of a backup's name.
// With a limit of three, days 7, 8 and 9 must survive for both, six files in all; counting them as
// one document would leave only three.
TEST_F(BackupFilesFormTest, LoweringTheLimitAsksThenKeepsEachDocumentsNewest) {
  for (int day = 1; day <= 9; ++day) {
    MakeFile(Folder + "Report 04-03-0" + std::to_string(day) + " 0905.rtf");
    MakeFile(Folder + "Report 1 04-03-0" + std::to_string(day) + " 0905.rtf");
  }
  TLoadSaveOptions options;
  options.Backup_MaxFiles = 5;  // 10
  options.Backup_SepFolders = false;
  TBackupFilesForm form(options, Folder, Services);
  EXPECT_TRUE(form.DelBackupBtn->isEnabled());
  // Cancel is the answer to the first question: the record keeps index 5 and nothing is deleted
  // before the second attempt.
  Messages.Click(mbCancel);
  ChooseLimit(form, 2);
  EXPECT_EQ(form.Record().Backup_MaxFiles, 5);
  EXPECT_EQ(form.BackupFileNumLimitCmbBx->currentIndex(), 5);  // the old limit shows again
  Messages.Click(mbYes);
  ChooseLimit(form, 2);  // 3
  ASSERT_EQ(Messages.Requests.size(), 2u);
  EXPECT_EQ(Messages.Requests[1].Text, "Tavelmir is about to remove excess backup files.\nWould you like to proceed?");
  EXPECT_EQ(form.Record().Backup_MaxFiles, 2);
  for (int day = 1; day <= 9; ++day) {
    EXPECT_EQ(fs::exists(Folder + "Report 04-03-0" + std::to_string(day) + " 0905.rtf"), day >= 7) << day;
    EXPECT_EQ(fs::exists(Folder + "Report 1 04-03-0" + std::to_string(day) + " 0905.rtf"), day >= 7) << day;
  }
}

TEST_F(BackupFilesFormTest, LimitOneWithSeparateFoldersRemovesBackupsOnly) {
  // With separate folders, the backups of a document lie in a subfolder named after its file.
  MakeFile(Folder + "Report.rtf/Report 04-03-07 0905.rtf");
  MakeFile(Folder + "Report.rtf/Report 04-03-08 0905.rtf");
  MakeFile(Folder + "thesis.rtf");  // a file of the user's in a folder chosen for backups
  TLoadSaveOptions options;
  options.Backup_MaxFiles = 5;
  options.Backup_SepFolders = true;
  TBackupFilesForm form(options, Folder, Services);
  Messages.Click(mbYes);
  ChooseLimit(form, 0);
  ASSERT_EQ(Messages.Requests.size(), 1u);
  EXPECT_EQ(Messages.Requests[0].Text, "Toggling this option will remove all current backup files.\nWould you like to proceed?");
  EXPECT_EQ(form.Record().Backup_MaxFiles, 0);
  EXPECT_FALSE(form.SepFolderChkBx->isEnabled());
  // The emptied subfolder goes too, while the backup folder itself and the unrelated document in
  // it stay.
  EXPECT_FALSE(fs::exists(Folder + "Report.rtf"));
  EXPECT_TRUE(fs::exists(Folder + "thesis.rtf"));
  EXPECT_TRUE(fs::exists(Folder));
}

TEST_F(BackupFilesFormTest, MovingTheFolderMovesTheBackupsAndCancelBecomesClose) {
  MakeFile(Folder + "old/Report 04-03-07 0905.rtf");
  // A named string is needed here because the form writes the new folder back into the variable it
  // was given.
  std::string folder = Folder + "old/";
  const std::string target = Folder + "new";
  struct TMove final : IChangeSystemFolderQuestion {
    TFolderFilesAnswer Ask(const std::string&, const std::string&) override { return {TFolderFilesChoice::Move, false}; }
  } move;
  Services.FolderQuestion = &move;
  int browsed = 0;
  // The first call picks the drive root, which is refused with a message, and the second picks the
  // real target. One click on the button therefore has to browse again by itself after the
  // refusal.
  Services.BrowseFolder = [&](QWidget*, const std::string&) { return ++browsed == 1 ? std::string("/") : target; };
  std::string told;
  Services.FolderChanged = [&](const std::string& f) { told = f; };
  TLoadSaveOptions options;
  TBackupFilesForm form(options, folder, Services);
  form.ChooseFolderBtnClick();
  EXPECT_EQ(Messages.Requests.at(0).Text, "Backups cannot be saved to a drive root. Please select another folder.");
  // The target was given without a trailing slash; the form adds it both to the caller's string
  // and to the value passed to FolderChanged.
  EXPECT_EQ(folder, target + "/");
  EXPECT_EQ(told, target + "/");
  EXPECT_TRUE(fs::exists(target + "/Report 04-03-07 0905.rtf"));
  EXPECT_FALSE(fs::exists(Folder + "old/Report 04-03-07 0905.rtf"));
  EXPECT_TRUE(form.FolderMoved());
  EXPECT_EQ(form.DlgButtons()->Button(dbkCancel)->text(), "Close");
}

}  // namespace
}  // namespace tavelmir
