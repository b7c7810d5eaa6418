#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

// Whether a typed text may be added (or accepted).
using TStringValidator = std::function<bool(const std::string& text)>;

// A combo box whose choice takes effect when its list closes, not while the
// user moves through the list; Esc in the open list cancels the choice.
class TAdvComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TAdvComboBox(QWidget* parent = nullptr);
  void showPopup() override;
  QWidget* PopupView() const;
  void hidePopup() override;
  bool DroppedDown() const { return droppedDown_; }

 signals:
  void DropDown();
  // The index chosen when the list closed (the same as before when cancelled).
  void CloseUp(int index);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool droppedDown_ = false;
};

// A preview window beside the dropped-down list of a combo box that follows
// the highlighted item (fonts, styles, colours on the tool bars).
class TComboBoxHint : public QWidget {
  Q_OBJECT

 public:
  using TPaintHint = std::function<void(QPainter& painter, const QRect& area, int item)>;
  TComboBoxHint(TAdvComboBox* combo, TPaintHint onPaintHint, int height, int width);
  int CurrentItem() const { return currentItem_; }
  // Whether previews are shown (the tool bars' option); always by default.
  std::function<bool()> Enabled;
  void ShowHint();
  void HideHint();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  TAdvComboBox* combo_;
  TPaintHint onPaintHint_;
  int currentItem_ = -1;
};

// The modal editor of a list of strings: typed entries, or entries chosen
// from a predefined list.
class TStrLstEditForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TStrLstEditForm(const std::vector<std::string>& list, const std::vector<std::string>* predefined,
                  TStringValidator onValidate);

  QLabel* MainLbl;
  QLineEdit* StrEdit;
  TAdvComboBox* PredefinedComboBox;
  QListWidget* StrLstBx;
  QPushButton* AddBtn;
  QPushButton* DelBtn;

  std::vector<std::string> Items() const;

 private:
  void UpdateButtons(bool fromListClick);
  void ListClick();
  void AddClick();
  void DelClick();
  int FindItem(const QString& text) const;  // without regard to case, -1 none

  bool predefined_;
  bool updating_ = false;
  TStringValidator onValidate_;
};

// The modal one-line input; OK with a text the validator rejects keeps the
// dialog open with the edit focused.
class TStrEditForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TStrEditForm(const std::string& text, TStringValidator onValidate);
  QLineEdit* StrEdt;
  void DlgButtonClick(QObject* sender) override;

 private:
  TStringValidator onValidate_;
};

// Both return true on OK. EditStringList replaces list with the dialog's
// entries (sorted); onInit may adjust the form before it is shown.
bool EditStringList(std::vector<std::string>& list, const std::vector<std::string>* predefined,
                    const std::string& caption, const std::function<void(TStrLstEditForm&)>& onInit,
                    TStringValidator onValidate, int32_t helpTopic, const std::string& labelText);
bool EditString(std::string& text, const std::string& caption, TStringValidator onValidate);

}  // namespace tavelmir
