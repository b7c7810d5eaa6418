// Documents in the frame's windows: opening, reverting, the blank start-up
// document, Save As, Close and Exit through the close queries, and files
// dropped onto the frame, all over real document windows.
#include "shell/FrameDocuments.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "document/model/Document.h"
#include "document/model/objects/DocObject.h"
#include "document/model/Paragraph.h"
#include "pictures/GifImage.h"
#include "formats/files/LoadSaveUiMessageBox.h"
#include "formats/rtf/RtfWriter.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/SharedManagers.h"
#include "platform/drawing/CanvasFactory.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/qt/QtCanvasFactory.h"
#include "FrameFixture.h"
#include "tests/shell/RecordingProgramStarter.h"
#include "shell/DocumentBar.h"
#include "shell/DocumentForm.h"
#include "shell/MainForm.h"
#include "foundation/text/CharacterTables.h"
#include "shell/StatusBar.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/status/StatusIcons.h"
#include "tools/mklongdoc/LongDocument.h"
#include "shell/core/ZipFileWriter.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

class FrameDocumentsTest : public test::TFrameFilesFixture {
 protected:
  FrameDocumentsTest() : TFrameFilesFixture("frame-documents") {}
  // Wraps the text in a minimal one-paragraph RTF file in the scratch folder and returns its full
  // path. The stream is a temporary, closed at the end of its statement, so the file is complete
  // before a caller opens it. A second call with the same name overwrites the file.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = Folder + "/" + name;
    std::ofstream(path) << "{\\rtf1\\ansi " << text << "\\par}";
    return path;
  }
  TFrameDocuments& Docs() { return Frame->Documents(); }
  // Throws when no document is active, so a test ends with a reported failure instead of
  // dereferencing null.
  TFrameDocument& Active() {
    TFrameDocument* active = Docs().Active();
    if (active == nullptr) throw std::runtime_error("no active document");
    return *active;
  }
  // Counts the message boxes shown so far whose text contains the part. Requests accumulate over a
  // test, so one that needs a fresh count clears them first.
  int Asked(const std::string& part) const {
    int n = 0;
    for (const auto& request : Dialog.Requests) n += request.Text.find(part) != std::string::npos;
    return n;
  }
};

TEST_F(FrameDocumentsTest, OpenRevertSaveAsAndCloseActOnTheWindows) {
  const std::string a = Write("a.rtf", "Alpha");
  Frame->NewBlankDocument();
  ASSERT_TRUE(Frame->OpenDocumentFile(a));
  EXPECT_EQ(Docs().Count(), 1) << "the untouched blank document gives way";
  EXPECT_EQ(Active().FileName(), a);
  EXPECT_EQ(Frame->Area().currentSubWindow(), &Active().Form());
  EXPECT_EQ(Active().Form().windowTitle(), "a.rtf");

  // Two names that differ in case are two documents.
  ASSERT_TRUE(Frame->OpenDocumentFile(Write("Report.rtf", "Upper")));
  ASSERT_TRUE(Frame->OpenDocumentFile(Write("report.rtf", "Lower")));
  EXPECT_EQ(Docs().Count(), 3);

  // Opening an open file asks to revert: No keeps the window, Yes reloads it.
  TDocument* first = &Docs().At(0).DocumentModel();
  // The changed flag is set so that the reload below has something to undo: after Yes the active
  // document must be unmodified again.
  first->SetModified(true);
  // The scripted answer has to be set before the call that asks.
  Dialog.Click(mbNo);
  // No makes the call return false although the file is open in a window, and the model keeps its
  // address, so nothing was reloaded.
  EXPECT_FALSE(Frame->OpenDocumentFile(a));
  EXPECT_EQ(&Docs().At(0).DocumentModel(), first);
  EXPECT_EQ(Asked("revert"), 1);
  Dialog.Click(mbYes);
  EXPECT_TRUE(Frame->OpenDocumentFile(a));
  EXPECT_EQ(Docs().Count(), 3);
  EXPECT_FALSE(Active().IsModified());
  EXPECT_EQ(Active().FileName(), a);

  // Save As through the command, into a new name.
  const std::string b = Folder + "/b.rtf";
  // Stands in for the file dialog: the suggested name is ignored and b is always the answer. It
  // captures b by reference, which holds because the command runs while b is in scope.
  Frame->AskSaveName = [&](const std::string&) { return b; };
  Manager->Execute(cmd::SAVEDOCAS);
  EXPECT_TRUE(std::filesystem::exists(b));
  EXPECT_EQ(Active().FileName(), b);
  EXPECT_EQ(Active().Form().windowTitle(), "b.rtf");

  // Close asks about changes: Cancel keeps the window, No closes it.
  Active().DocumentModel().SetModified(true);
  // Three windows are open at this point. Cancel leaves 3, then No discards the change and leaves
  // 2; the document list and the frame must agree on that number.
  Dialog.Click(mbCancel);
  Manager->Execute(cmd::CLOSEDOC);
  EXPECT_EQ(Docs().Count(), 3);
  Dialog.Click(mbNo);
  Manager->Execute(cmd::CLOSEDOC);
  EXPECT_EQ(Docs().Count(), 2);
  EXPECT_EQ(Frame->DocumentCount(), 2);
}

// With the last window closed the frame holds the keyboard focus, so that its
// hot keys (Ctrl+O) answer at the first press.
TEST_F(FrameDocumentsTest, TheFrameTakesTheFocusWhenTheLastWindowCloses) {
  Frame->show();
  // Qt reports a focus widget only within the active window, so the frame is shown and activated
  // before any focus is checked.
  QApplication::setActiveWindow(Frame.get());
  Frame->NewBlankDocument();
  Active().Form().TextArea().setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), &Active().Form().TextArea());
  Manager->Execute(cmd::CLOSEDOC);
  ASSERT_EQ(Docs().Count(), 0);
  // Pending events are processed before the check, so that focus changes queued by the close have
  // taken effect.
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), Frame.get());
}

// Closing one of two documents hands the keyboard focus to the one left, so
// that the next key (Ctrl+End) reaches its text at the first press.
TEST_F(FrameDocumentsTest, TheRemainingDocumentTakesTheFocusWhenAnotherCloses) {
  Frame->show();
  QApplication::setActiveWindow(Frame.get());
  ASSERT_TRUE(Frame->OpenDocumentFile(Write("first.rtf", "First")));
  TFrameDocument& first = Active();
  ASSERT_TRUE(Frame->OpenDocumentFile(Write("second.rtf", "Second")));
  // Makes sure the second file really became the active document; otherwise the close below would
  // remove the first one and the reference to it would dangle.
  ASSERT_NE(&Active(), &first);
  Active().Form().TextArea().setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), &Active().Form().TextArea());
  Manager->Execute(cmd::CLOSEDOC);
  ASSERT_EQ(Docs().Count(), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(Docs().Active(), &first);
  EXPECT_EQ(QApplication::focusWidget(), &first.Form().TextArea());
}

TEST_F(FrameDocumentsTest, TheBlankStartUpDocumentGivesWayOnlyUntouched) {
  // The expected number counts the opened file plus the blank document if that stayed: 1 when it
  // was untouched, 2 when it was edited.
  const struct {
    bool Edited;
    int Documents;
  } cases[] = {{false, 1}, {true, 2}};
  for (const auto& c : cases) {
    Frame->NewBlankDocument();
    if (c.Edited) Active().DocumentModel().SetModified(true);
    ASSERT_TRUE(Frame->OpenDocumentFile(Write("opened.rtf", "Text")));
    EXPECT_EQ(Docs().Count(), c.Documents) << c.Edited;
    // Each case needs a frame without documents. The explicit reset destroys the old frame before
    // the next is built on the same Manager; assignment alone would build the new one first.
    Frame.reset();
    Frame = std::make_unique<TMainForm>(*Manager);
    Frame->show();
  }
}

TEST_F(FrameDocumentsTest, ExitClosesTheFrameThroughTheCloseQuery) {
  Frame->NewBlankDocument();
  Active().DocumentModel().SetModified(true);
  // The blank document is marked changed, so Exit has to ask. Cancel must stop the whole exit, not
  // only the closing of this document, hence the checks on the frame itself.
  Dialog.Click(mbCancel);
  Manager->Execute(cmd::EXIT);
  EXPECT_EQ(Docs().Count(), 1) << "Cancel keeps the document and the frame";
  EXPECT_FALSE(Frame->IsTerminating());
  EXPECT_TRUE(Frame->isVisible());
  Dialog.Click(mbNo);
  Manager->Execute(cmd::EXIT);
  EXPECT_EQ(Docs().Count(), 0);
  EXPECT_TRUE(Frame->IsTerminating());
}

TEST_F(FrameDocumentsTest, FilesDroppedOntoTheFrameOpen) {
  QMimeData data;
  // Three addresses are dropped but only the two local files open; the web address is passed over
  // without taking a place in the list. Index 1 being two.rtf shows that the drop order is kept.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Write("one.rtf", "One"))),
                QUrl::fromLocalFile(QString::fromStdString(Write("two.rtf", "Two"))),
                QUrl("https://example.org/not-a-file.rtf")});
  Frame->OpenDroppedFiles(data);
  ASSERT_EQ(Docs().Count(), 2);
  EXPECT_EQ(Docs().At(1).FileName(), Folder + "/two.rtf");
}

TEST_F(FrameDocumentsTest, AFileThatDoesNotOpenLeavesTheDocumentsAsTheyWere) {
  Frame->NewBlankDocument();
  Active().DocumentModel().SetModified(true);
  // A blank document gives way to a file that opens, so a failed open must neither remove the
  // document nor clear its changed flag.
  EXPECT_FALSE(Frame->OpenDocumentFile(Folder + "/missing.rtf"));
  EXPECT_EQ(Docs().Count(), 1);
  EXPECT_TRUE(Active().IsModified());
  EXPECT_FALSE(Dialog.Requests.empty()) << "the user is told";
}

// A picture file opens as a new document holding the picture centred, named
// after the picture with the document extension.
TEST_F(FrameDocumentsTest, APictureFileOpensAsANewDocumentHoldingItCentred) {
  // The picture is made in memory and saved as a real GIF, so opening it goes through the decoder.
  // Its width of 6 pixels is what the object in the document must report below.
  TBitmap bitmap(6, 4, 24);
  bitmap.SetPixel(2, 1, MakeColor(200, 30, 40));
  TGIFImage gif;
  gif.AddFrame(bitmap);
  TMemory bytes;
  gif.SaveToStream(bytes);
  const std::string path = Folder + "/Sunset.gif";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.Data), bytes.Size);
  ASSERT_TRUE(Frame->OpenDocumentFile(path));
  ASSERT_EQ(Docs().Count(), 1);
  EXPECT_EQ(std::filesystem::path(Active().FileName()).filename(), "Sunset.rtf");
  EXPECT_EQ(Active().Form().windowTitle(), "Sunset.rtf");
  TDocument& document = Active().DocumentModel();
  // The picture is expected at the very first position of the document, and the paragraph checked
  // for centring is that same first one.
  const TDocObject* picture = document.GetObjectAt({0, 0});
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetPixelSize().Width, 6);
  EXPECT_EQ(document.Paragraph(0).Format[psAlignment], paCenter);
}

TEST_F(FrameDocumentsTest, TheDocumentBarFollowsTheListAndSwitchesWindows) {
  const std::string a = Write("a&b.rtf", "A");
  const std::string b = Write("b.rtf", "B");
  ASSERT_TRUE(Frame->OpenDocumentFile(a));
  ASSERT_TRUE(Frame->OpenDocumentFile(b));
  // The bar is brought up to date by UpdateInterface, so the test calls it after each change to
  // the list or the active window before looking at the buttons.
  Frame->UpdateInterface();
  TDocumentBar& bar = Frame->DocButtonBar();
  ASSERT_EQ(bar.ButtonCount(), 2);
  // Qt takes a single ampersand in a button text as the mark of a shortcut letter and shows a
  // doubled one as one character. The tool tip keeps the path as it is.
  EXPECT_EQ(bar.Button(0).text(), "a&&b.rtf") << "no mnemonic made of the name";
  EXPECT_EQ(bar.Button(0).toolTip().toStdString(), a);
  EXPECT_TRUE(bar.Button(1).isChecked());
  // The click switches the active document at once; the checked button follows at the next update.
  bar.Button(0).click();
  EXPECT_EQ(Active().FileName(), a);
  Frame->UpdateInterface();
  EXPECT_TRUE(bar.Button(0).isChecked());
  EXPECT_FALSE(bar.Button(1).isChecked());

  // Twelve documents do not fit 300 pixels: arrows scroll them.
  for (int i = 0; i < 10; ++i) Frame->NewBlankDocument();
  Frame->resize(360, 400);
  Frame->UpdateInterface();
  QCoreApplication::processEvents();
  // Two opened files and ten blank documents make 12 buttons. The document added last, at index
  // 11, is the active one.
  ASSERT_EQ(bar.ButtonCount(), 12);
  EXPECT_TRUE(bar.Layout().ArrowsVisible);
  EXPECT_TRUE(bar.Button(11).isVisible()) << "the active one is brought into view";
  EXPECT_FALSE(bar.Button(0).isVisible());
  bar.BackButton().click();
  // First is the index of the leftmost button shown, and 12 minus Shown is its value with the bar
  // scrolled fully to the end. With 3 buttons shown that is 9, so after one step back First must
  // be 8 or less.
  EXPECT_LT(bar.Layout().First, 12 - bar.Layout().Shown);
  // Closing a document takes its button away.
  Docs().CloseAtOnce(Docs().At(0));
  Frame->UpdateInterface();
  EXPECT_EQ(bar.ButtonCount(), 11);
}

TEST_F(FrameDocumentsTest, TheSessionIsTakenAtCloseAndReopened) {
  const std::string a = Write("a.rtf", "A");
  const std::string b = Write("b.rtf", "B");
  ASSERT_TRUE(Frame->OpenDocumentFile(a));
  ASSERT_TRUE(Frame->OpenDocumentFile(b));
  Frame->NewBlankDocument();
  // Activating the first document makes the recorded active file differ from the one opened last,
  // so the check on SessionActive can tell the two apart.
  Docs().List().Activate(0);
  ASSERT_TRUE(Frame->close());
  EXPECT_EQ(Docs().SessionFiles(), (std::vector<std::string>{a, b})) << "a document never saved has no file to reopen";
  EXPECT_EQ(Docs().SessionActive(), a);

  Frame = std::make_unique<TMainForm>(*Manager);
  Frame->show();
  // The list is separated by semicolons. The leading and the doubled one give empty entries, which
  // must open nothing, and the second argument names the file to activate, here the first and not
  // the last opened.
  Docs().OpenSession(";" + a + ";;" + b + ";" + Folder + "/gone.rtf", a);
  ASSERT_EQ(Docs().Count(), 2) << "a missing file is told and skipped";
  EXPECT_EQ(Active().FileName(), a);
}

TEST_F(FrameDocumentsTest, TemplatesComeFromTheFolderOrFromTheProgram) {
  Docs().TemplatesFolderPath = Folder + "/Templates/";
  ASSERT_TRUE(Docs().EnterTemplatesFolder());
  // Receives a template that LoadTemplate loads itself, which then lives as long as this pointer.
  // For a template already open in a window it is left null and the returned document belongs to
  // the frame.
  std::unique_ptr<TDocument> owned;
  // Nothing written yet: the built-in Normal.rtf.
  TDocument* normal = Docs().LoadTemplate("", owned);
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal, owned.get());
  EXPECT_EQ(normal->FileName, Folder + "/Templates/Normal.rtf");
  EXPECT_EQ(Docs().Count(), 0) << "a template loads without a window";

  // A template that is not there: the user is told, Normal.rtf stands in.
  Dialog.Requests.clear();
  // The same owned pointer is passed again, so the document returned by the first call must not be
  // used from here on.
  TDocument* missing = Docs().LoadTemplate("Memo.rtf", owned);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(Asked("Cannot open file"), 1);
  EXPECT_EQ(missing->FileName, Folder + "/Templates/Normal.rtf");

  // A template open as a document is that document.
  const std::string memo = Folder + "/Templates/Memo.rtf";
  std::ofstream(memo) << "{\\rtf1\\ansi Memo\\par}";
  ASSERT_TRUE(Frame->OpenDocumentFile(memo));
  EXPECT_TRUE(Active().DocumentModel().Host().IsTemplateFile(memo));
  EXPECT_EQ(Docs().LoadTemplate("Memo.rtf", owned), &Active().DocumentModel());
  EXPECT_EQ(owned, nullptr);
}

using test::TRecordingStarter;

TEST_F(FrameDocumentsTest, DocumentsGoIntoAnArchiveAndToTheMailProgram) {
  InstallZipFileWriter();
  const std::string a = Write("a.rtf", "A");
  ASSERT_TRUE(Frame->OpenDocumentFile(a));
  ASSERT_TRUE(Frame->OpenDocumentFile(Write("b.rtf", "B")));
  Docs().At(1).DocumentModel().SetModified(true);
  Frame->NewBlankDocument();
  const std::string archive = Folder + "/all.zip";
  // The three indexes cover the three conditions of a document: saved and unchanged, changed since
  // its file was written, and never saved.
  const bool zipped = Docs().SaveDocumentsAsZip({0, 1, 2}, archive);
  // Message boxes become test failures with their text, so the reason is on record before the
  // assertion below ends the test.
  for (const auto& r : Dialog.Requests) ADD_FAILURE() << r.Text;
  ASSERT_TRUE(zipped);
  // The archive is checked with the external unzip program only where that is installed; elsewhere
  // these two checks are skipped.
  if (std::system("command -v unzip > /dev/null") == 0) {
    EXPECT_EQ(std::system(("unzip -tqq '" + archive + "'").c_str()), 0);
    // The space before the name matters: it matches an entry stored under its bare name and not
    // one stored with a folder, where a slash would come before it.
    EXPECT_EQ(std::system(("unzip -l '" + archive + "' | grep -q ' b.rtf'").c_str()), 0);
  }
  // Mail: the saved file as it is, the changed one as a copy that stays for the mail program.
  TRecordingStarter starter;
  // The starter records the command line instead of starting a program, so the arguments can be
  // examined.
  Docs().SendDocumentsByMail({0, 1}, starter);
  ASSERT_EQ(starter.Runs.size(), 1u);
  const std::vector<std::string>& argv = starter.Runs[0];
  // The program name and two words for each document make 1 + 2 * 2 = 5, with the file paths at
  // indexes 2 and 4.
  ASSERT_EQ(argv.size(), 5u);
  EXPECT_EQ(argv[0], "xdg-email");
  EXPECT_EQ(argv[2], a);
  EXPECT_NE(argv[4], Folder + "/b.rtf");
  EXPECT_TRUE(std::filesystem::exists(argv[4]));
  ResetAllServices();
}

TEST_F(FrameDocumentsTest, StatusPanelsTellWhereTheCaretIsAndTheDocumentsConditions) {
  Frame->BuildMenus();
  Frame->NewBlankDocument();
  Frame->UpdateInterface();
  const std::string at = Frame->Status().PanelText(1);
  // Searching backwards from position 0 can match only at the start, so this tests that the text
  // begins with the prefix.
  EXPECT_EQ(at.rfind(" At ", 0), 0u) << at;
  EXPECT_NE(at.find("  Line 1  Col 1"), std::string::npos) << at;
  // The panel text has one digit for each icon, 1 for shown. The first stands for a new document
  // and the second for a template, as the check after opening t.rtf shows.
  EXPECT_EQ(Frame->Status().PanelText(4), "100000") << "a new document";
  // Checking as you type, the new document not yet checked (state 1).
  EXPECT_EQ(Frame->Status().PanelText(6), SpellingPanelText(true, false, 1));
  const QRect icons = Frame->Status().PanelRect(4);
  ASSERT_TRUE(Frame->Status().HintAt);
  EXPECT_EQ(Frame->Status().HintAt(4, icons.topLeft() + QPoint(3, 3)), "Newly created document");
  // Five icon widths plus 3 pixels fall inside the sixth icon, index 5. Its digit is 0, so it has
  // no hint.
  EXPECT_EQ(Frame->Status().HintAt(4, icons.topLeft() + QPoint(kStatusIconWidth * 5 + 3, 3)), "") << "encrypted is off";

  // A saved document under the templates folder shows the template icon.
  Docs().TemplatesFolderPath = Folder + "/";
  ASSERT_TRUE(Frame->OpenDocumentFile(Write("t.rtf", "T")));
  Frame->UpdateInterface();
  EXPECT_EQ(Frame->Status().PanelText(4), "010000");
  Active().DocumentModel().SetSelection(0, 0, 0, 1, 0);
  Frame->UpdateInterface();
  EXPECT_EQ(Frame->Status().PanelText(1), "") << "a selection empties the caret panel";
}

TEST_F(FrameDocumentsTest, IdleWorkPaginatesTheActiveDocumentInTheBackground) {
  const std::string path = Folder + "/long.rtf";
  std::ofstream(path) << longdoc::MakeLongRtf(12);
  ASSERT_TRUE(Frame->OpenDocumentFile(path));
  const int32_t before = Frame->PageCount();
  // If pagination were already complete here, the loop would do nothing and the growing page count
  // below would prove nothing.
  ASSERT_FALSE(Frame->PaginationComplete());
  while (!Frame->PaginationComplete()) Frame->PaginateOnePage();
  EXPECT_GT(Frame->PageCount(), before);
  EXPECT_TRUE(Frame->PaginatedToEndOnce());
  EXPECT_GT(Frame->WidestPagePixels(), 0);
  // The scroll range must reach at least 500 units for each page; 12 pages, for example, need a
  // maximum of 6000 or more.
  EXPECT_GE(Active().Form().VerBar().Range().Maximum, Frame->PageCount() * 500) << "the bar follows the pages";
}

}  // namespace
}  // namespace tavelmir
