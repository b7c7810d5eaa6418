#include "formats/ui/PasswordDialogs.h"

#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "formats/encryption/EncryptionManager.h"
#include "formats/files/LoadSaveUiMessageBox.h"
#include "foundation/services/MessageBox.h"

namespace tavelmir {

namespace {

const char* const kMemText =
    "For maximum security, this password will be encrypted and stored in RAM for the current Tavelmir working "
    "session only. No password will ever be saved to your hard disk.";

QLabel* NewLabel(QWidget* parent, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setWordWrap(true);
  return label;
}

// The edit's text as UTF-8, the bytes the cipher digests.
std::string TextOf(const QLineEdit* edit) { return edit->text().toStdString(); }

void WipeEdit(QLineEdit* edit) {
  edit->clear();
}

uint8_t* gReuseEncPass = nullptr;

// The mouse cursor's screen position for the cipher's start-up material;
// (0, 0) without a display.
void CursorPosition(int32_t& x, int32_t& y) {
  x = y = 0;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  const QPoint p = QCursor::pos();
  x = p.x();
  y = p.y();
}

bool AskWithDialogs(TPasswordQuestion question, std::string& password) {
  uint8_t none = 0;
  uint8_t& option = gReuseEncPass ? *gReuseEncPass : none;
  return question == TPasswordQuestion::Opening ? AskPasswordForOpening(password, option)
                                                : AskPasswordForSaving(password, option);
}

}  // namespace

TPasswordFormBase::TPasswordFormBase(uint8_t& reuseEncPass, uint8_t bit, std::string& remembered)
    : reuseEncPass_(reuseEncPass), bit_(bit), remembered_(remembered) {
  setWindowTitle(QStringLiteral("Specify Password"));
  setMouseTracking(true);
  GetEncryptionManager().AddEntropy(static_cast<uint8_t>(reinterpret_cast<uintptr_t>(this) >> 4));
}

QLineEdit* TPasswordFormBase::NewPasswordEdit() {
  auto* edit = new QLineEdit(this);
  edit->setEchoMode(QLineEdit::Password);
  edit->setMaxLength(kMaxPasswordLength);
  edit->setMouseTracking(true);
  connect(edit, &QLineEdit::textChanged, this, [this] { PasswordChanged(); });
  return edit;
}

void TPasswordFormBase::FinishConstruction() {
  MemChkBx->setChecked((reuseEncPass_ & bit_) != 0);
  connect(MemChkBx, &QCheckBox::clicked, this, [this] { MemChkBxClick(); });
  lastChange_ = TickCount();
  ready_ = true;
}

void TPasswordFormBase::PasswordChanged() {
  const uint32_t now = TickCount();
  GetEncryptionManager().AddEntropy(static_cast<uint8_t>(now - lastChange_));
  lastChange_ = now;
}

void TPasswordFormBase::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  GetEncryptionManager().AddEntropy(static_cast<uint8_t>(p.x()));
  GetEncryptionManager().AddEntropy(static_cast<uint8_t>(p.y()));
  TStandardDialogForm::mouseMoveEvent(event);
}

void TPasswordFormBase::Remember() {
  std::string typed = TextOf(PasswordEdit);
  WipeString(remembered_);
  remembered_ = GetEncryptionManager().EncryptString(typed);
  WipeString(typed);
}

void TPasswordFormBase::MemChkBxClick() {
  if (!ready_) return;
  if (MemChkBx->isChecked()) {
    reuseEncPass_ |= bit_;
    Remember();
  } else {
    reuseEncPass_ &= static_cast<uint8_t>(~bit_);
  }
  if (TDlgButton* cancel = DlgButtons()->Button(dbkCancel)) cancel->setText(QStringLiteral("Close"));
}

bool TPasswordFormBase::IsOkClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (!button) {
    TStandardDialogForm::DlgButtonClick(sender);
    return false;
  }
  if (button->Kind() != dbkCancel) return true;
  // "Close" (the box was clicked) keeps the typed password, unchecked.
  if (ClosesWithClose()) Remember();
  return false;
}

bool TPasswordFormBase::ClosesWithClose() const {
  const TDlgButton* cancel = DlgButtons()->Button(dbkCancel);
  return cancel && cancel->text() == QStringLiteral("Close");
}

void TPasswordFormBase::Refuse(const std::string& message, uint8_t kind, QLineEdit* focus) {
  SetModalResult(kModalNone);
  ShowMessageBox(message, static_cast<TMsgKind>(kind), kMsgOK);
  focus->setFocus();
}

TEncPswdForOpeningForm::TEncPswdForOpeningForm(uint8_t& reuseEncPass)
    : TPasswordFormBase(reuseEncPass, kReuseOpeningPassword, GetEncryptionManager().RememberedOpeningPassword) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 40);
  PasswordLabel = NewLabel(this, "This document is password-protected. Specify &password:");
  PasswordEdit = NewPasswordEdit();
  PasswordLabel->setBuddy(PasswordEdit);
  MemChkBx = new QCheckBox(QStringLiteral("Try opening &all encrypted documents with this password."), this);
  MemLbl = NewLabel(this, kMemText);
  for (QWidget* w : std::initializer_list<QWidget*>{PasswordLabel, PasswordEdit, MemChkBx, MemLbl}) layout->addWidget(w);
  resize(380, 200);
  FinishConstruction();
}

void TEncPswdForOpeningForm::DlgButtonClick(QObject* sender) {
  if (!IsOkClick(sender)) return;
  if (PasswordEdit->text().isEmpty()) return Refuse("Please specify a non-blank password.", mkInformation, PasswordEdit);
  Remember();
}

TEncPswdForSavingForm::TEncPswdForSavingForm(uint8_t& reuseEncPass)
    : TPasswordFormBase(reuseEncPass, kSuggestSavingPassword, GetEncryptionManager().RememberedSavingPassword) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 40);
  IntroLabel = NewLabel(this,
                        "Please specify the password you would like to use to open this document in future "
                        "(Tavelmir passwords are case sensitive).");
  PasswordLabel = NewLabel(this, "&Enter password:");
  PasswordEdit = NewPasswordEdit();
  PasswordLabel->setBuddy(PasswordEdit);
  RetypePasswordLabel = NewLabel(this, "&Re-enter password:");
  RetypePasswordEdit = NewPasswordEdit();
  RetypePasswordLabel->setBuddy(RetypePasswordEdit);
  MemChkBx = new QCheckBox(QStringLiteral("&Suggest this password when creating other encrypted documents."), this);
  MemLbl = NewLabel(this, kMemText);
  WarningLabel = NewLabel(this,
                          "Attention! Tavelmir uses a very strong type of encryption which cannot be cracked. "
                          "Safeguard your password very carefully. If you lose a document password, you will not be "
                          "able to open that document and access the information inside. Please be cautious!");
  for (QWidget* w : std::initializer_list<QWidget*>{IntroLabel, PasswordLabel, PasswordEdit, RetypePasswordLabel,
                                                    RetypePasswordEdit, MemChkBx, MemLbl, WarningLabel})
    layout->addWidget(w);
  resize(420, 360);
  const std::string& remembered = GetEncryptionManager().RememberedSavingPassword;
  if ((reuseEncPass & kSuggestSavingPassword) && !remembered.empty()) {
    TSecretText clear = GetEncryptionManager().DecryptString(remembered);
    PasswordEdit->setText(QString::fromStdString(clear.Text()));
    RetypePasswordEdit->setText(PasswordEdit->text());
  }
  FinishConstruction();
}

void TEncPswdForSavingForm::DlgButtonClick(QObject* sender) {
  if (!IsOkClick(sender)) return;
  if (PasswordEdit->text().isEmpty()) {
    WipeEdit(RetypePasswordEdit);
    return Refuse("Please specify a non-blank password.", mkInformation, PasswordEdit);
  }
  if (PasswordEdit->text().size() < kMinSavingPasswordLength) {
    WipeEdit(PasswordEdit);
    WipeEdit(RetypePasswordEdit);
    return Refuse("The password cannot be shorter than " + std::to_string(kMinSavingPasswordLength) + " characters.",
                  mkWarning, PasswordEdit);
  }
  if (RetypePasswordEdit->text().isEmpty()) return Refuse("Please reenter password.", mkInformation, RetypePasswordEdit);
  if (PasswordEdit->text() != RetypePasswordEdit->text()) {
    WipeEdit(PasswordEdit);
    WipeEdit(RetypePasswordEdit);
    return Refuse("Both password entries must match.", mkWarning, PasswordEdit);
  }
  Remember();
}

namespace {

template <class TForm>
bool AskWith(std::string& password, uint8_t& reuseEncPass) {
  TForm form(reuseEncPass);
  // The password is typed at once, not after a click into its box.
  form.PasswordEdit->setFocus();
  form.exec();
  const bool ok = form.ModalResult() == kModalOK;
  if (ok) password = TextOf(form.PasswordEdit);
  WipeEdit(form.PasswordEdit);
  return ok;
}

}  // namespace

bool AskPasswordForOpening(std::string& password, uint8_t& reuseEncPass) {
  return AskWith<TEncPswdForOpeningForm>(password, reuseEncPass);
}

bool AskPasswordForSaving(std::string& password, uint8_t& reuseEncPass) {
  return AskWith<TEncPswdForSavingForm>(password, reuseEncPass);
}

void InstallPasswordDialogs(uint8_t* reuseEncPass) {
  gReuseEncPass = reuseEncPass;
  InstallCursorPositionSource(reuseEncPass ? &CursorPosition : nullptr);
  InstallPasswordAsker(reuseEncPass ? &AskWithDialogs : nullptr);
}

}  // namespace tavelmir
