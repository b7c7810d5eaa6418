#pragma once

// One print run: the chosen pages laid out on sheets (PrintLayout.h), sent
// in the order of the passes (PrintPasses.h) and painted by the page painter
// at the printer's resolution. Zoom, palette and switches are restored, and
// the frame's printing state cleared, on every exit.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/printing/PrintLayout.h"
#include "document/printing/PrintPasses.h"
#include "document/printing/TwoSidedSettings.h"
#include "platform/Printer.h"

namespace tavelmir {

class TDocument;

// Runs a print job with the frame's printing state, the document's switches
// for painting to the printer, its zoom and the palette held and given back
// on every exit; then every window lays out again, also after a failure
// (which goes on).
void RunUnderPrintState(TDocument& document, const std::function<void()>& job);

// The choices of the print dialog that shape a run.
struct TPrintChoices {
  std::vector<int32_t> Pages;  // page indexes in printing order (ExpandPageList)
  int32_t Copies = 1;
  bool Collate = true;
  int32_t PerSheetChoice = 0;  // index into kPagesPerSheet
  int32_t PaperChoice = 0;     // 0 the document's page size, else 1 + a row of PredefinedPages
  bool TwoSided = false;
  TTwoSidedSettings Printer;
  bool Booklet = false;
  int32_t BookletSize = INT32_MAX;
  bool CutGrid = true;
};

enum class TMarginAnswer { Scale, AsIs, Cancel };

// The questions and messages of a run.
class TPrintQuestions {
 public:
  virtual ~TPrintQuestions() = default;
  // Margins outside the printable area: with several pages a sheet or another
  // paper (section < 0), or of that section (counted from 1).
  virtual TMarginAnswer AskMarginScaling(int32_t section) = 0;
  // The prompt before a manual pass (TTwoSidePrintFrm); false stops the run.
  virtual bool ConfirmPass(const std::string& printer, int32_t pass, int32_t sheets,
                           const TTwoSidedSettings& settings) = 0;
  virtual void ShowError(const std::string& text) = 0;
};

inline constexpr char kLandscapeBookletMessage[] =
    "Sorry but Landscape mode documents cannot be printed  as booklets.\r\rTo print this document as a booklet, "
    "please change its orientation to Portrait.\rIf this document already has Portrait page orientation, please "
    "try to print again with a different number of pages per sheet side.";

class TPrintRun : private TPrintSink {
 public:
  TPrintRun(TDocument& document, TPrinter& printer, TPrintQuestions& questions, TPrintChoices choices);
  TPrintRun(const TPrintRun&) = delete;
  TPrintRun& operator=(const TPrintRun&) = delete;

  // The title of the job, "Tavelmir - %s" with the caption.
  std::string Title = "Tavelmir";

  // Prints; false when nothing was printed (cancelled, refused). Failures of
  // the printer throw, after the job is aborted and the state restored.
  bool Run();

  // The sheet sides printed.
  int32_t SidesPrinted() const { return sidesPrinted_; }
  double MarginScale() const { return marginScale_; }
  const TSheetGrid& Grid() const { return grid_; }

 private:
  bool Layout();
  bool PrintPasses();
  // The sheet a page prints on, and its grid.
  TSheetGrid SheetFor(int32_t page, TPrinterSheet& sheet) const;
  TPrintedPage PrintedPage(int32_t page, bool turned) const;
  bool Turned(int32_t page) const;
  void PlacePage(int32_t page);
  void EndSide();

  bool ConfirmPass(int32_t pass, int32_t sheets) override;
  void StartJob() override;
  void PrintSlot(int32_t slot, bool cutLines) override;
  void EndJob() override;

  TDocument& document_;
  TPrinter& printer_;
  TPrintQuestions& questions_;
  TPrintChoices choices_;
  int32_t perSheet_ = 1;
  TSheetGrid grid_;
  bool allLandscape_ = false;
  double marginScale_ = 1;
  int32_t sheetCounter_ = 0;
  TCanvas* page_ = nullptr;
  bool cutLines_ = false;
  bool jobOpen_ = false;
  int32_t sidesPrinted_ = 0;
  TRect sideArea_;
};

}  // namespace tavelmir
