/*
 * Connects the program's insert commands to their dialogs. The date, field, hyperlink and contents
 * dialogs are built for one modal run and report whether OK was chosen. The Symbols window is
 * different: Symbols creates it at first use, and the same object then serves showing, jumping to
 * a character and picking. It keeps a reference to its state in the options, so that state must
 * outlive it.
 */
#include "dialogs/insert/ProgramInsertDialogs.h"

#include <QTabWidget>

#include "dialogs/insert/CharMapControl.h"
#include "dialogs/insert/DateTimeForm.h"
#include "dialogs/insert/FieldForm.h"
#include "dialogs/insert/HyperlinkForm.h"
#include "dialogs/insert/TocForm.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "shell/core/commands/InsertCommands.h"

namespace tavelmir {

namespace {
// The options in use; a private set when the program has none (tests).
TOptions& OptionsInUse() {
  // Static, so references into it, such as the one the Symbols window holds, stay valid between
  // calls.
  static TOptions fallback;
  TOptions* options = ProgramOptions();
  return options ? *options : fallback;
}
}  // namespace

TProgramInsertDialogs::TProgramInsertDialogs(std::function<void(const std::string&)> tell) : null_(std::move(tell)) {}

TProgramInsertDialogs::~TProgramInsertDialogs() = default;

bool TProgramInsertDialogs::ShowDateTimeDialog(int32_t& language) {
  TDocument* document = ActiveDocument ? ActiveDocument() : nullptr;
  // The dialog starts in the language at the caret, or in the user's default language when no
  // document is open.
  const int32_t caret = document ? DocumentCaretLanguage(*document) : UserDefaultLangId();
  TDateTimeForm form(OptionsInUse().DateTime, caret, Now());
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  language = form.Language();
  return true;
}

bool TProgramInsertDialogs::ShowFieldDialog(uint8_t& type, std::string& code) {
  TDocument* document = ActiveDocument ? ActiveDocument() : nullptr;
  const int32_t language = document ? DocumentCaretLanguage(*document) : UserDefaultLangId();
  TFieldForm form(document, language, Now());
  form.exec();
  // type and code are written only after OK, so a cancel leaves the caller's values alone.
  if (form.ModalResult() != kModalOK) return false;
  type = form.Kind();
  code = form.Instruction();
  return true;
}

bool TProgramInsertDialogs::ShowHyperlinkDialog(THyperlinkRecord& link) {
  THyperlinkForm form(link, ActiveDocument ? ActiveDocument() : nullptr);
  form.exec();
  // Nothing is copied back here: the form was given `link` itself, and only the OK is reported.
  return form.ModalResult() == kModalOK;
}

bool TProgramInsertDialogs::ShowTableOfContentsDialog(TGenerateTOC_Options& options) {
  TTocForm form(options, Templates);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  options = form.Record();
  return true;
}

TInsertSymbolForm& TProgramInsertDialogs::Symbols() {
  if (!symbols_) {
    // The host is copied when the window is created, so SymbolHost and ActiveDocument must be set
    // before first use; later changes to them do not reach the window.
    TSymbolWindowHost host = SymbolHost;
    if (!host.ActiveDocument) host.ActiveDocument = ActiveDocument;
    symbols_ = std::make_unique<TInsertSymbolForm>(std::move(host), OptionsInUse().Internal.InsertSymbol);
  }
  return *symbols_;
}

void TProgramInsertDialogs::ShowSymbolsWindow() {
  TInsertSymbolForm& form = Symbols();
  form.show();
  form.raise();
  form.activateWindow();
  // The keyboard goes to the character map only when its page is in front, as the map is not
  // visible on the special symbols page.
  if (form.Pages->currentWidget() == form.SymbolsPage) form.CharMap->setFocus();
}

void TProgramInsertDialogs::ShowSymbol(const std::string& fontName, int32_t language, int32_t code) {
  ShowSymbolsWindow();
  TInsertSymbolForm& form = Symbols();
  // An empty font name or a language of 0 or less keeps what the map shows now. The window is
  // already created by the call above, so there is a map to ask.
  form.ShowSymbol(fontName.empty() ? form.CharMap->FontName : fontName,
                  language > 0 ? language : form.CharMap->Language, code);
  Symbols().CharMap->SelectChar(code, true);
}

int32_t TProgramInsertDialogs::PickSymbol(const std::string& fontName, int32_t language, const uint8_t* mask) {
  // Uses the one Symbols window, creating it if it was never shown.
  return Symbols().PickSymbol(fontName, language, mask);
}

bool TProgramInsertDialogs::GetSymbolState(TInsertSymbolFormState& state) const {
  // Asks symbols_ directly, not through Symbols, so saving the options does not create a window.
  // `state` is then left as it was.
  if (!symbols_) return false;
  symbols_->GetState(state);
  return true;
}

}  // namespace tavelmir
