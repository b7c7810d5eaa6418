// The Columns dialog on a windowed document: patterns, count, widths and
// the grey state of a selection whose sections differ.
#include "dialogs/ColumnsForm.h"

#include <QCheckBox>
#include <QToolButton>

#include "FormatDialogFixture.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/ui/ValidationEdit.h"

namespace tavelmir::test {
namespace {

const char* const kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 One\\par}";
// The first section has one column and the second three, which makes the column count of a
// selection over both ambiguous.
const char* const kTwoSectionsRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 One\\sect\\sectd\\sbknone\\cols3 Two\\par}";

class ColumnsFormTest : public FormatDialogTest {
 protected:
  // Enters a value as text in the edit's own format, so the form reacts as it does to typing. The
  // value is in the units the edit displays, so twips have to be converted first.
  static void Type(TValidationEdit* edit, int32_t value) {
    edit->setText(QString::fromStdString(edit->FormatValue(value)));
  }
};

TEST_F(ColumnsFormTest, LeftAndRightPatternsSplitLetterText) {
  Open(kRtf);
  TColumnEditForm form(*Doc);
  form.Patterns[cpLeft]->click();
  // The narrow column gets one third and the wide one two thirds of the 7920 twips left for text:
  // 2640 + 5280.
  EXPECT_EQ(form.Columns().Columns[0].Width, 2640);
  EXPECT_EQ(form.Columns().Columns[1].Width, 5280);
  EXPECT_TRUE(form.Patterns[cpLeft]->isChecked());
  form.Patterns[cpRight]->click();
  EXPECT_EQ(form.Columns().Columns[0].Width, 5280);
  EXPECT_EQ(form.Columns().Columns[1].Width, 2640);
  EXPECT_FALSE(form.Patterns[cpLeft]->isChecked());
}

TEST_F(ColumnsFormTest, AnEqualWidthSetsTheSpacingAndARaisedCountEqualsTheColumns) {
  Open(kRtf);
  TColumnEditForm form(*Doc);
  form.Patterns[cpTwo]->click();
  Type(form.Rows[0].Width, MeasurementsManager().TwipsToUnits(2880));
  // With equal columns the spacing takes what the widths leave over: 2 × 2880 + 2880 fills 8640
  // twips.
  EXPECT_EQ(form.Columns().ColumnSpacing, 2880);
  // The left pattern makes the widths unequal on purpose, so that equal widths after raising the
  // count to 3 show they were recalculated.
  form.Patterns[cpLeft]->click();
  Type(form.CountEdit, 3);
  ASSERT_EQ(form.Columns().ColumnCount, 3);
  EXPECT_EQ(form.Columns().Columns[0].Width, form.Columns().Columns[2].Width);
  EXPECT_TRUE(form.Rows[2].Width->isVisibleTo(&form));
  // The last column has no neighbor to its right, so its row shows a width but no spacing.
  EXPECT_FALSE(form.Rows[2].Spacing->isVisibleTo(&form));
}

TEST_F(ColumnsFormTest, MixedCountsShowAnEmptyCountAndGreyBoxesUntilAPatternFillsThem) {
  Open(kTwoSectionsRtf);
  // The selection has to span both sections before the form is built, since the form takes its
  // starting values from it.
  Doc->SelectAll();
  TColumnEditForm form(*Doc);
  ASSERT_EQ(form.Columns().ColumnCount, kMixed);
  EXPECT_TRUE(form.CountEdit->Empty());
  EXPECT_FALSE(form.Rows[0].Width->isVisibleTo(&form));
  // The grey state is checked only if the sections really differ in this setting; a differing
  // count alone does not imply that.
  if (form.Columns().EqualWidth == kMixed) {
    EXPECT_EQ(form.EqualWidthBox->checkState(), Qt::PartiallyChecked);
  }
  // A pattern sets count, widths and equality together, so nothing stays mixed afterwards.
  form.Patterns[cpTwo]->click();
  EXPECT_FALSE(form.CountEdit->Empty());
  EXPECT_EQ(form.CountEdit->Value(), 2);
  EXPECT_EQ(form.EqualWidthBox->checkState(), Qt::Checked);
  EXPECT_TRUE(form.Rows[0].Width->isVisibleTo(&form));
}

TEST_F(ColumnsFormTest, OkAppliesTwoColumnsAsOneUndoStep) {
  Open(kRtf);
  const int32_t undos = UndoCount();
  WhenShown<TColumnEditForm>([](TColumnEditForm& form) {
    form.Patterns[cpTwo]->click();
    form.accept();
  });
  ASSERT_TRUE(ShowColumnsDialog(*Doc, nullptr));
  EXPECT_EQ(Doc->Section(0).Params.ColumnCount, 2);
  EXPECT_EQ(UndoCount(), undos + 1);
  // The saved text is checked as well, so the new count has to reach the file and not just the
  // model.
  EXPECT_NE(SaveRtf().find("\\cols2"), std::string::npos);
  Undo();
  EXPECT_EQ(Doc->Section(0).Params.ColumnCount, 1);
}

}  // namespace
}  // namespace tavelmir::test
