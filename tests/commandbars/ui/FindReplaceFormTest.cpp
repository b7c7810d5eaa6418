// The Find / Replace window driven offscreen over a document.

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include "commandbars/FindReplaceForm.h"
#include "foundation/MessageBox.h"
#include "platform/fake/FakeMessageDialog.h"
#include "shell/core/CharacterTables.h"
#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

TEST(FindReplaceForm, AToolWindowThatHidesAndFinds) {
  TScopedCharacterTables tables(1033);
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  test::TEditDocument d({"one cat", "two"});
  TFindReplaceForm form([&] { return &d.Doc; });
  EXPECT_TRUE(form.windowFlags() & Qt::Tool);
  form.ShowPage(0);
  form.FindBox()->setCurrentText("cat");
  form.RepeatSearch(0);  // not used yet: shows the window
  form.FindNext();
  EXPECT_EQ(d.Doc.Selection.Start.Offset, 4);
  EXPECT_EQ(form.FindBox()->count(), 1);
  form.close();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.FindBox()->currentText(), "cat") << "hidden, not freed";
  InstallMessageBoxes(nullptr);
}

}  // namespace
}  // namespace tavelmir
