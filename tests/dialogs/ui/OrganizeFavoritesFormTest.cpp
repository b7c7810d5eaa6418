/*
 * Tests the dialog that organises favourites, on real link files in a scratch folder. The fixture
 * creates two documents with a link to each and scripts the dialog's questions: Typed feeds the
 * text prompts in order, and Question answers what to do with the files when the folder changes.
 * Renaming, moving, deleting and adding change just the rows until OK writes them to disk, while
 * browsing to another folder takes effect at once. So the tests compare Rows, what the form shows,
 * with Links, what the folder holds, and count the change notices in Changes.
 */
#include "dialogs/settings/OrganizeFavoritesForm.h"

#include <gtest/gtest.h>

#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>

#include "commandbars/core/ClipLibPanelRules.h"
#include "foundation/services/MessageBox.h"
#include "foundation/text/Hyperlinks.h"
#include "platform/fake/FakeMessageDialog.h"
#include "support/TestPaths.h"
#include "support/WhenShown.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so comparing with the expected text also
// shows that the file is still there.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives the same prepared answer each time and counts the calls, so a test can tell that the
// question was really asked.
struct TScriptedQuestion final : IChangeSystemFolderQuestion {
  TFolderFilesAnswer Answer;
  int Asked = 0;
  TFolderFilesAnswer Ask(const std::string&, const std::string&) override {
    ++Asked;
    return Answer;
  }
};

class OrganizeFavoritesFormTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallMessageBoxes(&Boxes);
    Root = test::MakeScratchDir("organize-favorites") + "/";
    Folder = Root + "Favorites/";
    fs::create_directories(Folder);
    fs::create_directories(Root + "docs");
    for (const char* name : {"Budget.rtf", "Letter.rtf"}) {
      std::ofstream(Root + "docs/" + name) << "text of " << name;
      AddFavoriteLink(Folder, Root + "docs/" + name);
    }
    // Each prompt takes the next entry from Typed. An empty queue returns false, as if the user
    // had cancelled the prompt, so a test must queue an answer for each prompt it wants accepted.
    Services.AskText = [this](QWidget*, const QString&, const QString&, QString& text) {
      if (Typed.empty()) return false;
      text = QString::fromStdString(Typed.front());
      Typed.pop_front();
      return true;
    };
    Services.FavoritesChanged = [this] { ++Changes; };
    Services.FolderQuestion = &Question;
  }
  void TearDown() override { InstallMessageBoxes(nullptr); }
  static QStringList Rows(const TOrgFavForm& form) {
    QStringList rows;
    for (int i = 0; i < form.FavLstBx->count(); ++i) rows << form.FavLstBx->item(i)->text();
    return rows;
  }
  // The row must match in full and exist exactly once, so a test cannot act on the wrong link
  // without noticing.
  static void Select(TOrgFavForm& form, const QString& row) {
    const auto found = form.FavLstBx->findItems(row, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << row.toStdString();
    form.FavLstBx->setCurrentItem(found.front());
  }
  std::vector<std::string> Links() const {
    std::vector<std::string> links;
    // Folder ends with a slash, so cutting off its length leaves just the file name, such as
    // "Budget.rtf.desktop".
    for (const std::string& link : FindFavoriteLinks(Folder)) links.push_back(link.substr(Folder.size()));
    return links;
  }

  TFakeMessageDialog Messages;
  TMessageBoxes Boxes{Messages};
  TScriptedQuestion Question;
  TFavoritesDialogServices Services;
  std::deque<std::string> Typed;
  std::string Root, Folder;
  int Changes = 0;
};

TEST_F(OrganizeFavoritesFormTest, RenameAndDeleteTakeEffectOnOkAndDeletingLeavesTheDocument) {
  std::string folder = Folder;
  test::WhenShown<TOrgFavForm>([this](TOrgFavForm& form) {
    EXPECT_EQ(form.FldrEdt->text().toStdString(), Folder);
    EXPECT_EQ(Rows(form), (QStringList{"Budget.rtf", "Letter.rtf"}));
    // A name that would lead out of the folder is refused with a warning and asked again.
    Typed = {"../Budget", "Budget 2026"};
    Select(form, "Budget.rtf");
    QTest::mouseClick(form.RenameBtn, Qt::LeftButton);
    // One click on Rename uses up both typed names: the first brings the warning, the second is
    // accepted.
    EXPECT_EQ(Messages.Requests.size(), 1u);
    Select(form, "Letter.rtf");
    QTest::mouseClick(form.DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(Rows(form), (QStringList{"Budget 2026"}));
    EXPECT_EQ(Links(), (std::vector<std::string>{"Budget.rtf.desktop", "Letter.rtf.desktop"})) << "nothing before OK";
    form.DlgButtons()->Button(dbkOK)->click();
  });
  EXPECT_TRUE(ShowOrganizeFavoritesDialog(folder, Services, nullptr));
  EXPECT_EQ(Links(), (std::vector<std::string>{"Budget 2026.desktop"}));
  // Renaming changes the name of the link and not its target, so it still leads to Budget.rtf.
  EXPECT_EQ(ResolveShortcut(Folder + "Budget 2026.desktop"), Root + "docs/Budget.rtf");
  EXPECT_EQ(ReadText(Root + "docs/Letter.rtf"), "text of Letter.rtf");
  // The rename and the deletion are reported together, as one change.
  EXPECT_EQ(Changes, 1);
}

TEST_F(OrganizeFavoritesFormTest, CancelChangesNothing) {
  std::string folder = Folder;
  const std::string before = ReadText(Folder + "Budget.rtf.desktop");
  test::WhenShown<TOrgFavForm>([this](TOrgFavForm& form) {
    // The first answer is the target folder for Move, the second the new name for Rename.
    Typed = {"Elsewhere", "Renamed"};
    Select(form, "Letter.rtf");
    QTest::mouseClick(form.MoveBtn, Qt::LeftButton);
    EXPECT_EQ(Rows(form), (QStringList{"Budget.rtf", "Elsewhere/Letter.rtf"}));
    QTest::mouseClick(form.RenameBtn, Qt::LeftButton);
    Select(form, "Budget.rtf");
    QTest::mouseClick(form.DeleteBtn, Qt::LeftButton);
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  EXPECT_FALSE(ShowOrganizeFavoritesDialog(folder, Services, nullptr));
  EXPECT_EQ(folder, Folder);
  EXPECT_EQ(Links(), (std::vector<std::string>{"Budget.rtf.desktop", "Letter.rtf.desktop"}));
  EXPECT_EQ(ReadText(Folder + "Budget.rtf.desktop"), before);
  // Moving a link to a new subfolder only changes its row at first; the folder must not appear on
  // disk when the dialog is cancelled.
  EXPECT_FALSE(fs::exists(Folder + "Elsewhere"));
  EXPECT_EQ(Changes, 0);
}

TEST_F(OrganizeFavoritesFormTest, RemoveObsoleteDropsLinksToMissingDocumentsOnceAndAddListsNewOnes) {
  // The document goes but its link stays behind, which makes that link obsolete.
  fs::remove(Root + "docs/Letter.rtf");
  std::ofstream(Root + "docs/Notes.txt") << "notes";
  Services.AskDocuments = [this](QWidget*) { return std::vector<std::string>{Root + "docs/Notes.txt"}; };
  std::string folder = Folder;
  TOrgFavForm form(folder, Services);
  QTest::mouseClick(form.RemoveBtn, Qt::LeftButton);
  // The clean-up leaves nothing more to remove, so its button switches itself off.
  EXPECT_FALSE(form.RemoveBtn->isEnabled());
  QTest::mouseClick(form.AddBtn, Qt::LeftButton);
  EXPECT_EQ(Rows(form), (QStringList{"Budget.rtf", "Notes.txt"}));
  // The form is never shown here, so the result is set by hand and the OK handler is called
  // directly; the handler is what writes the links.
  form.SetModalResult(kModalOK);
  form.DlgButtonClick(form.DlgButtons()->Button(dbkOK));
  EXPECT_EQ(Links(), (std::vector<std::string>{"Budget.rtf.desktop", "Notes.txt.desktop"}));
  EXPECT_EQ(ResolveShortcut(Folder + "Notes.txt.desktop"), Root + "docs/Notes.txt");
}

TEST_F(OrganizeFavoritesFormTest, BrowseMovesTheLinksToTheNewFolderAtOnce) {
  const std::string moved = Root + "Moved/";
  // The folder is returned without its final slash. The dialog has to add it, since folder is
  // expected to equal moved, which has one.
  Services.BrowseFolder = [&](QWidget*, const std::string&) { return moved.substr(0, moved.size() - 1); };
  Question.Answer.Choice = TFolderFilesChoice::Move;
  std::string folder = Folder;
  TOrgFavForm form(folder, Services);
  form.ChooseFldrBtnClick();
  EXPECT_EQ(Question.Asked, 1);
  EXPECT_EQ(folder, moved);
  EXPECT_EQ(form.FldrEdt->text().toStdString(), moved);
  EXPECT_TRUE(FindFavoriteLinks(Folder).empty()) << "the old folder is left empty";
  EXPECT_EQ(FindFavoriteLinks(moved).size(), 2u);
  EXPECT_EQ(Rows(form), (QStringList{"Budget.rtf", "Letter.rtf"}));
  // The files have already been moved and Cancel could not take that back, so the button now reads
  // "Close".
  EXPECT_EQ(form.DlgButtons()->Button(dbkCancel)->text(), "Close");
  EXPECT_EQ(Changes, 1);
}

TEST_F(OrganizeFavoritesFormTest, AMoveIntoItsOwnSubfolderIsRefusedAndTheFolderStays) {
  // The chosen folder lies inside the present one, so moving there would put the folder into
  // itself.
  Services.BrowseFolder = [&](QWidget*, const std::string&) { return Folder + "inner"; };
  Question.Answer.Choice = TFolderFilesChoice::Move;
  std::string folder = Folder;
  TOrgFavForm form(folder, Services);
  form.ChooseFldrBtnClick();
  EXPECT_EQ(Messages.Requests.size(), 1u);
  EXPECT_EQ(folder, Folder);
  EXPECT_EQ(form.FldrEdt->text().toStdString(), Folder);
  EXPECT_EQ(Links(), (std::vector<std::string>{"Budget.rtf.desktop", "Letter.rtf.desktop"}));
  // Nothing was carried out, so the button keeps its "Cancel" text and the caller's folder stays
  // the same.
  EXPECT_EQ(form.DlgButtons()->Button(dbkCancel)->text(), "Cancel");
}

}  // namespace
}  // namespace tavelmir
