/*
 * Asks for a name, then saves the current settings as a set of files built on that name, with a
 * desktop launcher beside them. CreatePersonalSettings runs the dialog, and DlgButtonClick checks
 * the name before OK is let through. WritePersonalSettings then calls the writers that are set and
 * puts the launcher in place last, so it appears only once those calls have returned. It does not
 * check the name itself and relies on its caller for that.
 */
#include "dialogs/settings/PersonalSettingsForm.h"

#include <QLabel>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>

#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "platform/Files.h"
#include "shell/core/PersonalSettings.h"

namespace tavelmir {

TPersonalSettingsForm::TPersonalSettingsForm(QWidget* parent) : TStandardDialogForm(parent) {
  setWindowTitle(tr("Create Your Own Personal Settings"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Here you can create a Special Tavelmir Shortcut\n"
                                  "on your Desktop. A click on such a shortcut\n"
                                  "will launch Tavelmir with all your Personal Favorite Settings.\n"
                                  "Please specify an easily identifiable name or nickname\n"
                                  "for this shortcut. Your first name is generally a good choice."),
                               this));
  layout->addWidget(new QLabel(tr("Shortcut &name:"), this));
  ShortcutNameEdit = new QLineEdit(this);
  ShortcutNameEdit->setMaxLength(static_cast<int>(kMaxShortcutNameLength));
  layout->addWidget(ShortcutNameEdit);
  layout->addSpacing(40);  // the button row
}

// Runs before the base class handles the button. A refused name sets the modal result back to
// kModalNone and returns without the base call, so OK does not go through; other results skip the
// checks.
void TPersonalSettingsForm::DlgButtonClick(QObject* sender) {
  if (ModalResult() == kModalOK) {
    const std::string name = ShortcutNameEdit->text().toStdString();
    if (name.empty()) {
      ShowInformation("Please specify shortcut name");
      ShortcutNameEdit->setFocus();
      SetModalResult(kModalNone);
      return;
    }
    const std::vector<std::string> invalid = InvalidShortcutNameCharacters(name);
    // One warning for each entry returned: two entries give two boxes, and only then does the
    // focus go back to the edit.
    for (const std::string& character : invalid)
      ShowMessageBox("The shortcut name contains invalid character: \"" + character + "\"", mkWarning, kMsgOK);
    if (!invalid.empty()) {
      ShortcutNameEdit->setFocus();
      SetModalResult(kModalNone);
      return;
    }
  }
  TStandardDialogForm::DlgButtonClick(sender);
}

std::string WritePersonalSettings(const std::string& name, const TPersonalSettingsWriters& writers) {
  const std::string text = PersonalLauncherText(writers.ProgramFile, writers.DataFolder, name);
  // The folder already ends with "/", so plain joining is enough: with "/d/" and a base of "Ann"
  // the options go to "/d/Ann.ini".
  const std::string base = writers.DataFolder + PersonalSettingsBase(name);
  if (writers.SaveOptions) writers.SaveOptions(base + ".ini");
  if (writers.SaveToolbars) writers.SaveToolbars(base + ".qts");
  if (writers.SaveSounds) writers.SaveSounds(base + ".qsd");
  if (writers.SavePalette) writers.SavePalette(base + ".fpl");
  const std::string launcher = writers.DesktopFolder + PersonalSettingsBase(name) + ".desktop";
  // Through a new file renamed over the old one: a launcher is never half written.
  const std::string temporary = launcher + ".~new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails late, as on a full disk, is seen by the
    // test below. The error names the launcher, not the temporary file.
    out.close();
    if (!out) throw EError("Cannot write file \"" + launcher + "\"");
  }
  // Desktops start only launchers marked executable.
  std::error_code error;
  std::filesystem::permissions(temporary, std::filesystem::perms(0755), error);
  // Renamed after the mode is set, so the launcher does not appear under its final name before
  // that step.
  FileSystem().Rename(temporary, launcher);
  return launcher;
}

bool CreatePersonalSettings(const TPersonalSettingsWriters& writers, QWidget* parent) {
  TPersonalSettingsForm form(parent);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  WritePersonalSettings(form.ShortcutNameEdit->text().toStdString(), writers);
  return true;
}

}  // namespace tavelmir
