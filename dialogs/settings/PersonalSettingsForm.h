// "Create Your Own Personal Settings": asks a name under which the user's
// settings are saved as files of their own, with a desktop launcher.
#pragma once

#include <QLineEdit>
#include <functional>
#include <string>

#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

class TPersonalSettingsForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  explicit TPersonalSettingsForm(QWidget* parent = nullptr);
  QLineEdit* ShortcutNameEdit;
  void DlgButtonClick(QObject* sender) override;
};

// What the personal settings are written with; each writer gets its full file name.
struct TPersonalSettingsWriters {
  std::string DataFolder;     // ends with "/"
  std::string DesktopFolder;  // ends with "/"
  std::string ProgramFile;
  std::function<void(const std::string&)> SaveOptions;   // the ini file
  std::function<void(const std::string&)> SaveToolbars;  // empty until the program has toolbars
  std::function<void(const std::string&)> SaveSounds;
  std::function<void(const std::string&)> SavePalette;
};

// Writes the settings files of `name` and its launcher; answers the launcher's file name.
std::string WritePersonalSettings(const std::string& name, const TPersonalSettingsWriters& writers);
// The dialog, then the files; false when cancelled.
bool CreatePersonalSettings(const TPersonalSettingsWriters& writers, QWidget* parent);

}  // namespace tavelmir
