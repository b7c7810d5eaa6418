#include "shell/core/startup/ServiceReport.h"

#include "editing/ManualHyphenation.h"
#include "editing/fields/TableOfContents.h"
#include "editing/TextTools.h"
#include "formats/web/HtmlWriter.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/LoadSaveUiMessageBox.h"
#include "formats/files/SaveContext.h"
#include "formats/files/SaveWriters.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/EntryGuard.h"
#include "foundation/services/HelpManager.h"
#include "language/HyphenationPoints.h"
#include "platform/Clipboard.h"
#include "platform/ShellOpener.h"
#include "shell/core/InsertDialogs.h"
#include "shell/core/commands/SpellingCommands.h"

namespace tavelmir {

namespace {

template <class TNull, class TService>
bool IsReal(TService& service) {
  return dynamic_cast<TNull*>(&service) == nullptr;
}

}  // namespace

std::vector<TServiceState> InstalledServiceStates() {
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
