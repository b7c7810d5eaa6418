// The notice shown once after an update: the commands the new version
// brings, drawn as the command lists of the Customize Toolbars dialog draw
// them, with a pointer to the dialogs that place them.
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

class QListWidget;
class QPushButton;

namespace tavelmir {

class TCommandManager;
class TToolbarButtonImages;

class TNewCommandsForm final : public QDialog {
  Q_OBJECT

 public:
  // The commands are listed from the last of the list to the first.
  TNewCommandsForm(TCommandManager& commands, const TToolbarButtonImages& images, const std::vector<int32_t>& list,
                   QWidget* parent = nullptr);
  QListWidget* List() const { return List_; }
  QPushButton* CloseButton() const { return Close_; }

 private:
  QListWidget* List_;
  QPushButton* Close_;
};

// Shows the notice modally; nothing for an empty list.
void ShowNewCommandsDialog(TCommandManager& commands, const TToolbarButtonImages& images,
                           const std::vector<int32_t>& list, QWidget* parent = nullptr);
// After start-up: the notice of the commands that came after the version
// that last ran, once, when there are any.
void ShowNewCommandsNotice(TCommandManager& commands, const TToolbarButtonImages& images, int32_t lastRunVersion,
                           int32_t runningVersion, QWidget* parent = nullptr);

}  // namespace tavelmir
