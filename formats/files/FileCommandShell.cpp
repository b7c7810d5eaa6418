/*
 * Plays the application shell from prepared answers, taken from the front of their queues, while
 * recording what the file commands asked for.
 */
#include "formats/files/FileCommandShell.h"

#include <algorithm>

#include "document/model/Document.h"

namespace tavelmir {

// The dialog is recorded before an answer changes it, so SaveDialogs shows what was offered. A
// scripted Cancel is used up like any other answer.
bool TScriptedFileCommandShell::ShowSaveAsDialog(TSaveDialog& dialog) {
  SaveDialogs.push_back(dialog);
  if (WhileSaveDialogShown) WhileSaveDialogShown(dialog);
  if (SaveAnswers.empty()) return false;
  std::optional<TSaveAnswer> answer = std::move(SaveAnswers.front());
  SaveAnswers.pop_front();
  if (!answer) return false;
  dialog.FileName = answer->FileName;
  if (answer->FilterIndex > 0) dialog.FilterIndex = answer->FilterIndex;
  return true;
}

bool TScriptedFileCommandShell::ShowDocumentPropertiesDialog(TDocumentProperties&) {
  ++PropertiesShown;
  if (PropertiesAnswers.empty()) return true;
  const bool answer = PropertiesAnswers.front();
  PropertiesAnswers.pop_front();
  return answer;
}

// The excepted document's own name never counts as another's, even when OpenDocuments lists it.
bool TScriptedFileCommandShell::IsOtherDocumentOpen(const std::string& fileName, const TDocument& except) const {
  return fileName != except.FileName &&
         std::find(OpenDocuments.begin(), OpenDocuments.end(), fileName) != OpenDocuments.end();
}

bool TScriptedFileCommandShell::EnterTemplatesFolder() { return TemplatesCreatable; }

void TScriptedFileCommandShell::ReformatAll(TDocument& document) {
  ++Reformats;
  document.ForgetLayout();
}

}  // namespace tavelmir
