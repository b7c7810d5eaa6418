#pragma once

#include <QDialog>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tavelmir {

// Opens the help page of a topic. The help manager installs itself here; until
// then help requests go nowhere.
using THelpTopicHandler = std::function<void(int32_t topic)>;
void SetHelpTopicHandler(THelpTopicHandler handler);

// Modal results of the program's forms, as the buttons set them.
enum TModalResult : int { kModalNone = 0, kModalOK = 1, kModalCancel = 2 };

class TDlgButtons;

// Base of every form of the program: the fixed dialog font, help by topic
// number (F1 and the title bar's help button), and the close query that runs
// a dialog's Cancel hook however the dialog is cancelled.
// Gives each label with an access key and no buddy the control after it, so
// that the key reaches the control and the "&" shows as an underline.
void BindLabelMnemonics(QWidget& form);

class TTavelmirForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTavelmirForm(QWidget* parent = nullptr);

  int32_t HelpTopic() const { return helpTopic_; }
  void SetHelpTopic(int32_t topic);
  // The topic F1 opens: HelpTopic plus the index of the current page of the
  // form's first tab widget.
  int32_t CurrentHelpTopic() const;
  void ShowHelp();

  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }
  // Ends the dialog when the modal result is set.
  void CloseWithModalResult();

  // Esc and the close box.
  void reject() override;
  // What Esc and the close box do (reject, guarded).
  void Cancel();

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int32_t helpTopic_ = 0;
  int modalResult_ = kModalNone;
  bool scaled_ = false;
};

enum TDlgButtonKind : uint8_t { dbkOK = 0, dbkCancel = 1, dbkApply = 2 };
enum TDlgButtonAlignment { dbaLeft, dbaCentered, dbaRight };

class TDlgButton : public QPushButton {
  Q_OBJECT

 public:
  TDlgButton(TDlgButtonKind kind, QWidget* parent);
  TDlgButtonKind Kind() const { return kind_; }

 private:
  TDlgButtonKind kind_;
};

// The row of OK, Cancel and Apply buttons of a dialog, placed at its bottom.
class TDlgButtons : public QObject {
  Q_OBJECT

 public:
  static constexpr uint8_t kNoneClicked = 255;

  explicit TDlgButtons(TTavelmirForm* form);

  TTavelmirForm* Form() const { return form_; }
  TDlgButtonAlignment ButtonAlignment = dbaRight;
  int32_t ButtonWidth = 74;  // pixels at 96 dots per inch
  int32_t ButtonHeight = 22;
  int32_t HorMargin = 8;
  int32_t VerMargin = 8;
  int32_t Clearance = 6;
  // One character per kind (OK, Cancel, Apply): the digit of the button's
  // place in the row, or a blank for a button not shown.
  std::string ButtonIndexes = "01";
  std::function<void(QObject* sender)> OnClick;
  uint8_t LastClicked = kNoneClicked;

  TDlgButton* Button(TDlgButtonKind kind) const { return buttons_[kind]; }
  // Scales the sizes by the screen's resolution, then recreates the buttons.
  void Rebuild();
  void RecreateButtons();
  // Places the row for the form's present size.
  void PlaceButtons();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void ButtonClicked(TDlgButton* button);

  TTavelmirForm* form_;
  std::array<TDlgButton*, 3> buttons_{};
  std::array<int, 3> places_{-1, -1, -1};
  int placeCount_ = 0;
};

// Base of the modal dialogs: the button row, and DlgButtonClick, the one hook
// a dialog overrides to validate (it sets the modal result to none to keep
// the dialog open).
class TStandardDialogForm : public TTavelmirForm {
  Q_OBJECT

 public:
  explicit TStandardDialogForm(QWidget* parent = nullptr);
  TDlgButtons* DlgButtons() const { return dlgButtons_; }
  // Routes a control's action here (a list's double-click) as if OK was clicked.
  virtual void DlgButtonClick(QObject* sender);

 private:
  TDlgButtons* dlgButtons_;
};

// Creates the form without owner, runs it modally and frees it; true when it
// ended with OK.
template <class TForm, class... Args>
bool ExecuteDialog(Args&&... args) {
  auto form = std::make_unique<TForm>(std::forward<Args>(args)...);
  form->exec();
  return form->ModalResult() == kModalOK;
}

}  // namespace tavelmir
