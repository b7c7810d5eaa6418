#include "foundation/ui/TavelmirForm.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QWhatsThis>

#include "foundation/EntryGuard.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/ui/FormScale.h"

namespace tavelmir {

namespace {

TServiceValue<THelpTopicHandler>& HelpSlot() {
  static TServiceValue<THelpTopicHandler> slot("help-topics");
  return slot;
}
[[maybe_unused]] const bool registered = (HelpSlot(), true);

int32_t ScaleByDpi(int32_t value, int dpi) {
  int64_t product = static_cast<int64_t>(value) * dpi;
  int64_t half = product >= 0 ? 48 : -48;
  return static_cast<int32_t>((product + half) / 96);
}

}  // namespace

void SetHelpTopicHandler(THelpTopicHandler handler) { HelpSlot().Install(std::move(handler)); }

TTavelmirForm::TTavelmirForm(QWidget* parent) : QDialog(parent) {
  // Every form gets the same small dialog font, whatever its designer gave it.
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
  font.setPixelSize(11);
  font.setBold(false);
  font.setItalic(false);
  setFont(font);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void TTavelmirForm::SetHelpTopic(int32_t topic) {
  helpTopic_ = topic;
  setWindowFlag(Qt::WindowContextHelpButtonHint, topic != 0);
}

int32_t TTavelmirForm::CurrentHelpTopic() const {
  if (helpTopic_ == 0) return 0;
  auto* tabs = findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
  int page = tabs ? tabs->currentIndex() : 0;
  return helpTopic_ + (page > 0 ? page : 0);
}

void TTavelmirForm::ShowHelp() {
  if (const THelpTopicHandler& handler = HelpSlot().Get(); helpTopic_ != 0 && handler) handler(CurrentHelpTopic());
}

void BindLabelMnemonics(QWidget& form) {
  for (QLabel* label : form.findChildren<QLabel*>()) {
    if (label->buddy() || label->textFormat() == Qt::RichText) continue;
    const QString text = label->text();
    if (!text.contains(QLatin1Char('&')) || text.count(QLatin1Char('&')) == 2 * text.count(QStringLiteral("&&")))
      continue;
    // The control a label names is the next one that takes the focus.
    for (QWidget* next = label->nextInFocusChain(); next && next != label; next = next->nextInFocusChain()) {
      if (qobject_cast<QLabel*>(next) || next->focusPolicy() == Qt::NoFocus || !form.isAncestorOf(next)) continue;
      label->setBuddy(next);
      break;
    }
  }
}

bool TTavelmirForm::event(QEvent* e) {
  return GuardEntry(true, [&] {
    if (e->type() == QEvent::Show) {
      if (!scaled_) {
        // Once, after the dialog has built and placed everything for the design font.
        scaled_ = true;
        ScaleFormGeometry(*this, TFormScale::Of(font()));
        for (TDlgButtons* row : findChildren<TDlgButtons*>(QString(), Qt::FindDirectChildrenOnly)) row->PlaceButtons();
      }
      BindLabelMnemonics(*this);
    }
    // The title bar's help button opens the topic at once instead of entering
    // the point-and-ask mode.
    if (e->type() == QEvent::EnterWhatsThisMode) {
      QWhatsThis::leaveWhatsThisMode();
      ShowHelp();
      return true;
    }
    return QDialog::event(e);
  });
}

void TTavelmirForm::keyPressEvent(QKeyEvent* e) {
  GuardEntry([&] {
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
      ShowHelp();
      e->accept();
      return;
    }
    QDialog::keyPressEvent(e);
  });
}

void TTavelmirForm::CloseWithModalResult() {
  if (modalResult_ == kModalNone) return;
  QDialog::done(modalResult_ == kModalOK ? QDialog::Accepted : QDialog::Rejected);
}

void TTavelmirForm::reject() { GuardEntry([&] { Cancel(); }); }

void TTavelmirForm::Cancel() {
  // Esc and the close box cancel through the Cancel button of the last button
  // row that has one, so that the dialog's hook sees every cancel and may
  // refuse it (by clearing the modal result).
  const auto rows = findChildren<TDlgButtons*>(QString(), Qt::FindDirectChildrenOnly);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (TDlgButton* cancel = (*it)->Button(dbkCancel)) {
      cancel->click();
      return;
    }
  }
  modalResult_ = kModalCancel;
  CloseWithModalResult();
}

TDlgButton::TDlgButton(TDlgButtonKind kind, QWidget* parent) : QPushButton(parent), kind_(kind) {
  static const char* const kCaptions[] = {"OK", "Cancel", "Apply"};
  setText(QString::fromLatin1(kCaptions[kind]));
  setAutoDefault(false);
  setDefault(kind == dbkOK);
}

TDlgButtons::TDlgButtons(TTavelmirForm* form) : QObject(form), form_(form) { form_->installEventFilter(this); }

void TDlgButtons::Rebuild() {
  int dpi = form_->logicalDpiX();
  // The form's controls are scaled to its font when it shows; the row, which
  // places itself, takes the same scale here.
  const TFormScale scale = TFormScale::Of(form_->font());
  ButtonWidth = scale.X(ScaleByDpi(ButtonWidth, dpi));
  ButtonHeight = scale.Y(ScaleByDpi(ButtonHeight, dpi));
  HorMargin = scale.X(ScaleByDpi(HorMargin, dpi));
  VerMargin = scale.Y(ScaleByDpi(VerMargin, dpi));
  Clearance = scale.X(ScaleByDpi(Clearance, dpi));
  RecreateButtons();
}

void TDlgButtons::RecreateButtons() {
  for (TDlgButton*& button : buttons_) {
    delete button;
    button = nullptr;
  }
  places_ = {-1, -1, -1};
  placeCount_ = 0;
  size_t kinds = std::min<size_t>(ButtonIndexes.size(), 3);
  for (size_t k = 0; k < kinds; ++k)
    if (ButtonIndexes[k] != ' ') ++placeCount_;
  for (int p = 0; p < placeCount_; ++p) {
    for (size_t k = 0; k < kinds; ++k) {
      if (ButtonIndexes[k] != '0' + p) continue;
      auto kind = static_cast<TDlgButtonKind>(k);
      auto* button = new TDlgButton(kind, form_);
      connect(button, &QPushButton::clicked, this, [this, button] { GuardEntry([&] { ButtonClicked(button); }); });
      buttons_[k] = button;
      places_[k] = p;
      button->show();
    }
  }
  PlaceButtons();
}

void TDlgButtons::PlaceButtons() {
  const int width = form_->width();
  const int height = form_->height();
  const int n = placeCount_;
  for (int k = 0; k < 3; ++k) {
    TDlgButton* button = buttons_[k];
    if (!button) continue;
    const int p = places_[k];
    int left = 0;
    switch (ButtonAlignment) {
      case dbaRight: left = width - (n - p) * ButtonWidth - (n - p - 1) * Clearance - HorMargin; break;
      case dbaLeft: left = HorMargin + p * (ButtonWidth + Clearance); break;
      case dbaCentered:
        left = (width - (n * ButtonWidth + (n - 1) * Clearance)) / 2 + p * (ButtonWidth + Clearance);
        break;
    }
    button->setGeometry(left, height - VerMargin - ButtonHeight, ButtonWidth, ButtonHeight);
  }
}

bool TDlgButtons::eventFilter(QObject* watched, QEvent* e) {
  return GuardEntry(false, [&] {
    if (watched == form_ && e->type() == QEvent::Resize) PlaceButtons();
    return QObject::eventFilter(watched, e);
  });
}

void TDlgButtons::ButtonClicked(TDlgButton* button) {
  form_->SetModalResult(button->Kind() == dbkCancel ? kModalCancel : kModalOK);
  LastClicked = button->Kind();
  if (OnClick) OnClick(button);
  form_->CloseWithModalResult();
}

TStandardDialogForm::TStandardDialogForm(QWidget* parent)
    : TTavelmirForm(parent), dlgButtons_(new TDlgButtons(this)) {
  dlgButtons_->OnClick = [this](QObject* sender) { DlgButtonClick(sender); };
  dlgButtons_->Rebuild();
}

void TStandardDialogForm::DlgButtonClick(QObject* sender) {
  // A button has set the modal result by its kind already; anything else
  // routed here (a list's double-click) means OK.
  if (qobject_cast<TDlgButton*>(sender)) return;
  SetModalResult(kModalOK);
  CloseWithModalResult();
}

}  // namespace tavelmir

