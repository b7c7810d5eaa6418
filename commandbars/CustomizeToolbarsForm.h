// The Toolbars dialog (Tools > Customize Toolbars...): puts commands on the
// four customisable toolbars for either command set, by buttons or by drag
// and drop, resets, saves and loads settings files. It edits a copy of the
// toolbar settings and applies it on Apply and OK; Cancel after Apply puts
// the toolbars back as they were.
#pragma once

#include <QDialog>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <functional>
#include <string>

#include "commandbars/core/ToolbarSettings.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabBar;

namespace tavelmir {

class TCommandManager;
class TToolbarButtonImages;
class TToolbarManager;

// A command list entry as every command list draws it: the glyph in a
// raised box 23 x 22 at the left, the text after it, cut with "..." when it
// does not fit; 24 pixels high. The entry's command is its Qt::UserRole.
class TCommandListDelegate final : public QStyledItemDelegate {
 public:
  TCommandListDelegate(const TToolbarButtonImages& images, QObject* parent = nullptr)
      : QStyledItemDelegate(parent), Images(images) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  static constexpr int kItemHeight = 24;

 private:
  const TToolbarButtonImages& Images;
};
// Draws one entry (the delegate's painting, for lists of any kind).
void DrawCommandListItem(QPainter& painter, const QRect& rect, int32_t command, const QString& text, bool selected,
                         const QPalette& palette, const TToolbarButtonImages& images);

// The two lists of the dialog: drags carry the entry under a private type.
class TCommandListBox final : public QListWidget {
  Q_OBJECT

 public:
  TCommandListBox(QWidget* parent, bool panel);
  static constexpr const char* kMimeType = "application/x-tavelmir-toolbar-command";
  bool IsPanel() const { return Panel; }
  // Where a drop at y (the list's own coordinates) lands.
  int DropPosition(int y) const;
  // The entry in the list's first line.
  int TopIndex() const;
  // A drag started from this list is under way.
  bool DragUnderway() const { return Dragging; }
  // Set by the dialog: may it drop here, and the drop itself.
  std::function<bool(TCommandListBox& source, int sourceIndex, int position)> CanDrop;
  std::function<void(TCommandListBox& source, int sourceIndex, int position)> Dropped;

 protected:
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool Accepts(const QDropEvent& event, TCommandListBox*& source, int& index, int& position) const;
  bool Panel;
  bool Dragging = false;
  int Marker = -1;  // the drop position shown, -1 none
};

class TCustomizeToolbarsForm final : public QDialog {
  Q_OBJECT

 public:
  TCustomizeToolbarsForm(TToolbarManager& manager, QWidget* parent = nullptr);

  // The ways in (tests drive them as the buttons do).
  void SetCategory(int category);  // 0-6, 8 all
  void SetPanel(int panel);
  void AddCommand();
  void RemoveCommand();
  void MoveUp();
  void MoveDown();
  void Apply();
  void ResetToDefault();
  // OK and Cancel as the dialog's buttons run them.
  void AcceptChanges();
  void CancelChanges() { reject(); }
  // Cancel, Esc and the window's close: after Apply the toolbars go back.
  void reject() override;
  // Dropping from a list onto the panel list (or the available list) at a position.
  void DropOnPanel(bool fromPanel, int sourceIndex, int position);
  // Every 200 milliseconds of a drag: the panel list scrolls while the mouse
  // (screen coordinates) is above or below it within its width.
  void DragScrollStep(QPoint globalCursor);

  TCommandListBox& AvailableList() { return *Available; }
  TCommandListBox& PanelList() { return *PanelCommands; }
  QCheckBox& HotKeysBox() { return *HotKeys; }
  const TToolbarSettings& Edited() const { return Editing; }
  bool Pending() const { return PendingChanges; }
  // The file dialogs of Save to File and Load From File (tests answer them).
  std::function<std::string(bool save, const std::string& proposed)> AskFileName;

 private:
  // Inserts the selected available command before panel entry `at`.
  void AddCommandAt(int at);
  void FillAvailable(int32_t select);
  void FillPanel(int32_t select, int selectIndex = -1);
  TToolbarCommandList& PanelCommandList();
  void SaveToFile();
  void LoadFromFile();
  void SetChanged() { PendingChanges = true; }

  TToolbarManager& Manager;
  TCommandManager& Commands;
  TToolbarSettings Editing, Opening;
  bool EventsOn = false;
  bool Applied = false;
  bool PendingChanges = false;
  int Category = 0;
  int Panel = 0;
  QTabBar* Sets;
  QComboBox* CategoryBox;
  QComboBox* PanelBox;
  TCommandListBox* Available;
  TCommandListBox* PanelCommands;
  QPushButton* RemoveButton;
  QCheckBox* HotKeys;
};

// Runs the dialog over the manager's toolbars; true on OK.
bool ShowCustomizeToolbarsDialog(TToolbarManager& manager, QWidget* parent);

}  // namespace tavelmir
