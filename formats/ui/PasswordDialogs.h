#pragma once

#include <cstdint>
#include <string>

#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tavelmir {

inline constexpr int kMaxPasswordLength = 64;
inline constexpr int kMinSavingPasswordLength = 8;

// What the two password forms share: the "Specify Password" caption, the
// remember box that sets one bit of the option ReuseEncPass and remembers
// the typed password (enciphered) for this run, and the entropy that typing
// and mouse moves feed to the encryption manager.
class TPasswordFormBase : public TStandardDialogForm {
  Q_OBJECT

 public:
  QLineEdit* PasswordEdit = nullptr;
  QCheckBox* MemChkBx = nullptr;
  QLabel* MemLbl = nullptr;

 protected:
  // `reuseEncPass`: the option byte; `bit` the form's bit in it.
  TPasswordFormBase(uint8_t& reuseEncPass, uint8_t bit, std::string& remembered);
  QLineEdit* NewPasswordEdit();
  void FinishConstruction();
  void mouseMoveEvent(QMouseEvent* event) override;
  // The typed password becomes the remembered one, enciphered.
  void Remember();
  bool ClosesWithClose() const;
  // The button click the checks are for (OK); Cancel and other senders are
  // handled here.
  bool IsOkClick(QObject* sender);
  void Refuse(const std::string& message, uint8_t kind, QLineEdit* focus);

 private:
  void PasswordChanged();
  void MemChkBxClick();

  uint8_t& reuseEncPass_;
  uint8_t bit_;
  std::string& remembered_;
  uint32_t lastChange_ = 0;
  bool ready_ = false;
};

// TEncPswdForOpeningForm: the password of an encrypted document being opened.
class TEncPswdForOpeningForm : public TPasswordFormBase {
  Q_OBJECT

 public:
  explicit TEncPswdForOpeningForm(uint8_t& reuseEncPass);
  QLabel* PasswordLabel = nullptr;
  void DlgButtonClick(QObject* sender) override;
};

// TEncPswdForSavingForm: the password a document is about to be encrypted with.
class TEncPswdForSavingForm : public TPasswordFormBase {
  Q_OBJECT

 public:
  explicit TEncPswdForSavingForm(uint8_t& reuseEncPass);
  QLabel* IntroLabel = nullptr;
  QLabel* PasswordLabel = nullptr;
  QLabel* RetypePasswordLabel = nullptr;
  QLineEdit* RetypePasswordEdit = nullptr;
  QLabel* WarningLabel = nullptr;
  void DlgButtonClick(QObject* sender) override;
};

// Show the form modally; on OK true with the typed password (which the
// caller enciphers at once and wipes).
bool AskPasswordForOpening(std::string& password, uint8_t& reuseEncPass);
bool AskPasswordForSaving(std::string& password, uint8_t& reuseEncPass);

// Makes the program's password questions (TLoadSaveUi::AskPassword of the
// message-box interface) show these forms, with the option byte given, and
// gives the encryption manager the mouse position for its start-up
// material. Call it before the manager is first used; null removes both.
void InstallPasswordDialogs(uint8_t* reuseEncPass);

}  // namespace tavelmir
