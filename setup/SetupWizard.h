// The setup wizard: ten pages from the welcome to the finish, the install
// job running on its own thread behind page 6, and the hand-over to the
// installed program.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "setup/core/InstallJob.h"
#include "setup/core/SetupDesktop.h"
#include "setup/core/SetupSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QTreeWidget;

namespace tavelmir {

class IRegistry;

// What the wizard takes from the machine; tests give fakes.
struct TSetupWizardHost {
  const TPayload* Payload = nullptr;
  IRegistry* Registry = nullptr;
  TSetupDesktop Desktop;
  std::string TempFolder;  // private, ending in "/"
  std::function<bool()> ProgramRunning;
  std::function<bool(const std::string&, int64_t&, int64_t&)> FreeSpace;
  // Starts a program with its arguments, not waited for.
  std::function<void(const std::string&, const std::vector<std::string>&)> StartProgram;
  uint32_t UserLanguage = 0x0409;
};

class TSetupWizard : public QDialog {
  Q_OBJECT
 public:
  explicit TSetupWizard(TSetupWizardHost host, QWidget* parent = nullptr);
  ~TSetupWizard() override;

  int Page() const { return page_; }
  bool StartedInstalling() const { return started_; }
  // After the wizard: the choices and the uninstall entry in the settings
  // store, the log beside the program (the thread has ended by then).
  void SaveInstallation();
  const TInstallLog& Log() const { return log_; }
  std::string InstallFolder() const;

  // For tests and the accessibility of the pages.
  QPushButton* BackButton() const { return back_; }
  QPushButton* NextButton() const { return next_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPlainTextEdit* LicenceText() const { return licence_; }
  QRadioButton* AcceptButton() const { return accept_; }
  QRadioButton* RefuseButton() const { return refuse_; }
  QCheckBox* GroupBox() const { return groupBox_; }
  QLineEdit* GroupEdit() const { return groupEdit_; }
  QLineEdit* PrefixEdit() const { return prefixEdit_; }
  QTreeWidget* ComponentList() const { return components_; }
  QLabel* RequiredLabel() const { return required_; }
  QLabel* AvailableLabel() const { return available_; }
  QCheckBox* AssociationBox(int i) const { return assoc_[i]; }
  QCheckBox* ShortcutBox(int i) const { return shortcut_[i]; }
  QCheckBox* LaunchBox() const { return launch_; }
  void UpdateDiskSpace();

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Build();
  void GoToPage(int from, int to);
  bool Arrive(int from, int to);
  void StartInstall();
  void Tick();
  void HandOver();
  void CreateShortcuts();
  void ChooseFolder();
  unsigned ChosenComponents() const;
  std::string Prefix() const;
  bool AskToQuit();
  void LogMade(const std::vector<std::string>& files);

  TSetupWizardHost host_;
  TSetupSettings settings_;
  TInstallLog log_;
  std::unique_ptr<TInstallJob> job_;
  std::vector<int64_t> sizes_;
  bool started_ = false;
  bool closeWithoutAsking_ = false;
  std::vector<std::string> spellSystems_;
  bool helpInstalled_ = false;
  int page_ = 0;
  int shownComponent_ = -2;
  QStackedWidget* pages_ = nullptr;
  QLabel* title_ = nullptr;
  QPushButton *back_ = nullptr, *next_ = nullptr, *cancel_ = nullptr;
  QPlainTextEdit* licence_ = nullptr;
  QRadioButton *accept_ = nullptr, *refuse_ = nullptr;
  QCheckBox* groupBox_ = nullptr;
  QWidget* groupParts_ = nullptr;
  QLineEdit* groupEdit_ = nullptr;
  QLineEdit* prefixEdit_ = nullptr;
  QTreeWidget* components_ = nullptr;
  QLabel *required_ = nullptr, *available_ = nullptr;
  QLabel* componentName_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QCheckBox* assoc_[3] = {};
  QCheckBox* shortcut_[2] = {};
  QCheckBox* launch_ = nullptr;
  QTimer* timer_ = nullptr;
};

// The payload of a setup file, or nothing after telling the user it is corrupt.
std::unique_ptr<TPayload> OpenSetupPayload(const std::string& setupFile);

// The setup program: checks its payload, shows the wizard, saves what was
// installed, and deletes `deleteAfterwards` when given. The exit code.
int RunSetupProgram(const std::string& setupFile, const std::string& deleteAfterwards);

}  // namespace tavelmir
