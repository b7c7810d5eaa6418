// Help > Check for Updates: asks the update server what is newer, shows it,
// and on Update downloads and verifies the installer on a worker thread.
// The worker's questions (Retry or Abort) are answered here, on the
// interface thread; closing the dialog aborts the worker and waits for it.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "foundation/ui/TavelmirForm.h"
#include "shell/core/UpdateDownload.h"

namespace tavelmir {

class TSignatureVerifier;

struct TUpdateCheckServices {
  std::string ServerAddress;  // the base address of the update server
  std::string RunningVersion;
  std::string TempFolder;  // where the installer's private folder is made
  std::shared_ptr<TSignatureVerifier> Verifier;
  // The verified installer, once the user agreed to close the program for it.
  std::function<void(const std::string& installer)> InstallAtExit;
};

class TCheckUpdatesForm : public TTavelmirForm {
  Q_OBJECT

 public:
  TCheckUpdatesForm(TUpdateCheckServices services, bool remindMonthly, QWidget* parent = nullptr);
  // Aborts a running worker and waits for it.
  ~TCheckUpdatesForm() override;

  bool RemindMonthly() const { return Remind->isChecked(); }
  // The verified installer once the dialog ended with it; "" otherwise.
  const std::string& Installer() const { return fetch_.Installer; }

  QLabel* Intro;
  QCheckBox* Remind;
  QLabel* NewVersionLabel;
  QPlainTextEdit* DetailsMemo;
  QLabel* ClickUpdate;
  QLabel* Preparing;
  QProgressBar* Progress;
  QPushButton* MoreDetailsButton;
  QPushButton* ContinueButton;
  QPushButton* UpdateButton;
  QPushButton* CloseButton;

  // Esc, the close box and Close: while the installer downloads, asks first.
  void reject() override;

 private:
  enum class TPhase : uint8_t { Start, Checking, Offer, Downloading, Ended };

  void ContinueClicked();
  void MoreDetailsClicked();
  void UpdateClicked();
  // Every 100 ms: the worker's question, its progress, its end.
  void Tick();
  void CheckEnded();
  void DownloadEnded();
  void StartWorker(std::function<void()> job);
  void StopWorker();
  void Tell(const std::string& message);

  TUpdateCheckServices services_;
  TPhase phase_ = TPhase::Start;
  TDownloadChannel channel_;
  std::thread worker_;
  QTimer timer_;
  bool busy_ = false;  // a message box of ours is open
  TUpdateCheckResult check_;
  TInstallerFetch fetch_;
};

// Runs the dialog modally; `remindMonthly` takes its check box. On an
// installer that verified, asks to close the program for it.
void ShowCheckForUpdatesDialog(TUpdateCheckServices services, bool& remindMonthly, QWidget* parent);

}  // namespace tavelmir
