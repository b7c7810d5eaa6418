/*
 * Prints a loaded document with no dialog: the command's settings become the choices of a print
 * run, which draws to a PDF file or a system printer. Bad arguments return 2 before any printer is
 * created; a run that fails returns 1. Questions raised during the run get fixed answers, with
 * notices on standard error, so nothing waits for a user.
 */
#include "Print.h"

#include <QPrinter>
#include <iostream>
#include <iterator>
#include <memory>

#include "Render.h"
#include "document/model/Document.h"
#include "document/printing/PrintPageList.h"
#include "document/printing/PrintRun.h"
#include "foundation/Errors.h"
#include "platform/drawing/CanvasFactory.h"
#include "platform/Printer.h"

namespace tavelmir {

namespace {

// PDF files are drawn at three times the screen's resolution: the page
// painter then works at exactly 300 % zoom.
constexpr int32_t kPdfResolution = 288;
constexpr char kPdfPrinterName[] = "PDF file";

// Questions of a run nobody watches: margins are scaled to fit, passes go ahead.
class TCommandLineQuestions : public TPrintQuestions {
 public:
  // A section of 0 or less is left out of the message.
  TMarginAnswer AskMarginScaling(int32_t section) override {
    std::cerr << "tvdump: the margins";
    if (section > 0) std::cerr << " of section " << section;
    std::cerr << " lie outside the printable area; the pages are scaled to fit\n";
    return TMarginAnswer::Scale;
  }
  bool ConfirmPass(const std::string&, int32_t, int32_t, const TTwoSidedSettings&) override { return true; }
  void ShowError(const std::string& text) override { std::cerr << "tvdump: " << text << "\n"; }
};

}  // namespace

int PrintDocumentTo(TDocument& document, const TPrintCommand& command) {
  int32_t choice = -1;
  // The run is given the position in kPagesPerSheet, not the count itself; -1 remains when the
  // count is not in the table.
  for (size_t i = 0; i < std::size(kPagesPerSheet); ++i)
    if (kPagesPerSheet[i] == command.PerSheet) choice = static_cast<int32_t>(i);
  if (choice < 0) {
    std::cerr << "tvdump: pages per sheet are 1, 2, 4, 6, 8 or 16\n";
    return 2;
  }
  EnsureGuiApplication();
  PrepareForPainting(document);
  // The range is parsed against the page count, so the pages must be built first.
  document.PaginateAll();
  document.UpdatePageFields();
  const auto spans = ParsePageRanges(command.Range, document.PageCount());
  if (!spans) {
    std::cerr << "tvdump: Page range is invalid\n";
    return 2;
  }
  TPrintChoices choices;
  choices.Pages = ExpandPageList(*spans, TPrintSubset::AllPages, false);
  choices.PerSheetChoice = choice;

  std::unique_ptr<TPrinter> printer;
  // The name must match "PDF file" exactly; any other non-empty name is taken as a system printer.
  const bool pdf = command.Printer.empty() || command.Printer == kPdfPrinterName;
  if (pdf) {
    if (command.Output == "-") {
      std::cerr << "tvdump: the PDF printer needs an output file\n";
      return 2;
    }
    printer = CreatePdfFilePrinter(command.Output, kPdfResolution);
  } else {
    // Print to file through the printer's own set-up, unless "-".
    printer = CreateSystemPrinter(command.Printer, 300, command.Output == "-" ? std::string() : command.Output);
  }
  const std::unique_ptr<TCanvasFactory> surfaces = CreateQtCanvasFactory();
  // Locals are destroyed in reverse order, so this scope ends before the factory it was given.
  TCanvasFactoryScope surfacesInstalled(*surfaces);
  TCommandLineQuestions questions;
  TPrintRun run(document, *printer, questions, std::move(choices));
  run.Title = "Tavelmir - " + document.FileName;
  if (!run.Run()) {
    std::cerr << "tvdump: nothing was printed\n";
    return 1;
  }
  return 0;
}

}  // namespace tavelmir
