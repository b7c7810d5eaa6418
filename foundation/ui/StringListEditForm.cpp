/*
 * Supplies a combo box that announces when its list opens and closes, a preview window driven by
 * those signals, and modal dialogs for a list of strings or a single one. In the list dialog,
 * typing and choosing lead to UpdateButtons, which decides what may be added or deleted, while a
 * click in the list passes through ListClick first. The updating_ flag mutes the widgets' signals
 * while code changes them. The two functions at the end write to the caller's value only after OK.
 */
#include "foundation/ui/StringListEditForm.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "foundation/services/ProgramEvents.h"
#include "foundation/services/StringListBrowser.h"

namespace tavelmir {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TAdvComboBox::TAdvComboBox(QWidget* parent) : QComboBox(parent) {}

void TAdvComboBox::showPopup() {
  // Set before DropDown is emitted, so that slots already see the list as dropped down; directly
  // connected ones finish before it opens.
  droppedDown_ = true;
  NotifyEvent(ProgramEvent::ToolbarComboBoxListDrop);
  emit DropDown();
  QComboBox::showPopup();
}

QWidget* TAdvComboBox::PopupView() const { return view() ? view()->window() : nullptr; }

void TAdvComboBox::hidePopup() {
  QComboBox::hidePopup();
  // Qt may call hidePopup with no list open; the flag lets CloseUp out once for each opening, and
  // is cleared first so that slots see the list as closed.
  if (!droppedDown_) return;
  droppedDown_ = false;
  emit CloseUp(currentIndex());
}

void TAdvComboBox::keyPressEvent(QKeyEvent* e) {
  // Up and Down open the closed list instead of changing the choice.
  if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && !droppedDown_) {
    showPopup();
    return;
  }
  QComboBox::keyPressEvent(e);
}

TComboBoxHint::TComboBoxHint(TAdvComboBox* combo, TPaintHint onPaintHint, int height, int width)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      combo_(combo),
      onPaintHint_(std::move(onPaintHint)) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  resize(width, height);
  connect(combo_, &TAdvComboBox::DropDown, this, &TComboBoxHint::ShowHint);
  connect(combo_, &TAdvComboBox::CloseUp, this, &TComboBoxHint::HideHint);
  connect(combo_, qOverload<int>(&QComboBox::highlighted), this, [this](int index) {
    if (index != currentItem_) {
      currentItem_ = index;
      update();
    }
  });
  // The window has no parent to delete it, so its life is tied to the combo's. It must therefore
  // be created with new.
  connect(combo_, &QObject::destroyed, this, &QObject::deleteLater);
}

void TComboBoxHint::ShowHint() {
  if (Enabled && !Enabled()) return;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);
  const QPoint topLeft = combo_->mapToGlobal(QPoint(0, 0));
  const TRect onScreen{topLeft.x(), topLeft.y(), topLeft.x() + combo_->width(), topLeft.y() + combo_->height()};
  const QWidget* popup = combo_->PopupView();
  const int listWidth = popup ? popup->width() : combo_->width();
  const QScreen* screen = combo_->screen();
  const int screenWidth = screen ? screen->geometry().width() : 1024;
  const TPoint at = PlaceComboBoxHint(onScreen, listWidth, width(), screenWidth);
  // Starts from the combo's present choice, because highlighted reports only later moves; with no
  // choice this is -1.
  currentItem_ = combo_->currentIndex();
  move(at.X, at.Y);
  show();
  raise();
}

void TComboBoxHint::HideHint() {
  if (Enabled && !Enabled()) return;
  hide();
}

void TComboBoxHint::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A custom painter is also called with item -1 and must cope with it; the default drawing skips
  // it.
  if (onPaintHint_) {
    onPaintHint_(painter, rect(), currentItem_);
  } else if (currentItem_ >= 0) {
    painter.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignVCenter, combo_->itemText(currentItem_));
  }
}

// A non-null predefined, even an empty list, selects the combo box instead of the edit. Its
// strings are copied here and only the fact is kept, so the vector need not outlive the
// constructor.
TStrLstEditForm::TStrLstEditForm(const std::vector<std::string>& list, const std::vector<std::string>* predefined,
                                 TStringValidator onValidate)
    : predefined_(predefined != nullptr), onValidate_(std::move(onValidate)) {
  setFixedSize(320, 300);
  MainLbl = new QLabel(this);
  MainLbl->setGeometry(8, 8, 220, 16);
  StrEdit = new QLineEdit(this);
  StrEdit->setObjectName(QStringLiteral("StrEdit"));
  StrEdit->setGeometry(8, 26, 220, 22);
  PredefinedComboBox = new TAdvComboBox(this);
  PredefinedComboBox->setObjectName(QStringLiteral("PredefinedComboBox"));
  PredefinedComboBox->setGeometry(8, 26, 220, 22);
  StrLstBx = new QListWidget(this);
  StrLstBx->setObjectName(QStringLiteral("StrLstBx"));
  StrLstBx->setGeometry(8, 54, 220, 200);
  StrLstBx->setUniformItemSizes(true);
  AddBtn = new QPushButton(QStringLiteral("&Add"), this);
  AddBtn->setGeometry(236, 26, 76, 24);
  DelBtn = new QPushButton(QStringLiteral("&Delete"), this);
  DelBtn->setGeometry(236, 56, 76, 24);
  DlgButtons()->PlaceButtons();

  if (predefined_) {
    for (const std::string& s : *predefined) PredefinedComboBox->addItem(Q(s));
    // Adding the first item to an empty combo selects it; undone here, so that Add stays disabled
    // until the user chooses.
    PredefinedComboBox->setCurrentIndex(-1);
    StrEdit->hide();
    MainLbl->setBuddy(PredefinedComboBox);
  } else {
    PredefinedComboBox->hide();
    MainLbl->setBuddy(StrEdit);
  }
  std::vector<std::string> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  for (const std::string& s : sorted) StrLstBx->addItem(Q(s));

  connect(StrEdit, &QLineEdit::textChanged, this, [this] {
    if (!updating_) UpdateButtons(false);
  });
  connect(PredefinedComboBox, &TAdvComboBox::CloseUp, this, [this] {
    if (!updating_) UpdateButtons(false);
  });
  // Needed beside CloseUp: the wheel or a typed letter can change the choice while the list stays
  // closed.
  connect(PredefinedComboBox, qOverload<int>(&QComboBox::activated), this, [this] {
    if (!updating_) UpdateButtons(false);
  });
  connect(StrLstBx, &QListWidget::itemSelectionChanged, this, [this] {
    if (!updating_) ListClick();
  });
  connect(AddBtn, &QPushButton::clicked, this, &TStrLstEditForm::AddClick);
  connect(DelBtn, &QPushButton::clicked, this, &TStrLstEditForm::DelClick);
  UpdateButtons(false);
  if (StrLstBx->count() > 0) {
    StrLstBx->setCurrentRow(-1);
    ListClick();
  }
}

std::vector<std::string> TStrLstEditForm::Items() const {
  std::vector<std::string> items;
  for (int i = 0; i < StrLstBx->count(); ++i) items.push_back(StrLstBx->item(i)->text().toStdString());
  return items;
}

int TStrLstEditForm::FindItem(const QString& text) const {
  for (int i = 0; i < StrLstBx->count(); ++i)
    if (StrLstBx->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TStrLstEditForm::UpdateButtons(bool fromListClick) {
  const QString text = predefined_ ? PredefinedComboBox->currentText() : StrEdit->text();
  if (!fromListClick && !text.isEmpty()) {
    // The list scrolls to the first entry that begins with the text.
    for (int i = 0; i < StrLstBx->count(); ++i)
      if (StrLstBx->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
        StrLstBx->scrollToItem(StrLstBx->item(i));
        break;
      }
  }
  if (predefined_) {
    AddBtn->setEnabled(PredefinedComboBox->currentIndex() >= 0 && FindItem(text) < 0);
    // A row can stay current after it is deselected, so both are required before Delete is
    // offered.
    DelBtn->setEnabled(StrLstBx->currentRow() >= 0 && StrLstBx->currentItem() && StrLstBx->currentItem()->isSelected());
  } else {
    // Typed text drives both buttons. With "Arial" in the list, "ari" scrolls to it and may be
    // added if the validator agrees; "arial" counts as present, so only Delete is enabled. The
    // validator is asked last, about new, non-empty text.
    const bool inList = !text.isEmpty() && FindItem(text) >= 0;
    AddBtn->setEnabled(!text.isEmpty() && !inList && (!onValidate_ || onValidate_(text.toStdString())));
    DelBtn->setEnabled(inList);
  }
}

void TStrLstEditForm::ListClick() {
  if (predefined_) {
    UpdateButtons(true);
    return;
  }
  // Muted because setText would run UpdateButtons(false) and scroll the list under the user's
  // click. Copying the entry into the edit is what enables Delete, which goes by the edit's text.
  updating_ = true;
  QListWidgetItem* item = StrLstBx->currentItem();
  StrEdit->setText(item && item->isSelected() ? item->text() : QString());
  updating_ = false;
  UpdateButtons(true);
  StrEdit->setFocus();
  StrEdit->selectAll();
}

void TStrLstEditForm::AddClick() {
  const QString text = predefined_ ? PredefinedComboBox->currentText() : StrEdit->text();
  if (text.isEmpty() || FindItem(text) >= 0) return;
  int row = 0;
  while (row < StrLstBx->count() && StrLstBx->item(row)->text() < text) ++row;
  StrLstBx->insertItem(row, text);
  updating_ = true;
  StrLstBx->setCurrentRow(row);
  updating_ = false;
  ListClick();
}

void TStrLstEditForm::DelClick() {
  const int row = predefined_ ? StrLstBx->currentRow() : FindItem(StrEdit->text());
  if (row < 0) return;
  updating_ = true;
  // takeItem hands the item over to the caller, so it must be deleted here.
  delete StrLstBx->takeItem(row);
  const int count = StrLstBx->count();
  // Selects the entry that moved up into the gap, or the last one: deleting row 2 of three leaves
  // two, and min(2, 1) selects row 1. ListClick then loads it, ready for another Delete.
  StrLstBx->setCurrentRow(count == 0 ? -1 : std::min(row, count - 1));
  updating_ = false;
  ListClick();
}

TStrEditForm::TStrEditForm(const std::string& text, TStringValidator onValidate) : onValidate_(std::move(onValidate)) {
  setFixedSize(320, 80);
  StrEdt = new QLineEdit(Q(text), this);
  StrEdt->setObjectName(QStringLiteral("StrEdt"));
  StrEdt->setGeometry(8, 10, 304, 22);
  DlgButtons()->PlaceButtons();
}

void TStrEditForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  // The button row has already set the result to OK and closes the form after this hook unless the
  // result is kModalNone; clearing it keeps the dialog open. Cancel is not validated.
  if (button && button->Kind() == dbkOK && onValidate_ && !onValidate_(StrEdt->text().toStdString())) {
    StrEdt->setFocus();
    SetModalResult(kModalNone);
    return;
  }
  TStandardDialogForm::DlgButtonClick(sender);
}

bool EditStringList(std::vector<std::string>& list, const std::vector<std::string>* predefined,
                    const std::string& caption, const std::function<void(TStrLstEditForm&)>& onInit,
                    TStringValidator onValidate, int32_t helpTopic, const std::string& labelText) {
  TStrLstEditForm form(list, predefined, std::move(onValidate));
  form.setWindowTitle(Q(caption));
  form.MainLbl->setText(Q(labelText));
  form.SetHelpTopic(helpTopic);
  // Runs after the caption, label and help topic are set, so it can override them.
  if (onInit) onInit(form);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  list = form.Items();
  return true;
}

bool EditString(std::string& text, const std::string& caption, TStringValidator onValidate) {
  TStrEditForm form(text, std::move(onValidate));
  form.setWindowTitle(Q(caption));
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  text = form.StrEdt->text().toStdString();
  return true;
}

}  // namespace tavelmir
