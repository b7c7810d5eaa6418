// The Hot Keys dialog (assign, remove and restore the keys of commands) and
// the Choose Hot Key dialog (the keys still free).
#pragma once

#include <QListWidget>
#include <QPushButton>

#include "commandbars/HotKeyEdit.h"
#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

class TCommandManager;
class IGlobalHotKeys;

class THotKeysForm : public TStandardDialogForm {
  Q_OBJECT
 public:
  THotKeysForm(THotKeyManager& keys, TCommandManager& commands);

  QListWidget* CatLstBx;
  QListWidget* CmdLstBx;
  THotKeyEdit* HotKey;
  QPushButton* ChooseBtn;
  QPushButton* AssignBtn;
  QPushButton* RemoveBtn;
  QPushButton* RestoreBtn;
  QPushButton* RestoreAllBtn;

  int32_t SelectedCommand() const;
  void CatLstBxClick();
  void CmdLstBxClick();
  void AssignBtnClick();
  void RemoveBtnClick();
  void RestoreBtnClick();
  void RestoreAllBtnClick();
  void ChooseBtnClick();

 private:
  std::string Hint(int32_t command) const;
  THotKeyManager& keys_;
  TCommandManager& commands_;
};

class TChooseHotKeyForm : public TStandardDialogForm {
  Q_OBJECT
 public:
  explicit TChooseHotKeyForm(const THotKeyManager& keys);
  QListWidget* LstBx;
  uint32_t SelectedKey() const;

 private:
  std::vector<uint32_t> free_;
};

// Runs the Hot Keys dialog: system-wide keys are released while it is open;
// Cancel gives back every change made in it. afterOk rebinds menus and toolbars.
void ShowHotKeysDialog(THotKeyManager& keys, TCommandManager& commands, IGlobalHotKeys& global,
                       const std::function<void()>& afterOk = {});
// True when the user picked a free key.
bool ChooseFreeHotKey(const THotKeyManager& keys, uint32_t& key);

}  // namespace tavelmir
