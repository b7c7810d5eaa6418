/*
 * Drives the dialogs for file associations, optional messages, document templates and personal
 * shortcuts, with message boxes answered by a script. The fixture installs boxes that run on a
 * fake dialog. A test queues its answers with Click before the action that asks, then compares the
 * recorded requests with the expected texts. Registry values stay in memory and files go to
 * scratch folders. One association test works on a private desktop through the real xdg-mime tool,
 * the other on a stub.
 */
#include "dialogs/settings/SettingsForms.h"

#include "dialogs/settings/PersonalSettingsForm.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "foundation/services/MessageBox.h"
#include "foundation/settings/OptionalMessages.h"
#include "platform/DesktopIntegration.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/fake/MemoryRegistry.h"
#include "shell/core/startup/FileAssociations.h"
#include "tests/support/PrivateDesktop.h"

namespace tavelmir {
namespace {

class SettingsFormsTest : public testing::Test {
 protected:
  void SetUp() override { InstallMessageBoxes(&Boxes); }
  // Removes the shared pointer before the members are destroyed, so it cannot outlive the boxes it
  // points to.
  void TearDown() override { InstallMessageBoxes(nullptr); }
  // Must stay declared before Boxes, which is constructed from it.
  TFakeMessageDialog Messages;
  TMessageBoxes Boxes{Messages};
};

// Asks the xdg-mime tool itself, so the result is checked from outside the code under test. The
// answer is empty when the tool cannot be started or knows no default.
std::string QueryDefault(const std::string& mimeType) {
  std::string out;
  if (FILE* pipe = ::popen(("xdg-mime query default " + mimeType + " 2>/dev/null").c_str(), "r")) {
    // Longer output arrives in several pieces, which are appended until the pipe ends.
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) out += buffer.data();
    ::pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

TEST_F(SettingsFormsTest, AssociatingTxtMakesUsTheDesktopsDefaultAndAStaleEntryIsNotOffered) {
  if (std::system("command -v xdg-mime > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdg-mime absent";
  test::PrivateDesktop desktop;
  TMemoryRegistry registry;
  TFileAssociations associations(registry, UserDesktopIntegration(), desktop.program);
  // An extension remembered from before whose type another program has taken since.
  registry.WriteValue(kInternalKey, "FileAssoc", TRegistryValue::OfString(".wri "));
  // The registry still remembers .wri with this type, but writer.desktop becomes its default
  // below. The form must compare both and leave .wri out of the list of extensions to release.
  registry.WriteValue(std::string(kAssociationsKey) + "\\.wri", "MimeType",
                      TRegistryValue::OfString("application/x-mswrite"));
  desktop.AddApplication("writer.desktop", "application/x-mswrite;");
  UserDesktopIntegration().SetDefault("writer.desktop", "application/x-mswrite");
  int commits = 0;
  TAssociateForm form(associations, [&] { ++commits; });
  EXPECT_EQ(form.FileExt2CmbBx->count(), 0);
  EXPECT_FALSE(form.UnAssocBtn->isEnabled());
  // Typed in capitals on purpose: the list stores "txt", while the closing message repeats "TXT"
  // as entered.
  form.FileExt1CmbBx->setEditText("TXT");
  // Two answers are queued in the order they are needed: Yes to the question, then OK to the
  // report that it is done.
  Messages.Click(mbYes);
  Messages.Click(mbOK);
  form.AssocBtnClick();
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(QueryDefault("text/plain"), kDesktopId);
  ASSERT_EQ(form.FileExt2CmbBx->count(), 1);
  EXPECT_EQ(form.FileExt2CmbBx->itemText(0), "txt");
  ASSERT_GE(Messages.Requests.size(), 2u);
  EXPECT_EQ(Messages.Requests[1].Text,
            "File association complete. Tavelmir is now the default application for files with \"TXT\" extension.");
  Messages.Click(mbYes);
  Messages.Click(mbOK);
  form.UnAssocBtnClick();
  EXPECT_NE(QueryDefault("text/plain"), kDesktopId);
  EXPECT_EQ(form.FileExt2CmbBx->count(), 0);
}

TEST_F(SettingsFormsTest, AnEmptyExtensionIsAskedFor) {
  TMemoryRegistry registry;
  // A desktop that knows no types and fails the test if a default is set, since an empty extension
  // must stop before that.
  struct TNoDesktop final : IDesktopIntegration {
    std::string QueryDefault(const std::string&) override { return {}; }
    void SetDefault(const std::string&, const std::string&) override { ADD_FAILURE(); }
    void ClearDefault(const std::string&, const std::string&) override {}
    std::string MimeTypeOfExtension(const std::string&) override { return {}; }
    void WriteDesktopEntry(const std::string&, const std::string&) override {}
    void WriteMimePackage(const std::string&, const std::string&) override {}
    std::string ApplicationsFolder() override { return "/nonexistent/"; }
  } desktop;
  TFileAssociations associations(registry, desktop, "/opt/Tavelmir");
  TAssociateForm form(associations, {});
  form.FileExt1CmbBx->setEditText("");
  form.AssocBtnClick();
  ASSERT_EQ(Messages.Requests.size(), 1u);
  EXPECT_EQ(Messages.Requests[0].Text, "Please specify file extension.");
}

// Message 1 asks Yes or No ("revert to the saved"). Its byte remembers
// Cancel: unchecking it assumes Yes, the first button it has.
TEST_F(SettingsFormsTest, UncheckingAMessageRememberedAsCancelWithYesAndNoAssumesYes) {
  ASSERT_EQ(OptionalMessage(1).Buttons, kMsgYesNo);
  // One byte for each message, indexed by its number. Zero means no answer is stored.
  TSettingsBlock answers(kOptionalMessageCount, 0);
  answers[1] = mbCancel;
  TOptionalMsgForm form(answers);
  QListWidgetItem* item = nullptr;
  // Rows are searched by the message number in their UserRole, because a row's position need not
  // equal that number.
  for (int i = 0; i < form.ChkLstBx->count(); ++i)
    if (form.ChkLstBx->item(i)->data(Qt::UserRole).toInt() == 1) item = form.ChkLstBx->item(i);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->checkState(), Qt::Checked);
  form.ChkLstBx->setCurrentItem(item);
  item->setCheckState(Qt::Unchecked);
  // Unchecking hides the message, so its byte must hold the remembered flag together with a button
  // the message really has. Cancel is not among Yes and No, so Yes replaces it.
  EXPECT_EQ(form.Answers()[1], TOptionalMessageAnswers::kRemembered | mbYes);
  EXPECT_FALSE(form.AnswerCmbBx->isHidden());
  ASSERT_EQ(form.AnswerCmbBx->count(), 2);
  EXPECT_EQ(form.AnswerCmbBx->itemText(0), "Yes");
  form.AnswerCmbBx->setCurrentIndex(1);
  // Setting the index from code does not emit activated, and the form stores the new answer on
  // that signal.
  emit form.AnswerCmbBx->activated(1);
  EXPECT_EQ(form.Answers()[1], TOptionalMessageAnswers::kRemembered | mbNo);
  // Checked again the answer is forgotten: unchecking starts from Yes.
  item->setCheckState(Qt::Checked);
  EXPECT_EQ(form.Answers()[1], 0);
  item->setCheckState(Qt::Unchecked);
  EXPECT_EQ(form.Answers()[1], TOptionalMessageAnswers::kRemembered | mbYes);
}

TEST(OptionalMessageAnswers, AHiddenMessageKeepsAnAnswerOfItsOwnButtons) {
  // No is one of the message's buttons, so it is kept and only gains the 0x80 flag.
  EXPECT_EQ(HiddenOptionalMessageAnswer(mbNo, kMsgYesNo), 0x80 | mbNo);
  // The flag is already set, but Cancel does not fit Yes and No, so the first button replaces it.
  EXPECT_EQ(HiddenOptionalMessageAnswer(0x80 | mbCancel, kMsgYesNo), 0x80 | mbYes);
  // With nothing stored, the first button of the set is taken, here Cancel before Ignore.
  EXPECT_EQ(HiddenOptionalMessageAnswer(0, MsgButtonBit(mbCancel) | MsgButtonBit(mbIgnore)), 0x80 | mbCancel);
}

TEST_F(SettingsFormsTest, TheFormatsNeverOfferWriteAndAMissingTemplateIsTold) {
  TDefaultDocTemplates templates;
  // Format 3 is the stored default but is not offered, so the box has no matching item and its
  // index is -1.
  templates.DefDocFmt = 3;
  TDocFmtAssocForm form(templates, "/nonexistent/templates/", {});
  for (int i = 0; i < form.DocFmtComboBox->count(); ++i) EXPECT_NE(form.DocFmtComboBox->itemData(i).toInt(), 3);
  EXPECT_EQ(form.DocFmtComboBox->currentIndex(), -1);
  // The template's name is still shown when its file is missing, and the message gives the full
  // path built from the folder.
  form.DocFmtListBox->setCurrentRow(4);
  form.DocFmtListBoxClick();
  EXPECT_EQ(form.TemplateEdit->text(), "Plain.rtf");
  ASSERT_EQ(Messages.Requests.size(), 1u);
  EXPECT_EQ(Messages.Requests[0].Text, "Cannot open file \"/nonexistent/templates/Plain.rtf\"");
}

TEST_F(SettingsFormsTest, PersonalSettingsWriteFourFilesAndALauncherEndingWithTheName) {
  const std::string folder = test::MakeScratchDir("personal") + "/";
  TPersonalSettingsWriters writers;
  writers.DataFolder = folder + "data/";
  writers.DesktopFolder = folder + "desktop/";
  // An output stream does not create folders, so both must exist before the files are written.
  std::filesystem::create_directories(writers.DataFolder);
  std::filesystem::create_directories(writers.DesktopFolder);
  writers.ProgramFile = "/opt/tavelmir/Tavelmir";
  const auto writer = [](const std::string& file) { std::ofstream(file) << "settings"; };
  // The four writers share one stub, so the test checks which file names are passed, not their
  // contents.
  writers.SaveOptions = writers.SaveToolbars = writers.SaveSounds = writers.SavePalette = writer;
  const std::string launcher = WritePersonalSettings("Anna", writers);
  for (const char* ext : {".ini", ".qts", ".qsd", ".fpl"})
    EXPECT_TRUE(std::filesystem::exists(writers.DataFolder + "Tavelmir (Anna)" + ext)) << ext;
  EXPECT_EQ(launcher, writers.DesktopFolder + "Tavelmir (Anna).desktop");
  std::ifstream in(launcher);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The leading line break ties the search to the start of a line, so a key that merely ends in
  // Exec= is not matched.
  const size_t exec = text.find("\nExec=");
  ASSERT_NE(exec, std::string::npos);
  // Takes the line without either line break: exec + 1 skips the first, and the length stops
  // before the next.
  const std::string line = text.substr(exec + 1, text.find('\n', exec + 1) - exec - 1);
  // The ending " -sn Anna" is 9 characters long, so the option and the name must come last on the
  // command line.
  EXPECT_EQ(line.substr(line.size() - 9), " -sn Anna");
}

TEST_F(SettingsFormsTest, ANameWithAColonAndAQuestionMarkIsRefusedTwiceAndTheDialogStays) {
  TPersonalSettingsForm form;
  form.show();
  // Both characters are reported, each in a message of its own and in the order they stand in the
  // name.
  form.ShortcutNameEdit->setText("a:b?");
  form.DlgButtons()->Button(dbkOK)->click();
  ASSERT_EQ(Messages.Requests.size(), 2u);
  EXPECT_EQ(Messages.Requests[0].Text, "The shortcut name contains invalid character: \":\"");
  EXPECT_EQ(Messages.Requests[1].Text, "The shortcut name contains invalid character: \"?\"");
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.ShortcutNameEdit->maxLength(), 100);
}

}  // namespace
}  // namespace tavelmir
