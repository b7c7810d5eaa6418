/*
 * Answers two dialog requests of the program shell: picking a document template and editing the
 * sound settings. Optional hooks supply the templates folder, the file question and the remembered
 * name, with a Qt file dialog as the default question.
 */
#include "shell/ProgramShellDialogs.h"

#include <QApplication>
#include <QFileDialog>

#include "foundation/MessageBox.h"
#include "foundation/SoundManager.h"
#include "foundation/ui/SoundSettingsForm.h"

namespace tavelmir {

bool TProgramShellDialogs::ChooseDocumentTemplate(const std::string& title, std::string& chosen) {
  std::string folder;
  if (!EnterTemplatesFolder || !EnterTemplatesFolder(folder)) {
    ShowError("Cannot create folder \"" + folder + "\"");
    return false;
  }
  // The remembered name, where there is one, takes precedence over the caller's. Work goes on in a
  // copy, so a cancelled choice leaves both chosen and the remembered name as they were.
  std::string name = LastUsedDocTemplate ? *LastUsedDocTemplate : chosen;
  const TAskTemplateFile ask = AskTemplateFile ? AskTemplateFile : [&title](const std::string& file, const std::string& start) {
    const QString initial = QString::fromStdString(file.empty() ? start : file);
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(title), initial,
                                        "Documents (*.rtf *.doc *.txt);;All files (*)")
        .toStdString();
  };
  // The qualified name is needed: inside this method the plain one would find the member itself.
  if (!tavelmir::ChooseDocumentTemplate(folder, name, ask, [](const std::string& text) { ShowInformation(text); }))
    return false;
  chosen = name;
  if (LastUsedDocTemplate) *LastUsedDocTemplate = name;
  return true;
}

bool TProgramShellDialogs::ShowSoundSettingsDialog() {
  if (TSoundManager* sounds = SoundManager()) return ExecuteSoundSettingsDialog(*sounds);
  return null_.ShowSoundSettingsDialog();
}

}  // namespace tavelmir
