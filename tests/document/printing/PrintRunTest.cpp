/*
 * Runs whole print jobs of a small paginated document against a fake printer and checks both what
 * reached the sheets and what was left behind. Scripted answers reply to the margin question and
 * the pass prompt, and a counting frame shows whether start and end calls balance. The tests fill
 * the print choices, build a run over the fixture's members, call Run() and then read the recorded
 * sides. SetUp lays the document out, so a test that changes its sections has to lay it out again
 * before printing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/services/ServiceRegistry.h"
#include "tests/document/PagePaintFixture.h"
#include "document/painting/PagePaint.h"
#include "document/printing/PrintFrame.h"
#include "document/printing/PrintRun.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/Errors.h"
#include "platform/drawing/CanvasFactory.h"
#include "foundation/services/SharedManagers.h"
#include "platform/fake/FakePrinter.h"

namespace tavelmir {
namespace {

class TScriptedQuestions : public TPrintQuestions {
 public:
  TMarginAnswer Margins = TMarginAnswer::Scale;
  bool Passes = true;
  // The pass prompt fails: 1 a silent abort, 2 another exception.
  int32_t PromptThrows = 0;
  // Stays 0 until the margin question is asked, so an expected 1 also proves that it was asked.
  int32_t MarginSection = 0;
  std::vector<std::string> Errors;
  TMarginAnswer AskMarginScaling(int32_t section) override {
    MarginSection = section;
    return Margins;
  }
  bool ConfirmPass(const std::string&, int32_t, int32_t, const TTwoSidedSettings&) override {
    if (PromptThrows == 1) throw EAbort();
    if (PromptThrows == 2) throw std::runtime_error("the prompt failed");
    return Passes;
  }
  void ShowError(const std::string& text) override { Errors.push_back(text); }
};

// Each pair of calls moves one counter up and back down, so a balanced run ends at 0; a missed
// restore leaves 1 and a doubled one -1.
class TCountingFrame : public TPrintFrame {
 public:
  int32_t Printing = 0, Snapshots = 0, Disabled = 0;
  void TakeSnapshot() override { ++Snapshots; }
  void FreeSnapshot() override { --Snapshots; }
  void SetPrinting(bool on) override { Printing += on ? 1 : -1; }
  void EnableMainWindow(bool on) override { Disabled += on ? -1 : 1; }
};

class PrintRunTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetSharedManagersForTests();
    CreateSharedManagers();
    std::vector<std::string> text(120, "A line of text on the page");
    painted.Build(text);
    painted.Doc.SetZoom(75);
    SetPrintFrame(&frame);
  }
  void TearDown() override {
    ResetAllServices();
    ResetSharedManagersForTests();
  }

  struct TState {
    int32_t Zoom, PixelsPerInch, PageWidthZoomed, Pages;
    bool PrintPainting, NoGeometry;
    TColorPalette* Palette;
    TCanvasFactory* Surfaces;
    size_t PaintCalls;
    bool operator==(const TState&) const = default;
  };
  // Painting page 0 onto a fresh recording canvas turns leftover painting modes into a different
  // number of calls, which the plain fields might not show. Page 0 has to exist, and the values
  // returned follow the declaration order of TState.
  TState State() {
    TDocument& doc = painted.Doc;
    TRecordingCanvas canvas({2000, 2000});
    TPagePainter painter(doc, canvas);
    painter.Paint(*doc.Pages[0], 0, 0);
    return {doc.Zoom, doc.PixelsPerInchY, doc.Section(0).Page.PageWidthZoomed, doc.PageCount(),
            doc.Switch(TDocSwitch::PrintPainting), doc.Switch(TDocSwitch::NoWindowGeometry),
            ColorManager().CurrentPalette, &GetCanvasFactory(), canvas.Calls().size()};
  }
  // Page numbers are zero-based. Tests cut the list with resize(), which would pad a shorter list
  // with zeros, so they rely on the document having at least three pages.
  TPrintChoices AllPages() {
    TPrintChoices choices;
    for (int32_t p = 0; p < painted.Doc.PageCount(); ++p) choices.Pages.push_back(p);
    return choices;
  }

  test::TPaintedDocument painted;
  TCountingFrame frame;
  TFakePrinter printer;
  TScriptedQuestions questions;
};

TEST_F(PrintRunTest, EveryExitRestoresZoomPaletteSwitchesAndFrame) {
  ASSERT_GE(painted.Doc.PageCount(), 3);
  const TState before = State();
  struct {
    const char* Name;
    TMarginAnswer Margins;
    bool Passes, TwoSided, Throws, Printed;
    int32_t FailJob, FailPage, PromptThrows = 0;
  } const cases[] = {
      {"printed", TMarginAnswer::AsIs, true, false, false, true, -1, -1},
      {"margin question cancelled", TMarginAnswer::Cancel, true, false, false, false, -1, -1},
      {"first pass prompt cancelled", TMarginAnswer::Scale, false, true, false, false, -1, -1},
      {"printer fails to start", TMarginAnswer::Scale, true, false, true, false, 0, -1},
      {"printer fails on a page", TMarginAnswer::Scale, true, false, true, false, -1, 1},
      {"the pass prompt aborts silently", TMarginAnswer::Scale, true, true, true, false, -1, -1, 1},
      {"the pass prompt throws", TMarginAnswer::Scale, true, true, true, false, -1, -1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new printer clears the counters and failures of the previous case, so it has to come
    // before the settings below. The questions object is kept, which is why every case writes all
    // three of its inputs.
    printer = TFakePrinter();
    printer.Minimum = {2000, 0, 0, 0};  // wider than the page's margin: the question is asked
    printer.FailJob = c.FailJob;
    printer.FailPage = c.FailPage;
    questions.Margins = c.Margins;
    questions.Passes = c.Passes;
    questions.PromptThrows = c.PromptThrows;
    TPrintChoices choices = AllPages();
    choices.TwoSided = c.TwoSided;
    TPrintRun run(painted.Doc, printer, questions, choices);
    // Rows with a throwing prompt also have Throws set, so they have to be picked out before the
    // general branch that expects EError.
    if (c.PromptThrows == 1) {
      EXPECT_THROW(run.Run(), EAbort);
    } else if (c.PromptThrows == 2) {
      EXPECT_THROW(run.Run(), std::runtime_error);
    } else if (c.Throws) {
      EXPECT_THROW(run.Run(), EError);
      // A job that failed to start leaves nothing to abort; a failure on a page leaves an open job
      // that has to be aborted once.
      EXPECT_EQ(printer.AbortedJobs, c.FailJob < 0 ? 1 : 0);
    } else {
      EXPECT_EQ(run.Run(), c.Printed);
    }
    EXPECT_EQ(State(), before);
    EXPECT_EQ(frame.Printing, 0);
    EXPECT_EQ(frame.Snapshots, 0);
    EXPECT_EQ(frame.Disabled, 0);
    // Laying the document out anew from the restored settings must give the same state; a wrong
    // resolution left behind could stay hidden until this point.
    painted.Doc.FreePages();
    painted.Doc.Paginate(0, INT32_MAX, 0);
    EXPECT_EQ(State(), before);
  }
}

TEST_F(PrintRunTest, PagesAtThePrinterResolution) {
  printer.Dpi = 192;  // twice the screen: the page painter works at 200 %
  TPrintChoices choices = AllPages();
  choices.Pages.resize(2);
  TPrintRun run(painted.Doc, printer, questions, choices);
  ASSERT_TRUE(run.Run());
  ASSERT_EQ(printer.Sides.size(), 2u);
  // 12240 twips at 1440 to the inch are 8.5 inches, so 192 dpi gives 1632 pixels.
  EXPECT_EQ(printer.Sides[0].Canvas->Size().Width, 12240 * 192 / 1440);
  EXPECT_EQ(printer.Sides[0].Sheet, (TPrinterSheet{12240, 15840, false, TPrinterDuplex::Unchanged}));
  EXPECT_EQ(printer.Jobs, 1);
  EXPECT_EQ(printer.EndedJobs, 1);
  EXPECT_DOUBLE_EQ(run.MarginScale(), 1.0);
}

TEST_F(PrintRunTest, SeveralPagesASheetAndBooklets) {
  TPrintChoices choices = AllPages();
  choices.Pages.resize(3);
  choices.PerSheetChoice = 1;  // 2 pages
  {
    TPrintRun run(painted.Doc, printer, questions, choices);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.Grid().Cols, 2);
    ASSERT_EQ(printer.Sides.size(), 2u);  // the second side holds page 3 and a blank
    EXPECT_TRUE(printer.Sides[0].Sheet.Landscape);
  }
  // A booklet on a duplex printer: 4 slots, two sides, set to long-edge... of a landscape sheet.
  printer = TFakePrinter();
  choices.Booklet = true;
  choices.Printer = {1, 0, 0};
  {
    TPrintRun run(painted.Doc, printer, questions, choices);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(printer.Sides.size(), 2u);
    // The two pages of a spread lie side by side on the landscape sheet, so the fold runs parallel
    // to the short edge, and turning about that edge keeps the backs upright.
    EXPECT_EQ(printer.Sides[0].Sheet.Duplex, TPrinterDuplex::ShortSide);
  }
}

TEST_F(PrintRunTest, MarginQuestionNamesTheFirstTightSection) {
  printer.Minimum = {0, 0, 0, 3000};
  questions.Margins = TMarginAnswer::AsIs;
  TPrintRun run(painted.Doc, printer, questions, AllPages());
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(questions.MarginSection, 1);
  EXPECT_DOUBLE_EQ(run.MarginScale(), 1.0);  // "No": as it is
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

TEST_F(PrintRunTest, BookletFrontsGetDottedCutLines) {
  TPrintChoices choices = AllPages();
  choices.Pages.resize(3);
  choices.PerSheetChoice = 2;  // 4 pages: a 2 x 2 grid, two spreads a side
  choices.Booklet = true;
  choices.Printer = {1, 0, 0};
  TPrintRun run(painted.Doc, printer, questions, choices);
  ASSERT_TRUE(run.Run());
  ASSERT_EQ(run.Grid().Rows, 2);
  ASSERT_EQ(printer.Sides.size(), 2u);
  const TSize size = printer.Sides[0].Canvas->Size();
  const auto dots = printer.Sides[0].Canvas->CallsOf(TCanvasCallKind::SetPixel);
  // One row boundary across the sheet, a black dot on every third pixel.
  ASSERT_EQ(static_cast<int32_t>(dots.size()), (size.Width + 2) / 3);
  for (const auto& dot : dots) {
    EXPECT_EQ(dot.Origin.Y, size.Height / 2);
    EXPECT_EQ(dot.Origin.X % 3, 0);
    EXPECT_EQ(dot.Color, 0u);
  }
  EXPECT_TRUE(printer.Sides[1].Canvas->CallsOf(TCanvasCallKind::SetPixel).empty());  // backs have none
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

TEST_F(PrintRunTest, LandscapePageAmongPortraitOnesIsTurnedOntoTheSheet) {
  TDocument& doc = painted.Doc;
  TParagraph& split = doc.Paragraph(59);
  split.ClearContent();
  split.AppendSlot(csSize, 24);
  split.AppendText("end of the portrait part");
  // The break ends paragraph 59, half way through the 120, so the text before it stays in section
  // 0 and the rest falls into section 1.
  split.AppendSectionBreak(doc.InsertSection(0));
  TPageParams& landscape = doc.Section(1).Page;
  // The swapped size and the orientation flag go together; the section bounds and the layout are
  // then renewed so that pages exist in the new shape.
  std::swap(landscape.PageWidth, landscape.PageHeight);
  landscape.Orientation = 1;
  doc.UpdateSectionBounds();
  painted.Layout();
  int32_t turned = -1;
  for (int32_t p = 0; p < doc.PageCount() && turned < 0; ++p)
    if (doc.GetPageSectionOf(doc.GetSectionOfPage(p)).Page.Orientation == 1) turned = p;
  // Above 0 rules out both a missing landscape page (-1) and a document that starts with one, so
  // page 0 below is portrait.
  ASSERT_GT(turned, 0);
  TPrintChoices choices;
  choices.Pages = {0, turned};
  choices.PerSheetChoice = 1;  // 2 pages a sheet
  TPrintRun run(doc, printer, questions, choices);
  ASSERT_TRUE(run.Run());
  ASSERT_EQ(printer.Sides.size(), 1u);
  // The turned page arrives as one picture, upright on the sheet: taller than wide.
  const auto pictures = printer.Sides[0].Canvas->CallsOf(TCanvasCallKind::DrawBitmap);
  // One picture for two pages: the portrait page is drawn directly, without a bitmap.
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_GT(pictures[0].Rect.Height(), pictures[0].Rect.Width());
  EXPECT_GE(pictures[0].Rect.Left, printer.Sides[0].Canvas->Size().Width / 2 - 2);  // in the second cell
}

}  // namespace
}  // namespace tavelmir
