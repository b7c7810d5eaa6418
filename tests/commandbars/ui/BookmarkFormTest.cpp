// The Bookmarks dialog and the bookmark chooser on a windowed document.
#include "commandbars/BookmarkForm.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "dialogs/BookmarkChooser.h"
#include "document/model/Document.h"
#include "tests/dialogs/ui/FormatDialogFixture.h"

namespace tavelmir::test {
namespace {

const char* const kThreeBookmarks =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 {\\*\\bkmkstart one}A{\\*\\bkmkend one} "
    "{\\*\\bkmkstart two}B{\\*\\bkmkend two} {\\*\\bkmkstart foo}C{\\*\\bkmkend foo}\\par}";
const char* const kNoBookmarks = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Plain\\par}";

class BookmarkFormTest : public FormatDialogTest {
 protected:
  std::vector<std::string> Names() {
    Doc->SetSwitch(TDocSwitch::FieldIndexStale, true);
    Doc->RebuildFieldIndex();
    std::vector<std::string> names;
    for (const TBookmarkEntry& entry : Doc->BookmarkNames()) names.push_back(entry.Name);
    return names;
  }
  static void Select(TBookmarkForm& form, const char* name) {
    form.NameList->setCurrentItem(form.NameList->findItems(name, Qt::MatchFixedString).value(0));
  }
};

TEST_F(BookmarkFormTest, DeletingTwoAndRenamingAThirdIsUndoneInOneStep) {
  Open(kThreeBookmarks);
  ASSERT_EQ(Names(), (std::vector<std::string>{"foo", "one", "two"}));
  const int32_t undos = UndoCount();
  {
    TBookmarkForm form(*Doc, false);
    Select(form, "one");
    form.Delete();
    Select(form, "two");
    form.Delete();
    Select(form, "foo");
    form.AskNewName = [](std::string& name) {
      name = "my name";
      return true;
    };
    form.Rename();
    EXPECT_EQ(form.NameList->currentItem()->text(), "my_name");
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"my_name"}));
  EXPECT_EQ(UndoCount(), undos + 3);
  Undo();
  EXPECT_EQ(Names(), (std::vector<std::string>{"foo", "one", "two"}));
}

TEST_F(BookmarkFormTest, AddingANameBesideOneOfAnotherCaseIsRefusedAndSelectsIt) {
  Open(kThreeBookmarks);
  TBookmarkForm form(*Doc, false);
  form.NameEdit->setText("Foo");
  form.Add();
  EXPECT_FALSE(form.result() == QDialog::Accepted);
  EXPECT_EQ(form.NameList->currentItem()->text(), "foo");
  ASSERT_FALSE(Questions.Requests.empty());
  EXPECT_NE(Questions.Requests.back().Text.find("already exists"), std::string::npos);
  EXPECT_EQ(Names().size(), 3u);
  // A name with a space goes in with an underscore.
  form.NameEdit->setText("new one");
  form.Add();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(Names(), (std::vector<std::string>{"foo", "new_one", "one", "two"}));
}

TEST_F(BookmarkFormTest, TheChooserWithNoBookmarksDisablesOkAndPicksAnExistingName) {
  Open(kNoBookmarks);
  {
    TBookmarkForm form(*Doc, true);
    EXPECT_FALSE(form.ChooseBtn->isEnabled());
    EXPECT_FALSE(form.AddBtn->isVisibleTo(&form));
  }
  Open(kThreeBookmarks);
  WhenShown<TBookmarkForm>([](TBookmarkForm& form) {
    form.NameEdit->setText("TWO");
    form.ChooseBtn->click();
  });
  std::string name;
  ASSERT_TRUE(ChooseBookmark(*Doc, name, nullptr));
  EXPECT_EQ(name, "two");
}

}  // namespace
}  // namespace tavelmir::test
