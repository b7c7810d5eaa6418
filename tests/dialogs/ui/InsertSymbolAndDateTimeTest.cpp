// The Date & Time dialog on a fixed clock, and the Symbols window's map:
// magnifying, inserting and picking.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include "FormatDialogFixture.h"
#include "dialogs/insert/CharMapControl.h"
#include "dialogs/insert/DateTimeForm.h"
#include "dialogs/insert/InsertSymbolForm.h"
#include "dialogs/insert/ProgramInsertDialogs.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/settings/Options.h"
#include "platform/Fonts.h"

namespace tavelmir::test {
namespace {

// Tuesday 3 March 2026, 14:05:09.
TDateTimeValue FixedClock() { return {2026, 3, 3, 2, 14, 5, 9}; }

// The texts come back in the order the list shows them. The tests search the result by content, so
// they do not depend on which row a format lands on.
std::vector<std::string> Samples(const TDateTimeForm& form) {
  std::vector<std::string> out;
  for (int i = 0; i < form.FormatList->count(); ++i) out.push_back(form.FormatList->item(i)->text().toStdString());
  return out;
}

bool Contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Each row carries its format index as user data, so a format is found by index and not by
// position. The result is -1 when the current language does not list the format, as happens with
// formats 0 and 1 under German.
int RowOfFormat(const TDateTimeForm& form, int32_t index) {
  for (int i = 0; i < form.FormatList->count(); ++i)
    if (form.FormatList->item(i)->data(Qt::UserRole).toInt() == index) return i;
  return -1;
}

class InsertDateTimeTest : public FormatDialogTest {};

TEST_F(InsertDateTimeTest, SamplesFollowTheLanguageAndOnlyTheDefaultLanguageOffersTheDesktopFormats) {
  TDateTimeFormatInfo options(1033);
  TDateTimeForm form(options, 1033, FixedClock());
  const std::vector<std::string> english = Samples(form);
  // The day may be written with or without a leading zero, and the time in 24 or 12 hour form.
  // Either spelling passes, so the test does not depend on which formats the list was filled with.
  EXPECT_TRUE(Contains(english, "Tuesday, March 3, 2026") || Contains(english, "Tuesday, March 03, 2026"))
      << ::testing::PrintToString(english);
  EXPECT_TRUE(Contains(english, "14:05:09") || Contains(english, "2:05:09 PM")) << ::testing::PrintToString(english);
  ASSERT_GE(RowOfFormat(form, 0), 0);
  ASSERT_GE(RowOfFormat(form, 1), 0);
  // The desktop's own formats cannot be edited.
  form.FormatList->setCurrentRow(RowOfFormat(form, 0));
  EXPECT_FALSE(form.EditBtn->isEnabled());
  form.FormatList->setCurrentRow(RowOfFormat(form, 2));
  EXPECT_TRUE(form.EditBtn->isEnabled());

  // The combo box items hold the language id as their data. Looking up 1031 there avoids relying
  // on the order of the languages.
  form.LanguageList->setCurrentIndex(form.LanguageList->findData(1031));
  ASSERT_EQ(form.Language(), 1031);
  const std::vector<std::string> german = Samples(form);
  EXPECT_EQ(RowOfFormat(form, 0), -1);
  EXPECT_EQ(RowOfFormat(form, 1), -1);
  bool dienstag = false;
  // One sample with a German day or month name is enough. Purely numeric formats look alike in
  // both languages and would prove nothing.
  for (const std::string& s : german) dienstag |= s.find("Dienstag") != std::string::npos || s.find("März") != std::string::npos;
  EXPECT_TRUE(dienstag) << ::testing::PrintToString(german);
}

TEST_F(InsertDateTimeTest, TitleCaseCapitalisesEveryWordOfALongDateAndFirstCapitalOnlyTheFirst) {
  TDateTimeFormatInfo options(1033);
  TDateTimeForm form(options, 1033, FixedClock());
  form.CaseList->setCurrentRow(4);
  EXPECT_TRUE(Contains(Samples(form), "Tuesday, March 3, 2026") || Contains(Samples(form), "Tuesday, March 03, 2026"));
  // The number picks the case rule: 4 capitalises each word, 3 just the first letter of the text,
  // 1 the whole text.
  EXPECT_EQ(CaseConvertedSample("tuesday, march 3, 2026", 4, 1033), "Tuesday, March 3, 2026");
  // An apostrophe does not start a new word, so the result is "It's" and not "It'S".
  EXPECT_EQ(CaseConvertedSample("it's tuesday", 4, 1033), "It's Tuesday");
  EXPECT_EQ(CaseConvertedSample("tuesday, march", 3, 1033), "Tuesday, march");
  EXPECT_EQ(CaseConvertedSample("Tuesday", 1, 1033), "TUESDAY");
}

TEST_F(InsertDateTimeTest, CancelLeavesTheOptionsAsTheyWereAndOkStoresTheChoice) {
  TDateTimeFormatInfo options(1033);
  const int32_t defaultDate = options.GetLanguageInfo(1033).DefDateFmt;
  // The callback has to be in place before exec(), because exec() does not return until the
  // callback has closed the dialog.
  WhenShown<TDateTimeForm>([&](TDateTimeForm& form) {
    form.FormatList->setCurrentRow(RowOfFormat(form, 3));
    form.SetDefault(false);
    form.CaseList->setCurrentRow(2);
    form.AutoUpdateBox->setChecked(true);
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  {
    // The inner scope destroys this form before the options are read, so the checks below also
    // cover anything written while it is torn down.
    TDateTimeForm form(options, 1033, FixedClock());
    form.exec();
  }
  // The callback chose format 3, made a default and changed the case and the update box. Had
  // Cancel let one of these through, it would show here as a changed default, a 2 or a true.
  EXPECT_EQ(options.GetLanguageInfo(1033).DefDateFmt, defaultDate);
  EXPECT_EQ(options.LastUsedDateTimeCaseFormat, 0);
  EXPECT_FALSE(options.UpdDtTm);

  WhenShown<TDateTimeForm>([&](TDateTimeForm& form) {
    form.FormatList->setCurrentRow(RowOfFormat(form, 3));
    form.CaseList->setCurrentRow(2);
    form.AutoUpdateBox->setChecked(true);
    form.DlgButtons()->Button(dbkOK)->click();
  });
  TDateTimeForm form(options, 1033, FixedClock());
  form.exec();
  EXPECT_EQ(form.ModalResult(), kModalOK);
  // This run does not call SetDefault, so the chosen format is looked for in LastDateFmt and not
  // in DefDateFmt.
  EXPECT_EQ(options.GetLanguageInfo(1033).LastDateFmt, 3);
  EXPECT_EQ(options.LastUsedDateTimeCaseFormat, 2);
  EXPECT_TRUE(options.UpdDtTm);
}

TEST_F(InsertDateTimeTest, EditingAFormatIntoTheSameTextChangesNothingAndAnEmptyFormatIsRefused) {
  TDateTimeFormatInfo options(1033);
  TDateTimeForm form(options, 1033, FixedClock());
  form.FormatList->setCurrentRow(RowOfFormat(form, 2));
  // The editor is replaced by a function that reports success but leaves the text alone. Accepting
  // an unchanged format must not count as an edit, so there is nothing to restore.
  form.EditFormat = [](std::string&, bool, int32_t) { return true; };
  form.EditClick();
  EXPECT_FALSE(form.RestoreBtn->isEnabled());
  // The same success, now with a different text: format 2 becomes the year alone and its sample
  // reads "2026" on the fixed clock.
  form.EditFormat = [](std::string& text, bool, int32_t) {
    text = "yyyy";
    return true;
  };
  form.EditClick();
  EXPECT_TRUE(form.RestoreBtn->isEnabled());
  // The row is looked up again by format index, so the check holds even if the edit has moved the
  // item.
  EXPECT_EQ(form.FormatList->item(RowOfFormat(form, 2))->text().toStdString(), "2026");

  // The answer is queued beforehand, because the refusal message comes up while the callback below
  // is still clicking OK.
  Questions.Click(mbOK);
  WhenShown<TEditDateFmtForm>([&](TEditDateFmtForm& edit) {
    edit.FormatEdit->setText("MMMM");
    EXPECT_EQ(edit.PreviewEdit->text().toStdString(), "March");
    // With an empty format OK leaves the dialog open. The callback must therefore cancel it, or
    // EditDateTimeFormat would not return.
    edit.FormatEdit->clear();
    edit.DlgButtons()->Button(dbkOK)->click();
    EXPECT_TRUE(edit.isVisible());
    edit.DlgButtons()->Button(dbkCancel)->click();
  });
  std::string text = "d";
  EXPECT_FALSE(EditDateTimeFormat(text, false, 1033, FixedClock()));
  ASSERT_FALSE(Questions.Requests.empty());
  EXPECT_NE(Questions.Requests.back().Text.find("non-blank"), std::string::npos);
}

class SymbolsWindowTest : public FormatDialogTest {
 protected:
  // The symbol window is built on this record. The test framework makes a new fixture for each
  // test, so no font or character carries over from one test to the next.
  TInsertSymbolFormState State;
};

// The widget is rendered to an image, so p is in widget coordinates as long as one widget unit is
// one image pixel.
QColor PixelAt(QWidget& widget, QPoint p) { return widget.grab().toImage().pixelColor(p); }

TEST_F(SymbolsWindowTest, AClickMagnifiesTheCellOverItsNeighbours) {
  TCharMapControl map;
  map.FontName = "Arial";
  map.UpdateFonts();
  map.show();
  // Pending show and layout events are handled first, so the cell positions read below belong to
  // the map as shown.
  QCoreApplication::processEvents();
  const QPoint centre = map.CellCentre(100);
  // A point of the neighbouring cell to the right that the magnified cell covers.
  const QPoint covered(map.Geometry().CellLeft(100) + map.Geometry().CellWidth + 3, centre.y());
  const QColor highlight = map.palette().color(QPalette::Highlight);
  // This check before the click matters: it shows the point was not highlighted already, so the
  // colour found at the end comes from the magnified cell.
  EXPECT_NE(PixelAt(map, covered), highlight);
  QTest::mouseClick(&map, Qt::LeftButton, {}, centre);
  EXPECT_EQ(map.Selected(), 100);
  EXPECT_TRUE(map.Magnified());
  // A click is a press and a release, and the release must end the tracking while the cell stays
  // magnified.
  EXPECT_FALSE(map.Tracking());
  EXPECT_EQ(PixelAt(map, covered), highlight);
}

TEST_F(SymbolsWindowTest, SelectingTheSameCharacterAgainFiresNothing) {
  TCharMapControl map;
  int fired = 0;
  map.OnSelectSymbol = [&](int32_t) { ++fired; };
  // Only the first call changes the selection from what it was, so the count stays at 1 whichever
  // flag the repeated calls pass.
  map.SelectChar(70, true);
  map.SelectChar(70, true);
  map.SelectChar(70, false);
  EXPECT_EQ(fired, 1);
}

TEST_F(SymbolsWindowTest, ADoubleClickInsertsASymbolFontCharacterAsASymbolField) {
  std::string symbolFont;
  for (const TFontFamily& family : FontManager().Families)
    if (family.Charset == fcSymbol) {
      symbolFont = family.Name;
      break;
    }
  // Whether such a font exists depends on the machine, so its absence skips the test instead of
  // failing it.
  if (symbolFont.empty()) GTEST_SKIP() << "no symbol font installed";
  Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0 ab\\par}");
  Doc->SetCaret(TCaretPos{0, 1}, kCaretCancelSelection);
  TSymbolWindowHost host;
  host.ActiveDocument = [this] { return Doc.get(); };
  TInsertSymbolForm form(host, State);
  // The window opens on character 32, so the double click on 97 has to select the character as
  // well as insert it.
  form.ShowSymbol(symbolFont, 1033, 32);
  form.show();
  QCoreApplication::processEvents();
  // A widget counts as visible only while its window is shown, so this check would prove nothing
  // before form.show().
  EXPECT_FALSE(form.LanguageList->isVisible());
  const int32_t before = UndoCount();
  QTest::mouseDClick(form.CharMap, Qt::LeftButton, {}, form.CharMap->CellCentre(97));
  EXPECT_EQ(form.CharMap->Selected(), 97);
  EXPECT_FALSE(form.CharMap->Magnified());
  EXPECT_EQ(UndoCount(), before + 1);
  const std::string rtf = SaveRtf();
  EXPECT_NE(rtf.find("SYMBOL 97"), std::string::npos) << rtf;
  // The insertion added one undo step, so a single Undo must take the whole field away.
  Undo();
  EXPECT_EQ(SaveRtf().find("SYMBOL"), std::string::npos);
  // A font that is not a symbol font shows the language again.
  form.ShowSymbol("Arial", 1033, 65);
  EXPECT_TRUE(form.LanguageList->isVisible());
}

TEST_F(SymbolsWindowTest, ChoosingAFontKeepsTheMapsLanguage) {
  TSymbolWindowHost host;
  TInsertSymbolForm form(host, State);
  form.ShowSymbol("Arial", 1031, 65);
  const int arial = form.FontList->findText("Arial");
  ASSERT_GE(arial, 0);
  // A combo box sends no change signal when it is set to its present index. The test goes to
  // another font first, row 1 if Arial is row 0 and row 0 otherwise, so that choosing Arial is a
  // real change.
  form.FontList->setCurrentIndex(arial == 0 ? 1 : 0);
  form.FontList->setCurrentIndex(arial);
  EXPECT_EQ(form.CharMap->Language, 1031);
  form.LanguageList->setCurrentIndex(form.LanguageList->findData(1033));
  EXPECT_EQ(form.CharMap->Language, 1033);
  EXPECT_EQ(form.CharMap->FontName, "Arial");
}

TEST_F(SymbolsWindowTest, APickMaskBlanksCellsAndDisablesInsert) {
  // The mask has one byte for each character code: 1 lets it be picked, 0 blanks its cell. Here
  // just 65 is blanked.
  std::array<uint8_t, 256> mask{};
  mask.fill(1);
  mask[65] = 0;
  TSymbolWindowHost host;
  TInsertSymbolForm form(host, State);
  bool blankedAndRefused = false;
  // PickSymbol below shows this same form and returns once it is closed, so the callback has to be
  // set up first and must end by closing the form.
  WhenShown<TInsertSymbolForm>([&](TInsertSymbolForm& picker) {
    EXPECT_FALSE(picker.FontList->isVisible());
    EXPECT_FALSE(picker.Pages->isTabVisible(1));
    QTest::mouseClick(picker.CharMap, Qt::LeftButton, {}, picker.CharMap->CellCentre(65));
    EXPECT_EQ(picker.CharMap->Selected(), 65);
    const QColor highlight = picker.CharMap->palette().color(QPalette::Highlight);
    const QImage image = picker.CharMap->grab().toImage();
    bool blank = true;
    // The rectangle is 26 by 30 pixels, and the outer 3 are ignored because the frame runs there.
    // In the inner 20 by 24 each pixel must be the highlight colour or black; another colour
    // counts as something drawn in the cell.
    const QRect cell(picker.CharMap->Geometry().CellLeft(65) - 6, picker.CharMap->Geometry().CellTop(65) - 6, 26, 30);
    for (int x = cell.left(); x < cell.right(); ++x)
      for (int y = cell.top(); y < cell.bottom(); ++y)
        if (image.pixelColor(x, y) != highlight && image.pixelColor(x, y) != QColor(Qt::black) &&
            cell.adjusted(3, 3, -3, -3).contains(x, y))
          blank = false;
    QTest::mouseDClick(picker.CharMap, Qt::LeftButton, {}, picker.CharMap->CellCentre(65));
    // The flag starts as false, so the test also fails if the callback never gets this far.
    blankedAndRefused = blank && !picker.InsertBtn->isEnabled() && picker.isVisible();
    QTest::mouseClick(picker.CharMap, Qt::LeftButton, {}, picker.CharMap->CellCentre(66));
    EXPECT_TRUE(picker.InsertBtn->isEnabled());
    picker.InsertBtn->click();
  });
  EXPECT_EQ(form.PickSymbol("Arial", 1033, mask.data()), 66);
  EXPECT_TRUE(blankedAndRefused);
  // The mask is a local array of this test, so the map must not keep a pointer to it after the
  // pick is over.
  EXPECT_EQ(form.CharMap->Mask, nullptr);
  EXPECT_TRUE(form.Pages->isTabVisible(1));
}

TEST_F(SymbolsWindowTest, SymbolsOfTheProgramDialogsKeepTheirStateForTheOptions) {
  TProgramInsertDialogs dialogs;
  TInsertSymbolFormState state;
  // Before the window has been opened there is no state to hand out, and the call says so by
  // returning false.
  EXPECT_FALSE(dialogs.GetSymbolState(state));
  dialogs.ShowSymbol("Arial", 1033, 200);
  ASSERT_TRUE(dialogs.GetSymbolState(state));
  EXPECT_EQ(state.Font, "Arial");
  EXPECT_EQ(state.Symbol, 200);
  dialogs.SymbolsWindow()->hide();
}

}  // namespace
}  // namespace tavelmir::test
