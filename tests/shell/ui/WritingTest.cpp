// Writing in the frame's document window with synthetic key and mouse
// events, as the program wires its keys: two paragraphs typed with Enter
// and a Backspace, a double-clicked word made bold, undone and redone,
// saved as RTF with F12 and opened again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "FrameFixture.h"
#include "commandbars/core/ClipboardManager.h"
#include "commandbars/core/HotKeyManager.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/ParagraphText.h"
#include "formats/rtf/RtfWriter.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeClipboard.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "shell/DocumentForm.h"
#include "shell/FrameCommands.h"
#include "shell/FrameDocuments.h"
#include "shell/core/commands/EditCommands.h"
#include "document/model/Paragraph.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/HotKeyTarget.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

class WritingTest : public test::TFrameFixture {
 protected:
  std::string Folder;
  std::unique_ptr<TProgramHotKeyTarget> Target;

  void SetUp() override {
    TFrameFixture::SetUp();
    TRtfWriteServices rtf;
    rtf.Fonts = &FontManager();
    InstallRtfWriter(rtf);
    // The program's key wiring: keys run commands, through the program's handlers.
    Target = std::make_unique<TProgramHotKeyTarget>(*Manager);
    HotKeyManager().SetTarget(Target.get());
    AddProgramCommands();
    Frame->AfterStartup();
    Frame->resize(800, 600);
    Frame->show();
    Folder = test::MakeScratchDir("writing");
  }
  void TearDown() override {
    HotKeyManager().SetTarget(nullptr);
    TFrameFixture::TearDown();
    ResetAllServices();
    std::filesystem::remove_all(Folder);
  }

  TDocument& Model() { return Frame->Documents().Active()->DocumentModel(); }
  TDocumentTextArea& Area() { return Frame->Documents().Active()->Form().TextArea(); }

  std::vector<std::string> Paragraphs() {
    std::vector<std::string> out;
    for (int32_t p = 0; p <= Model().GetPartEnd(tpMain); ++p)
      out.push_back(ParagraphTextUtf8(Model().Paragraph(p), FontManager()));
    return out;
  }
  // The bold flag of each character of a paragraph, as "1" and "0".
  std::string BoldFlags(int32_t paragraph) {
    std::string out;
    const TParagraph& par = Model().Paragraph(paragraph);
    for (int32_t i = 0; i + 1 < par.TextLength(); ++i) {
      TCharFormat format;
      par.GetCharFormatAt(i, format);
      out += format[csBold] == 1 ? '1' : '0';
    }
    return out;
  }
};

TEST_F(WritingTest, SyntheticKeysAndClicksWriteSaveAndReopen) {
  Frame->NewBlankDocument();
  TDocumentTextArea& area = Area();
  area.setFocus();
  QApplication::setActiveWindow(Frame.get());

  QTest::keyClicks(&area, "Bold words here");
  QTest::keyClick(&area, Qt::Key_Return);
  QTest::keyClicks(&area, "Second parx");
  QTest::keyClick(&area, Qt::Key_Backspace);
  QTest::keyClicks(&area, "t");
  ASSERT_EQ(Paragraphs(), (std::vector<std::string>{"Bold words here", "Second part"}));

  // The first word: a double click on its middle.
  const TCaretPos end = Model().Caret;
  Model().MoveCaretTo(0, 2, 0, 0);
  const QPoint word = Frame->Documents().Active()->Form().CaretRect().center();
  Model().MoveCaretTo(end.Paragraph, end.Offset, 0, 0);
  QTest::mouseDClick(&area, Qt::LeftButton, Qt::NoModifier, word);
  QTest::mouseRelease(&area, Qt::LeftButton, Qt::NoModifier, word);
  ASSERT_TRUE(Model().HasSelection());
  EXPECT_EQ(Model().Selection.Start.Offset, 0);

  QTest::keyClick(&area, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(BoldFlags(0), "111100000000000");
  QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(BoldFlags(0), "000000000000000");
  QTest::keyClick(&area, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(BoldFlags(0), "111100000000000");

  const std::string file = Folder + "/Written.rtf";
  Frame->AskSaveName = [&](const std::string&) { return file; };
  QTest::keyClick(&area, Qt::Key_F12);
  ASSERT_TRUE(std::filesystem::exists(file));
  Manager->Execute(cmd::CLOSEDOC);
  EXPECT_EQ(Frame->Documents().Count(), 0);

  ASSERT_TRUE(Frame->OpenDocumentFile(file));
  EXPECT_EQ(Paragraphs(), (std::vector<std::string>{"Bold words here", "Second part"}));
  EXPECT_EQ(BoldFlags(0), "111100000000000");
  EXPECT_EQ(BoldFlags(1), "00000000000");
}

// The writing commands as the program runs them: the breaks and marks typed,
// deleting either way, undo, redo and select all.
TEST_F(WritingTest, TypingDeletingUndoAndRedoRunThroughTheProgramsHandlers) {
  Frame->NewBlankDocument();
  Area().setFocus();
  QApplication::setActiveWindow(Frame.get());
  QTest::keyClicks(&Area(), "one");
  Manager->Execute(cmd::INSERTPARAGRAPHENDMARK);
  Manager->Execute(cmd::INSERTTAB);
  Manager->Execute(cmd::INSERTLONGDASH);
  EXPECT_EQ(Paragraphs(), (std::vector<std::string>{"one", "\t\u2014"}));
  Manager->Execute(cmd::DELETEBACKSPACE);
  EXPECT_EQ(Paragraphs(), (std::vector<std::string>{"one", "\t"}));
  Model().MoveCaretTo(0, 0, 0, 0);
  Manager->Execute(cmd::DELETE);
  EXPECT_EQ(Paragraphs(), (std::vector<std::string>{"ne", "\t"}));
  Manager->Execute(cmd::UNDO);
  EXPECT_EQ(Paragraphs(), (std::vector<std::string>{"one", "\t"}));
  Manager->Execute(cmd::REDO);
  EXPECT_EQ(Paragraphs(), (std::vector<std::string>{"ne", "\t"}));
  Manager->Execute(cmd::SELECTALL);
  EXPECT_TRUE(Model().HasSelection());
  Manager->Execute(cmd::DELETE);
  EXPECT_EQ(Paragraphs(), std::vector<std::string>{""});
  // Backspace at the very start deletes nothing.
  Manager->Execute(cmd::DELETEBACKSPACE);
  EXPECT_EQ(Paragraphs(), std::vector<std::string>{""});
}

// Bold, italic and underline flip their own attribute of the selection and
// leave the others as they are.
TEST_F(WritingTest, BoldItalicAndUnderlineFlipOnlyTheirAttribute) {
  Frame->NewBlankDocument();
  Area().setFocus();
  QApplication::setActiveWindow(Frame.get());
  QTest::keyClicks(&Area(), "Words");
  Model().SetSelection(0, 0, 0, 2);
  const struct {
    int32_t Command;
    int Slot;
  } cases[] = {{cmd::BOLD, csBold}, {cmd::ITALIC, csItalic}, {cmd::UNDERLINE, csUnderline}};
  const auto slotOfSelection = [this](int slot) {
    TCharFormat format;
    Model().GetCommonCharFormat(Model().Selection, format, false);
    return format[slot];
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Command);
    for (const int32_t expected : {1, 0}) {
      Manager->Execute(c.Command);
      EXPECT_EQ(slotOfSelection(c.Slot), expected);
      EXPECT_EQ(Manager->IsCommandChecked(c.Command), expected == 1);
      for (const auto& other : cases) {
        if (other.Slot != c.Slot) {
          EXPECT_EQ(slotOfSelection(other.Slot), 0) << "slot " << other.Slot;
        }
      }
    }
  }
  EXPECT_EQ(BoldFlags(0), "00000") << "each flip undone by the next";
}

// Save As cancelled writes nothing; Save of a document never saved asks for
// its name once, then saves under it without asking.
TEST_F(WritingTest, SaveAsksForTheNameOnlyOnce) {
  Frame->NewBlankDocument();
  Area().setFocus();
  QApplication::setActiveWindow(Frame.get());
  QTest::keyClicks(&Area(), "Kept");
  const std::string file = Folder + "/first.rtf";
  std::string answer;
  int asked = 0;
  Frame->AskSaveName = [&](const std::string&) {
    ++asked;
    return answer;
  };
  Manager->Execute(cmd::SAVEDOCAS);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(std::filesystem::exists(file));
  answer = file;
  Manager->Execute(cmd::SAVEDOC);
  EXPECT_EQ(asked, 2);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(test::ReadFileBytes(file).substr(0, 5), "{\\rtf");
  EXPECT_EQ(Model().FileName, file);
  QTest::keyClicks(&Area(), " too");
  Manager->Execute(cmd::SAVEDOC);
  EXPECT_EQ(asked, 2);
  EXPECT_NE(test::ReadFileBytes(file).find("Kept too"), std::string::npos);
}

// Without a document window the frame takes the keys: Ctrl+N opens a document.
TEST_F(WritingTest, TheFrameRunsHotKeysWhenNoDocumentHasTheFocus) {
  ASSERT_EQ(Frame->Documents().Count(), 0);
  Frame->setFocus();
  QApplication::setActiveWindow(Frame.get());
  QTest::keyClick(Frame.get(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Frame->Documents().Count(), 1);
  // A plain letter there runs nothing and types nothing.
  QTest::keyClick(Frame.get(), Qt::Key_Q);
  EXPECT_EQ(Frame->Documents().Count(), 1);
  EXPECT_EQ(Paragraphs(), std::vector<std::string>{""});
}

// Backspace, Delete, Enter, Tab and the clipboard keys as the program runs them.
class TypingOverSelectionTest : public WritingTest {
 protected:
  TFakeClipboard Clip;
  std::unique_ptr<TClipboardManager> Clipboard;
  int clicks_ = 0;
  std::vector<QRect> carets_;

  void SetUp() override {
    WritingTest::SetUp();
    Clipboard = std::make_unique<TClipboardManager>(Clip);
    InstallClipboardManager(Clipboard.get());
    NewSalutation();
    // Where the caret stands at each offset of the salutation.
    for (int32_t offset = 0; offset <= 15; ++offset) {
      Model().MoveCaretTo(0, offset, 0, 0);
      carets_.push_back(Frame->Documents().Active()->Form().CaretRect());
    }
  }
  void TearDown() override {
    WritingTest::TearDown();
    ResetAllServices();
    Clipboard.reset();
  }
  void NewSalutation() {
    Frame->NewBlankDocument();
    TDocumentTextArea& area = Area();
    area.setFocus();
    QApplication::setActiveWindow(Frame.get());
    QTest::keyClicks(&area, "Dear Mrs Smith,");
  }

  QRect CaretAt(int32_t offset) const { return carets_.at(static_cast<size_t>(offset)); }
  // The part of the shown window's pixels in the box that are dark.
  double DarkShare(const QRect& box) {
    QCoreApplication::processEvents();
    const QImage shown = Area().grab().toImage();
    int dark = 0, all = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x, ++all)
        if (qGray(shown.pixel(x, y)) < 128) ++dark;
    return all ? static_cast<double>(dark) / all : 0;
  }
  // Clicks apart by more than the double-click time, as a person's are.
  static void Pause() { QTest::qWait(QApplication::doubleClickInterval() + 50); }
  void DoubleClickFirstWord() {
    Pause();
    // Never twice at one point: that would make the next press a double click.
    const QPoint word = CaretAt(1 + clicks_++ % 3).center();
    QTest::mouseDClick(&Area(), Qt::LeftButton, Qt::NoModifier, word);
    QTest::mouseRelease(&Area(), Qt::LeftButton, Qt::NoModifier, word);
  }
};

TEST_F(TypingOverSelectionTest, TheFirstKeyReplacesTheSelectionAndOneUndoBringsItBackSelected) {
  struct TCase {
    const char* Name;
    std::function<void(QWidget&)> Keys;
    std::vector<std::string> After;
    std::string SelectedAgain;
  };
  const std::vector<TCase> cases = {
      {"letters", [](QWidget& w) { QTest::keyClicks(&w, "AB"); }, {"AB Mrs Smith,"}, "Dear"},
      {"Backspace", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Backspace); }, {" Mrs Smith,"}, "Dear"},
      {"Delete", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Delete); }, {" Mrs Smith,"}, "Dear"},
      {"Enter and a letter",
       [](QWidget& w) {
         QTest::keyClick(&w, Qt::Key_Return);
         QTest::keyClicks(&w, "X");
       },
       {"", "X Mrs Smith,"}, "Dear"},
      {"Tab", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Tab); }, {"\t Mrs Smith,"}, "Dear"},
      {"paste over the comma",
       [](QWidget& w) {
         QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
         QTest::keyClick(&w, Qt::Key_End);
         QTest::keyClick(&w, Qt::Key_Left, Qt::ShiftModifier);
         QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier);
       },
       {"Dear Mrs Smith Dear"}, ","},  // the paste keeps a space before a word
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (&c != &cases.front()) NewSalutation();
    ASSERT_EQ(Paragraphs(), std::vector<std::string>{"Dear Mrs Smith,"});
    DoubleClickFirstWord();
    ASSERT_EQ(Model().GetRangeText(Model().Selection), "Dear");
    c.Keys(Area());
    EXPECT_EQ(Paragraphs(), c.After);
    EXPECT_FALSE(Model().HasSelection());
    QTest::keyClick(&Area(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Paragraphs(), std::vector<std::string>{"Dear Mrs Smith,"});
    EXPECT_EQ(Model().GetRangeText(Model().Selection), c.SelectedAgain);
    QTest::keyClick(&Area(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Paragraphs(), c.After);
    EXPECT_FALSE(Model().HasSelection());
  }
}

TEST_F(TypingOverSelectionTest, ALineSelectedWithShiftEndIsTypedOverWhole) {
  QTest::keyClick(&Area(), Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(&Area(), Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClicks(&Area(), "Hi");
  EXPECT_EQ(Paragraphs(), std::vector<std::string>{"Hi"});
  QTest::keyClick(&Area(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Paragraphs(), std::vector<std::string>{"Dear Mrs Smith,"});
  EXPECT_EQ(Model().GetRangeText(Model().Selection), "Dear Mrs Smith,");
}

// The window shows the selection inverted over exactly its characters,
// and shows it no more once typing ends it.
TEST_F(TypingOverSelectionTest, TheSelectionIsShownInvertedWhereItIs) {
  const QRect start = CaretAt(0), wordEnd = CaretAt(4), nextEnd = CaretAt(8);
  const QRect word(start.left() + 2, start.top() + 2, wordEnd.left() - start.left() - 4, start.height() - 4);
  const QRect next(wordEnd.left() + 4, start.top() + 2, nextEnd.left() - wordEnd.left() - 8, start.height() - 4);
  EXPECT_LT(DarkShare(word), 0.5);
  DoubleClickFirstWord();
  EXPECT_GT(DarkShare(word), 0.5) << "the double-clicked word";
  EXPECT_LT(DarkShare(next), 0.5) << "the word after it";
  QTest::keyClicks(&Area(), "AB");
  EXPECT_LT(DarkShare(QRect(start.left() + 2, word.top(), CaretAt(2).left() - start.left() - 4, word.height())), 0.5)
      << "typed over";
  QTest::keyClick(&Area(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_GT(DarkShare(word), 0.5) << "undone";
  // Select All inverts the whole line; a click ends it.
  QTest::keyClick(&Area(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_GT(DarkShare(next), 0.5) << "Select All";
  Pause();
  QTest::mouseClick(&Area(), Qt::LeftButton, Qt::NoModifier, CaretAt(15).center());
  EXPECT_FALSE(Model().HasSelection());
  EXPECT_LT(DarkShare(word), 0.5) << "clicked away";
  EXPECT_LT(DarkShare(next), 0.5) << "clicked away";
}

// Redone, the replaced word and the typing after it are laid out again:
// the line takes clicks, and undone once more the word is selected again.
TEST_F(TypingOverSelectionTest, RedoneTypingOverASelectionIsLaidOutAndTakesClicks) {
  DoubleClickFirstWord();
  QTest::keyClicks(&Area(), "AB");
  QTest::keyClick(&Area(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(&Area(), Qt::Key_Y, Qt::ControlModifier);
  ASSERT_EQ(Paragraphs(), std::vector<std::string>{"AB Mrs Smith,"});
  ASSERT_GT(Model().Paragraph(0).GetLineCount(), 0);
  Pause();
  QTest::mouseClick(&Area(), Qt::LeftButton, Qt::NoModifier, CaretAt(15).center() + QPoint(10, 0));
  EXPECT_EQ(Model().Caret.Offset, 13) << "a click right of the line's end";
  QTest::keyClick(&Area(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Model().GetRangeText(Model().Selection), "Dear");
  Pause();
  QTest::mouseClick(&Area(), Qt::LeftButton, Qt::NoModifier, CaretAt(12).center());
  EXPECT_EQ(Model().Caret.Offset, 12);
  EXPECT_FALSE(Model().HasSelection());
}

// A click into the header being edited puts the caret where it lands;
// what is typed next goes there whole.
TEST_F(TypingOverSelectionTest, AClickIntoTheEditedHeaderPlacesTheCaretThere) {
  Manager->Execute(cmd::HEADERANDFOOTER);
  ASSERT_NE(Model().HeaderFooterField(), nullptr);
  const auto header = [this] {
    TDocRange story;
    Model().GetHeaderFooterRange(story);
    return ParagraphTextUtf8(Model().Paragraph(story.Start.Paragraph), FontManager());
  };
  QTest::keyClicks(&Area(), "aaaa");
  ASSERT_EQ(header(), "aaaa");
  const QRect end = Frame->Documents().Active()->Form().CaretRect();
  QTest::keyClick(&Area(), Qt::Key_Home);
  const QRect start = Frame->Documents().Active()->Form().CaretRect();
  ASSERT_GT(end.left(), start.left());
  Pause();
  QTest::mouseClick(&Area(), Qt::LeftButton, Qt::NoModifier, QPoint((start.left() + end.left()) / 2, start.center().y()));
  QTest::keyClicks(&Area(), "XY");
  EXPECT_EQ(header(), "aaXYaa");
  EXPECT_EQ(Paragraphs(), std::vector<std::string>{"Dear Mrs Smith,"});
}

// Select All over a document of several paragraphs with a header and fields,
// then each key that types over a selection: the text is replaced whole, and
// Undo and Redo go back and forth over it without touching memory they do not own.
TEST_F(TypingOverSelectionTest, TypingOverTheWholeDocumentUndoesAndRedoes) {
  const std::string file = Folder + "/Whole.rtf";
  {
    std::ofstream out(file, std::ios::binary);
    out << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
           "{\\header\\pard Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
           "\\pard\\b Title line\\b0\\par"
           "\\pard First {\\field{\\*\\fldinst DATE}{\\fldrslt 1/1/2020}} para\\par"
           "\\pard\\i Second\\i0  para {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\tab end\\par"
           "\\pard Last}";
  }
  struct TCase {
    const char* Name;
    std::function<void(QWidget&)> Keys;
  };
  const std::vector<TCase> cases = {
      {"a letter", [](QWidget& w) { QTest::keyClicks(&w, "x"); }},
      {"Backspace", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Backspace); }},
      {"Delete", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Delete); }},
      {"Enter", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Return); }},
      {"Tab", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Tab); }},
      {"paste of the first line",
       [](QWidget& w) {
         QTest::keyClick(&w, Qt::Key_Home, Qt::ControlModifier);
         QTest::keyClick(&w, Qt::Key_End, Qt::ShiftModifier);
         QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
         QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Frame->OpenDocumentFile(file));
    Area().setFocus();
    const std::vector<std::string> before = Paragraphs();
    ASSERT_EQ(before.size(), 4u);
    QTest::keyClick(&Area(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(Model().HasSelection());
    c.Keys(Area());
    const std::vector<std::string> after = Paragraphs();
    EXPECT_NE(after, before);
    EXPECT_FALSE(Model().HasSelection());
    for (int round = 0; round < 2; ++round) {
      QTest::keyClick(&Area(), Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(Paragraphs(), before);
      QTest::keyClick(&Area(), Qt::Key_Y, Qt::ControlModifier);
      EXPECT_EQ(Paragraphs(), after);
    }
    // Typed on after the replacement, then all undone.
    QTest::keyClicks(&Area(), "yz");
    QTest::keyClick(&Area(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&Area(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Paragraphs(), before);
    Frame->Documents().Active()->DocumentModel().SetModified(false);
    Manager->Execute(cmd::CLOSEDOC);
  }
}

// In Print Preview PageDown and PageUp move the caret with the view: where
// the step crosses the gap between two pages the caret keeps its place in
// the window instead of running a page ahead.
TEST_F(TypingOverSelectionTest, InPrintPreviewPageStepsMoveTheCaretWithTheView) {
  const std::string file = Folder + "/Long.rtf";
  {
    std::ofstream out(file, std::ios::binary);
    out << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
    for (int i = 0; i < 160; ++i) out << "Paragraph " << i << " of the long text\\par ";
    out << "}";
  }
  ASSERT_TRUE(Frame->OpenDocumentFile(file));
  Area().setFocus();
  Manager->Execute(cmd::PREVIEW);
  TDocument& d = Model();
  ASSERT_TRUE(d.PrintPreview);
  ASSERT_EQ(d.FitMode, fmNone) << "the caret's own step";
  const int32_t height = Frame->Documents().Active()->Form().ClientHeight();
  const auto step = [&](Qt::Key key, int32_t times) {
    for (int i = 0; i < times; ++i) {
      d.CalcCaretPoint();
      const int32_t caretY = d.CaretView.Point.Y, scrollY = d.ScrollPos.Y, page = d.Caret.Page;
      QTest::keyClick(&Area(), key);
      QCoreApplication::processEvents();
      d.CalcCaretPoint();
      const int32_t scrolled = d.ScrollPos.Y - scrollY;
      // Near either end the view steps less and the caret goes to the text's end.
      if (std::abs(scrolled) != height * 9 / 10) break;
      SCOPED_TRACE(testing::Message() << (key == Qt::Key_PageDown ? "PageDown " : "PageUp ") << i);
      // Within a page margin: where the point lands in one, the caret takes the nearest line.
      EXPECT_LE(std::abs((d.CaretView.Point.Y - caretY) - scrolled), height / 5)
          << "caret " << caretY << " to " << d.CaretView.Point.Y << ", view " << scrollY << " by " << scrolled
          << ", window " << height << "/" << d.Window()->ClientHeight() << ", page " << d.Caret.Page << " zoom " << d.Zoom;
      EXPECT_LE(std::abs(d.Caret.Page - page), 1);
    }
  };
  step(Qt::Key_PageDown, 12);
  EXPECT_GT(d.Caret.Page, 1);
  step(Qt::Key_PageUp, 12);
  Manager->Execute(cmd::PREVIEW);
}

}  // namespace
}  // namespace tavelmir
