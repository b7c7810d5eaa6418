/*
 * Sets an edit's tool tip to its whole text when that is wider than the edit and clears it
 * otherwise; the tests call the update again after each text change.
 */
#include "foundation/ui/EditOverflowHint.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(EditOverflowHint, HintIsTheTextOnlyWhenItDoesNotFit) {
  QLineEdit edit;
  edit.resize(80, 24);
  edit.setText("short");
  UpdateEditOverflowHint(edit);
  EXPECT_TRUE(edit.toolTip().isEmpty());
  const QString longText = "a text far wider than the eighty pixels of the edit it is typed into";
  edit.setText(longText);
  UpdateEditOverflowHint(edit);
  EXPECT_EQ(edit.toolTip(), longText);
  edit.setText("ok");
  UpdateEditOverflowHint(edit);
  EXPECT_TRUE(edit.toolTip().isEmpty());
}

}  // namespace
}  // namespace tavelmir
