// The status bar's spelling book on the real frame: its picture follows the
// active document's background check, and a double click starts a pass or
// goes on to the next misspelt word with its pop-up.
#include <gtest/gtest.h>

#include <fstream>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>

#include "FrameFixture.h"
#include "document/model/Document.h"
#include "language/SpellCheckManager.h"
#include "language/SpellCheckSystem.h"
#include "platform/Files.h"
#include "platform/SpellEngine.h"
#include "platform/fake/FakeSpellEngine.h"
#include "shell/DocumentForm.h"
#include "shell/FrameDocuments.h"
#include "shell/FrameSpelling.h"
#include "shell/MainForm.h"
#include "shell/StatusBar.h"
#include "shell/core/status/StatusIcons.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Binary mode keeps each "\n" a single byte on every platform. The temporary stream closes at the
// end of the statement, so the file is complete on disk before the next line runs.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class FrameSpellingPanelTest : public test::TFrameFixture {
 protected:
  std::string Dir = test::MakeScratchDir("spellpanel");
  TSpellCheckManager Spelling;
  // Built from Spelling, so Spelling has to stay declared above it: members are constructed in
  // declaration order and destroyed in reverse.
  TFrameSpellChecker Checker{Spelling};
  uint16_t Flags = 0x0D34;

  void SetUp() override {
    TFrameFixture::SetUp();
    Frame->BuildMenus();
    InstallSpellEngine(CreateFakeSpellEngine());
    SpellCheckFolders() = {Dir + "/", Dir + "/user/"};
    Write(Dir + "/en.aff", "SET UTF-8\n");
    // The words the tests count as correct. "Thiss" and "tesst" are absent, which makes them the
    // two misspelt words of the texts below.
    Write(Dir + "/en.dic", "1\nThis\nthis\nis\na\ntest\n");
    Write(Dir + "/English.qsc",
          "[General]\nLanguage=1033\nDescription=test\n[Fixed Lexicons]\nCount=1\nLexicon1=en.dic\n"
          "[Editable Lexicons]\nCount=0\n");
    Spelling.SetSystemFiles({"English.qsc"});
    // The manager asks through this lambda, so a test that assigns Flags switches the options at
    // once, with nothing to install again.
    Spelling.Flags = [this] { return Flags; };
    InstallSpellCheckManager(&Spelling);
    InstallSpellChecker(&Checker);
  }
  void TearDown() override {
    // Asks again after each close, because closing one popup can leave another active.
    for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
      popup->close();
    // The frame goes first, while the spelling services are still installed. They are then
    // replaced with null because they point at members that die with this fixture.
    Frame.reset();
    InstallSpellChecker(nullptr);
    InstallSpellCheckManager(nullptr);
    InstallSpellEngine(nullptr);
    SpellCheckFolders() = {};
    TFrameFixture::TearDown();
  }

  TDocument& Typed(const char* text) {
    Frame->resize(1000, 700);  // room for all seven panels
    Frame->show();
    Frame->NewBlankDocument();
    TDocument& document = *Frame->GetActiveDocument();
    // Set before typing so that the typed characters carry 1033, the Language that English.qsc
    // declares for its lexicon.
    document.TypingFormat[csLanguage] = 1033;
    TDocumentTextArea& area = Frame->ActiveWindow()->Form().TextArea();
    area.setFocus();
    QTest::keyClicks(&area, text);
    return document;
  }
  void Settle(TDocument& document) {
    // Drives the background pass by hand while the state is 5. The limit of 50 steps stops a stuck
    // pass from hanging the test, so the state may still be 5 afterwards and callers assert it
    // themselves.
    for (int tick = 0; tick < 50 && document.SpellCheckState == 5; ++tick) Spelling.BackgroundStep(document);
    Frame->UpdateInterface();
  }
  // Pixels of the book's panel that are mostly one colour.
  int PanelPixels(QColor color) {
    const QImage image = Frame->Status().grab().toImage();
    const QRect panel = Frame->Status().PanelRect(6);
    int count = 0;
    for (int y = panel.top(); y <= panel.bottom(); ++y)
      for (int x = panel.left(); x <= panel.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Each channel may differ by up to 39, which lets blended edge pixels count. For red (220,
        // 0, 0), a pixel of (200, 30, 10) counts and one of (220, 100, 0) does not.
        if (std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40 &&
            std::abs(c.blue() - color.blue()) < 40)
          ++count;
      }
    return count;
  }
  void DoubleClickBook() {
    const QPoint at = Frame->Status().PanelRect(6).center();
    QTest::mouseDClick(&Frame->Status(), Qt::LeftButton, {}, at);
  }
};

TEST_F(FrameSpellingPanelTest, TheBookShowsThePassesStateInTextAndPixels) {
  const QColor red(220, 0, 0), green(0, 160, 0);
  // State is what the finished pass must leave: 2 when every word is known, 4 when a misspelling
  // was found.
  struct TCase {
    const char* Text;
    int State;
  } cases[] = {{"this is a test.", 2}, {"Thiss is a tesst.", 4}};
  for (const TCase& c : cases) {
    TDocument& document = Typed(c.Text);
    document.RestartBackgroundSpellCheck();
    Frame->UpdateInterface();
    // Checking: the walking dot's cell, 5 + phase.
    const int checking = std::atoi(Frame->Status().PanelText(6).c_str());
    EXPECT_EQ(checking & 1, 1) << c.Text;
    // The panel's number holds the cell above its two low bits: 21 has bit 0 set and 21 / 4 = 5,
    // the cell of phase 0, while 25 gives cell 6 for phase 1.
    EXPECT_EQ(checking / 4, 5 + Frame->Timers().SpellIconPhase()) << c.Text;
    Settle(document);
    ASSERT_EQ(document.SpellCheckState, c.State) << c.Text;
    EXPECT_EQ(Frame->Status().PanelText(6), SpellingPanelText(true, false, c.State)) << c.Text;
    // Comparing two truth values also checks absence: the clean text must show no red and the
    // misspelt one no green.
    EXPECT_EQ(PanelPixels(red) > 0, c.State == 4) << c.Text;
    EXPECT_EQ(PanelPixels(green) > 0, c.State == 2) << c.Text;
    const std::string hint = Frame->Status().HintAt(6, Frame->Status().PanelRect(6).center());
    EXPECT_NE(hint.find(c.State == 4 ? "Potential misspellings" : "No misspelling to report"), std::string::npos) << hint;
  }
  // With checking as you type off the book is plain, whatever the document's state.
  Flags = 0x0D34 & ~kSpellCheckAsYouType;
  Frame->UpdateInterface();
  // The last case left its document in state 4, so a plain book here comes from the flag and not
  // from the state.
  EXPECT_EQ(Frame->Status().PanelText(6), "0");
  EXPECT_EQ(PanelPixels(red), 0);
  EXPECT_EQ(Frame->Status().HintAt(6, Frame->Status().PanelRect(6).center()).substr(0, 32),
            "Automatic spellchecking disabled");
}

TEST_F(FrameSpellingPanelTest, ADoubleClickStartsAPassOrGoesToTheNextMisspeltWordWithItsPopup) {
  TDocument& document = Typed("Thiss is a tesst.");
  // Typing alone leaves the document unchecked: the double click starts the pass.
  document.SpellCheckState = 1;
  DoubleClickBook();
  EXPECT_EQ(document.SpellCheckState, 5);
  Settle(document);
  ASSERT_EQ(document.SpellCheckState, 4);
  // From the text's start to the first misspelt word, its suggestions offered at the caret.
  document.MoveCaretTo(0, 0, 0, kCaretCancelSelection);
  DoubleClickBook();
  // "Thiss" covers offsets 0 to 4 and ends at 5, so the range accepts a caret anywhere in the word
  // or right behind it.
  EXPECT_EQ(document.Caret.Paragraph, 0);
  EXPECT_GE(document.Caret.Offset, 0);
  EXPECT_LE(document.Caret.Offset, 5);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  ASSERT_FALSE(menu->actions().isEmpty());
  EXPECT_EQ(menu->actions().first()->text(), "This");
  // Closed before the next double click, so that the active popup found afterwards can only be a
  // new one.
  menu->close();
  // Then on to the next one.
  DoubleClickBook();
  // "Thiss is a " is 11 characters long, so "tesst" runs from 11 and ends at 16.
  EXPECT_GE(document.Caret.Offset, 11);
  EXPECT_LE(document.Caret.Offset, 16);
  menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().first()->text(), "test");
  menu->close();
  // With the option off the book does nothing.
  Flags = 0;
  const TCaretPos before = document.Caret;
  document.SpellCheckState = 1;
  DoubleClickBook();
  // The same state 1 led to a pass at the start of this test, so its staying 1 shows that the
  // click was ignored.
  EXPECT_EQ(document.SpellCheckState, 1);
  EXPECT_EQ(document.Caret.Offset, before.Offset);
}

}  // namespace
}  // namespace tavelmir
