/*
 * Runs real print runs against a fake printer and checks what the frame does meanwhile: it is
 * disabled, shows a picture of itself and ignores timers and clipboard changes. The fixture
 * installs a TFramePrintFrame on the frame and opens a document of several pages. TPrintRun
 * reaches the frame through that installed object, and the scripted questions call back into the
 * test in the middle of a run. A view taken before the run is compared with one taken after it, to
 * show that every way out restores the window.
 */
#include "shell/FramePrintFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QMenuBar>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "FrameFixture.h"
#include "document/model/Document.h"
#include "document/printing/PrintRun.h"
#include "foundation/Errors.h"
#include "platform/fake/FakePrinter.h"
#include "shell/DocumentForm.h"
#include "shell/FrameDocuments.h"
#include "shell/core/CommandNumbers.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Answers the run's questions; `During` looks at the frame while the run waits for an answer.
class TWatchingQuestions : public TPrintQuestions {
 public:
  std::function<void()> During;
  TMarginAnswer Margins = TMarginAnswer::AsIs;
  bool Passes = true;
  // The pass prompt fails: 1 a silent abort, 2 another exception.
  int PromptThrows = 0;
  // During is called before the answer is returned, while the run is still waiting, so it sees the
  // frame in its printing state.
  TMarginAnswer AskMarginScaling(int32_t) override {
    if (During) During();
    return Margins;
  }
  bool ConfirmPass(const std::string&, int32_t, int32_t, const TTwoSidedSettings&) override {
    if (During) During();
    // The throw comes after During, so a test has noted the frame's state even when the prompt
    // then fails.
    if (PromptThrows == 1) throw EAbort();
    if (PromptThrows == 2) throw std::runtime_error("the prompt failed");
    return Passes;
  }
  void ShowError(const std::string&) override {}
};

class TRecordingCommands final : public TCommandGroupHandler {
 public:
  explicit TRecordingCommands(std::vector<int32_t>& log) : Log(log) {}
  void Execute(int32_t command) override { Log.push_back(command); }
  // Both ways of running a command end in the same log; the argument is dropped. The log is held
  // by reference and must outlive any command sent to this handler.
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }
  std::vector<int32_t>& Log;
};

class FramePrintFrameTest : public test::TFrameFixture {
 protected:
  void SetUp() override {
    TFrameFixture::SetUp();
    Print = std::make_unique<TFramePrintFrame>(*Frame);
    Print->Install();
    // The frame here starts without menus, so one is added to give the tests a menu bar whose
    // enabled state they can check.
    Frame->menuBar()->addMenu("&File");
    Frame->resize(800, 600);
    Frame->show();
    const std::string folder = test::MakeScratchDir("frame-print");
    const std::string file = folder + "/long.rtf";
    {
      std::ofstream out(file);
      out << "{\\rtf1\\ansi ";
      for (int i = 0; i < 150; ++i) out << "A line of text that fills the pages\\par ";
      out << "}";
    }
    ASSERT_TRUE(Frame->OpenDocumentFile(file));
    Window = Frame->ActiveWindow();
    ASSERT_NE(Window, nullptr);
    // Page count and page rectangles are final only after full pagination. At least three pages
    // are needed, since one case makes the printer fail at page index 1.
    Doc().PaginateAll();
    ASSERT_GE(Doc().PageCount(), 3);
    QApplication::processEvents();
  }
  void TearDown() override {
    // Print was built on a reference to the frame, so it has to go before the base destroys the
    // frame.
    Print.reset();
    TFrameFixture::TearDown();
  }
  TDocument& Doc() { return Window->DocumentModel(); }
  TDocumentForm& Form() { return Window->Form(); }

  // What the user sees of the document and what its window holds.
  struct TView {
    int32_t Zoom;
    TRect FirstPage;
    QImage Backing;
    // The comparison goes member by member, and for the images by pixel content, so equal views
    // mean the same zoom, the same first page and the same painting.
    bool operator==(const TView&) const = default;
  };
  TView View() {
    TRect page;
    Doc().GetPageRect(0, page);
    // The backing image is copied, as later painting into the window would otherwise be able to
    // change a view already taken.
    return {Doc().Zoom, page, Form().Backing().copy()};
  }
  TPrintChoices AllPages() {
    TPrintChoices choices;
    for (int32_t p = 0; p < Doc().PageCount(); ++p) choices.Pages.push_back(p);
    return choices;
  }

  std::unique_ptr<TFramePrintFrame> Print;
  TFrameDocument* Window = nullptr;
};

TEST_F(FramePrintFrameTest, DuringARunTheFrameRestsAndShowsItsPicture) {
  TFakePrinter printer;
  printer.Minimum = {2000, 0, 0, 0};  // the margin question is asked halfway through the run
  TWatchingQuestions questions;
  bool looked = false;
  QImage seen;
  // The run may ask more than once; only the first question is examined. The flag is checked after
  // the run too, since without any question the checks inside would silently not happen.
  questions.During = [&] {
    if (looked) return;
    looked = true;
    EXPECT_TRUE(Frame->IsPrinting());
    EXPECT_FALSE(Frame->IsFrameEnabled());
    EXPECT_FALSE(Frame->centralWidget()->isEnabled());
    EXPECT_FALSE(Frame->menuBar()->isEnabled());
    EXPECT_FALSE(Form().TextArea().isEnabled());
    // A box the run opens over the frame takes its answer.
    QDialog prompt(Frame.get());
    EXPECT_TRUE(prompt.isEnabled());
    // The window shows the frame as it was, not the document zoomed for the printer.
    ASSERT_TRUE(Print->HasSnapshot());
    Form().Redraw();  // something repaints the window at the printer's zoom
    // Both pictures are converted to the same pixel format, so the comparison is about content and
    // not about how each was stored.
    const QImage shown = Form().TextArea().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shown == seen);
  };
  // Zoomed out, so that the printer's zoom would show.
  Doc().SetZoom(60);
  QApplication::processEvents();
  // Taken at 60 percent before the run starts; the lambda holds it by reference and compares
  // against it while printing.
  seen = Form().TextArea().grab().toImage().convertToFormat(QImage::Format_RGB32);
  const TView before = View();
  TPrintRun run(Doc(), printer, questions, AllPages());
  EXPECT_TRUE(run.Run());
  EXPECT_TRUE(looked);
  EXPECT_GT(printer.Sides.size(), 0u);
  EXPECT_FALSE(Frame->IsPrinting());
  EXPECT_TRUE(Frame->IsFrameEnabled());
  EXPECT_FALSE(Print->HasSnapshot());
  EXPECT_TRUE(View() == before);
}

TEST_F(FramePrintFrameTest, EveryExitGivesTheFrameBackAndLaysTheWindowsOut) {
  const TView before = View();
  // The run leaves the text area disabled by something else as it found it.
  Form().VerBar().setEnabled(false);
  // In FailJob and FailPage, -1 means no failure, and otherwise the number is the zero-based job
  // or page that fails. The pass prompt cases need TwoSided, because that prompt belongs to
  // two-sided printing. A cancelled question ends the run normally; only printer errors and
  // exceptions from a prompt reach the caller.
  struct {
    const char* Name;
    TMarginAnswer Margins;
    bool Passes, TwoSided;
    int32_t FailJob, FailPage, PromptThrows;
    bool Throws;
  } const cases[] = {
      {"printed", TMarginAnswer::AsIs, true, false, -1, -1, 0, false},
      {"margin question cancelled", TMarginAnswer::Cancel, true, false, -1, -1, 0, false},
      {"first pass prompt cancelled", TMarginAnswer::Scale, false, true, -1, -1, 0, false},
      {"printer fails to start", TMarginAnswer::Scale, true, false, 0, -1, 0, true},
      {"printer fails on a page", TMarginAnswer::Scale, true, false, -1, 1, 0, true},
      {"the pass prompt aborts silently", TMarginAnswer::Scale, true, true, -1, -1, 1, true},
      {"the pass prompt throws", TMarginAnswer::Scale, true, true, -1, -1, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakePrinter printer;
    // The large minimum margin makes the run ask about margins in every case, so During runs even
    // where the printer fails later.
    printer.Minimum = {2000, 0, 0, 0};
    printer.FailJob = c.FailJob;
    printer.FailPage = c.FailPage;
    TWatchingQuestions questions;
    questions.Margins = c.Margins;
    questions.Passes = c.Passes;
    questions.PromptThrows = c.PromptThrows;
    bool disabled = false;
    questions.During = [&] { disabled = !Frame->centralWidget()->isEnabled(); };
    TPrintChoices choices = AllPages();
    choices.TwoSided = c.TwoSided;
    TPrintRun run(Doc(), printer, questions, std::move(choices));
    bool threw = false;
    try {
      run.Run();
    } catch (...) {
      threw = true;
    }
    EXPECT_EQ(threw, c.Throws);
    EXPECT_TRUE(disabled);
    EXPECT_FALSE(Frame->IsPrinting());
    EXPECT_TRUE(Frame->IsFrameEnabled());
    EXPECT_TRUE(Frame->menuBar()->isEnabled());
    EXPECT_TRUE(Form().TextArea().isEnabled());
    // The scroll bar was disabled before the run. It must stay so, which shows that the run gives
    // back the earlier state and does not simply enable everything.
    EXPECT_FALSE(Form().VerBar().isEnabled());
    EXPECT_FALSE(Print->HasSnapshot());
    // Laid out and painted again at its own zoom: as before the run.
    EXPECT_TRUE(View() == before);
  }
}

TEST_F(FramePrintFrameTest, NoTimerTickAndNoClipboardChangeIsTakenWhilePrinting) {
  Frame->AfterStartup();  // the timers rest while the program starts too
  Frame->ShowStatusMessage("Printing...");
  ASSERT_TRUE(Frame->HasState(mfsStatusMessage));
  Print->SetPrinting(true);
  // The tick that would normally take the message away is refused while printing. The same tick
  // after SetPrinting(false) clears it, so printing was all that held it back.
  Frame->Timers().OnTimer(ftStatusMessage);
  EXPECT_TRUE(Frame->HasState(mfsStatusMessage)) << "the tick was taken";
  QApplication::clipboard()->setText("copied while printing");
  // Lets a clipboard notice that is still queued arrive while printing is on, so the check below
  // is not made too early.
  QApplication::processEvents();
  EXPECT_FALSE(Frame->HasState(mfsClipboardChanged));
  Print->SetPrinting(false);
  Frame->Timers().OnTimer(ftStatusMessage);
  EXPECT_FALSE(Frame->HasState(mfsStatusMessage));
}

TEST_F(FramePrintFrameTest, TheEnvelopesCommandRunsThroughTheCommandManager) {
  std::vector<int32_t> ran;
  // The handler claims just this one command, so the log shows that the print frame went through
  // the command manager and ran it exactly once.
  Frame->Commands().AddCommandHandler([](int32_t command) { return command == cmd::ENVELOPES; },
                                      std::make_unique<TRecordingCommands>(ran));
  PrintFrame().RunEnvelopesCommand();
  EXPECT_EQ(ran, std::vector<int32_t>{cmd::ENVELOPES});
}

TEST_F(FramePrintFrameTest, GoingAwayInTheMiddleOfARunGivesTheFrameBack) {
  Print->EnableMainWindow(false);
  // Disabling nests: two calls need two enables. After one enable the count is still 1 and the
  // frame stays disabled.
  Print->EnableMainWindow(false);
  EXPECT_FALSE(Frame->IsFrameEnabled());
  Print->EnableMainWindow(true);
  EXPECT_FALSE(Frame->IsFrameEnabled()) << "an inner run's end leaves the outer one's frame disabled";
  // Destroying the object with one disable outstanding must enable the frame again and put the
  // null print frame back as the installed one. TearDown resets the pointer once more, which does
  // nothing on an empty one.
  Print.reset();
  EXPECT_TRUE(Frame->IsFrameEnabled());
  EXPECT_NE(dynamic_cast<TNullPrintFrame*>(&PrintFrame()), nullptr);
  EXPECT_EQ(FramePrintFrame(), nullptr);
}

}  // namespace
}  // namespace tavelmir
