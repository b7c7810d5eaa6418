/*
 * Carries out a print request from layout to the finished run. The document is laid out first,
 * because the dialog needs its page count; then the choices come from the dialog or, for a named
 * printer, from the request and the stored options. A printer is created, the pages are listed
 * from the document or from a copy of its selection, and the run is started with message boxes
 * answering its questions. Cancelling ends in a false return, and exceptions derived from
 * std::exception are reported and end the same way.
 */
#include "document/ui/PrintDocument.h"

#include <QTimer>
#include <memory>

#include "document/model/Document.h"
#include "document/printing/EnvelopePages.h"
#include "document/printing/PrintRun.h"
#include "document/printing/PrintServices.h"
#include "document/printing/PrinterSetupRecord.h"
#include "document/ui/PrintDialog.h"
#include "document/ui/TwoSidePrintForm.h"
#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "platform/drawing/CanvasFactory.h"
#include "platform/Printer.h"

namespace tavelmir {

namespace {

// Message 23 is the page settings dialog's margin question: its answer is
// not this one's.
constexpr int kMarginsOfSectionMessage = 24;
// The two margin questions have separate numbers, so the optional message box can tell them apart.
constexpr int kMarginsForOptionsMessage = 25;

constexpr char kMarginsForOptions[] =
    "One or more of your document page margins are too small for the current printing options. Fragments of your "
    "document might not print if you print it as is with the current printing options.||||Click \"Yes\" if you want "
    "Tavelmir to print your document with additional scaling so that none of it gets cut off. Note that the page "
    "text and graphics will print with a slightly smaller size.||||Click \"No\" if you still want to print your "
    "document as is. Please bear in mind that some portions of your document might not print correctly.||||Click "
    "\"Cancel\" if you want to abort printing, and adjust your document margins manually.";
constexpr char kMarginsOfSection[] =
    "The margins of section %d are set outside the printable area of your printer. Fragments of your document might "
    "not print correctly if you print it as is.||||Click \"Yes\" if you want Tavelmir to print your document with "
    "additional scaling so that none of it gets cut off. Note that the page text and graphics will print with a "
    "slightly smaller size.||||Click \"No\" if you still want to print your document as is. Please bear in mind "
    "that some portions of your document might not print correctly.||||Click \"Cancel\" if you want to abort "
    "printing, and adjust your document margins manually.";

// Answers the run's questions with message boxes and the two-sided prompt, so the run itself needs
// no user interface.
class TDialogPrintQuestions : public TPrintQuestions {
 public:
  TMarginAnswer AskMarginScaling(int32_t section) override {
    int16_t answer;
    // A negative section means that the margins clash with the printing options as a whole;
    // otherwise the number is put into the text.
    if (section < 0) {
      answer = ShowOptionalMessageBox(kMarginsForOptions, mkConfirmation, kMarginsForOptionsMessage);
    } else {
      std::string text = kMarginsOfSection;
      // The text must keep its "%d": without it find returns npos and replace throws.
      text.replace(text.find("%d"), 2, std::to_string(section));
      answer = ShowOptionalMessageBox(text, mkConfirmation, kMarginsOfSectionMessage);
    }
    if (answer == mrYes) return TMarginAnswer::Scale;
    if (answer == mrNo) return TMarginAnswer::AsIs;
    // Closing the box in some other way than Yes or No counts as Cancel, so nothing is printed on
    // an unclear answer.
    return TMarginAnswer::Cancel;
  }
  bool ConfirmPass(const std::string& printer, int32_t pass, int32_t sheets,
                   const TTwoSidedSettings& settings) override {
    return ExecuteTwoSidePrompt(printer, sheets, pass, settings);
  }
  void ShowError(const std::string& text) override { tavelmir::ShowError(text); }
};

}  // namespace

bool PrintDocument(TDocument& document, TPrintOptions& options, QWidget* owner, const TPrintRequest& request) {
  try {
    const TOptions* program = ProgramOptions();
    // Without program options the default of a fresh TGeneralOptions applies.
    const bool updateFields = program ? program->General.UpdFlds : TGeneralOptions{}.UpdFlds;
    PrepareDocumentForPrinting(document, updateFields);
    // Envelopes at the end are not among "all pages"; they are offered afterwards.
    const int32_t envelopes = CountTrailingEnvelopePages(document);
    TPrintDialogSetup setup;
    setup.PageCount = document.PageCount() - envelopes;
    // With 5 pages of which the last is an envelope, PageCount is 4; a caret on page index 4 is
    // then on the envelope, and the dialog disables "Current page". The clamp keeps the index
    // valid, and at 0 for an empty document.
    setup.CaretPage = std::clamp(document.Caret.Page, 0, std::max(document.PageCount() - 1, 0));
    setup.CaretOnEnvelope = setup.CaretPage >= setup.PageCount;
    setup.HasSelection = document.HasSelection();
    setup.Collate = options.Collate;
    setup.TwoSided = options.TwoSided;
    setup.BookletSize = options.BookletSize;
    setup.CutGrid = options.CutGrid;
    setup.PrnDuplexInfoEx = options.PrnDuplexInfoEx;
    setup.Printer = DecodePrinterNames(options.DevNames);
    TPrintDialogResult r;
    // This branch shows no dialog and leaves the stored options unchanged.
    if (request.Mode == TPrintRequest::PrintTo) {
      // The named printer with its own set-up: every page once, one-sided.
      r.Printer = request.Printer;
      r.Spans = {{0, setup.PageCount - 1}};
      r.Collate = options.Collate;
      r.PrnDuplexInfoEx = options.PrnDuplexInfoEx;
      r.BookletSize = options.BookletSize;
      r.CutGrid = options.CutGrid;
    } else {
      TPrintDlg dialog(setup, owner);
      if (request.Mode == TPrintRequest::NoDialog)
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.DlgButtons()->Button(dbkOK)->click(); });
      dialog.exec();
      if (dialog.ModalResult() != kModalOK) return false;
      r = dialog.Result();
      // The set-up of the run's first sheet, as the document's first page asks for it.
      const TPageParams& first = document.Section(0).Page;
      TPrinterSetupRecord record{r.Printer, {first.PageWidth, first.PageHeight, first.Orientation == 1, TPrinterDuplex::Unchanged}};
      // The choices are stored before a printer is created, so they are kept even when printing
      // then fails or is cancelled.
      options.DevNames = EncodePrinterNames(r.Printer);
      options.DevMode = EncodePrinterSetup(record);
      options.TwoSided = r.TwoSided;
      options.PrnDuplexInfoEx = r.PrnDuplexInfoEx;
      options.BookletSize = r.BookletSize;
      options.CutGrid = r.CutGrid;
      // With several pages per sheet the dialog forces collation on, so the tick is not the user's
      // own choice and must not replace the stored one.
      if (r.PerSheetChoice == 0) options.Collate = r.Collate;
    }

    std::unique_ptr<TPrinter> printer;
    if (request.Mode == TPrintRequest::PrintTo && r.Printer.empty()) {
      ShowError("Cannot initialize printer: the command line names no printer");
      return false;
    }
    // For PrintTo the name "PDF file" has no special meaning and is looked up like another
    // printer's name.
    if (request.Mode != TPrintRequest::PrintTo && r.Printer == kPdfPrinterEntry) {
      if (r.OutputFile.empty()) {
        ShowError("Cannot initialize printer");
        return false;
      }
      printer = CreatePdfFilePrinter(r.OutputFile);
    } else {
      printer = CreateSystemPrinter(r.Printer);
    }
    TPrintChoices choices;
    // The selection prints as text of its own, laid out in a copy.
    std::unique_ptr<TDocument> selection;
    TDocument* printed = &document;
    if (r.Range == TPrintDialogResult::Selection) {
      selection = PrepareSelectionForPrinting(document, updateFields);
      if (!selection) return false;
      printed = selection.get();
      // Pages are counted in the copy, whose layout differs from the document's. It has at least
      // one page, because an empty copy came back as nullptr above.
      choices.Pages = ExpandPageList({{0, printed->PageCount() - 1}}, r.Subset, r.Reverse);
    } else {
      MarkPrinted(document);
      choices.Pages = ExpandPageList(r.Spans, r.Subset, r.Reverse);
    }
    choices.Copies = r.Copies;
    choices.Collate = r.Collate;
    choices.PerSheetChoice = r.PerSheetChoice;
    choices.PaperChoice = r.PaperChoice;
    choices.TwoSided = r.TwoSided;
    // Read from the list the dialog returned, so settings just made in the wizard apply to this
    // run.
    choices.Printer = TTwoSidedPrinterList::FromOption(r.PrnDuplexInfoEx).Get(r.Printer);
    choices.Booklet = r.Booklet;
    choices.BookletSize = r.BookletSize;
    choices.CutGrid = r.CutGrid;
    const std::unique_ptr<TCanvasFactory> surfaces = CreateQtCanvasFactory();
    // Declared after the factory it installs, so it is destroyed first and the factory outlives
    // its installation.
    TCanvasFactoryScope surfacesInstalled(*surfaces);
    TDialogPrintQuestions questions;
    TPrintRun run(*printed, *printer, questions, std::move(choices));
    // The title takes the name from the document even when the copy of the selection is printed.
    run.Title = "Tavelmir - " + document.FileName;
    const bool done = run.Run();
    // Envelopes were left out of the page count, so they are offered here, after a run that was
    // completed.
    if (done) OfferEnvelopePrinting(document, envelopes);
    return done;
  } catch (const EAbort&) {
    return false;
  } catch (const std::exception& e) {
    ShowError(e.what());
    return false;
  }
}

}  // namespace tavelmir
