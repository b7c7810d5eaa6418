// The Field and hyperlink dialogs as they run: the rows' controls, OK's
// rules and the refusals that keep the dialog open.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

#include "FormatDialogFixture.h"
#include "dialogs/insert/FieldForm.h"
#include "dialogs/insert/HyperlinkForm.h"
#include "dialogs/insert/ProgramInsertDialogs.h"
#include "document/model/fields/FieldTypes.h"

namespace tavelmir::test {
namespace {

// Checks what the Field and hyperlink forms offer, refuse and hand back. Some tests build a form
// and read its controls without showing it; others queue a driver with WhenShown and then start
// the modal dialog, which blocks until the driver closes it. Results come back through output
// parameters or a record passed by reference and are checked once the dialog has returned. The
// clock is fixed so that date values do not depend on the day of the run.
TDateTimeValue FixedClock() { return {2026, 3, 3, 2, 14, 5, 9}; }

class FieldFormTest : public FormatDialogTest {};

TEST_F(FieldFormTest, APageReferenceWithoutBookmarksCannotBeChosen) {
  Open("{\\rtf1\\ansi\\pard\\plain text\\par}");
  TFieldForm form(Doc.get(), 1033, FixedClock());
  // Row 21 needs a bookmark to refer to and the loaded text has none, so OK is disabled; moving on
  // to row 13 must enable it again.
  form.FieldList->setCurrentRow(21);
  EXPECT_FALSE(form.DlgButtons()->Button(dbkOK)->isEnabled());
  // isVisibleTo(&form) tells whether a control would show once the form does. The form is never
  // shown here, so isVisible() would be false whatever the row.
  EXPECT_FALSE(form.CaseList->isVisibleTo(&form));
  EXPECT_TRUE(form.BookmarkList->isVisibleTo(&form));
  EXPECT_TRUE(form.HyperlinkBox->isVisibleTo(&form));
  form.FieldList->setCurrentRow(13);
  EXPECT_TRUE(form.DlgButtons()->Button(dbkOK)->isEnabled());
  EXPECT_TRUE(form.DateList->isVisibleTo(&form));
  EXPECT_FALSE(form.HyperlinkBox->isVisibleTo(&form));
}

TEST_F(FieldFormTest, ThePageNumberOffersTheDefaultNumberingAndOkGivesTheInstruction) {
  Open("{\\rtf1\\ansi\\pard\\plain text\\par}");
  TProgramInsertDialogs dialogs;
  dialogs.ActiveDocument = [this] { return Doc.get(); };
  dialogs.Clock = FixedClock;
  WhenShown<TFieldForm>([](TFieldForm& form) {
    form.FieldList->setCurrentRow(18);
    EXPECT_EQ(form.NumberList->count(), 6);
    EXPECT_EQ(form.NumberList->currentRow(), kDefaultNumberingRow);
    form.CaseList->setCurrentRow(1);
    form.DlgButtons()->Button(dbkOK)->click();
  });
  uint8_t type = 0;
  std::string code;
  ASSERT_TRUE(dialogs.ShowFieldDialog(type, code));
  EXPECT_EQ(type, fieldtype::kPage);
  // Case row 1 adds \* Upper, while the number list left on its default row adds no switch. The
  // code holds the switches alone; the field kind comes back in type.
  EXPECT_EQ(code, "\\* Upper \\* MERGEFORMAT");
  // The row is remembered for the next opening; another kind drops the sixth number row.
  TFieldForm again(Doc.get(), 1033, FixedClock());
  EXPECT_EQ(again.FieldList->currentRow(), 18);
  again.FieldList->setCurrentRow(15);
  EXPECT_EQ(again.NumberList->count(), 5);
  // The remembered row outlives the form, so it goes back to 0 to keep later tests from starting
  // at row 18.
  LastInsertableFieldRow() = 0;
}

class HyperlinkFormTest : public FormatDialogTest {};

TEST_F(HyperlinkFormTest, AnEmptyAddressAndAMissingBookmarkKeepTheDialogOpen) {
  Open("{\\rtf1\\ansi\\pard\\plain text\\par}");
  THyperlinkRecord record;
  int chooserOpened = 0;
  bool stayedEmpty = false, stayedMissing = false;
  WhenShown<THyperlinkForm>([&](THyperlinkForm& form) {
    EXPECT_EQ(form.windowTitle(), "Insert Hyperlink");
    EXPECT_FALSE(form.RemoveBtn->isVisibleTo(&form));
    EXPECT_FALSE(form.BookmarkBtn->isEnabled());
    // False reports that no bookmark was picked. The counter shows that three presses of OK open
    // the chooser once in total.
    form.AskBookmark = [&](std::string&) {
      ++chooserOpened;
      return false;
    };
    // The answer is scripted before the press because the message comes up inside click(), and the
    // line after it already reads the outcome.
    Questions.Click(mbOK);
    form.DlgButtons()->Button(dbkOK)->click();
    stayedEmpty = form.isVisible();
    form.URLEdit->setText("#missing");
    Questions.Click(mbOK);
    form.DlgButtons()->Button(dbkOK)->click();
    stayedMissing = form.isVisible();
    form.URLEdit->setText("https://example.org");
    form.DlgButtons()->Button(dbkOK)->click();
  });
  THyperlinkForm form(record, Doc.get());
  form.exec();
  EXPECT_TRUE(stayedEmpty);
  EXPECT_TRUE(stayedMissing);
  EXPECT_EQ(chooserOpened, 1);
  ASSERT_EQ(Questions.Requests.size(), 2u);
  EXPECT_NE(Questions.Requests[0].Text.find("Please specify the file or Web page name"), std::string::npos);
  EXPECT_NE(Questions.Requests[1].Text.find("Bookmark \"missing\" does not exist"), std::string::npos);
  EXPECT_EQ(form.ModalResult(), kModalOK);
  EXPECT_EQ(record.Target, "https://example.org");
  // No text was typed, so the address serves as the link's text.
  EXPECT_EQ(record.Text, "https://example.org");
}

TEST_F(HyperlinkFormTest, ALockedSelectionShowsNoTextAndRemoveEndsWithOk) {
  THyperlinkRecord record;
  record.Editing = true;
  record.TextLocked = true;
  record.Target = "https://example.org";
  WhenShown<THyperlinkForm>([](THyperlinkForm& form) {
    EXPECT_EQ(form.windowTitle(), "Edit Hyperlink");
    EXPECT_FALSE(form.TextEdit->isEnabled());
    EXPECT_EQ(form.TextEdit->text().toStdString(), "<<< Current document selection >>>");
    EXPECT_EQ(form.URLEdit->text().toStdString(), "https://example.org");
    form.RemoveBtn->click();
  });
  THyperlinkForm form(record, nullptr);
  form.exec();
  // Removing closes the dialog with the same result as OK, so a caller has to look at
  // record.Remove to tell the two apart.
  EXPECT_EQ(form.ModalResult(), kModalOK);
  EXPECT_TRUE(record.Remove);
}

TEST(HyperlinkPaths, FilesLinkRelativeToTheDocumentsFolderUnlessTheyShareOnlyTheRoot) {
  EXPECT_EQ(RelativeLinkPath("/home/a/docs/b.rtf", "/home/a/docs"), "b.rtf");
  EXPECT_EQ(RelativeLinkPath("/home/a/x/b.rtf", "/home/a/docs"), "../x/b.rtf");
  // A relative form would be ../../../media/usb/b.rtf; with nothing but the root in common, the
  // full path is kept.
  EXPECT_EQ(RelativeLinkPath("/media/usb/b.rtf", "/home/a/docs"), "/media/usb/b.rtf");
  EXPECT_EQ(RelativeLinkPath("/tmp/b.rtf", ""), "/tmp/b.rtf");
}

}  // namespace
}  // namespace tavelmir::test
