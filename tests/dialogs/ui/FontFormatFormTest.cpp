// The font dialog on a windowed document's selection.
#include "dialogs/FontFormatForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include "FormatDialogFixture.h"
#include "document/model/Paragraph.h"
#include "foundation/ui/ValidationEdit.h"

namespace tavelmir::test {
namespace {

// Exercises the font dialog at two levels. RunFontCommand goes the whole way: it reads the
// selection's common format, runs the modal dialog on it and applies the result as an edit, so
// those tests compare the saved RTF and the undo count. The later tests work on the format record
// or on a form shown without a modal loop, where Format() and PreviewImage() can be read after
// each change of a control. Sizes in the record are half points, so \fs24 is 12 pt.
const char* const kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Hello world\\par}";

class FontFormatFormTest : public FormatDialogTest {
 protected:
  // The Font command: the selection's common format in, eoFormatText out.
  bool RunFontCommand() {
    TCharFormat format;
    Doc->GetCommonCharFormat(Doc->Selection, format, false);
    // Leaving here on a refusal means that no edit is executed, which is why Cancel adds nothing
    // to the undo list.
    if (!FormatDialogs().ShowFontFormatDialog(format, 0, 9000)) return false;
    TEditArgs args;
    args.Range = Doc->Selection;
    // The edit gets a pointer to the local record, so it has to be executed before this method
    // returns.
    args.CharFormat = &format;
    ExecuteEdit(*Doc, eoFormatText, args);
    return true;
  }
  int32_t SlotAt(int32_t offset, int slot) {
    TCharFormat f;
    Doc->Paragraph(0).GetCharFormatAt(offset, f);
    return f[slot];
  }
};

TEST_F(FontFormatFormTest, OkFormatsTheSelectionAsOneUndoableEdit) {
  Open(kRtf);
  Doc->SetSelection(0, 0, 0, 5);
  const std::string before = SaveRtf();
  const int32_t undos = UndoCount();
  WhenShown<TFontFormatForm>([](TFontFormatForm& form) {
    form.BoldBox->click();
    form.DlgButtons()->Button(dbkOK)->click();
  });
  ASSERT_TRUE(RunFontCommand());
  EXPECT_EQ(SlotAt(0, csBold), 1);
  // "Hello" fills offsets 0 to 4 and the space is 5, so offset 6 is the "w" of the unselected
  // word.
  EXPECT_EQ(SlotAt(6, csBold), 0) << "outside the selection";
  EXPECT_EQ(UndoCount(), undos + 1);
  Undo();
  EXPECT_EQ(SaveRtf(), before);
}

TEST_F(FontFormatFormTest, CancelChangesNothing) {
  Open(kRtf);
  Doc->SetSelection(0, 0, 0, 5);
  const std::string before = SaveRtf();
  const int32_t undos = UndoCount();
  WhenShown<TFontFormatForm>([](TFontFormatForm& form) {
    form.ItalicBox->click();
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  EXPECT_FALSE(RunFontCommand());
  EXPECT_EQ(UndoCount(), undos);
  EXPECT_EQ(SaveRtf(), before);
}

// The keys a person closes the dialog with, sent where the focus is: Return
// is OK (the format applies), Escape is Cancel.
TEST_F(FontFormatFormTest, ReturnAppliesAndEscapeCancels) {
  const struct {
    Qt::Key Key;
    bool Applied;
  } cases[] = {{Qt::Key_Return, true}, {Qt::Key_Enter, true}, {Qt::Key_Escape, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    // The document is loaded afresh for each key; otherwise the bold applied by Return would still
    // be there when Escape is checked.
    Open(kRtf);
    Doc->SetSelection(0, 0, 0, 5);
    WhenShown<TFontFormatForm>([&c](TFontFormatForm& form) {
      form.BoldBox->setCheckState(Qt::Checked);
      // The focus widget can be null or belong to another window, in which case the key goes to
      // the form itself.
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus && focus->window() == &form ? focus : &form, c.Key);
      // A key that failed to close the dialog would leave its modal loop running and hang the
      // test, so the failure is recorded and the form is rejected by hand.
      if (form.isVisible()) {
        ADD_FAILURE() << "the key left the dialog open";
        form.reject();
      }
    });
    EXPECT_EQ(RunFontCommand(), c.Applied);
    EXPECT_EQ(SlotAt(0, csBold), c.Applied ? 1 : 0);
  }
}

TEST_F(FontFormatFormTest, TheReturnedRecordHasNoLanguageAndARefusedSizeKeepsTheDialogOpen) {
  Open(kRtf);
  TCharFormat format;
  Doc->GetCommonCharFormat(MakeDocRange(0, 0, 0, 5), format, false);
  // A definite language goes in so that kMixed at the end proves the dialog cleared it, not that
  // it was unset from the start.
  format[csLanguage] = 1033;
  bool stayedOpen = false;
  WhenShown<TFontFormatForm>([&stayedOpen](TFontFormatForm& form) {
    form.SizeEdit->setText("1001");
    // The range message goes to the message boxes (none installed: answered at once).
    form.DlgButtons()->Button(dbkOK)->click();
    stayedOpen = form.isVisible();
    form.SizeEdit->setText("10.3");
    form.DlgButtons()->Button(dbkOK)->click();
  });
  ASSERT_TRUE(FormatDialogs().ShowFontFormatDialog(format, 0, 9000));
  EXPECT_TRUE(stayedOpen);
  // 10.3 pt is 20.6 half points, which rounds to 21.
  EXPECT_EQ(format[csSize], 21);
  EXPECT_EQ(format[csLanguage], kMixed);
}

TEST_F(FontFormatFormTest, UndefinedAllowedEmptiesTheSizeAndTheControlsFollowTheRules) {
  Open(kRtf);
  TCharFormat format;
  Doc->GetCommonCharFormat(MakeDocRange(0, 0, 0, 5), format, false);
  TFontFormatForm form(format, TFontFormatForm::kAllowUndefined, 9100);
  form.show();
  form.SizeEdit->setText("");
  EXPECT_EQ(form.Format()[csSize], kMixed);
  form.StrikeBox->setCheckState(Qt::Checked);
  form.DoubleStrikeBox->setCheckState(Qt::Checked);
  EXPECT_EQ(form.StrikeBox->checkState(), Qt::Unchecked) << "double strikeout clears strikeout";
  form.EmbossBox->setCheckState(Qt::Checked);
  EXPECT_EQ(form.ColorList->currentIndex(), 8) << "White";
  form.SpacingList->setCurrentIndex(1);
  EXPECT_EQ(form.Format()[csSpacing], 20);
  form.SpacingEdit->setText("-2");
  // The slot counts twenty units to one in the edit field: -2 gives -40. The negative sign also
  // moves the list from row 1 to row 2.
  EXPECT_EQ(form.Format()[csSpacing], -40);
  EXPECT_EQ(form.SpacingList->currentIndex(), 2) << "Compressed";
}

// Columns of the preview holding a pixel that matches.
template <class TMatch>
std::pair<int, int> ColumnSpan(const QImage& image, TMatch match) {
  // Both ends stay -1 when no pixel matches, so callers check first before they compare spans.
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (match(QColor(image.pixel(x, y)))) {
        if (first < 0) first = x;
        last = x;
        // One match settles the column; the scan goes on with the next x, and last ends up as the
        // rightmost matching column.
        break;
      }
  return {first, last};
}

TEST_F(FontFormatFormTest, ThePreviewShowsBoldAndTheColourOnlyOnTheSample) {
  Open(kRtf);
  TCharFormat format;
  Doc->GetCommonCharFormat(MakeDocRange(0, 0, 0, 5), format, false);
  TFontFormatForm form(format, 0, 9000, "Sample");
  form.show();
  const QImage plain = form.PreviewImage();
  form.BoldBox->setCheckState(Qt::Checked);
  EXPECT_NE(form.PreviewImage(), plain);
  form.ColorList->setCurrentIndex(6);  // Red
  const QImage& coloured = form.PreviewImage();
  // The two colour tests cannot overlap, since one wants red above 160 and the other below 90.
  // Blended pixels at the glyph edges may match neither.
  const auto red = ColumnSpan(coloured, [](const QColor& c) { return c.red() > 160 && c.green() < 90 && c.blue() < 90; });
  const auto dark = ColumnSpan(coloured, [](const QColor& c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; });
  ASSERT_GE(red.first, 0) << "the sample is red";
  ASSERT_GE(dark.first, 0) << "the underscores stay in the default colour";
  // Dark columns both left and right of the red span show that the colour stops at the sample and
  // leaves the underscores around it alone.
  EXPECT_LT(dark.first, red.first);
  EXPECT_GT(dark.second, red.second);
}

}  // namespace
}  // namespace tavelmir::test
