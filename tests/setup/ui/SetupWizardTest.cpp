/*
 * Drives the setup wizard through its own buttons against a payload built in a scratch folder,
 * while the registry, dialogs, desktop tools, disk space and program starts are fakes or
 * recorders. SetUp packs the files and installs the message boxes, Make builds and shows the
 * wizard, and Next and Back click through pages that the tests check by number. The host callbacks
 * read the fixture's fields when they are called, so a test can change running_ or free_ midway. A
 * test that needs a certain answer gives it to dialog_ before the click that asks. A separate test
 * covers the background gradient.
 */
#include "setup/SetupWizard.h"
#include "setup/SetupBackground.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "foundation/services/MessageBox.h"
#include "platform/Registry.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/fake/MemoryRegistry.h"
#include "shell/core/startup/Uninstall.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

// Owns all that the wizard borrows: payload_, registry_ and the recorders are reached through raw
// pointers or a captured this, so the wizard has to die before them.
class SetupWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::MakeScratchDir("setup-wizard");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // WritePayload needs the image.
    std::ofstream(dir_ + "/image", std::ios::binary) << std::string(64, 'I');
    // The first literal is split after \x7f because E is a hexadecimal digit and would otherwise
    // be read as part of the escape. The order matters to the abort test, which expects Tavelmir
    // to be copied before License.txt and Hyphenation.dat not at all.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"lib/tavelmir/Tavelmir", "\x7f" "ELF program"},
        {"lib/tavelmir/License.txt", "The licence text."},
        {"lib/tavelmir/help/contents.html", "<p>help</p>"},
        {"lib/tavelmir/Hyphenation.dat", std::string(5000, 'h')},
        {"lib/tavelmir/SpellCheck/English (American).qsc", "system"},
        {"lib/tavelmir/SpellCheck/userdicen.tlx", ""},
    };
    std::vector<TPackedFile> packed;
    int i = 0;
    for (const auto& [name, data] : files) {
      // Sources get flat names, f0, f1 and so on, since the payload names contain folders that do
      // not exist under dir_.
      const std::string source = dir_ + "/f" + std::to_string(i++);
      std::ofstream(source, std::ios::binary) << data;
      packed.push_back({name, source});
      contents_[name] = data;
    }
    // A fatal failure here leaves SetUp at once and the test body is not run, but TearDown still
    // is.
    ASSERT_EQ(WritePayload(dir_ + "/image", packed, dir_ + "/setup"), "");
    payload_ = TPayload::Open(dir_ + "/setup");
    ASSERT_TRUE(payload_);
    fs::create_directory(dir_ + "/temp");
    prefix_ = dir_ + "/home/.local";
    // Registers a pointer to a fixture member, which TearDown has to withdraw before the fixture
    // goes away.
    InstallMessageBoxes(&boxes_);
  }
  void TearDown() override {
    // The wizard goes first, while its payload, registry and message boxes still exist; the
    // scratch folder goes last.
    wizard_.reset();
    InstallMessageBoxes(nullptr);
    fs::remove_all(dir_);
  }

  // Needs the payload opened by SetUp. The returned reference stays valid until wizard_ is reset
  // or Make is called again.
  TSetupWizard& Make() {
    TSetupWizardHost host;
    host.Payload = payload_.get();
    host.Registry = &registry_;
    host.TempFolder = dir_ + "/temp/";
    host.Desktop.DataHome = dir_ + "/home/.local/share/";
    host.Desktop.ConfigHome = dir_ + "/home/.config/";
    host.Desktop.DesktopFolder = dir_ + "/home/Desktop/";
    host.Desktop.WorkFolder = dir_ + "/temp/";
    // Records the command line and reports success with 0, so no desktop tool touches the machine
    // that runs the tests.
    host.Desktop.Run = [this](const std::vector<std::string>& argv) {
      tools_.push_back(argv);
      return 0;
    };
    host.ProgramRunning = [this] { return running_; };
    // The path is ignored: each folder appears to have free_ bytes in clusters of 4096, which
    // makes the sizes shown by the wizard predictable.
    host.FreeSpace = [this](const std::string&, int64_t& free, int64_t& cluster) {
      free = free_;
      cluster = 4096;
      return true;
    };
    // Joins program and arguments with spaces into one string, so a test compares the whole
    // command line at once; nothing is started.
    host.StartProgram = [this](const std::string& program, const std::vector<std::string>& args) {
      started_.push_back(program);
      for (const std::string& arg : args) started_.back() += " " + arg;
    };
    host.UserLanguage = 0x0C09;
    wizard_ = std::make_unique<TSetupWizard>(std::move(host));
    // The wizard must be shown because tests tell an ended wizard from a refused step by
    // isVisible.
    wizard_->show();
    return *wizard_;
  }
  // A folder where a file goes, older than the payload's file so that the plan takes it.
  static void Block(const std::string& path) {
    // One call makes the parents, the folder and a child. The child keeps the folder from being
    // empty, so it cannot be removed like an empty one.
    fs::create_directories(path + "/blocker");
    // Set after the child is created, since adding an entry renews the folder's own time. The
    // result is 400 days in the past.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  }
  // A disabled button ignores the click, so the page then stays as it was.
  void Next() { QTest::mouseClick(wizard_->NextButton(), Qt::LeftButton); }
  void Back() { QTest::mouseClick(wizard_->BackButton(), Qt::LeftButton); }
  std::string LastMessage() const { return dialog_.Requests.empty() ? "" : dialog_.Requests.back().Text; }

  std::string dir_, prefix_;
  // Expected bytes by payload name, compared with the installed files after the copy.
  std::map<std::string, std::string> contents_;
  std::unique_ptr<TPayload> payload_;
  TFakeMessageDialog dialog_;
  // Declared after dialog_, which it is built from; members are constructed in this order.
  TMessageBoxes boxes_{dialog_};
  TMemoryRegistry registry_;
  std::vector<std::vector<std::string>> tools_;
  std::vector<std::string> started_;
  bool running_ = false;
  // 2 to the power of 40 bytes by default, so space is no obstacle unless a test lowers it.
  int64_t free_ = int64_t{1} << 40;
  std::unique_ptr<TSetupWizard> wizard_;
};

TEST_F(SetupWizardTest, EveryPageLeadsToAnInstallationWithLogSettingsAndHandOver) {
  TSetupWizard& w = Make();
  EXPECT_FALSE(w.BackButton()->isVisible());
  Next();
  ASSERT_EQ(w.Page(), 1);
  EXPECT_EQ(w.LicenceText()->toPlainText(), "The licence text.");
  EXPECT_TRUE(fs::is_empty(dir_ + "/temp"));
  // Back and forth: the licence is not loaded again, nor is a running copy looked for.
  w.LicenceText()->setPlainText("as it was");
  // If the running copy were looked for again, the second Next would be refused and a message
  // recorded.
  running_ = true;
  Back();
  Next();
  EXPECT_EQ(w.Page(), 1);
  EXPECT_EQ(w.LicenceText()->toPlainText(), "as it was");
  EXPECT_TRUE(dialog_.Requests.empty());
  running_ = false;
  Next();
  ASSERT_EQ(w.Page(), 2);
  EXPECT_EQ(w.GroupEdit()->text(), "Tavelmir");
  Next();
  ASSERT_EQ(w.Page(), 3);
  // Sends the installation into the scratch folder; the test must not write to the prefix that the
  // page proposes.
  w.PrefixEdit()->setText(QString::fromStdString(prefix_));
  Next();
  ASSERT_EQ(w.Page(), 4);
  EXPECT_TRUE(w.NextButton()->isEnabled());
  Next();
  ASSERT_EQ(w.Page(), 5);
  Next();
  // Keeps the event loop running until page 7 appears, for at most 10000 ms, because the click
  // itself need not finish the copying.
  QTRY_COMPARE_WITH_TIMEOUT(w.Page(), 7, 10000);
  EXPECT_FALSE(w.BackButton()->isEnabled());
  for (const auto& [name, data] : contents_)
    EXPECT_EQ(test::ReadFileBytes(prefix_ + "/" + name), data) << name;
  EXPECT_TRUE(w.AssociationBox(0)->isChecked());
  EXPECT_TRUE(w.AssociationBox(1)->isChecked());
  EXPECT_FALSE(w.AssociationBox(2)->isChecked());
  // Boxes 0 and 2 are now on and box 1 is off, which is why EXTENSIONS is later expected to be AC:
  // A for the first box, C for the third.
  w.AssociationBox(2)->setChecked(true);
  w.AssociationBox(1)->setChecked(false);
  Next();
  ASSERT_EQ(w.Page(), 8);
  const std::string folder = prefix_ + "/lib/tavelmir/";
  // The systems this run installed are handed over.
  ASSERT_EQ(started_.size(), 1u);
  // Only the .qsc file follows -iscs; userdicen.tlx from the same folder is not handed over.
  EXPECT_EQ(started_[0], folder + "Tavelmir -assoc rtf_doc -iscs " + folder + "SpellCheck/English (American).qsc");
  ASSERT_GE(tools_.size(), 2u);
  EXPECT_EQ(tools_[0][0], "xdg-icon-resource");
  EXPECT_EQ(tools_[1][0], "xdg-desktop-menu");
  Next();
  ASSERT_EQ(w.Page(), 9);
  EXPECT_EQ(w.NextButton()->text(), "&Finish");
  EXPECT_FALSE(w.CancelButton()->isEnabled());
  EXPECT_EQ(tools_.back()[0], "xdg-desktop-menu");
  EXPECT_TRUE(w.LaunchBox()->isChecked());
  // On page 9 this button is Finish: it accepts the dialog and, with the launch box checked,
  // starts the program without arguments.
  Next();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(started_.back(), folder + "Tavelmir");
  // The log and the registry values are read only after this call.
  w.SaveInstallation();
  const std::string log = test::ReadFileBytes(folder + "Install.log");
  // The home folder is logged too, because SetUp made only temp and the run had to create each
  // parent of the prefix.
  EXPECT_NE(log.find("Made Dir: " + dir_ + "/home/\r\n"), std::string::npos);
  EXPECT_NE(log.find("File Copy: " + folder + "Tavelmir\r\n"), std::string::npos);
  EXPECT_NE(log.find("Made Dir: " + folder + "SpellCheck/\r\n"), std::string::npos);
  // The user's dictionary stays theirs.
  EXPECT_EQ(log.find("userdicen.tlx"), std::string::npos);
  auto value = [&](const char* key, const char* name) {
    const std::optional<TRegistryValue> v = registry_.ReadValue(key, name);
    return v ? v->Text : std::string("<none>");
  };
  EXPECT_EQ(value(kInstallKey, "EXTENSIONS"), "AC");
  EXPECT_EQ(value(kInstallKey, "COMPONENTS (1.5.3)"), "ABCDEFGH");
  EXPECT_EQ(value(kInstallKey, "MAINDIR"), prefix_);
  EXPECT_EQ(value(kInstallKey, "LAUNCH"), "A");
  EXPECT_EQ(value(kUninstallKey, "UninstallString"), "\"" + folder + "Tavelmir\" -ui");
}

TEST_F(SetupWizardTest, TheProgramCannotBeUncheckedAndTooLittleSpaceDisablesNext) {
  TSetupWizard& w = Make();
  for (int i = 0; i < 3; ++i) Next();
  w.PrefixEdit()->setText(QString::fromStdString(prefix_));
  Next();
  ASSERT_EQ(w.Page(), 4);
  QTreeWidgetItem* program = w.ComponentList()->topLevelItem(0);
  // Setting the state from code bypasses the item flags, so the wizard itself has to put the check
  // mark back. The flag tested below stops the user's clicks.
  program->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(program->checkState(0), Qt::Checked);
  EXPECT_FALSE(program->flags() & Qt::ItemIsUserCheckable);
  // Two clusters of 4096 bytes.
  EXPECT_EQ(program->text(1).toStdString(), "8 KB");
  // 1000 bytes is less than one KB, yet the label reads 1 KB, so the amount is rounded up.
  free_ = 1000;
  w.UpdateDiskSpace();
  EXPECT_FALSE(w.NextButton()->isEnabled());
  EXPECT_EQ(w.AvailableLabel()->text().toStdString(), "1 KB");
  // Space freed while away counts when the user comes back (the activation runs this).
  free_ = int64_t{1} << 30;
  w.UpdateDiskSpace();
  EXPECT_TRUE(w.NextButton()->isEnabled());
  // Unchecking components lowers what is required.
  const std::string before = w.RequiredLabel()->text().toStdString();
  w.ComponentList()->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
  EXPECT_NE(w.RequiredLabel()->text().toStdString(), before);
}

TEST_F(SetupWizardTest, RefusingTheLicenceAsksAndNoKeepsTheLicencePage) {
  TSetupWizard& w = Make();
  Next();
  w.RefuseButton()->setChecked(true);
  // Set before the click, because the question is asked and answered while Next is being handled.
  dialog_.Click(mbNo);
  Next();
  EXPECT_EQ(w.Page(), 1);
  EXPECT_TRUE(w.isVisible());
  EXPECT_NE(LastMessage().find("Do you want to quit Setup?"), std::string::npos);
  EXPECT_TRUE(w.RefuseButton()->isChecked());
  dialog_.Click(mbYes);
  Next();
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.StartedInstalling());
}

TEST_F(SetupWizardTest, ABlankGroupNameIsRefused) {
  TSetupWizard& w = Make();
  Next();
  Next();
  ASSERT_EQ(w.Page(), 2);
  // Not empty but all blanks, so a test for an empty string alone would let it through.
  w.GroupEdit()->setText("   ");
  Next();
  EXPECT_EQ(w.Page(), 2);
  EXPECT_NE(LastMessage().find("Please specify a name for the folder"), std::string::npos);
  w.GroupEdit()->setText("a/b");
  Next();
  EXPECT_EQ(w.Page(), 2);
  EXPECT_NE(LastMessage().find("invalid characters"), std::string::npos);
  // Without a group no name is needed.
  w.GroupBox()->setChecked(false);
  // The edit still holds a/b, which shows that the name is not checked while the box is off.
  Next();
  EXPECT_EQ(w.Page(), 3);
}

TEST_F(SetupWizardTest, ARunningCopyStopsTheLicenceAndTheInstall) {
  running_ = true;
  TSetupWizard& w = Make();
  Next();
  EXPECT_EQ(w.Page(), 0);
  EXPECT_NE(LastMessage().find("A copy of Tavelmir Marivane is already running"), std::string::npos);
  running_ = false;
  // Three clicks lead from page 0 to page 3, where the prefix is set; two more reach page 5.
  for (int i = 0; i < 3; ++i) Next();
  w.PrefixEdit()->setText(QString::fromStdString(prefix_));
  Next();
  Next();
  ASSERT_EQ(w.Page(), 5);
  running_ = true;
  // Counting from here proves that the refused install asks exactly once more.
  const size_t asked = dialog_.Requests.size();
  Next();
  EXPECT_EQ(w.Page(), 5);
  EXPECT_EQ(dialog_.Requests.size(), asked + 1);
  EXPECT_FALSE(w.StartedInstalling());
  // The check comes before any folder is created.
  EXPECT_FALSE(fs::exists(prefix_));
}

TEST_F(SetupWizardTest, CancelAnsweredNoGoesOnAndAbortQuits) {
  TSetupWizard& w = Make();
  Next();
  dialog_.Click(mbNo);
  QTest::mouseClick(w.CancelButton(), Qt::LeftButton);
  EXPECT_TRUE(w.isVisible());
  EXPECT_NE(LastMessage().find("Setup is not complete."), std::string::npos);
  Next();
  EXPECT_EQ(w.Page(), 2);
  dialog_.Click(mbAbort);
  QTest::mouseClick(w.CancelButton(), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(SetupWizardTest, AFileThatCannotBeWrittenIsAskedAboutAndIgnoreGoesOn) {
  TSetupWizard& w = Make();
  // Has to be in place before the copy starts; the prefix entered below is the one it uses.
  Block(prefix_ + "/lib/tavelmir/Hyphenation.dat");
  for (int i = 0; i < 3; ++i) Next();
  w.PrefixEdit()->setText(QString::fromStdString(prefix_));
  Next();
  Next();
  dialog_.Click(mbIgnore);
  Next();
  QTRY_COMPARE_WITH_TIMEOUT(w.Page(), 7, 10000);
  EXPECT_NE(LastMessage().find("Cannot create file \"" + prefix_ + "/lib/tavelmir/Hyphenation.dat\"."), std::string::npos);
  // Ignore leaves the blocking folder and its content alone and goes on with the other files.
  EXPECT_TRUE(fs::is_directory(prefix_ + "/lib/tavelmir/Hyphenation.dat/blocker"));
  EXPECT_EQ(test::ReadFileBytes(prefix_ + "/lib/tavelmir/License.txt"), "The licence text.");
}

TEST_F(SetupWizardTest, AbortAfterAWriteFailureEndsTheWizardAndKeepsTheLog) {
  TSetupWizard& w = Make();
  Block(prefix_ + "/lib/tavelmir/License.txt");
  for (int i = 0; i < 3; ++i) Next();
  w.PrefixEdit()->setText(QString::fromStdString(prefix_));
  Next();
  Next();
  dialog_.Click(mbAbort);
  Next();
  QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 10000);
  EXPECT_TRUE(w.StartedInstalling());
  // Even an aborted run leaves a log, with the files copied up to the failure.
  w.SaveInstallation();
  const std::string log = test::ReadFileBytes(prefix_ + "/lib/tavelmir/Install.log");
  EXPECT_NE(log.find("File Copy: " + prefix_ + "/lib/tavelmir/Tavelmir\r\n"), std::string::npos);
  EXPECT_EQ(log.find("Hyphenation.dat"), std::string::npos);
}

TEST_F(SetupWizardTest, ACorruptPayloadIsToldBeforeTheWizard) {
  std::string bytes = test::ReadFileBytes(dir_ + "/setup");
  // XOR with a nonzero mask always changes the byte, whatever it was.
  bytes[bytes.size() - 30] ^= 0x11;
  std::ofstream(dir_ + "/corrupt", std::ios::binary) << bytes;
  EXPECT_FALSE(OpenSetupPayload(dir_ + "/corrupt"));
  ASSERT_EQ(dialog_.Requests.size(), 1u);
  EXPECT_EQ(dialog_.Requests[0].Text, kCorruptSetupMessage);
  EXPECT_EQ(dialog_.Requests[0].Kind, mkError);
  EXPECT_TRUE(OpenSetupPayload(dir_ + "/setup"));
  // Still one request: opening the intact payload adds no message.
  EXPECT_EQ(dialog_.Requests.size(), 1u);
}

TEST(SetupBackgroundTest, TheCornerFadesFromWhiteToTheBackgroundsBlue) {
  EXPECT_EQ(TSetupBackground::GradientPixel(0, 0), QColor(255, 255, 208));
  EXPECT_EQ(TSetupBackground::GradientPixel(378, 0), QColor(0, 0, 208));
  EXPECT_EQ(TSetupBackground::GradientPixel(189, 10), QColor(127, 127, 208));  // 255 * 189 / 378 = 127.5, rounded up
  EXPECT_EQ(TSetupBackground::GradientPixel(10, 48), QColor(127, 127, 208));
  // The larger of the two fades counts, not their sum: x gives 255 / 378, rounded up to 1, and y
  // gives 3, so 255 - 3 = 252.
  EXPECT_EQ(TSetupBackground::GradientPixel(1, 1), QColor(252, 252, 208));  // 255 / 96 = 2.66 gives 3
  TSetupBackground background;
  // Larger than the 378 by 96 corner, so the grab also shows plain background at (500, 200).
  background.resize(600, 300);
  const QImage image = background.grab().toImage();
  EXPECT_EQ(image.pixelColor(2, 95), TSetupBackground::GradientPixel(2, 95));
  EXPECT_EQ(image.pixelColor(500, 200), QColor(0, 0, 208));
  // A disabled widget gets no mouse or keyboard input.
  EXPECT_FALSE(background.isEnabled());
}

}  // namespace
}  // namespace tavelmir
