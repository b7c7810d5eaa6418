// Document windows in the frame: a maximised one stays maximised, filling
// the work area, while the Zadovo Rure's window is shown and hidden (F8) and
// while other documents close; Zoom Two Pages puts two whole pages side by
// side in the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>
#include <fstream>

#include "FrameFixture.h"
#include "commandbars/core/ClipboardManager.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeClipboard.h"
#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "shell/DocumentForm.h"
#include "shell/FrameCommandHosts.h"
#include "shell/FrameCommands.h"
#include "shell/FrameDocuments.h"
#include "shell/FrameToolCommands.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/FormattingCommandSet.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Drives a real frame with several document windows through the command manager and measures the
// window and page geometry that results. SetUp installs the command handlers and shows the frame
// at a fixed size; TearDown takes the frame and its manager down while the clipboard manager still
// exists. One test repeats the same geometry check after each command that could disturb the
// windows, the other compares page rectangles with the client size of the window. Qt's queued
// events are processed before measuring, as window changes may still be pending.
class MaximisedDocumentsTest : public test::TFrameFixture {
 protected:
  TFakeClipboard Clip;
  std::unique_ptr<TClipboardManager> Clipboard;
  TFrameEditServices EditServices;

  void SetUp() override {
    TFrameFixture::SetUp();
    Clipboard = std::make_unique<TClipboardManager>(Clip);
    // Installed as a bare pointer: the fixture keeps ownership, and TearDown frees the manager
    // only after the services are reset.
    InstallClipboardManager(Clipboard.get());
    InstallFrameToolCommands(*Manager, TFrameToolOptions{});
    AddFrameCommandHandlers(*Manager, EditServices);
    InstallFormattingCommandSet(*Manager, FrameFormattingCommandHosts());
    Frame->resize(800, 600);
    Frame->show();
    Frame->AfterStartup();
    QApplication::processEvents();
  }
  void TearDown() override {
    Frame.reset();
    Manager.reset();
    TFrameFixture::TearDown();
    ResetAllServices();
    Clipboard.reset();
  }

  // The active document window is maximised and fills the work area, and so
  // is each other one once activated.
  void ExpectDocumentsMaximised(const char* when) {
    // The helper runs several times in one test, so the trace tells which step a failure belongs
    // to.
    SCOPED_TRACE(when);
    QApplication::processEvents();
    // Sub-windows are children of the viewport, so their geometry and this rectangle share one
    // coordinate system and can be compared directly.
    const QRect area = Frame->Area().viewport()->rect();
    TFrameDocuments& documents = Frame->Documents();
    // A failed ASSERT leaves only this helper; the calling test goes on with its next step.
    ASSERT_GT(documents.Count(), 0);
    // Remembered because the loop activates each window in turn; it is made active again at the
    // end, so the check leaves the caller's state as it was.
    TFrameDocument* active = documents.Active();
    ASSERT_NE(active, nullptr);
    for (int i = 0; i < documents.Count(); ++i) {
      TDocumentForm& form = documents.At(i).Form();
      Frame->Area().setActiveSubWindow(&form);
      QApplication::processEvents();
      EXPECT_TRUE(form.isMaximized()) << i;
      EXPECT_EQ(form.geometry(), area) << i;
    }
    Frame->Area().setActiveSubWindow(&active->Form());
    QApplication::processEvents();
    EXPECT_TRUE(active->Form().isMaximized());
  }
};

TEST_F(MaximisedDocumentsTest, F8TwiceAndClosingAnotherDocumentKeepTheWindowsMaximised) {
  Frame->NewBlankDocument();
  Frame->NewBlankDocument();
  Frame->NewBlankDocument();
  ASSERT_EQ(Frame->Documents().Count(), 3);
  ExpectDocumentsMaximised("opened");
  TDocumentForm* active = &Frame->Documents().Active()->Form();

  // The command is a toggle, so running it twice ends in the state it began with. Events are
  // processed in between, so that the first change takes full effect before it is undone.
  Manager->Execute(cmd::VIEWZADOVORURE);
  QApplication::processEvents();
  Manager->Execute(cmd::VIEWZADOVORURE);
  ExpectDocumentsMaximised("after F8 twice");
  EXPECT_EQ(Frame->Area().currentSubWindow(), active) << "the document that was active is again";

  Manager->Execute(cmd::CLOSEDOC);
  ASSERT_EQ(Frame->Documents().Count(), 2);
  ExpectDocumentsMaximised("after one closed");
  Manager->Execute(cmd::CLOSEDOC);
  ASSERT_EQ(Frame->Documents().Count(), 1);
  ExpectDocumentsMaximised("after another closed");
}

TEST_F(MaximisedDocumentsTest, ZoomTwoPagesFitsTwoWholePagesSideBySideInTheWindow) {
  const std::string folder = test::MakeScratchDir("two-pages");
  const std::string file = folder + "/Four pages.rtf";
  // Three page breaks make four pages. The temporary stream closes at the end of the statement, so
  // the file is complete before it is opened.
  std::ofstream(file) << "{\\rtf1\\ansi one\\page two\\page three\\page four\\par}";
  ASSERT_TRUE(Frame->OpenDocumentFile(file));
  TDocument& d = Frame->Documents().Active()->DocumentModel();
  TDocumentForm& form = Frame->Documents().Active()->Form();
  Manager->Execute(cmd::ZOOMTWOPAGES);
  QApplication::processEvents();
  EXPECT_EQ(d.FitMode, fmTwoPages);
  d.Paginate(0, 4, 0);
  ASSERT_GE(d.PageCount(), 3);
  const int32_t width = form.ClientWidth(), height = form.ClientHeight();
  // Pages 2 and 3 share a row: scrolled to it, both lie wholly in the window.
  d.SetScrollPos({0, d.Pages[1]->Rect.Top - 10});
  // The indexes count from zero, so 1 and 2 are pages 2 and 3. Subtracting the scroll position
  // gives window coordinates: a page top at 1000 with the view scrolled to 990 lies 10 below the
  // window's upper edge.
  for (const int32_t page : {1, 2}) {
    SCOPED_TRACE(page);
    const TRect rect = d.Pages[static_cast<size_t>(page)]->Rect;
    EXPECT_GE(rect.Left - d.ScrollPos.X, 0);
    EXPECT_LE(rect.Right - d.ScrollPos.X, width);
    EXPECT_GE(rect.Top - d.ScrollPos.Y, 0);
    EXPECT_LE(rect.Bottom - d.ScrollPos.Y, height);
  }
  // Two small pages one above the other would pass the checks so far; equal tops rule that out.
  EXPECT_EQ(d.Pages[1]->Rect.Top, d.Pages[2]->Rect.Top) << "side by side";
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tavelmir
