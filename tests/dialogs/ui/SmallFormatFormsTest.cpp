// The picture, font scaling, properties, page numbers and numbering format
// dialogs through their entries, driven while they run.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "FormatDialogFixture.h"
#include "dialogs/DocPropertiesForm.h"
#include "dialogs/PageNumberForms.h"
#include "dialogs/PictureForms.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/fake/FakeMessageDialog.h"

namespace tavelmir::test {
namespace {

class SmallFormatFormsTest : public FormatDialogTest {};

TEST_F(SmallFormatFormsTest, PictureWidthWithALockedRatioScalesBothAxes) {
  TPictureFormatRecord record;
  // The picture is twice as wide as it is high. Doubling the width to 2880 twips gives a scale of
  // 200 %, and the locked ratio takes the height from 720 to 1440.
  record.Width = 1440;
  record.Height = 720;
  record.LockAspectRatio = 1;
  int32_t height = 0;
  bool refusedStayed = false;
  WhenShown<TObjectFormatForm>([&](TObjectFormatForm& form) {
    const TMeasurementsManager& units = MeasurementsManager();
    form.WidthEdit->SetValue(units.TwipsToUnits(2880));
    // Saved in an outer variable and checked after the dialog has closed.
    height = units.UnitsToTwips(form.HeightEdit->Value());
    EXPECT_EQ(form.ScaleXEdit->Value(), 200);
    EXPECT_EQ(form.ScaleYEdit->Value(), 200);
    // 3 % is below the limit of 5 %, so OK shows a message and keeps the dialog open. The handler
    // then enters 200 and presses OK again, which closes it.
    form.ScaleXEdit->setText("3");
    form.DlgButtons()->Button(dbkOK)->click();
    refusedStayed = form.isVisible();
    form.ScaleXEdit->setText("200");
    form.DlgButtons()->Button(dbkOK)->click();
  });
  ASSERT_TRUE(FormatDialogs().ShowPictureFormatDialog(record));
  EXPECT_EQ(height, 1440);
  EXPECT_TRUE(refusedStayed) << "3 % is refused";
  // Exactly one message: the first OK was refused and the second passed without a question.
  ASSERT_EQ(Questions.Requests.size(), 1u);
  EXPECT_EQ(Questions.Requests[0].Text, "The number must be between 5% and 1000%");
  EXPECT_EQ(record.ScaleX, 200);
  EXPECT_EQ(record.ScaleY, 200);
}

TEST_F(SmallFormatFormsTest, FontScalingAtAHundredReturnsFalseButIsRemembered) {
  int32_t percent = 0;
  WhenShown<TScaleFontForm>([](TScaleFontForm& form) {
    form.ScaleEdit->setText("100");
    form.DlgButtons()->Button(dbkOK)->click();
  });
  // Scaling to 100 % changes nothing, so the call returns false although OK was pressed. The
  // factor is remembered all the same.
  EXPECT_FALSE(FormatDialogs().ShowScaleFontDialog(percent));
  EXPECT_EQ(LastFontScaleFactor(), 100);
  int32_t started = 0;
  WhenShown<TScaleFontForm>([&](TScaleFontForm& form) {
    // Read before the box is changed, to show that the second dialog starts from the 100 left by
    // the first.
    started = form.ScaleEdit->Value();
    form.ScaleEdit->setText("150");
    form.DlgButtons()->Button(dbkOK)->click();
  });
  EXPECT_TRUE(FormatDialogs().ShowScaleFontDialog(percent));
  EXPECT_EQ(started, 100);
  EXPECT_EQ(percent, 150);
}

TEST_F(SmallFormatFormsTest, PropertiesComeBackOnOkOnly) {
  TDocumentProperties properties;
  properties.Title = "Old";
  WhenShown<TDocPropertiesForm>([](TDocPropertiesForm& form) {
    form.TitleEdit->setText("Draft");
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  EXPECT_FALSE(FormatDialogs().ShowDocumentPropertiesDialog(properties));
  // The dialog edits its own controls, and the caller's record is untouched on Cancel.
  EXPECT_EQ(properties.Title, "Old");
  WhenShown<TDocPropertiesForm>([](TDocPropertiesForm& form) {
    form.TitleEdit->setText("New");
    // 3000 characters exceed the limit for comments, so the text comes back cut to 2048.
    form.CommentsEdit->setPlainText(QString(3000, 'x'));
    form.DlgButtons()->Button(dbkOK)->click();
  });
  ASSERT_TRUE(FormatDialogs().ShowDocumentPropertiesDialog(properties));
  EXPECT_EQ(properties.Title, "New");
  EXPECT_EQ(properties.Comments.size(), 2048u);
}

TEST_F(SmallFormatFormsTest, PageNumbersAndTheirFormat) {
  TPageNumbersRecord numbers;
  bool formatCalled = false;
  // Stands in for the number format dialog, so no second dialog opens. The assignment records the
  // call and also returns true, as if the format had been accepted.
  Dialogs.FormatPageNumbers = [&] { return formatCalled = true; };
  WhenShown<TPageNumForm>([](TPageNumForm& form) {
    form.PositionList->setCurrentIndex(0);
    form.AlignmentList->setCurrentIndex(4);
    form.FirstPageBox->setChecked(false);
    form.FormatBtn->click();
    // Once the format step has succeeded, the button that dismisses the dialog reads "Close".
    EXPECT_EQ(form.DlgButtons()->Button(dbkCancel)->text(), "Close");
    form.DlgButtons()->Button(dbkOK)->click();
  });
  ASSERT_TRUE(FormatDialogs().ShowPageNumbersDialog(numbers));
  EXPECT_TRUE(formatCalled);
  EXPECT_EQ(numbers.Position, 0);
  EXPECT_EQ(numbers.Alignment, 4);
  EXPECT_FALSE(numbers.ShowOnFirstPage);

  TPageNumbering numbering;
  numbering.Style = 3;
  // A start of -1 means the numbering continues from the previous section, so the form opens with
  // that choice checked.
  numbering.Start = -1;
  WhenShown<TPgnFmtForm>([](TPgnFmtForm& form) {
    EXPECT_TRUE(form.ContinueBtn->isChecked());
    EXPECT_EQ(form.StyleList->itemText(0).toStdString(), "1, 2, 3, 4, 5, 6, 7, ...");
    // Typing a number is enough to switch from continuing to starting at that number; the radio
    // button is not clicked.
    form.StartEdit->setText("5");
    EXPECT_TRUE(form.StartAtBtn->isChecked());
    form.DlgButtons()->Button(dbkOK)->click();
  });
  ASSERT_TRUE(FormatDialogs().ShowPageNumberingFormatDialog(numbering));
  EXPECT_EQ(numbering.Start, 5);
  // The style was not touched in the dialog, so it must come back as it went in.
  EXPECT_EQ(numbering.Style, 3);
}

}  // namespace
}  // namespace tavelmir::test
