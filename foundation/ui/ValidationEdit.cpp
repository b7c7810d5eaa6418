/*
 * Keeps an integer and the text that shows it in step, both ways. A value set by the program is
 * formatted and put into the edit; typed text arrives through textChanged, is stripped, scaled,
 * parsed and range-checked, and then replaces the stored value. NotifyChange is the switch between
 * the two paths: while it is off, a text change is not parsed back. The stepping edit adds arrows
 * and keys that all end in Step, which goes through SetValue.
 */
#include "foundation/ui/ValidationEdit.h"

#include <QKeyEvent>
#include <algorithm>
#include <QLocale>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/EntryGuard.h"
#include "foundation/services/MessageBox.h"

namespace tavelmir {

TValidationEdit::TValidationEdit(QWidget* parent) : QLineEdit(parent) {
  const QString point = QLocale().decimalPoint();
  if (point.size() == 1 && point[0].unicode() < 128) number_.DecimalSeparator = static_cast<char>(point[0].unicode());
  resize(70, height());
  connect(this, &QLineEdit::textChanged, this, [this] { GuardEntry([&] { TextChanged(); }); });
  Redisplay();
}

void TValidationEdit::SetNrOfDigitsAfterSeparator(int32_t digits) {
  number_.Digits = digits;
  Redisplay();
}

void TValidationEdit::SetTailString(const std::string& tail) {
  number_.TailString = tail;
  Redisplay();
}

bool TValidationEdit::ParseText(int32_t& value) const { return ParseDecimalInteger(GetCleanText(), value); }

// A value from OnParseText is turned back into plain digits, because ParseText reads whatever this
// returns as an integer.
std::string TValidationEdit::GetCleanText() const {
  std::string stripped = number_.StripTail(text().toStdString());
  int32_t parsed = 0;
  if (OnParseText && OnParseText(const_cast<TValidationEdit*>(this), stripped, parsed)) return std::to_string(parsed);
  return ScaleDecimalText(stripped, number_.Digits, number_.DecimalSeparator);
}

bool TValidationEdit::IsTextValid() const {
  int32_t parsed = 0;
  return ParseText(parsed) && number_.InRange(parsed);
}

// Shows value_, not what was typed; with NotifyChange on, a changed text comes back through
// TextChanged and is announced.
void TValidationEdit::Redisplay() { setText(QString::fromStdString(FormatValue(value_))); }

void TValidationEdit::SetValue(int32_t value) {
  if (!number_.InRange(value)) return;
  int32_t shown = 0;
  // Text that already reads as this value stays as the user typed it, and nothing is announced.
  if (!empty_ && IsTextValid() && ParseText(shown) && shown == value) return;
  value_ = value;
  empty_ = false;
  // The program's own text is not parsed back; the change is announced once.
  const bool notify = NotifyChange;
  NotifyChange = false;
  Redisplay();
  NotifyChange = notify;
  if (OnValueChanged) OnValueChanged(this);
}

// Emptying is silent and keeps value_, so leaving the empty state can show the old number again.
void TValidationEdit::SetEmpty(bool empty) {
  empty_ = empty;
  if (empty) {
    NotifyChange = false;
    clear();
  } else {
    NotifyChange = true;
    Redisplay();
  }
  NotifyChange = true;
}

// Unreadable or out-of-range text leaves the last good value in place, so Value() can differ from
// the text until IsTextValid() holds.
void TValidationEdit::UpdateValueFromText() {
  int32_t parsed = 0;
  if (ParseText(parsed) && number_.InRange(parsed)) value_ = parsed;
  empty_ = false;
}

void TValidationEdit::TextChanged() {
  if (!NotifyChange) return;
  UpdateValueFromText();
  if (OnValueChanged) OnValueChanged(this);
}

void TValidationEdit::ShowValueError() {
  for (QWidget* w = this; w && w->parentWidget(); w = w->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    if (!stack) continue;
    // A tab widget keeps its pages in an inner stack; switching through the tab widget moves the
    // tab bar along with the page.
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
      tabs->setCurrentWidget(w);
    else
      stack->setCurrentWidget(w);
  }
  // Comes after the pages are switched, as a control on a hidden page cannot show the focus.
  setFocus();
  int32_t parsed = 0;
  ShowWarning(ParseText(parsed) ? "The number must be between " + FormatValue(Number().Min) + " and " +
                                      FormatValue(Number().Max)
                                : std::string("The specified number is invalid"));
}

// The arrows stand inside the edit's frame at its right, so that a layout
// gives the edit room for them and they never cover the control beside it.
TUpDownEdit::TUpDownEdit(QWidget* parent) : TValidationEdit(parent), upDown_(new QWidget(this)) {
  auto* layout = new QVBoxLayout(upDown_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* up = new QToolButton(upDown_);
  up->setArrowType(Qt::UpArrow);
  up->setObjectName(QStringLiteral("up"));
  auto* down = new QToolButton(upDown_);
  down->setArrowType(Qt::DownArrow);
  down->setObjectName(QStringLiteral("down"));
  layout->addWidget(up);
  layout->addWidget(down);
  connect(up, &QToolButton::clicked, this, [this] { GuardEntry([&] { Step(Increment); }); });
  connect(down, &QToolButton::clicked, this, [this] { GuardEntry([&] { Step(-Increment); }); });
  upDown_->setCursor(Qt::ArrowCursor);
  setTextMargins(0, 0, kUpDownWidth + 1, 0);
  PlaceUpDown();
}

void TUpDownEdit::Step(int32_t delta) {
  const bool hadPlus = text().startsWith('+');
  const int32_t next = Number().StepValue(Value(), delta);
  // Keeps the restored plus sign from being parsed as typing; SetValue still calls OnValueChanged
  // itself.
  NotifyChange = false;
  SetValue(next);
  if (hadPlus && !text().startsWith('+')) setText('+' + text());
  NotifyChange = true;
  if (OnStep) OnStep(this);
}

void TUpDownEdit::keyPressEvent(QKeyEvent* e) {
  GuardEntry([&] {
    switch (e->key()) {
      case Qt::Key_PageUp: Step(Number().WholeUnit()); return;
      case Qt::Key_PageDown: Step(-Number().WholeUnit()); return;
      case Qt::Key_Up: Step(Increment); return;
      case Qt::Key_Down: Step(-Increment); return;
      default: TValidationEdit::keyPressEvent(e);
    }
  });
}

void TUpDownEdit::PlaceUpDown() {
  const int frame = hasFrame() ? 2 : 0;
  // A framed edit 70 wide and 22 high puts the arrows at x 52, y 2, 16 wide and 18 high.
  upDown_->setGeometry(width() - frame - kUpDownWidth, frame, kUpDownWidth, std::max(0, height() - 2 * frame));
}

void TUpDownEdit::resizeEvent(QResizeEvent* e) {
  GuardEntry([&] {
    TValidationEdit::resizeEvent(e);
    PlaceUpDown();
  });
}

}  // namespace tavelmir
