/*
 * Reports, by name, which replaceable services currently have a real implementation. Three kinds
 * of test are used, according to how a service shows its absence: the address of a null writer, an
 * empty pointer or an installed flag, and the dynamic type of the object its accessor returns. The
 * result is a snapshot, so a service installed later shows up only in a new call.
 */
#include "shell/core/ServiceReport.h"

#include "editing/ManualHyphenation.h"
#include "editing/TableOfContents.h"
#include "editing/TextTools.h"
#include "formats/HtmlWriter.h"
#include "formats/LoadDocument.h"
#include "formats/LoadSaveUiMessageBox.h"
#include "formats/SaveContext.h"
#include "formats/SaveWriters.h"
#include "foundation/ColorManager.h"
#include "foundation/EntryGuard.h"
#include "foundation/HelpManager.h"
#include "language/HyphenationPoints.h"
#include "platform/Clipboard.h"
#include "platform/ShellOpener.h"
#include "shell/core/InsertDialogs.h"
#include "shell/core/SpellingCommands.h"

namespace tavelmir {

namespace {

// TNull is named by the caller and TService is deduced from the accessor's result. TService must
// be polymorphic for the cast to compile.
template <class TNull, class TService>
bool IsReal(TService& service) {
  // The pointer form of dynamic_cast gives null on a mismatch, where the reference form would
  // throw. An object of a class derived from TNull would count as null too.
  return dynamic_cast<TNull*>(&service) == nullptr;
}

}  // namespace

std::vector<TServiceState> InstalledServiceStates() {
  // The accessors return a reference even when nothing is installed, as InsertDialogs() does with
  // its null dialogs, so these services are told apart by type and not by a null check.
  return {
      {"word-writer", DocumentWriters().Word != &NullWordWriter},
      {"web-page-writer", DocumentWriters().Html != &NullHtmlWriter},
      {"web-page-autocorrection", InstalledHtmlWriteServices().Autocorrect != nullptr},
      {"password-dialogs", PasswordAskerInstalled()},
      {"emergency-save", EmergencyHandlerInstalled()},
      {"help-viewer", HelpManager() != nullptr},
      {"desktop-opener", IsReal<TNullShellOpener>(ShellOpener())},
      {"clipboard", IsReal<TNullClipboard>(SystemClipboard())},
      {"colour-services", IsReal<TNullColorServices>(ColorServices())},
      {"format-templates", IsReal<TNullDefaultTemplates>(DefaultTemplates())},
      {"contents-templates", IsReal<TNullTocTemplateSource>(TocTemplateSource())},
      {"insert-dialogs", IsReal<TNullInsertDialogs>(InsertDialogs())},
      {"text-tool-dialogs", IsReal<TNullTextToolDialogs>(TextToolDialogs())},
      {"spell-checker", IsReal<TNullSpellChecker>(SpellChecker())},
      {"hyphenator", IsReal<TNullHyphenator>(Hyphenator())},
      {"manual-hyphenation-dialog", IsReal<TNullManualHyphenationDialog>(ManualHyphenationDialog())},
  };
}

}  // namespace tavelmir
