#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commandbars/core/MenuEditorModel.h"
#include "platform/drawing/CanvasTypes.h"

namespace tavelmir::menuedit {

// An entry of the edited menu by its indexes: the bar title first, then
// one index per submenu level. A selection always names an entry below a
// title (at least two indexes).
using TMenuPath = std::vector<size_t>;

// Where the editor drew one entry.
struct TEntryRect {
  TMenuPath Path;
  TRect Rect;
};

// The menu editor's copy of the main menu with its selection, and the edits
// the window's buttons, keys and drops make. Every edit keeps the
// placeholders and accelerators right and marks the copy modified.
class TMenuEditor {
 public:
  void SetMenu(std::vector<TMenuItem> bar);
  const std::vector<TMenuItem>& Bar() const { return bar_; }
  bool Modified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }

  const TMenuPath& Selection() const { return selection_; }
  // A title stands for its first entry.
  void Select(TMenuPath path);
  const TMenuItem& Selected() const { return Entry(selection_); }
  const TMenuItem& Entry(const TMenuPath& path) const;
  // The list an entry stands in.
  const std::vector<TMenuItem>& ListOf(const TMenuPath& path) const;

  bool CanAdd() const;
  bool CanNewSubmenu() const;
  bool CanRename() const;
  bool CanDelete() const;
  bool CanMoveUp() const;
  bool CanMoveDown() const;

  // A new entry after the selection (a command's caption, "-" for a
  // separator), selected.
  void AddAfterSelection(const std::string& caption, int32_t command);
  // Inserts before entry `index` of the list that `listOwner` opens (a
  // title or an entry with a submenu); false when the list is full.
  bool InsertAt(const TMenuPath& listOwner, size_t index, const std::string& caption, int32_t command);
  // Moves an entry before entry `index` of another list (or its own);
  // false when refused: into its own submenus, onto its own place, or a full list.
  bool MoveTo(const TMenuPath& from, const TMenuPath& listOwner, size_t index);
  void DeleteSelection();
  void MoveSelection(int step);
  // "" when done, else the message refusing the caption.
  std::string RenameSelection(const std::string& text);
  std::string NewSubmenu(const std::string& caption);

  // The commands that stand twice in the selected entry's list (separators
  // and submenus left out).
  std::vector<int32_t> Duplicates() const;

  // Keyboard moves of the selection.
  enum class TKey { First, Last, Previous, Next, Left, Right };
  void Navigate(TKey key);

  // The rectangles of the titles and of every list on the path to the
  // selection (and the selected entry's own submenu). `measure` gives an
  // entry's width and height (a title's: its text width + 12).
  std::vector<TEntryRect> Layout(const std::function<TSize(const TMenuItem&, bool title)>& measure) const;

 private:
  std::vector<TMenuItem>& MutableListOf(const TMenuPath& path);
  std::vector<TMenuItem>* ListOpenedBy(const TMenuPath& owner);
  void Changed(const TMenuPath& select);

  std::vector<TMenuItem> bar_;
  TMenuPath selection_;
  bool modified_ = false;
};

}  // namespace tavelmir::menuedit
