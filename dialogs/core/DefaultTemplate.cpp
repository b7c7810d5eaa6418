/*
 * Carries a dialog's settings into the template for new documents. ApplyToDefaultTemplate asks
 * first and hands the change to the target; the other functions are the changes themselves, each
 * covering the whole document.
 */
#include "dialogs/core/DefaultTemplate.h"

#include "document/model/Document.h"
#include "document/model/PageFormatScope.h"
#include "editing/EditEntry.h"
#include "formats/files/SaveDocument.h"
#include "foundation/services/MessageBox.h"

namespace tavelmir {

bool ApplyToDefaultTemplate(TDefaultTemplate& target, const std::string& message,
                            const std::function<void(TDocument&)>& change) {
  const std::string question = message + "||||This change will affect all new documents created from the \"" +
                               target.FileName() + "\" template.";
  // Any answer but Yes leaves the template untouched, and the caller sees the same false as for a
  // failed change.
  if (ShowMessageBox(question, mkConfirmation, kMsgYesNo) != mrYes) return false;
  return target.Change(change);
}

// The record comes by value, so marking fields kMixed, which leaves them unchanged in the
// template, does not touch the caller's copy.
void ApplyCharFormatToTemplate(TDocument& templateDocument, TCharFormat format) {
  format[csLanguage] = kMixed;
  TEditArgs args;
  args.Range = WholeDocumentRange(templateDocument);
  args.CharFormat = &format;
  ExecuteEdit(templateDocument, eoFormatText, args);
}

void ApplyParFormatToTemplate(TDocument& templateDocument, TParFormat format) {
  format[psStyle] = kMixed;
  format[psTabTable] = kMixed;
  format[psBullet] = kMixed;
  TEditArgs args;
  args.Range = WholeDocumentRange(templateDocument);
  args.ParFormat = &format;
  ExecuteEdit(templateDocument, eoFormatParagraphs, args);
}

void ApplyPageParamsToTemplate(TDocument& templateDocument, const TPageParams& page) {
  ApplyPageParamsToScope(templateDocument, psWholeDocument, &page, nullptr);
}

}  // namespace tavelmir
