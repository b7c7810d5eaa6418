// The control in which the user presses a key combination: a read-only
// line that shows the key in words instead of typing it.
#pragma once

#include <QLineEdit>

#include "commandbars/core/HotKeyEntry.h"

namespace tavelmir {

class THotKeyEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit THotKeyEdit(QWidget* parent = nullptr, const THotKeyManager& manager = HotKeyManager());
  void SetHotKey(uint32_t key);
  uint32_t HotKey() const { return entry_.HotKey(); }
  bool ChordPending() const { return entry_.ChordPending(); }
  void SetSupportsComplexHotKeys(bool on) { entry_.SupportsComplexHotKeys = on; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Show();
  THotKeyEntry entry_;
};

}  // namespace tavelmir
