// The Edit Style dialog on a style of a windowed document's list.
#include "dialogs/EditStyleForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QLineEdit>

#include "FormatDialogFixture.h"
#include "commandbars/HotKeyEdit.h"
#include "dialogs/EditStyleListForm.h"
#include "dialogs/FontFormatForm.h"
#include "foundation/ui/ValidationEdit.h"
#include "commandbars/core/HotKeyManager.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir::test {
namespace {

// Drives the style dialogs through their widgets and checks what they refuse and what they hand
// back. WhenShown registers a callback for a form type before the call that opens it; that call
// blocks, so the callback does the typing and clicking and ends by closing the form. For nested
// dialogs the inner callback is registered inside the outer one, before the button that opens the
// inner form is clicked. Messages go to the fixture's Questions, whose Requests show how many came
// and in what order. The shared RTF holds a chain of three styles: Child on Base on Normal.
const char* const kRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 Base;}{\\s2\\sbasedon1 Child;}}"
    "\\pard\\plain\\s1 Text\\par}";

class EditStyleFormTest : public FormatDialogTest {
 protected:
  // Reads the list of the open document, so Open has to come first.
  int32_t IndexOf(const char* name) { return Doc->StyleList().IndexOfName(name); }
};

TEST_F(EditStyleFormTest, NameLengthAndReservedKeysAreRefusedAndCancelKeepsTheStyle) {
  Open(kRtf);
  const int32_t base = IndexOf("Base");
  ASSERT_GT(base, 0);
  // A reference into the document's list, not a copy, so the check after Cancel looks at the
  // document's own style.
  TStyle& style = Doc->StyleList()[base];
  WhenShown<TEditStyleForm>([](TEditStyleForm& form) {
    form.NameEdit->setText(QString(256, 'n'));
    // Qt sends textEdited for typing but not for setText, so the test emits it by hand.
    emit form.NameEdit->textEdited(form.NameEdit->text());
    form.DlgButtons()->Button(dbkOK)->click();
    EXPECT_TRUE(form.isVisible()) << "256 characters";
    // Exactly at the limit, so the name passes and only the hot key is left to refuse.
    form.NameEdit->setText(QString(255, 'n'));
    form.HotKeyEdit->SetHotKey(hotkey::Make(hotkey::kCtrl, vk::kHome));
    form.DlgButtons()->Button(dbkOK)->click();
    EXPECT_TRUE(form.isVisible()) << "Ctrl+Home is reserved";
    // A refused key gives way to the stored one; Base has none, which reads as 0.
    EXPECT_EQ(form.HotKeyEdit->HotKey(), 0u) << "the key the style had";
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  EXPECT_FALSE(FormatDialogs().ShowEditStyleDialog(style, base, 0));
  EXPECT_EQ(style.Name, "Base");
  // One question for each refused OK, the name first and the key second; Cancel asks nothing.
  ASSERT_EQ(Questions.Requests.size(), 2u);
  EXPECT_EQ(Questions.Requests[0].Text, "Style name cannot be longer than 255 characters");
  EXPECT_NE(Questions.Requests[1].Text.find("hot key is reserved"), std::string::npos);
}

TEST_F(EditStyleFormTest, AltHomeIsAcceptedAndADerivativeCannotBecomeTheBase) {
  Open(kRtf);
  const int32_t base = IndexOf("Base");
  const int32_t child = IndexOf("Child");
  TStyle& style = Doc->StyleList()[base];
  WhenShown<TEditStyleForm>([child](TEditStyleForm& form) {
    // Each entry carries its style's index as data, so the row is found whatever its place. Child
    // is offered in the list and is refused only when chosen.
    const int derived = form.BasedOnList->findData(child);
    ASSERT_GE(derived, 0);
    form.BasedOnList->setCurrentIndex(derived);
    // setCurrentIndex does not send activated, which Qt keeps for a person's choice, so it is
    // emitted here.
    emit form.BasedOnList->activated(derived);
    EXPECT_NE(form.BasedOnList->currentData().toInt(), child) << "refused";
    form.NameEdit->setText("Renamed");
    // The same Home key as in the test above, now with Alt: it is the combination that is
    // reserved, not the key.
    form.HotKeyEdit->SetHotKey(hotkey::Make(hotkey::kAlt, vk::kHome));
    form.DlgButtons()->Button(dbkOK)->click();
  });
  ASSERT_TRUE(FormatDialogs().ShowEditStyleDialog(style, base, 0));
  EXPECT_EQ(style.Name, "Renamed");
  EXPECT_EQ(static_cast<uint32_t>(style.HotKey), hotkey::Make(hotkey::kAlt, vk::kHome));
  // Still Normal, the base from the RTF: the refused choice left no trace.
  EXPECT_EQ(style.BasedOn, 0);
  // The single question is about the base style, so Alt+Home raised none.
  ASSERT_EQ(Questions.Requests.size(), 1u);
  EXPECT_NE(Questions.Requests[0].Text.find("cannot be specified as Base Style"), std::string::npos);
}

// Format > Style... > New..., Font..., Italic, OK, OK, Apply: the Font dialog
// shows the new style's face and size and previews the italic; the style
// comes back italic and is the one applied.
TEST_F(EditStyleFormTest, ANewStylesFontDialogShowsItsFaceAndTheStyleKeepsItsItalic) {
  Open(kRtf);
  QString face, size, description;
  QImage plain, italic;
  int32_t italicChosen = 0;
  WhenShown<TEditStyleListForm>([&](TEditStyleListForm& list) {
    WhenShown<TEditStyleForm>([&](TEditStyleForm& edit) {
      edit.NameEdit->setText("My Quote");
      WhenShown<TFontFormatForm>([&](TFontFormatForm& font) {
        face = font.NameEdit->text();
        size = font.SizeEdit->text();
        // Taken before the click on Italic, to be compared with the picture taken after it.
        plain = font.PreviewImage();
        font.ItalicBox->click();
        italic = font.PreviewImage();
        italicChosen = font.Format()[csItalic];
        font.DlgButtons()->Button(dbkOK)->click();
      });
      edit.FontBtn->click();
      // click() returned only when the Font dialog had closed, so the text already describes the
      // accepted font.
      description = edit.Description->text();
      edit.DlgButtons()->Button(dbkOK)->click();
    });
    list.NewBtn->click();
    list.DlgButtons()->Button(dbkApply)->click();
  });
  TFormatStyleListInfo info;
  ASSERT_TRUE(FormatDialogs().ShowStyleListDialog(info, Doc->StyleList()));
  EXPECT_EQ(face, "Arial");
  EXPECT_FALSE(size.isEmpty());
  EXPECT_NE(plain, italic) << "the preview shows the italic";
  EXPECT_EQ(italicChosen, 1);
  EXPECT_TRUE(description.contains("italic")) << description.toStdString();
  // The description has to name the font by its face, not by its number in the font table.
  EXPECT_FALSE(description.contains("font 0")) << description.toStdString();
  ASSERT_TRUE(info.NewStyleList);
  const int32_t quote = info.NewStyleList->IndexOfName("My Quote");
  ASSERT_GE(quote, 0);
  // Nobody selected the new style in the list; creating it made it the one Apply takes.
  EXPECT_EQ(info.CurrentStyle, quote);
  EXPECT_EQ((*info.NewStyleList)[quote].CharFormat[csItalic], 1);
}

// The keys a person closes the dialogs with, where the focus is: Return in
// the Font dialog and in Edit Style is OK at each level, Escape cancels.
TEST_F(EditStyleFormTest, ReturnIsOkAndEscapeCancelsInTheNestedStyleDialogs) {
  // Sends the key to the focused widget if it belongs to this form, else to the form itself, so a
  // focus left in another window cannot take the key away from the dialog under test.
  const auto press = [](QWidget& form, Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == &form ? focus : &form, key);
  };
  for (const bool cancelFont : {false, true}) {
    SCOPED_TRACE(cancelFont ? "Escape in Font" : "Return in Font");
    // Opened again for each turn, so the style made in one does not exist in the next.
    Open(kRtf);
    bool fontClosed = false, editClosed = false;
    WhenShown<TEditStyleListForm>([&](TEditStyleListForm& list) {
      WhenShown<TEditStyleForm>([&](TEditStyleForm& edit) {
        edit.NameEdit->setText("My Quote");
        WhenShown<TFontFormatForm>([&](TFontFormatForm& font) {
          font.ItalicBox->click();
          press(font, cancelFont ? Qt::Key_Escape : Qt::Key_Return);
          fontClosed = !font.isVisible();
          // Closes a form the key left open, so a failure shows as an expectation below and not as
          // a test that hangs.
          if (!fontClosed) font.reject();
        });
        edit.FontBtn->click();
        // Return must close Edit Style in both turns, also just after Escape has cancelled the
        // Font dialog.
        press(edit, Qt::Key_Return);
        editClosed = !edit.isVisible();
        if (!editClosed) edit.reject();
      });
      list.NewBtn->click();
      list.DlgButtons()->Button(dbkApply)->click();
    });
    TFormatStyleListInfo info;
    ASSERT_TRUE(FormatDialogs().ShowStyleListDialog(info, Doc->StyleList()));
    EXPECT_TRUE(fontClosed);
    EXPECT_TRUE(editClosed);
    ASSERT_TRUE(info.NewStyleList);
    const int32_t quote = info.NewStyleList->IndexOfName("My Quote");
    ASSERT_GE(quote, 0);
    // Escape drops the font change alone: the style is still created in both turns, but italic
    // only after Return.
    EXPECT_EQ((*info.NewStyleList)[quote].CharFormat[csItalic] == 1, !cancelFont);
  }
}

}  // namespace
}  // namespace tavelmir::test
