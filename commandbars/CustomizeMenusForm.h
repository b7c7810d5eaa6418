#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commandbars/core/MenuEditorState.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace tavelmir {

// What the menu editor needs of the program.
struct TMenuEditorServices {
  // The copy to edit: the saved menu or the built-in one, hot key texts
  // after a TAB while they are shown.
  std::function<std::vector<TMenuItem>()> LoadMenu;
  // The commands of a category (0 "File" ... 7 "Special Menu Commands",
  // 8 "All Commands").
  std::function<std::vector<int32_t>(int category)> Commands;
  std::function<std::string(int32_t command)> Hint;
  // A new entry's caption: the command's menu caption, hot keys when shown.
  std::function<std::string(int32_t command)> MenuCaption;
  // OK on a changed menu: the saved form replaces the options' block.
  std::function<void(const std::vector<uint8_t>& saved)> SaveMenu;
  // "Restore Default": the saved menu goes at once.
  std::function<void()> DiscardSavedMenu;
  std::function<bool()> ShowHotKeys;
  std::function<void(bool)> SetShowHotKeys;
  // The one-line input dialog; false when cancelled.
  std::function<bool(const std::string& title, std::string& text)> AskText;
};

// "Customize Menus": a painted copy of the main menu (bar and the open path
// to the selection) in a scroll area, and the commands by category to add
// by button or by dragging them onto the menu.
class TCustomizeMenusForm final : public QDialog {
 public:
  explicit TCustomizeMenusForm(TMenuEditorServices services, QWidget* parent = nullptr);
  ~TCustomizeMenusForm() override;

  menuedit::TMenuEditor& Editor() { return editor_; }
  QListWidget* CommandList() const { return commands_; }
  QComboBox* Categories() const { return categories_; }
  QWidget* MenuArea() const;
  QPushButton* AddButton() const { return add_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* RenameButton() const { return rename_; }
  QPushButton* SubmenuButton() const { return submenu_; }

  void AddCommand();
  // A command line (or the separator line) as a new entry before `index` of a list.
  void InsertCommand(const menuedit::TMenuPath& owner, size_t index, int32_t command);
  void Rename();
  void NewSubmenu();
  void RestoreDefault();
  void ToggleHotKeys();
  void Accept();
  // After every change: buttons, layout, the duplicates told.
  void Refresh(bool checkDuplicates);

 private:
  class TMenuArea;
  void FillCommands();

  TMenuEditorServices services_;
  menuedit::TMenuEditor editor_;
  bool hotKeysAtStart_ = false;
  TMenuArea* area_;
  QScrollArea* scroll_;
  QComboBox* categories_;
  QListWidget* commands_;
  QPushButton* add_;
  QPushButton* delete_;
  QPushButton* up_;
  QPushButton* down_;
  QPushButton* rename_;
  QPushButton* submenu_;
  QPushButton* restore_;
  QCheckBox* hotKeys_;
};

// Runs the editor; true on OK (the frame then rebuilds its main menu).
bool ShowCustomizeMenusDialog(TMenuEditorServices services, QWidget* parent = nullptr);

}  // namespace tavelmir
