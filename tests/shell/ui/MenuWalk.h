// Reaching commands the way the user does: every item of the frame's menu
// bar, opened menu by menu and triggered, and every default key of
// HOTKEYTABLE pressed. A recording handler asked before all others tells
// which commands ran, so nothing else happens while the walk goes on.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "commandbars/core/HotKeyManager.h"
#include "shell/core/commands/CommandManager.h"

namespace tavelmir::test {

// Records the commands `wanted` accepts instead of running them.
class TCommandRecorder final : public TCommandGroupHandler {
 public:
  std::vector<int32_t> Ran;
  void Execute(int32_t command) override { Ran.push_back(command); }
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Ran.push_back(command); }
  // Installs a recorder, asked first, for the wanted commands; the manager owns it.
  static TCommandRecorder& Install(TCommandManager& manager, std::function<bool(int32_t)> wanted) {
    auto recorder = std::make_unique<TCommandRecorder>();
    TCommandRecorder& kept = *recorder;
    manager.AddCommandHandler(std::move(wanted), std::move(recorder));
    return kept;
  }
  bool RanLast(int32_t command) const { return !Ran.empty() && Ran.back() == command; }
};

struct TMenuWalkItem {
  int32_t Command;
  bool Enabled;  // when its menu was open
  bool Ran;      // the trigger reached the recorder with this command
};

// Opens every menu and submenu of the bar, triggers each item that carries
// a wanted command and closes the menu again. refresh: the frame's
// interface update, run before each menu opens.
inline std::vector<TMenuWalkItem> WalkMenus(QMenuBar& bar, TCommandRecorder& recorder,
                                            const std::function<bool(int32_t)>& wanted,
                                            const std::function<void()>& refresh) {
  std::vector<TMenuWalkItem> items;
  std::function<void(QMenu&)> walk = [&](QMenu& menu) {
    refresh();
    menu.popup(QPoint(0, 0));
    QApplication::processEvents();
    const QList<QAction*> actions = menu.actions();
    for (QAction* action : actions) {
      if (QMenu* sub = action->menu()) {
        walk(*sub);
        continue;
      }
      bool ok = false;
      const int32_t command = action->data().toInt(&ok);
      if (!ok || !wanted(command) || action->isSeparator() || !action->isVisible()) continue;
      const size_t before = recorder.Ran.size();
      const bool enabled = action->isEnabled();
      action->trigger();
      items.push_back({command, enabled, recorder.Ran.size() > before && recorder.RanLast(command)});
    }
    menu.hide();
    QApplication::processEvents();
  };
  for (QAction* top : bar.actions())
    if (QMenu* menu = top->menu()) walk(*menu);
  return items;
}

struct TKeyWalkItem {
  uint32_t Key;
  int32_t Command;
  bool Ran;
};

// Presses each default key whose command is wanted (both strokes of a
// two-key sequence) through the hot key manager, the first to see a key.
inline std::vector<TKeyWalkItem> PressDefaultKeys(THotKeyManager& keys, TCommandRecorder& recorder,
                                                  const std::function<bool(int32_t)>& wanted) {
  std::vector<TKeyWalkItem> items;
  for (size_t i = 0; i < keys.DefaultCount(); ++i) {
    const uint32_t key = keys.GetDefaultKey(i);
    const int32_t command = keys.KeyToCommand(key);
    if (key == 0 || !wanted(command)) continue;
    const size_t before = recorder.Ran.size();
    keys.ProcessKey(hotkey::ShiftOf(key), hotkey::KeyOf(key));
    if (hotkey::IsSequence(key)) keys.ProcessKey(0, hotkey::SecondOf(key));
    items.push_back({key, command, recorder.Ran.size() > before && recorder.RanLast(command)});
  }
  return items;
}

}  // namespace tavelmir::test
