// The Go To window over a document of ten pages.

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "commandbars/GoToForm.h"
#include "foundation/MessageBox.h"
#include "platform/fake/FakeMessageDialog.h"

namespace tavelmir {
namespace {

TEST(GoToForm, RelativeEntriesAndTheNextPageOnPage3Of10) {
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  int32_t page = 2;  // 0-based: page 3
  TGoToDocument document;
  document.Current = [&](int) { return page + 1; };
  document.Maximum = [](int) { return 10; };
  document.MoveTo = [&](int, int32_t number) { page = number; };
  TGoToForm form(document);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);

  form.NumberEdit()->setText("+4");
  EXPECT_EQ(form.GoButton()->text(), "&Go");
  form.Go();
  EXPECT_EQ(page + 1, 7);
  EXPECT_EQ(form.NumberEdit()->text(), "+4") << "the entry stays";

  page = 2;
  form.NumberEdit()->setText("-5");
  form.Go();
  EXPECT_EQ(page + 1, 1);

  page = 2;
  form.NumberEdit()->setText("+20");
  form.Go();
  EXPECT_EQ(page + 1, 3) << "refused";
  EXPECT_EQ(dialog.Requests.size(), 1u);

  form.NumberEdit()->clear();
  EXPECT_EQ(form.GoButton()->text(), "&Next");
  form.Go();
  EXPECT_EQ(page + 1, 4);

  page = 9;
  form.UpdateControls();
  EXPECT_FALSE(form.GoButton()->isEnabled()) << "no next page after the last";
  page = 0;
  form.UpdateControls();
  EXPECT_FALSE(form.PreviousButton()->isEnabled());
  InstallMessageBoxes(nullptr);
}

}  // namespace
}  // namespace tavelmir
