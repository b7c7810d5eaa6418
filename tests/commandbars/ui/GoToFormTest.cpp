// The Go To window over a document of ten pages.

#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "support/LayoutFaults.h"

#include "commandbars/FindReplaceForm.h"
#include "commandbars/GoToForm.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeMessageDialog.h"

namespace tavelmir {
namespace {

// The form knows its document only through callbacks, so a plain integer can stand for the current
// page. The same form is taken through relative entries, an empty entry and both ends of the
// document.
TEST(GoToForm, RelativeEntriesAndTheNextPageOnPage3Of10) {
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  int32_t page = 2;  // 0-based: page 3
  TGoToDocument document;
  // Current reports pages from 1, but MoveTo receives them from 0. The two callbacks differ by
  // one, and mixing them up would shift each jump by a page.
  document.Current = [&](int) { return page + 1; };
  document.Maximum = [](int) { return 10; };
  document.MoveTo = [&](int, int32_t number) { page = number; };
  TGoToForm form(document);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);

  // A sign makes the entry relative: page 3 + 4 = 7, which reaches MoveTo as 6.
  form.NumberEdit()->setText("+4");
  EXPECT_EQ(form.GoButton()->text(), "&Go");
  form.Go();
  EXPECT_EQ(page + 1, 7);
  EXPECT_EQ(form.NumberEdit()->text(), "+4") << "the entry stays";

  page = 2;
  // 3 - 5 = -2 lies before the document and is brought up to page 1.
  form.NumberEdit()->setText("-5");
  form.Go();
  EXPECT_EQ(page + 1, 1);

  page = 2;
  // 3 + 20 = 23 is past page 10. Unlike the entry below page 1, this is not clamped: the page
  // stays and a message appears. The count of one also shows that "-5" raised none.
  form.NumberEdit()->setText("+20");
  form.Go();
  EXPECT_EQ(page + 1, 3) << "refused";
  EXPECT_EQ(dialog.Requests.size(), 1u);

  // An empty box turns the button from Go into Next, so the same Go call now steps from page 3 to
  // 4.
  form.NumberEdit()->clear();
  EXPECT_EQ(form.GoButton()->text(), "&Next");
  form.Go();
  EXPECT_EQ(page + 1, 4);

  page = 9;
  // The page was changed behind the form's back, so the buttons have to be refreshed by hand.
  form.UpdateControls();
  EXPECT_FALSE(form.GoButton()->isEnabled()) << "no next page after the last";
  page = 0;
  form.UpdateControls();
  EXPECT_FALSE(form.PreviousButton()->isEnabled());
  ResetAllServices();
}

// Return in the number box is the default button; Escape closes.
TEST(GoToForm, ReturnGoesAndEscapeCloses) {
  int32_t page = 0;
  TGoToDocument document;
  document.Current = [&](int) { return page + 1; };
  document.Maximum = [](int) { return 10; };
  document.MoveTo = [&](int, int32_t number) { page = number; };
  TGoToForm form(document);
  form.show();
  QTest::keyClicks(form.NumberEdit(), "5");
  QTest::keyClick(form.NumberEdit(), Qt::Key_Return);
  // An unsigned entry is absolute: from page 1, "5" leads to page 5, not 6.
  EXPECT_EQ(page + 1, 5);
  form.NumberEdit()->clear();
  QTest::keyClick(form.NumberEdit(), Qt::Key_Return);
  // Were Return handled by both the box and the default button, the page would be 7.
  EXPECT_EQ(page + 1, 6) << "Next, once";
  QTest::keyClick(form.NumberEdit(), Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
}

// Both windows, on each of their pages and targets, keep their controls apart and their captions whole.
TEST(GoToForm, FindAndGoToFitTheirTextsAndNeverOverlap) {
  TGoToDocument document;
  document.Current = [](int) { return 1; };
  document.Maximum = [](int) { return 3; };
  document.Bookmarks = [](bool) { return std::vector<std::string>{"mark"}; };
  TGoToForm goTo(document);
  goTo.show();
  TFindReplaceForm find([] { return nullptr; });
  // Faults from both windows are gathered first, so one failure lists them all.
  std::string all;
  // Target 4 is the bookmark list, which uses other controls than a numbered target.
  for (int target : {0, 4}) {
    goTo.SelectTarget(target);
    for (const std::string& fault : test::LayoutFaults(goTo)) all += "\n  Go To: " + fault;
  }
  for (int page : {0, 1}) {
    find.ShowPage(page);
    for (const std::string& fault : test::LayoutFaults(find)) all += "\n  Find: " + fault;
  }
  EXPECT_TRUE(all.empty()) << all;
}

TEST(GoToForm, BookmarksByNameOrLocation) {
  // The form gets a pointer to this setting: it reads 1 as sorting by location at the start and
  // writes 0 back when sorting by name is chosen.
  uint8_t sort = 1;
  std::string reached;
  TGoToDocument document;
  document.Current = [](int) { return 1; };
  document.Maximum = [](int) { return 1; };
  // The document does the sorting. The form only passes the wanted order, so the two lists differ
  // to show which one was asked for.
  document.Bookmarks = [](bool byLocation) {
    return byLocation ? std::vector<std::string>{"zeta", "alpha"} : std::vector<std::string>{"alpha", "zeta"};
  };
  document.GoToBookmark = [&](const std::string& name) { reached = name; };
  TGoToForm form(document, nullptr, &sort);
  form.SelectTarget(4);
  ASSERT_EQ(form.BookmarkBox()->count(), 2);
  EXPECT_EQ(form.BookmarkBox()->itemText(0), "zeta");
  EXPECT_FALSE(form.PreviousButton()->isEnabled());
  EXPECT_EQ(form.GoButton()->text(), "&Go");
  form.Go();
  EXPECT_EQ(reached, "zeta");

  // Checking the button has to refill the box at once as well as store the setting.
  form.ByNameButton()->setChecked(true);
  EXPECT_EQ(sort, 0) << "the setting follows the choice";
  EXPECT_EQ(form.BookmarkBox()->itemText(0), "alpha");

  document.Bookmarks = [](bool) { return std::vector<std::string>{}; };
  // Built without a sort setting, which is optional.
  TGoToForm none(document);
  none.SelectTarget(4);
  EXPECT_FALSE(none.GoButton()->isEnabled()) << "no bookmarks: nothing to go to";
}

}  // namespace
}  // namespace tavelmir
