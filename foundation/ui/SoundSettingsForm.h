#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <string>

#include "foundation/settings/SoundSettings.h"
#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

class TSoundManager;

// The icon an event shows in the list: -1 none (enabled, no sound), 0 a
// disabled event without sound, 1 a scheme sound, 2 a disabled scheme sound,
// 3 a custom sound, 4 a disabled custom sound.
int SoundEventIcon(bool schemeLoaded, bool hasOverride, bool hasSchemeSound, bool disabled);

// The "Sounds" dialog. It works on the sound manager's live settings, so that
// every change is heard at once, and puts back the settings it found when
// cancelled.
class TSoundSettingsForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  explicit TSoundSettingsForm(TSoundManager& manager);

  QLabel* SchemeLabel;
  QLineEdit* SchemeEdit;
  QPushButton* BrowseBtn;
  QPushButton* RemoveBtn;
  QLabel* DescriptionLabel;
  QPlainTextEdit* DescriptionMemo;
  QGroupBox* EventGroupBox;
  QListWidget* EventListBox;
  QLabel* CustSndLbl;
  QLineEdit* CustSndEdit;
  QPushButton* CustSndBrowseBtn;
  QPushButton* CustSndClearBtn;
  QPushButton* PlayBtn;
  QCheckBox* EnableCheckBox;
  QPushButton* EnableAllBtn;
  QPushButton* DisableAllBtn;

  // Asks for a file (title, filter, default extension); "" when cancelled.
  // A non-native file dialog unless a test replaces it.
  std::function<std::string(const QString& title, const QString& filter, const QString& folder)> ChooseFile;

  int32_t SelectedEvent() const;
  void DlgButtonClick(QObject* sender) override;

 private:
  void RefreshScheme();
  void RefreshEvent();
  void RefreshIcons();
  void BrowseBtnClick();
  void RemoveBtnClick();
  void CustSndBrowseBtnClick();
  void CustSndClearBtnClick();
  void PlayBtnClick();
  void EnableControlClick(QObject* sender);

  TSoundManager& manager_;
  TSoundSettings saved_;
  bool refreshing_ = false;
};

bool ExecuteSoundSettingsDialog(TSoundManager& manager);

}  // namespace tavelmir
