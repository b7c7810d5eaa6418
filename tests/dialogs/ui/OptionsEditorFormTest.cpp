/*
 * Drives the options dialog page by page and checks what reaches the options, the shared palette
 * and the settings file. A test sets the service callbacks it needs, then calls Run with a
 * function that works the form and ends by clicking OK or Cancel. While the dialog is open the
 * edits live in the form's Copy(); the expectations after Run read Holder->Options to see whether
 * they were handed over. Some services write straight into the options while the dialog is open,
 * and those tests check what OK and Cancel make of such changes. Storage is in memory and messages
 * go to a scripted dialog.
 */
#include "dialogs/settings/OptionsEditorForm.h"

#include <gtest/gtest.h>

#include <QTest>

#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/fake/FakeMessageDialog.h"
#include "tests/foundation/OptionsFixture.h"

namespace tavelmir {
namespace {

// The options over stores in memory; the other suites of this program keep
// their services, so only what this one made is taken down.
class OptionsEditorFormTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallMessageBoxes(&Boxes);
    ownManagers_ = !SharedManagersCreated();
    if (ownManagers_) CreateSharedManagers();
    Holder = MakeHolder();
  }
  void TearDown() override {
    // Boxes is a member of the test object and dies with it, so the installed pointer has to be
    // taken out here.
    InstallMessageBoxes(nullptr);
    if (ownManagers_) ResetSharedManagersForTests();
  }
  // Each call makes a fresh holder over the same storages and peers, so a second holder can read
  // back what was saved through the first.
  std::unique_ptr<TOptionsHolder> MakeHolder() {
    return std::make_unique<TOptionsHolder>(test::TestEnvironment(), TOptionsCommandLine{}, Peers, Storages);
  }
  // Runs the dialog; `drive` acts on it while it is shown and closes it.
  bool Run(int32_t page, const std::function<void(TOptionsEditorForm&)>& drive) {
    // The result is true when the dialog was closed with OK and false after Cancel.
    return ShowOptionsDialog(*Holder, Services, page, drive);
  }
  static void Click(TOptionsEditorForm& form, TDlgButtonKind kind) { form.DlgButtons()->Button(kind)->click(); }

  TFakeMessageDialog Messages;
  // Boxes is built from Messages. Members are constructed in the order they are declared, so
  // Messages has to stay above it.
  TMessageBoxes Boxes{Messages};
  std::unique_ptr<TOptionsHolder> Holder;
  TOptionsDialogServices Services;
  std::shared_ptr<test::TMemoryStorageFactory> Storages = std::make_shared<test::TMemoryStorageFactory>();
  std::shared_ptr<test::TRecordingPeers> Peers = std::make_shared<test::TRecordingPeers>();

 private:
  bool ownManagers_ = false;
};

TEST_F(OptionsEditorFormTest, OpensOnTheSpellingPageAndReopensWhereItClosed) {
  Run(opSpellCheck, [](TOptionsEditorForm& form) {
    EXPECT_EQ(form.Pages->currentIndex(), opSpellCheck);
    EXPECT_EQ(form.Pages->tabText(opSpellCheck), "Spellcheck");
    form.Pages->setCurrentIndex(opColors);
    Click(form, dbkCancel);
  });
  // A page of -1 asks for no particular page, and the dialog opens where it was last closed. The
  // page is remembered even though that run ended with Cancel.
  Run(-1, [](TOptionsEditorForm& form) {
    EXPECT_EQ(form.Pages->currentIndex(), opColors);
    Click(form, dbkCancel);
  });
}

TEST_F(OptionsEditorFormTest, DesertSoulSetsNineElementsAndTheRestStayDefault) {
  Run(opColors, [](TOptionsEditorForm& form) {
    const int index = form.ColorSchemeComboBox->findText("Desert Soul");
    ASSERT_EQ(index, 10);
    form.ColorSchemeComboBox->setCurrentIndex(index);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends the signal itself to have the scheme applied.
    emit form.ColorSchemeComboBox->activated(index);
    const TColorScheme& edited = form.Copy().ColorScheme;
    int set = 0;
    // The comparison adds 1 for each element whose colour is not -1, the value that means default.
    for (int32_t colour : edited.Colors) set += colour != -1;
    EXPECT_EQ(set, 8);  // element 5 is written as FFFFFFFF, the default
    EXPECT_EQ(edited.Colors[0], 0x00455EA5);
    EXPECT_EQ(edited.Colors[8], 0x00C9F3F5);
    // The scheme gives values for elements 0 to 8, so element 9 is the first one it leaves at the
    // default.
    EXPECT_EQ(edited.Colors[9], -1);
    EXPECT_EQ(form.ColorSchemeComboBox->currentText(), "Desert Soul");
    // Element 0 shows "Other...": its colour is none of the sixteen.
    form.ColorElementListBox->setCurrentRow(0);
    EXPECT_EQ(form.ColorComboBox->currentIndex(), 17);
    Click(form, dbkCancel);
  });
}

TEST_F(OptionsEditorFormTest, SaveAsRefusesBuiltInNamesAndOverwritesAUserSchemeByName) {
  Run(opColors, [this](TOptionsEditorForm& form) {
    std::string asked = "Standard";
    // The name prompt answers with whatever asked holds at the time, so changing that variable
    // between two clicks changes the answer. The form supplies validate, and its verdict decides
    // whether the name is accepted.
    form.AskSchemeName = [&](QWidget*, std::string& name, const std::function<bool(const std::string&)>& validate) {
      EXPECT_EQ(name, "Color Scheme 1");  // nothing pending: the first free number
      name = asked;
      return validate(name);
    };
    form.SaveColSchemeAsBtnClick();
    // The refused name must add nothing, which is also why the second prompt still proposes "Color
    // Scheme 1".
    EXPECT_EQ(form.Schemes().size(), static_cast<size_t>(kBuiltInSchemeCount));
    ASSERT_FALSE(Messages.Requests.empty());
    EXPECT_NE(Messages.Requests.back().Text.find("\"Standard\" is the name of a built-in color scheme"), std::string::npos);
    asked = "Mine";
    form.SaveColSchemeAsBtnClick();
    ASSERT_EQ(form.Schemes().size(), static_cast<size_t>(kBuiltInSchemeCount + 1));
    EXPECT_EQ(form.ColorSchemeComboBox->currentText(), "Mine");
    // Deleting a built-in scheme is refused; the user's goes.
    form.ColorSchemeComboBox->setCurrentIndex(0);
    form.DelColSchemeAsBtnClick();
    EXPECT_EQ(form.Schemes().size(), static_cast<size_t>(kBuiltInSchemeCount + 1));
    EXPECT_EQ(Messages.Requests.back().Text, "The built-in color schemes of Tavelmir cannot be deleted.");
    Click(form, dbkOK);
  });
  // The new scheme lived in the form until OK; the options receive just the user's scheme, not the
  // built-in ones.
  ASSERT_EQ(Holder->Options.UserSchemes.size(), 1u);
  EXPECT_EQ(Holder->Options.UserSchemes[0].Name, "Mine");
}

TEST_F(OptionsEditorFormTest, ApplyThenCancelPutsThePaletteBack) {
  // The palette is first brought in line with the options, so the colours noted here are the ones
  // that Cancel has to bring back.
  ColorManager().SchemePalette.ApplyScheme(Holder->Options.ColorScheme);
  std::vector<TColorValue> before;
  for (const TPaletteColor& item : ColorManager().SchemePalette.Items) before.push_back(item.Color);
  int refreshes = 0;
  Services.RefreshWindows = [&] { ++refreshes; };
  const bool ok = Run(opColors, [&](TOptionsEditorForm& form) {
    const int index = form.ColorSchemeComboBox->findText("Deep Blue");
    form.ColorSchemeComboBox->setCurrentIndex(index);
    emit form.ColorSchemeComboBox->activated(index);
    form.ApplyColorsBtnClick();
    // Apply changes the shared palette while the dialog is still open, so Cancel has something to
    // undo.
    EXPECT_EQ(ColorManager().SchemePalette.Items[0].Color, 0x00FFFF00u);
    Click(form, dbkCancel);
  });
  EXPECT_FALSE(ok);
  // The windows are refreshed twice: once for Apply and once when Cancel restores the colours.
  EXPECT_EQ(refreshes, 2);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(ColorManager().SchemePalette.Items[i].Color, before[i]) << i;
}

TEST_F(OptionsEditorFormTest, CancelPutsTheMessageAnswersBackAndOkKeepsThem) {
  // Every answer starts at 0, so the 0x81 written to entry 3 can be told from the starting state.
  Holder->Options.Internal.OptionalMsgs.assign(32, 0);
  // This writes to the options themselves and not to the form's copy. Cancel therefore has to put
  // the old answers back, since dropping the copy would not be enough.
  Services.EditOptionalMessages = [this](QWidget*) { Holder->Options.Internal.OptionalMsgs[3] = 0x81; };
  Run(opGeneral, [](TOptionsEditorForm& form) {
    form.OptionalMsgBtn->click();
    Click(form, dbkCancel);
  });
  EXPECT_EQ(Holder->Options.Internal.OptionalMsgs[3], 0);
  Run(opGeneral, [](TOptionsEditorForm& form) {
    form.OptionalMsgBtn->click();
    Click(form, dbkOK);
  });
  EXPECT_EQ(Holder->Options.Internal.OptionalMsgs[3], 0x81);
}

// The address books' manager changes its folder at once; OK used to put the old one back.
TEST_F(OptionsEditorFormTest, AFolderTheAddressBooksManagerChoseSurvivesOk) {
  Services.EditAddressBooks = [this](QWidget*) { Holder->Options.Internal.Envelopes.AddrBookFldr = "/srv/books/"; };
  EXPECT_TRUE(Run(opGeneral, [](TOptionsEditorForm& form) {
    form.AdrBkBtn->click();
    Click(form, dbkOK);
  }));
  EXPECT_EQ(Holder->Options.Internal.Envelopes.AddrBookFldr, "/srv/books/");
}

TEST_F(OptionsEditorFormTest, OkHandsTheEditPageToTheOptionsAndCancelDoesNot) {
  const auto untick = [](TOptionsEditorForm& form, TDlgButtonKind button) {
    form.Pages->setCurrentIndex(opEdit);
    // A check box reacts only to clicks on its box or label, and the centre of a wide one can miss
    // both. The click goes 4 pixels from the left edge, at half height, to land on the box.
    QTest::mouseClick(form.GroupUndoCheckBox, Qt::LeftButton, {}, QPoint(4, form.GroupUndoCheckBox->height() / 2));
    EXPECT_FALSE(form.Copy().Edit.GroupUndo);
    Click(form, button);
  };
  // Cancel has to come first: it leaves the option on, so the same click unticks the box again in
  // the OK run.
  Run(-1, [&](TOptionsEditorForm& form) { untick(form, dbkCancel); });
  EXPECT_TRUE(Holder->Options.Edit.GroupUndo);
  EXPECT_TRUE(Run(-1, [&](TOptionsEditorForm& form) { untick(form, dbkOK); }));
  EXPECT_FALSE(Holder->Options.Edit.GroupUndo);
}

TEST_F(OptionsEditorFormTest, AllSymbolsFollowsItsFiveBoxesAndSafeguardShowsThreeMinutes) {
  // Zero means automatic saving is off, and the page then shows an unticked box and an empty
  // interval.
  Holder->Options.LoadSave.AutoSave = 0;
  Run(opView, [](TOptionsEditorForm& form) {
    EXPECT_TRUE(form.ViewAllSymbChkBx->isChecked());
    form.SpecialSymbolBoxes[2]->click();
    EXPECT_FALSE(form.ViewAllSymbChkBx->isChecked());
    // Each of the five boxes is one bit, and all of them together make 31. Box 2 has the value 4,
    // so switching it off leaves 27.
    EXPECT_EQ(form.Copy().View.SpecSymbTypes, 31 - 4);
    form.ViewAllSymbChkBx->click();
    for (QCheckBox* box : form.SpecialSymbolBoxes) EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(form.AutoSavingCheckBox->isChecked());
    EXPECT_TRUE(form.AutoSavingTimeIntervalUpDownEdit->text().isEmpty());
    form.AutoSavingCheckBox->click();
    // Switching automatic saving on with no interval set fills in 3 minutes, both in the field and
    // in the copy.
    EXPECT_EQ(form.AutoSavingTimeIntervalUpDownEdit->Value(), 3);
    EXPECT_EQ(form.Copy().LoadSave.AutoSave, 3);
    Click(form, dbkCancel);
  });
}

TEST_F(OptionsEditorFormTest, SavedSettingsFileLoadsBackEqual) {
  const std::string file = "/home/ann/settings.ini";
  // The file prompt must be offered the program data folder. The path it returns names an entry in
  // the memory storage, so nothing is written to disk.
  Services.ChooseIniFile = [&](QWidget*, const std::string& folder) {
    EXPECT_EQ(folder, Holder->Environment().ProgramDataFolder());
    return file;
  };
  // As loading leaves them: blue, underlined.
  Holder->Options.Edit.HyperlinkFormat[csColor] = 2;
  Holder->Options.Edit.HyperlinkFormat[csUnderline] = 1;
  TOptions written;
  Run(opEdit, [&](TOptionsEditorForm& form) {
    form.GroupUndoCheckBox->click();
    form.Pages->setCurrentIndex(opGeneral);
    form.UserNameEdt->setText("Anna \"$x\"");
    // setText does not send textEdited, so the signal is sent by hand to carry the name into the
    // copy. The quotes, the space and the dollar sign have to survive the way through the file.
    emit form.UserNameEdt->textEdited(form.UserNameEdt->text());
    form.SaveSettingsBtnClick();
    written = form.Copy();
    Click(form, dbkCancel);
  });
  ASSERT_EQ(Storages->IniFiles.count(file), 1u);
  EXPECT_TRUE(Holder->Options.Edit.GroupUndo);  // the file took the copy, the options kept theirs
  auto reread = MakeHolder();
  std::unique_ptr<TSettingsStorage> reader = Storages->CreateIniReader(file);
  // The prefix has to be set before LoadAll, because the reader looks the keys up under it.
  reader->KeyPrefix = kOptionsKeyPrefix;
  reread->LoadAll(*reader);
  EXPECT_FALSE(reread->Options.Edit.GroupUndo);
  EXPECT_EQ(reread->Options.Edit, written.Edit);
  EXPECT_EQ(reread->Options.General, written.General);
  EXPECT_EQ(reread->Options.LoadSave.AutoSave, written.LoadSave.AutoSave);
  EXPECT_EQ(reread->Options.View, written.View);
}

TEST(OptionsColorItemsTest, ColoursMapToTheirListItems) {
  // Item 0 stands for the default colour, items 1 to 16 for the fixed colours, and 17 for a colour
  // that is none of these.
  EXPECT_EQ(TOptionsEditorForm::ColorToComboItem(-1), 0);
  EXPECT_EQ(TOptionsEditorForm::ColorToComboItem(0x000000), 1);  // black, not Auto
  EXPECT_EQ(TOptionsEditorForm::ColorToComboItem(0xC0C0C0), 16);
  EXPECT_EQ(TOptionsEditorForm::ColorToComboItem(0x123456), 17);
}

}  // namespace
}  // namespace tavelmir
