#include "commandbars/HotKeyEdit.h"

#include <QKeyEvent>

#include "foundation/EntryGuard.h"
#include "commandbars/KeyEvents.h"

namespace tavelmir {
namespace {

// The modifiers held, counting a modifier key being pressed and not one
// being released (the X state names them before the event).
uint8_t HeldShiftState(const QKeyEvent& event, uint8_t virtualKey, bool press) {
  uint8_t shift = KeyStrokeOf(event).ShiftState;
  const uint8_t own = virtualKey == vk::kShift ? hotkey::kShift
                      : virtualKey == vk::kControl ? hotkey::kCtrl
                      : virtualKey == vk::kMenu    ? hotkey::kAlt
                                                   : 0;
  if (press) shift |= own;
  else shift &= static_cast<uint8_t>(~own);
  return shift;
}

}  // namespace

THotKeyEdit::THotKeyEdit(QWidget* parent, const THotKeyManager& manager) : QLineEdit(parent), entry_(manager) {
  setReadOnly(true);
  setContextMenuPolicy(Qt::NoContextMenu);
  Show();
}

void THotKeyEdit::SetHotKey(uint32_t key) {
  entry_.SetHotKey(key);
  Show();
}

void THotKeyEdit::Show() {
  setText(QString::fromStdString(entry_.Text()));
  deselect();
  setCursorPosition(static_cast<int>(text().size()));
}

bool THotKeyEdit::event(QEvent* event) {
  // Every key is ours (no shortcut, no menu mnemonic) except a plain Tab,
  // which moves on to the next control.
  const bool isKey = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
  if (isKey) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return QLineEdit::event(event);
  }
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  return QLineEdit::event(event);
}

void THotKeyEdit::keyPressEvent(QKeyEvent* event) {
  GuardEntry([&] {
    const TKeyStroke stroke = KeyStrokeOf(*event);
    if (stroke.VirtualKey == 0) return;
    const uint8_t shift = HeldShiftState(*event, stroke.VirtualKey, true);
    std::u32string typed = event->text().toStdU32String();
    // With Ctrl (and no Alt) a key types a control character or nothing,
    // whatever text the event carries.
    if ((shift & (hotkey::kCtrl | hotkey::kAlt)) == hotkey::kCtrl && stroke.VirtualKey != vk::kSpace) typed.clear();
    entry_.KeyDown(stroke.VirtualKey, shift, typed);
    Show();
  });
  event->accept();
}

void THotKeyEdit::keyReleaseEvent(QKeyEvent* event) {
  GuardEntry([&] {
    const TKeyStroke stroke = KeyStrokeOf(*event);
    entry_.KeyUp(stroke.VirtualKey, HeldShiftState(*event, stroke.VirtualKey, false));
    Show();
  });
  event->accept();
}

void THotKeyEdit::focusOutEvent(QFocusEvent* event) {
  GuardEntry([&] {
    entry_.FocusLost();
    Show();
  });
  QLineEdit::focusOutEvent(event);
}

}  // namespace tavelmir
