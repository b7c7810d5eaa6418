/*
 * Drives a document's window through Qt events and checks the resulting document, window state and
 * pixels. The fixture loads RTF from memory or from a file into a document whose host creates a
 * real TDocumentForm, then shows it and paginates before input is sent. Tests commonly place the
 * caret at a known offset and read its rectangle to find the pixel to click, so layout has to
 * precede mouse input. Painting is checked against the window's backing image, and services or
 * edit workers that a test replaces are reset at its end.
 */
#include "shell/DocumentForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QDragEnterEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <cstring>
#include <sys/stat.h>
#include <filesystem>

#include "document/layout/LineBreaker.h"
#include "document/layout/PageFieldResults.h"
#include "document/model/Document.h"
#include "document/painting/PagePaintColors.h"
#include "formats/files/LoadDocument.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/OpenDocuments.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/fake/RecordingShellOpener.h"
#include "shell/core/commands/ValueCommands.h"
#include "foundation/services/SharedManagers.h"
#include "platform/drawing/CanvasFactory.h"
#include "platform/qt/QtCanvasFactory.h"
#include "shell/core/window/DocumentPictures.h"
#include "shell/core/window/HyperlinkHints.h"
#include "editing/formatting/FormatDialogs.h"
#include "editing/EditEntry.h"
#include "document/model/fields/FieldTypes.h"
#include "shell/core/startup/ProgramServices.h"
#include "editing/OperationManager.h"
#include "support/TestPaths.h"
#include "tools/mklongdoc/LongDocument.h"

namespace tavelmir {
namespace {

// Supplies the real window for the fixture's document. As this is the host passed to each document
// in Load(), the window behind Doc can be cast to TDocumentForm.
class TFormHost : public TNullDocumentHost {
 public:
  std::unique_ptr<TDocumentWindow> CreateWindow(TDocument& document) override {
    return std::make_unique<TDocumentForm>(document);
  }
};

class DocumentFormTest : public ::testing::Test {
 protected:
  // A suite run before it in the same process may have left its services.
  static void SetUpTestSuite() {
    ResetProgramServicesForTests();
    InstallProgramServices();
  }
  void SetUp() override {
    // The canvas factory is in force before a document and its window are created, and the palette
    // gets a known colour scheme before anything is painted.
    Scope = std::make_unique<TCanvasFactoryScope>(Surfaces);
    ColorManager().SchemePalette.ApplyScheme(DefaultColorScheme());
  }
  void TearDown() override {
    // The document and its window go while the canvas factory they were created under is still in
    // force.
    Doc.reset();
    Scope.reset();
  }
  // Non-empty memory takes precedence over the file name: Load("", rtf) reads the string,
  // Load(file) reads from disk with the format detected. The previous document is replaced even
  // when loading fails and false is returned.
  bool Load(const std::string& fileName, const std::string& memory = {}) {
    Doc = std::make_unique<TDocument>(TDocumentKind::Windowed, Host);
    TDocOpeningOptions options;
    if (memory.empty()) {
      options.FileName = fileName;
      options.Format = kDetectFormat;
    } else {
      options.Source = TDocOpeningOptions::FromMemory;
      // Points into the caller's string without a copy. A temporary passed as an argument lives
      // until the end of the calling statement, so it outlasts the load.
      options.Data = reinterpret_cast<const uint8_t*>(memory.data());
      options.DataSize = static_cast<int32_t>(memory.size());
      options.Format = 0;
    }
    TLoadSettings settings;
    settings.SaveCaretPos = false;
    Doc->SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    if (!LoadFrom(*Doc, options, settings)) return false;
    SelectDocumentPalette(*Doc);
    // The line breaker is in place and the page metrics and zoom are set before Show() asks for
    // pagination.
    InstallLineBreaker(*Doc);
    Doc->UpdatePageMetrics();
    Doc->SetZoom(100);
    return true;
  }
  // Valid after Load() alone, since there is no window without a document.
  TDocumentForm& Form() { return static_cast<TDocumentForm&>(*Doc->Window()); }
  void Show(int width, int height) {
    Form().resize(width, height);
    Form().show();
    // Lets the resize and show events arrive first, so pagination, scrolling and the redraw work
    // on a window that has its final size.
    QCoreApplication::processEvents();
    Doc->Paginate(0, 2, 0);
    Doc->SetScrollPos({0, 0});
    Form().Redraw();
  }

  // A shown window whose text area has the focus, the caret at the start.
  TDocumentTextArea& ShowForTyping() {
    // The window is shown and paginated before the caret is moved, because callers read
    // CaretRect() from the laid-out text.
    Show(600, 400);
    TDocumentTextArea& area = Form().TextArea();
    area.setFocus();
    QApplication::setActiveWindow(&Form());
    Doc->MoveCaretTo(0, 0, 0, 0);
    return area;
  }

  TFormHost Host;
  TQtCanvasFactory Surfaces;
  std::unique_ptr<TCanvasFactoryScope> Scope;
  std::unique_ptr<TDocument> Doc;
};

// Reads up to length characters and stops early at the end of the paragraph. Each is narrowed to
// one byte, so U+00E9 comes back as \xe9, and an index in the string equals the caret offset,
// which lets tests use find() to locate words.
std::string FirstParagraphText(const TDocument& doc, int32_t length) {
  std::string text;
  const TParagraph& par = doc.Paragraph(0);
  for (int32_t i = 0; i < length && i < par.TextLength(); ++i) text += static_cast<char>(par.TextAt(i));
  return text;
}

TEST_F(DocumentFormTest, KeysTypeMoveAndStayWithTheDocument) {
  ASSERT_TRUE(Load("", longdoc::MakeLongRtf(1)));
  TDocumentTextArea& area = ShowForTyping();
  QTest::keyClicks(&area, "ab");
  EXPECT_EQ(FirstParagraphText(*Doc, 2), "ab");
  // An input method's commit types through the same path.
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("\u00e9"));
  QApplication::sendEvent(&area, &commit);
  EXPECT_EQ(FirstParagraphText(*Doc, 3), "ab\xe9");
  // An input method places its candidate window by this query, so it has to agree with the caret
  // after the commit.
  EXPECT_EQ(area.inputMethodQuery(Qt::ImCursorRectangle).toRect(), Form().CaretRect());
  // Left twice and Shift+Left select the "b".
  QTest::keyClick(&area, Qt::Key_Left);
  // The caret stood at 3 after "ab" and the committed letter. Left takes it to 2, and Shift+Left
  // extends from 2 to 1, which covers the character at offset 1.
  QTest::keyClick(&area, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Doc->GetRangeText(Doc->Selection), "b");
  // Tab stays in the document window; a bound key beats the menu mnemonics.
  QTest::keyClick(&area, Qt::Key_Tab);
  EXPECT_TRUE(area.hasFocus());
  // Qt sends ShortcutOverride before it looks for a shortcut. A widget that accepts it receives
  // the key as an ordinary key press, so a menu mnemonic does not take Alt+1.
  QKeyEvent altOne(QEvent::ShortcutOverride, Qt::Key_1, Qt::AltModifier);
  QApplication::sendEvent(&area, &altOne);
  EXPECT_TRUE(altOne.isAccepted());
  QKeyEvent plain(QEvent::ShortcutOverride, Qt::Key_Q, Qt::NoModifier);
  // Key events are constructed accepted, so the flag is cleared first. It staying clear shows that
  // the area lays no claim to an unbound plain key.
  plain.ignore();
  QApplication::sendEvent(&area, &plain);
  EXPECT_FALSE(plain.isAccepted());
}

// Collects what a widget paints.
class TPaintedRegion : public QObject {
 public:
  QRegion Painted;
  bool eventFilter(QObject*, QEvent* event) override {
    // Gathers the regions of successive paint events. Returning false lets each event go on to the
    // widget, which still paints itself.
    if (event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

TEST_F(DocumentFormTest, TypedTextIsShownWithoutAFullRedraw) {
  ASSERT_TRUE(Load("", longdoc::MakeLongRtf(1)));
  TDocumentTextArea& area = ShowForTyping();
  QTest::keyClicks(&area, "T");
  QCoreApplication::processEvents();
  TPaintedRegion paints;
  area.installEventFilter(&paints);
  // Typing repaints its line into the backing image alone; the window must
  // show the new character, not only the caret's old and new places.
  for (const char* key : {"y", "p", "e", "d"}) {
    // Emptied for each key, so a region painted for an earlier letter cannot hide a missing
    // repaint.
    paints.Painted = QRegion();
    const QRect before = Form().CaretRect();
    QTest::keyClicks(&area, key);
    QCoreApplication::processEvents();
    const QRect after = Form().CaretRect();
    ASSERT_GT(after.left(), before.left() + 2) << key;
    // The point lies between the old and the new caret, where the new letter stands. With carets
    // at 100 and 108 it is (100 + 108) / 2 + 1 = 105, which a repaint of the two caret places
    // alone would not cover.
    EXPECT_TRUE(paints.Painted.contains(QPoint((before.left() + after.left()) / 2 + 1, after.center().y()))) << key;
  }
  area.removeEventFilter(&paints);
  EXPECT_EQ(FirstParagraphText(*Doc, 5), "Typed");
}

// What the screen holds: at each paint, the painted region copied from the
// backing image. Any change to the image left out of the repaint shows as a
// difference from the image.
class TScreenCopy : public QObject {
 public:
  // Keeps a reference to the live backing image but starts Screen as a copy of it, so the two are
  // equal until the image changes. The image has to outlive this object.
  explicit TScreenCopy(const QImage& backing) : Backing(backing), Screen(backing.copy()) {}
  const QImage& Backing;
  QImage Screen;
  QRegion Painted;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    const QRegion region = static_cast<QPaintEvent*>(event)->region();
    Painted += region;
    QPainter painter(&Screen);
    // Outside the clip the copy keeps its old pixels, as a real screen would. Without it every
    // paint would refresh the whole copy and no omission could show.
    painter.setClipRegion(region);
    painter.drawImage(0, 0, Backing);
    return false;
  }
};

TEST_F(DocumentFormTest, KeysRepaintOnlyWhatChangedAndTheScreenFollowsTheImage) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
  // Sixty short paragraphs run on below the visible part of the window, so a line break has lines
  // beneath it to shift and Page Down has somewhere to go.
  for (int i = 0; i < 60; ++i) rtf += "Line " + std::to_string(i) + " of plain text\\par ";
  ASSERT_TRUE(Load("", rtf + "}"));
  TDocumentTextArea& area = ShowForTyping();
  QTest::keyClick(&area, Qt::Key_Down);
  QCoreApplication::processEvents();
  // Taken after the caret move has been painted, so the copy and the image agree at the start.
  TScreenCopy screen(Form().Backing());
  area.installEventFilter(&screen);
  const int whole = Form().Backing().width() * Form().Backing().height();
  auto paintedArea = [&] {
    int sum = 0;
    // The rectangles of a QRegion do not overlap, so adding their areas counts no pixel twice.
    for (const QRect& r : screen.Painted) sum += r.width() * r.height();
    return sum;
  };
  // A typed letter repaints its line and the caret, a small part of the window.
  QTest::keyClicks(&area, "x");
  QCoreApplication::processEvents();
  EXPECT_GT(paintedArea(), 0);
  EXPECT_LT(paintedArea(), whole / 8);
  // Enter moves the lines below (strips copied within the image), Backspace
  // moves them back, a selection paints into the image, Delete removes it.
  const struct {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
  } keys[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Y, Qt::NoModifier},     {Qt::Key_Backspace, Qt::NoModifier},
              {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier},
              {Qt::Key_Delete, Qt::NoModifier},  {Qt::Key_PageDown, Qt::NoModifier}, {Qt::Key_Z, Qt::NoModifier}};
  // The first Backspace takes back the y and the second joins the split line again. The two
  // Shift+Right steps select two characters for Delete to remove. The copy is not renewed between
  // keys, so a missed spot stays wrong until something repaints it.
  for (size_t i = 0; i < std::size(keys); ++i) {
    QTest::keyClick(&area, keys[i].Key, keys[i].Modifiers);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.Screen == Form().Backing()) << "the screen misses a change of the image at key " << i;
  }
  area.removeEventFilter(&screen);
}

TEST_F(DocumentFormTest, ClicksPlaceTheCaretAndDoubleClicksSelectAWord) {
  ASSERT_TRUE(Load("", longdoc::MakeLongRtf(1)));
  Show(600, 400);
  TDocumentTextArea& area = Form().TextArea();
  area.setFocus();
  // The caret is put at offset 6 just to learn which pixel that is, then sent back to 0, so the
  // click has to move it for the checks to hold.
  Doc->MoveCaretTo(0, 6, 0, 0);
  const QPoint at = Form().CaretRect().center() + QPoint(1, 0);
  Doc->MoveCaretTo(0, 0, 0, 0);
  QTest::mouseClick(&area, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(Doc->Caret.Paragraph, 0);
  EXPECT_EQ(Doc->Caret.Offset, 6);
  QTest::mouseDClick(&area, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_TRUE(Doc->HasSelection());
  // The double click ends with the button still down for the window, so selecting goes on until
  // the separate release clears the state.
  EXPECT_EQ(Form().MouseTrackingState(), mouseflag::kSelecting);
  QTest::mouseRelease(&area, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(Form().MouseTrackingState(), 0u);
}

TEST_F(DocumentFormTest, DragsOfDataAreTakenAndOthersRefused) {
  ASSERT_TRUE(Load("", longdoc::MakeLongRtf(1)));
  Show(600, 400);
  TDocumentTextArea& area = Form().TextArea();
  EXPECT_TRUE(area.acceptDrops());
  const struct {
    const char* Type;
    bool Accepted;
  } cases[] = {{"text/plain", true}, {"text/uri-list", true}, {"application/x-unknown", false}};
  for (const auto& c : cases) {
    QMimeData data;
    // The same bytes are offered under each type, so the type alone decides whether the drag is
    // taken.
    data.setData(c.Type, "file:///tmp/x.txt");
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area, &enter);
    EXPECT_EQ(enter.isAccepted(), c.Accepted) << c.Type;
    if (c.Accepted) {
      // The source offers both copy and move, so the copy is the window's own choice. A move would
      // let the source delete its data.
      EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "never a move";
      EXPECT_TRUE(Form().MouseTrackingState() & mouseflag::kFromOutside);
      QDragLeaveEvent leave;
      QApplication::sendEvent(&area, &leave);
      // A drag that leaves without a drop has to clear its tracking state, or the window would
      // still count it as in progress.
      EXPECT_EQ(Form().MouseTrackingState(), 0u);
    }
  }
}

// Hyperlinks with and without a screen tip, to bookmarks that exist, start
// with a numbering label or are missing, a page reference shown as a
// hyperlink and one that is not.
TEST_F(DocumentFormTest, HyperlinksHintTheirTipTargetOrTheSentenceAtTheirBookmark) {
  const std::string longSentence(200, 'w');
  // Four backslashes in the source give two in the RTF, which is one escaped backslash in the
  // field instruction, so the field reads \o for a tip, \l for a bookmark and \h for a page
  // reference that acts as a hyperlink.
  ASSERT_TRUE(Load("", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 "
                       "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\" \\\\o \"The example site\"}{\\fldrslt Tipped}} "
                       "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/plain\"}{\\fldrslt Plain}} "
                       "{\\field{\\*\\fldinst HYPERLINK \\\\l \"intro\"}{\\fldrslt Inside}} "
                       "{\\field{\\*\\fldinst HYPERLINK \\\\l \"missing\"}{\\fldrslt Missing}} "
                       "{\\field{\\*\\fldinst HYPERLINK \\\\l \"num\"}{\\fldrslt Numbered}} "
                       "{\\field{\\*\\fldinst HYPERLINK \\\\l \"long\"}{\\fldrslt Long}} "
                       "{\\field{\\*\\fldinst PAGEREF intro \\\\h}{\\fldrslt 7}} "
                       "{\\field{\\*\\fldinst PAGEREF intro}{\\fldrslt 8}} text\\par "
                       "{\\*\\bkmkstart intro}  Intro starts here. Second sentence.{\\*\\bkmkend intro}\\par "
                       "{\\*\\bkmkstart num}1. Numbered heading follows. More.{\\*\\bkmkend num}\\par "
                       "{\\*\\bkmkstart long}" + longSentence + ".{\\*\\bkmkend long}\\par}"));
  const std::string first = FirstParagraphText(*Doc, 200);
  const struct {
    const char* Word;
    // The tip wins over the address, and a missing bookmark shows its name after a #. A bookmark
    // gives its first sentence without leading blanks, where the full stop of a label such as "1."
    // does not end the sentence.
    std::string Hint;
  } cases[] = {{"Tipped", "The example site"},      {"Plain", "http://example.org/plain"},
               {"Inside", "Intro starts here."},    {"Missing", "#missing"},
               {"Numbered", "1. Numbered heading follows."}, {"Long", longSentence.substr(0, kHyperlinkHintLength)},
               {"7", "Intro starts here."},         {"8", ""},
               {"text", ""}};
  for (const auto& c : cases) {
    const size_t at = first.find(c.Word);
    ASSERT_NE(at, std::string::npos) << c.Word;
    TCaretPos position;
    // Aims at the middle of the word, away from the field's edges: "Tipped" adds 6 / 2 = 3 to its
    // start, while the single character "7" adds 1 / 2 = 0.
    position.Offset = static_cast<int32_t>(at + std::strlen(c.Word) / 2);
    EXPECT_EQ(HyperlinkHintAt(*Doc, position), c.Hint) << c.Word;
  }

  // Through the window: the tool-tip event over the hyperlink shows the hint.
  Show(600, 400);
  // Two characters into the word, so the caret's rectangle lies over the link and its centre can
  // serve as the mouse position.
  Doc->MoveCaretTo(0, static_cast<int32_t>(first.find("Tipped")) + 2, 0, 0);
  const QPoint on = Form().CaretRect().center();
  EXPECT_EQ(Form().HyperlinkHint(on), "The example site");
  QHelpEvent help(QEvent::ToolTip, on, Form().TextArea().mapToGlobal(on));
  QApplication::sendEvent(&Form().TextArea(), &help);
  // QToolTip::text() holds the text of the tip on show, so this checks the path from the event to
  // the tip and not just the lookup.
  EXPECT_EQ(QToolTip::text().toStdString(), "The example site");
  Doc->MoveCaretTo(0, static_cast<int32_t>(first.find("text")) + 2, 0, 0);
  const QPoint off = Form().CaretRect().center();
  EXPECT_EQ(Form().HyperlinkHint(off), "");
}

// The program's documents as the link opener sees them: what it was asked to open.
class TRecordingDocuments final : public IOpenDocuments {
 public:
  // Keeps the names in the order of the calls, so a test can check both which file was opened and
  // that no further one followed.
  std::vector<std::string> OpenedInProgram;
  std::vector<TOpenDocumentInfo> Documents() override { return {}; }
  int32_t ActiveIndex() override { return -1; }
  void Activate(int32_t) override {}
  bool OpenInProgram(const std::string& fileName) override {
    OpenedInProgram.push_back(fileName);
    // Reports success, so the link opener takes the document as opened.
    return true;
  }
  void CopyTextToClipboard(const std::string&) override {}
};

// Clicks on links go through the program's link opener: the desktop gets
// web addresses only, documents open in the program, and programs, desktop
// entries and unknown schemes are refused whatever the click.
TEST_F(DocumentFormTest, ClickedLinksOpenThroughTheLinkOpenerAndNothingRuns) {
  const std::string dir = test::MakeScratchDir("clicked-links");
  const std::string letter = dir + "/letter.rtf", tool = dir + "/tool", entry = dir + "/start.desktop";
  std::ofstream(letter) << "{\\rtf1 }";
  // The literal is split after \x7f because E is a hexadecimal digit and would otherwise be read
  // as part of the escape. The bytes are the start of an ELF executable, and the mode set below
  // makes the file runnable.
  std::ofstream(tool) << "\x7f" "ELF....";
  ::chmod(tool.c_str(), 0755);
  std::ofstream(entry) << "[Desktop Entry]\nType=Application\nExec=xterm\n";
  auto link = [](const std::string& target, const char* shown) {
    return "{\\field{\\*\\fldinst HYPERLINK \"" + target + "\"}{\\fldrslt " + shown + "}} ";
  };
  ASSERT_TRUE(Load("", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + link("https://example.org/page", "Web") +
                           link("file://" + letter, "Letter") + link(tool, "Tool") + link("file://" + entry, "Entry") +
                           link("javascript:alert(1)", "Script") + "see www.example.org/x here\\par}"));
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  auto recording = std::make_unique<TRecordingShellOpener>();
  // The reference is taken before the opener is moved into the service registry, and it can be
  // used until the services are reset at the end of the test.
  TRecordingShellOpener& opener = *recording;
  InstallShellOpener(std::move(recording));
  TRecordingDocuments documents;
  InstallOpenDocuments(&documents);
  TCommandEnvironment environment;
  TCommandManager manager(environment);
  manager.AddCommandHandler(TValueCommands::Handles, std::make_unique<TValueCommands>(manager));
  Show(600, 400);
  TDocumentTextArea& area = Form().TextArea();
  area.setFocus();
  const std::string text = FirstParagraphText(*Doc, 200);
  // Finds the pixel by moving the caret into the word, so each call disturbs the caret. All points
  // are therefore taken before the first click, and the caret is then returned to the start.
  auto pointOn = [&](const char* word) {
    Doc->MoveCaretTo(0, static_cast<int32_t>(text.find(word)) + 2, 0, 0);
    return Form().CaretRect().center() + QPoint(1, 0);
  };
  const QPoint web = pointOn("Web"), letterLink = pointOn("Letter"), toolLink = pointOn("Tool"),
               entryLink = pointOn("Entry"), script = pointOn("Script"), address = pointOn("example.org/x"),
               plain = pointOn("here");
  Doc->MoveCaretTo(0, 0, 0, 0);

  // A web address in the text: a plain click places the caret, Ctrl+click opens it.
  QTest::mouseClick(&area, Qt::LeftButton, Qt::NoModifier, address);
  EXPECT_TRUE(opener.Opened.empty());
  // pointOn() aimed two characters into the word, so a plain click there has to put the caret at
  // that offset.
  EXPECT_EQ(Doc->Caret.Offset, static_cast<int32_t>(text.find("example.org/x")) + 2);
  QTest::mouseClick(&area, Qt::LeftButton, Qt::ControlModifier, address);
  EXPECT_EQ(opener.Opened, std::vector<std::string>{"http://www.example.org/x"});
  // Ctrl+click selects a sentence elsewhere, so on an address the click must open it without doing
  // that as well.
  EXPECT_FALSE(Doc->HasSelection());
  // Ctrl+click elsewhere still selects the sentence.
  QTest::mouseClick(&area, Qt::LeftButton, Qt::ControlModifier, plain);
  EXPECT_TRUE(Doc->HasSelection());
  EXPECT_EQ(opener.Opened.size(), 1u);
  Doc->CancelSelection();

  // A hyperlink field follows its target, with Ctrl or released where it was pressed.
  QTest::mouseClick(&area, Qt::LeftButton, Qt::ControlModifier, web);
  EXPECT_EQ(opener.Opened.size(), 2u);
  EXPECT_EQ(opener.Opened.back(), "https://example.org/page");
  QTest::mousePress(&area, Qt::LeftButton, Qt::NoModifier, web + QPoint(0, 1));
  // The release is four pixels to the right of the press, which counts as a drag and not as a
  // click, though both points may lie on the same link.
  QTest::mouseRelease(&area, Qt::LeftButton, Qt::NoModifier, web + QPoint(4, 1));
  EXPECT_EQ(opener.Opened.size(), 2u) << "a drag off the press point follows nothing";
  QTest::mouseClick(&area, Qt::LeftButton, Qt::NoModifier, web + QPoint(-1, 0));
  EXPECT_EQ(opener.Opened.size(), 3u);

  // A file: link to a document opens it in the program, never on the desktop.
  QTest::mouseClick(&area, Qt::LeftButton, Qt::ControlModifier, letterLink);
  EXPECT_EQ(documents.OpenedInProgram, std::vector<std::string>{letter});
  // The desktop's count stays at 3, which shows that the file was not handed to it as well.
  EXPECT_EQ(opener.Opened.size(), 3u);

  // A program, a desktop entry and an unknown scheme are refused, even when
  // every question would be answered Yes.
  for (const QPoint& at : {toolLink, entryLink, script}) {
    dialog.Requests.clear();
    // Scripts a Yes for the next question. The single request has to be an error message, so there
    // is no question whose answer could let the target through.
    dialog.Click(mbYes);
    QTest::mouseClick(&area, Qt::LeftButton, Qt::ControlModifier, at);
    ASSERT_EQ(dialog.Requests.size(), 1u);
    EXPECT_EQ(dialog.Requests[0].Kind, mkError);
    EXPECT_NE(dialog.Requests[0].Text.find("Unable to open"), std::string::npos);
    // Drops an answer that was not used, so it cannot serve the next target's dialog.
    dialog.Script.clear();
  }
  EXPECT_EQ(opener.Opened.size(), 3u);
  EXPECT_EQ(documents.OpenedInProgram.size(), 1u);

  // The message boxes and the open documents are locals registered by pointer, so the registry is
  // emptied before they go out of scope.
  ResetAllServices();
}

// The picture format edit the window asks for, recorded.
TPictureFormatRecord gPictureFormat;
// Edit workers are registered as plain functions without an object of their own, so the record and
// the count are kept in globals. Each case sets the count back to 0.
int gPictureFormats = 0;
// Stands in for the real edit: it copies the record, which is reached through a pointer passed in
// for the call, and leaves the document as it is. The picture therefore keeps its size from one
// case to the next.
void RecordPictureFormat(TDocument&, const TEditArgs& args, TEditChangeInfo&, TOperation&) {
  gPictureFormat = *static_cast<const TPictureFormatRecord*>(args.Record);
  ++gPictureFormats;
}

// The goal size is in twips: 600 / 1440 * 96 = 40 and 300 / 1440 * 96 = 20, the same as the
// picture's 40 by 20 pixels, so at 96 pixels an inch it is shown at 100 %. "Before " puts it at
// offset 7 of the first paragraph.
const char* const kPictureRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Before {\\pict\\pngblip\\picw40\\pich20\\picwgoal600\\pichgoal300 "
    "89504e470d0a1a0a0000000d49484452000000280000001408020000007024e8ec0000002449444154789c6350485830208861d4e251"
    "8b472d1eb578d4e2518b472d1eb578e4580c005aa7842ed8fe0df80000000049454e44ae426082} after and more words\\par "
    "A second line of words\\par}";

// A selected picture's handles resize it within 5 % and 1000 % of its own
// size, the frame drawn over the text area while the button is down.
TEST_F(DocumentFormTest, PictureHandlesResizeWithinTheLimits) {
  ASSERT_TRUE(Load("", kPictureRtf));
  Show(600, 400);
  // Takes the place of the worker for picture formatting, so the test sees the scale the window
  // asks for.
  RegisterEditWorker(eoFormatPicture, RecordPictureFormat);
  const std::string text = FirstParagraphText(*Doc, 20);
  const int32_t at = static_cast<int32_t>(text.find("Before ") + 7);
  ASSERT_NE(Doc->GetObjectAt({0, at}), nullptr);
  // A picture takes one character position, so selecting it means a range of length 1.
  Doc->SetSelection(0, at, 0, at + 1);
  TRect picture;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(PictureViewRect(*Doc, Doc->Selection.Start, picture, w, h));
  EXPECT_EQ(picture.Width(), w) << "shown at its own size";
  TDocumentTextArea& area = Form().TextArea();
  // PictureViewRect() answers in document-view pixels while mouse events use the text area's, so
  // the scroll position is subtracted from each point.
  const QPoint scroll(Doc->ScrollPos.X, Doc->ScrollPos.Y);
  const struct {
    const char* Name;
    QPoint Grab;  // in document-view pixels
    QPoint To;
    // Expected percentages of the picture's own size. Moving the right edge of a 40 pixel wide
    // picture by 40 gives 80 / 40 = 200 %, and the height stays at 100 although the pointer ends
    // far above. The far drags would exceed the range and stop at 1000 or 5.
    int32_t ScaleX, ScaleY;
  } cases[] = {
      {"bottom right far out", {picture.Right - 2, picture.Bottom - 2}, {picture.Right + 5000, picture.Bottom + 5000}, 1000, 1000},
      {"bottom right far in", {picture.Right - 2, picture.Bottom - 2}, {picture.Left - 500, picture.Top - 500}, 5, 5},
      {"right edge twice as wide", {picture.Right - 2, (picture.Top + picture.Bottom) / 2},
       {picture.Right - 2 + picture.Width(), 0}, 200, 100},
  };
  for (const auto& c : cases) {
    gPictureFormats = 0;
    // The handles belong to a selected picture, so it is selected anew before each drag.
    Doc->SetSelection(0, at, 0, at + 1);
    const QPoint grab = c.Grab - scroll;
    QTest::mousePress(&area, Qt::LeftButton, Qt::NoModifier, grab);
    ASSERT_TRUE(Form().MouseTrackingState() & mouseflag::kResizing) << c.Name;
    // Built by hand to say that the left button is held during the move: no button caused the
    // event, and the left one is in the set of pressed buttons.
    QMouseEvent move(QEvent::MouseMove, QPointF(c.To - scroll), area.mapToGlobal(QPointF(c.To - scroll)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area, &move);
    EXPECT_EQ(Form().Mouse().Resize().WidthPercent(), c.ScaleX) << c.Name;
    QTest::mouseRelease(&area, Qt::LeftButton, Qt::NoModifier, c.To - scroll);
    // One drag makes a single edit, sent at the release. During the move just the frame and its
    // percentages follow the pointer.
    ASSERT_EQ(gPictureFormats, 1) << c.Name;
    EXPECT_EQ(gPictureFormat.ScaleX, c.ScaleX) << c.Name;
    EXPECT_EQ(gPictureFormat.ScaleY, c.ScaleY) << c.Name;
  }
  // Removes the recording worker, so later tests in the same process do not write to the globals.
  RegisterEditWorker(eoFormatPicture, nullptr);
}

// A click anywhere on a picture selects it, its right half as its left.
TEST_F(DocumentFormTest, AClickOnEitherHalfOfAPictureSelectsIt) {
  ASSERT_TRUE(Load("", kPictureRtf));
  Show(600, 400);
  const std::string text = FirstParagraphText(*Doc, 20);
  const int32_t at = static_cast<int32_t>(text.find("Before ") + 7);
  Doc->SetSelection(0, at, 0, at + 1);
  TRect picture;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(PictureViewRect(*Doc, Doc->Selection.Start, picture, w, h));
  TDocumentTextArea& area = Form().TextArea();
  const QPoint scroll(Doc->ScrollPos.X, Doc->ScrollPos.Y);
  const int32_t middle = (picture.Top + picture.Bottom) / 2;
  // A quarter in from either side: 10 and 30 pixels for a picture 40 wide. Placing a caret by the
  // nearer edge would give two different offsets here, yet both clicks have to select the same
  // object.
  for (const int32_t x : {picture.Left + picture.Width() / 4, picture.Right - picture.Width() / 4}) {
    // Moves to the second paragraph and drops the selection, so the click itself has to bring it
    // back.
    Doc->MoveCaretTo(1, 0, 0, kCaretCancelSelection);
    ASSERT_FALSE(Doc->IsObjectSelected());
    QTest::mouseClick(&area, Qt::LeftButton, Qt::NoModifier, QPoint(x, middle) - scroll);
    EXPECT_TRUE(Doc->IsObjectSelected()) << "clicked at " << x - picture.Left << " of " << picture.Width();
    EXPECT_EQ(Doc->Selection.Start.Offset, at);
    // Clicks apart by more than the double-click time.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
  }
}

// Alt and a drag select a rectangular block, shown inverted in the window.
TEST_F(DocumentFormTest, AltDragShowsTheBlockInTheWindow) {
  ASSERT_TRUE(Load("", kPictureRtf));
  Show(600, 400);
  TDocumentTextArea& area = Form().TextArea();
  // The two carets give opposite corners in different paragraphs. Each point is moved two pixels
  // inward vertically, so it lies within its line.
  Doc->MoveCaretTo(0, 2, 0, 0);
  const QPoint from = Form().CaretRect().topLeft() + QPoint(1, 2);
  Doc->MoveCaretTo(1, 12, 0, 0);
  const QPoint to = Form().CaretRect().bottomLeft() - QPoint(0, 2);
  // The picture before the drag shows that the sampled pixel is bare page, so black later on comes
  // from the inversion and not from a letter.
  const QImage before = area.grab().toImage();
  QTest::mousePress(&area, Qt::LeftButton, Qt::AltModifier, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), area.mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::AltModifier);
  QApplication::sendEvent(&area, &move);
  ASSERT_TRUE(Form().MouseTrackingState() & mouseflag::kBlock);
  TRect block;
  ASSERT_TRUE(Form().BlockOutline(block));
  EXPECT_GT(block.Width(), 20);
  EXPECT_GT(block.Height(), 20) << "two lines high";
  // Inside the block the page's white is inverted.
  const QImage shown = area.grab().toImage();
  // The outline is in document-view pixels, so the scroll position is subtracted. The point is
  // halfway across and two pixels above the lower edge.
  const QPoint inside((block.Left + block.Right) / 2 - Doc->ScrollPos.X, block.Bottom - 2 - Doc->ScrollPos.Y);
  EXPECT_EQ(before.pixelColor(inside), QColor(Qt::white));
  EXPECT_EQ(shown.pixelColor(inside), QColor(Qt::black));
  QTest::mouseRelease(&area, Qt::LeftButton, Qt::AltModifier, to);
  // The call returns false once no block is being dragged, so its result tells whether there is an
  // outline at all.
  EXPECT_FALSE(Form().BlockOutline(block));
  EXPECT_EQ(area.grab().toImage().pixelColor(inside), QColor(Qt::white)) << "gone with the button";
}

TEST_F(DocumentFormTest, TheMiddleButtonPansWhileHeld) {
  ASSERT_TRUE(Load("", longdoc::MakeLongRtf(2)));
  Show(600, 400);
  TDocumentTextArea& area = Form().TextArea();
  QTest::mousePress(&area, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 120));
  EXPECT_TRUE(Form().MouseTrackingState() & mouseflag::kMiddlePanning);
  // The anchor is the press point in the text area's own coordinates, from which the distance of
  // the pan is measured.
  EXPECT_EQ(Form().Mouse().PanAnchor().Y, 120);
  // Released 180 pixels below the press: the pan has to end there, and the movement must not have
  // selected text on the way.
  QTest::mouseRelease(&area, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 300));
  EXPECT_EQ(Form().MouseTrackingState(), 0u);
  EXPECT_FALSE(Doc->HasSelection());
}

// Files dropped with Ctrl become hyperlinks at the drop point.
TEST_F(DocumentFormTest, FilesDroppedWithCtrlBecomeHyperlinks) {
  ASSERT_TRUE(Load("", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Start\\par}"));
  Show(600, 400);
  TDocumentTextArea& area = Form().TextArea();
  Doc->MoveCaretTo(0, 5, 0, 0);
  const QPoint end = Form().CaretRect().center();
  QMimeData data;
  // A uri-list holds one address per line, each ended by CR LF. The test does not create the two
  // files, as a link needs just their names.
  data.setData("text/uri-list", "file:///tmp/first.rtf\r\nfile:///tmp/second.png\r\n");
  QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(&area, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(end), Qt::CopyAction, &data, Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(&area, &drop);
  // The 35 characters are "Start" (5), the first path (14), a space (1) and the second path (15),
  // so a missing or doubled separator would show.
  EXPECT_EQ(FirstParagraphText(*Doc, 35), "Start/tmp/first.rtf /tmp/second.png");
  int links = 0;
  // Each comparison adds 0 or 1, so the sum counts the hyperlink fields.
  for (int32_t i = 0; i < Doc->FieldCount(); ++i) links += Doc->Field(i).Type == fieldtype::kHyperlink;
  EXPECT_EQ(links, 2);
}

TEST_F(DocumentFormTest, AFileDroppedWithoutCtrlBringsItsTextAndOneUndoTakesItBack) {
  ASSERT_TRUE(Load("", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Start\\par}"));
  Show(600, 400);
  const std::string folder = test::MakeScratchDir("dropped-file");
  {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the drop reads it.
    std::ofstream(folder + "/words.rtf") << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dropped words\\par}";
  }
  Doc->MoveCaretTo(0, 5, 0, 0);
  const QPoint end = Form().CaretRect().center();
  QMimeData data;
  data.setData("text/uri-list", ("file://" + folder + "/words.rtf\r\n").c_str());
  // The drop is preceded by an accepted enter event, the order in which Qt delivers a drag to a
  // widget.
  QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Form().TextArea(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(end), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Form().TextArea(), &drop);
  EXPECT_NE(FirstParagraphText(*Doc, 40).find("Dropped words"), std::string::npos) << FirstParagraphText(*Doc, 40);
  // Inserting a file can bring both text and a paragraph break. A single Undo has to remove all of
  // it, which is why the paragraph count is checked besides the text.
  OperationManagerOf(*Doc)->Undo();
  EXPECT_EQ(FirstParagraphText(*Doc, 5), "Start");
  EXPECT_EQ(Doc->ParagraphCount(), 1);
}

TEST_F(DocumentFormTest, ControlsArePlacedAroundTheTextArea) {
  ASSERT_TRUE(Load("", longdoc::MakeLongRtf(3)));
  TDocumentForm& form = Form();
  form.View.Ruler = form.View.VerRuler = true;
  Show(640, 480);
  // The ruler switches were set directly on the View record, so the layout is asked for explicitly
  // before it is compared.
  form.ArrangeControls();
  const QRect client = form.widget()->rect();
  EXPECT_EQ(form.Layout().TextArea,
            CalcTextRect({0, 0, client.width(), client.height()}, form.View, form.Metrics));
  EXPECT_EQ(form.TextArea().geometry().width(), form.ClientWidth());
  // The backing image is as wide as the text area and not as the whole window, which also holds
  // the rulers and the scroll bar.
  EXPECT_EQ(form.Backing().width(), form.ClientWidth());
  EXPECT_TRUE(form.VerBar().isVisibleTo(&form));
  // The window is owned through the unique_ptr its host returned. If Qt deleted it on close, it
  // would be destroyed twice.
  EXPECT_FALSE(form.testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(DocumentFormTest, CloseGoesThroughTheQuery) {
  ASSERT_TRUE(Load("", longdoc::MakeLongRtf(1)));
  TDocumentForm& form = Form();
  Show(400, 300);
  bool allow = false;
  int closes = 0;
  // The query decides first. While it returns false the window stays visible and OnClose is not
  // called, and once it returns true a close calls OnClose exactly once.
  form.OnCloseQuery = [&] { return allow; };
  form.OnClose = [&] { ++closes; };
  form.close();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(closes, 0);
  allow = true;
  form.close();
  EXPECT_EQ(closes, 1);
}

TEST_F(DocumentFormTest, WheelScrollsTheDocument) {
  ASSERT_TRUE(Load("", longdoc::MakeLongRtf(100)));
  TDocumentForm& form = Form();
  Show(700, 500);
  // Fixed here, so the expected distances do not depend on the desktop's wheel setting. Three
  // lines make the 48 pixels below, 16 a line.
  form.WheelLines = 3;
  form.Wheel(-60, Qt::NoModifier);
  EXPECT_EQ(Doc->ScrollPos.Y, 48) << "half a notch scrolls a notch of three lines";
  // Ctrl together with Shift must not scroll, so the position stays at 48.
  form.Wheel(-120, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Doc->ScrollPos.Y, 48);
  form.Wheel(-120, Qt::ShiftModifier);
  // Shift turns a notch into a page, the scroll bar's LargeChange, added to the 48 already
  // scrolled.
  EXPECT_EQ(Doc->ScrollPos.Y, 48 + form.VerBar().Range().LargeChange);
  // Runs the way back: a page up returns to 48, and the half notch then takes off the 48 of the
  // first step.
  form.Wheel(120, Qt::ShiftModifier);
  form.Wheel(60, Qt::NoModifier);
  EXPECT_EQ(Doc->ScrollPos.Y, 0);
  // The bar's value follows through 32 bits.
  Doc->PaginateAll();
  // 70,000 is more than 16 bits can hold (65,535). The whole document is paginated beforehand, so
  // its height allows the position.
  Doc->SetScrollPos({0, 70'000});
  EXPECT_EQ(form.VerBar().value(), 70'000);
  // The opposite direction: a new value on the bar has to scroll the document.
  form.VerBar().setValue(90'000);
  EXPECT_EQ(Doc->ScrollPos.Y, 90'000);
}

TEST_F(DocumentFormTest, HitTestsTakeTheScrolledClientPoint) {
  ASSERT_TRUE(Load("", longdoc::MakeLongRtf(3)));
  TDocumentForm& form = Form();
  Show(700, 500);
  Doc->SetScrollPos({0, 120});
  // HitTest() takes window client coordinates, so the text area's origin is added to the point.
  // The direct call takes document-view coordinates and gets the scroll position instead: with 120
  // scrolled, a point 80 down in the area is at 200.
  const TPoint origin = form.TextAreaOrigin();
  const THitTestResult hit = form.HitTest(origin.X + 200, origin.Y + 80);
  const THitTestResult direct = HitTestDocument(*Doc, {200 + Doc->ScrollPos.X, 80 + Doc->ScrollPos.Y});
  EXPECT_EQ(hit.Area, direct.Area);
  EXPECT_EQ(hit.Page, direct.Page);
  EXPECT_EQ(hit.Position.Paragraph, direct.Position.Paragraph);
  EXPECT_EQ(hit.Position.Offset, direct.Position.Offset);
  // Pins the page itself, as the comparisons above would also hold if both calls missed it.
  EXPECT_EQ(hit.Page, 0);
}

TEST_F(DocumentFormTest, DraggingTheThumbShowsThePageHint) {
  ASSERT_TRUE(Load("", longdoc::MakeLongRtf(6)));
  TDocumentForm& form = Form();
  Show(700, 500);
  Doc->PaginateAll();
  ASSERT_GE(Doc->PageCount(), 3);
  TRect third;
  // Page indexes start at 0, so 2 is the third page, shown to the user as "Page 3".
  Doc->GetPageRect(2, third);
  // Scroll position that brings the middle of the third page to the middle of the window. For a
  // page at 2200 that is 1100 high and a window of 500 it is 2200 + 550 - 250 = 2500.
  form.ShowPageHint(third.Top + third.Height() / 2 - form.ClientHeight() / 2);
  ASSERT_NE(form.PageHint(), nullptr);
  EXPECT_TRUE(form.PageHint()->isVisible());
  // The hint appears in the middle of a thumb drag, so it must not take the activation from the
  // window.
  EXPECT_TRUE(form.PageHint()->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(form.PageHint()->windowType(), Qt::ToolTip);
  EXPECT_TRUE(form.PageHint()->text().startsWith("Page 3")) << form.PageHint()->text().toStdString();
  EXPECT_EQ(form.PageHint()->width(), 200);
  form.HidePageHint();
  // Hiding leaves no hint behind: the accessor gives null again, not a hidden label.
  EXPECT_EQ(form.PageHint(), nullptr);
}

// The first page in the window is the page tvdump --render paints.
TEST_F(DocumentFormTest, FirstPageMatchesTheRenderedPage) {
  TAVELMIR_REQUIRE_CORPUS();
  const std::string tvdump = QCoreApplication::applicationDirPath().toStdString() + "/../tools/tvdump";
  if (!std::filesystem::exists(tvdump)) GTEST_SKIP() << "tvdump is not built";
  const std::string scratch = test::MakeScratchDir("document-form-pixels");
  // Counts the files really compared, so a corpus without any of them is reported as skipped and
  // not as passed.
  int compared = 0;
  for (const char* name : {"tika_testRTF.rtf", "tika_testComment.rtf", "tika_testFontAfterBufferedText.rtf"}) {
    const std::string file = test::CorpusDir() + "/rtf/" + name;
    if (!std::filesystem::exists(file)) continue;
    const std::string png = scratch + "/" + name + ".png";
    QProcess render;
    // The renderer's own exit code counts, not the sanitizer's view of Qt's caches.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    render.setProcessEnvironment(environment);
    render.start(QString::fromStdString(tvdump),
                 {"--render", "1", QString::fromStdString(png), QString::fromStdString(file)});
    // waitForFinished() gives false after 60 seconds, so a renderer that hangs fails the test
    // instead of blocking it.
    ASSERT_TRUE(render.waitForFinished(60'000)) << name;
    ASSERT_EQ(render.exitCode(), 0) << name;
    // Both images are brought to the same pixel format, so the comparison is about colours and not
    // about how they are stored.
    const QImage expected = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << name;

    ASSERT_TRUE(Load(file)) << name;
    Doc->PaginateAll();
    // Page fields are filled in after all pages are laid out, since a result such as the number of
    // pages is not known earlier.
    Doc->UpdatePageFields();
    // The window is made 200 pixels larger than the rendered image each way, so the entire first
    // page fits into the backing image.
    Show(expected.width() + 200, expected.height() + 200);
    TRect page;
    Doc->GetPageRect(0, page);
    // Moves the page's rectangle from document-view to backing-image coordinates. The check below
    // matters because QImage::copy() fills parts outside the image instead of failing.
    const QRect inWindow(page.Left - Doc->ScrollPos.X, page.Top - Doc->ScrollPos.Y, page.Width(), page.Height());
    ASSERT_TRUE(Form().Backing().rect().contains(inWindow)) << name;
    const QImage shown = Form().Backing().copy(inWindow).convertToFormat(QImage::Format_RGB32);
    // In the rendered image the page starts 10 pixels from the left and top, so that margin is cut
    // off and an area of the page's size is compared.
    const QImage want = expected.copy(10, 10, page.Width(), page.Height());
    EXPECT_EQ(shown, want) << name;
    ++compared;
    Doc.reset();
  }
  if (compared == 0) GTEST_SKIP() << "no corpus RTF found";
}

}  // namespace
}  // namespace tavelmir
