/*
 * Holds the edited menu as a tree and addresses its entries by index paths, which go stale as soon
 * as a list before them changes. Each edit therefore follows one order: change the list, repair
 * placeholders, correct the index for any that vanished, repair the accelerator where a caption
 * came in, then store the new path through Changed. Navigation goes through Select instead and
 * leaves the modified mark alone. Layout turns the tree and the selection into rectangles without
 * changing either.
 */
#include "commandbars/core/MenuEditorState.h"

#include <algorithm>

#include "foundation/Errors.h"

namespace tavelmir::menuedit {

namespace {

TMenuItem NewEntry(const std::string& caption, int32_t command) {
  TMenuItem item;
  item.Caption = caption;
  item.Command = command;
  return item;
}

TMenuPath Parent(TMenuPath path) {
  path.pop_back();
  return path;
}

// True when `inner` is `outer` or lies below it.
bool IsWithin(const TMenuPath& inner, const TMenuPath& outer) {
  return inner.size() >= outer.size() && std::equal(outer.begin(), outer.end(), inner.begin());
}

}  // namespace

// Only the titles' own lists are filled. Further down, an empty list is how a plain command looks,
// and a placeholder would turn it into a submenu.
void TMenuEditor::SetMenu(std::vector<TMenuItem> bar) {
  bar_ = std::move(bar);
  for (TMenuItem& title : bar_) FixPlaceholders(title.Items);
  modified_ = false;
  // Cleared first because Select keeps the old selection when it refuses, and that path may not
  // exist in the new bar.
  selection_.clear();
  if (!bar_.empty()) Select({0});
}

// Throws EError for an empty path and std::out_of_range for an index beyond its list, so a stale
// path fails here rather than reading past the end.
const TMenuItem& TMenuEditor::Entry(const TMenuPath& path) const {
  if (path.empty()) throw EError("No menu entry is selected.");
  const TMenuItem* item = &bar_.at(path[0]);
  for (size_t i = 1; i < path.size(); ++i) item = &item->Items.at(path[i]);
  return *item;
}

const std::vector<TMenuItem>& TMenuEditor::ListOf(const TMenuPath& path) const {
  // A title's path has one index and its list is the bar itself; an empty path gives the bar too.
  if (path.size() <= 1) return bar_;
  return Entry(Parent(path)).Items;
}

std::vector<TMenuItem>& TMenuEditor::MutableListOf(const TMenuPath& path) {
  // The cast is sound because bar_ is not const and this method is callable only on a non-const
  // editor.
  return const_cast<std::vector<TMenuItem>&>(ListOf(path));
}

std::vector<TMenuItem>* TMenuEditor::ListOpenedBy(const TMenuPath& owner) {
  if (owner.empty()) return nullptr;
  return &const_cast<TMenuItem&>(Entry(owner)).Items;
}

// A path of one index is extended to the title's first entry, which keeps selections at two
// indexes or more. A title without entries is refused and the selection stays.
void TMenuEditor::Select(TMenuPath path) {
  if (bar_.empty() || path.empty()) return;
  if (path.size() == 1) {
    if (Entry(path).Items.empty()) return;
    path.push_back(0);
  }
  selection_ = std::move(path);
}

bool TMenuEditor::CanAdd() const { return !selection_.empty() && CanInsertInto(ListOf(selection_)); }

bool TMenuEditor::CanNewSubmenu() const {
  // The path length less one is the level of the selected entry: {0, 3} is level 1. At level 5 a
  // submenu can still be added, at level 6 no more.
  return CanAdd() && static_cast<int>(selection_.size()) - 1 <= kMaxSubmenuLevel;
}

bool TMenuEditor::CanRename() const {
  if (selection_.empty()) return false;
  const TMenuItem& item = Selected();
  return !item.IsSeparator() && !IsPlaceholder(item) && !IsDynamicEntry(item);
}

bool TMenuEditor::CanDelete() const { return !selection_.empty() && !IsPlaceholder(Selected()); }
bool TMenuEditor::CanMoveUp() const { return !selection_.empty() && selection_.back() > 0; }
bool TMenuEditor::CanMoveDown() const {
  return !selection_.empty() && selection_.back() + 1 < ListOf(selection_).size();
}

// Takes the path as it is, without the checks of Select, so callers pass one that is valid after
// their edit.
void TMenuEditor::Changed(const TMenuPath& select) {
  modified_ = true;
  selection_ = select;
}

bool TMenuEditor::InsertAt(const TMenuPath& listOwner, size_t index, const std::string& caption, int32_t command) {
  std::vector<TMenuItem>* list = ListOpenedBy(listOwner);
  if (!list || !CanInsertInto(*list)) return false;
  // An index past the end appends. Into a list holding only "(Empty)", index 1 puts the entry
  // second; the placeholder then goes and the entry's index becomes 0.
  index = std::min(index, list->size());
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), NewEntry(caption, command));
  // A placeholder before the new entry goes, and the index with it.
  const size_t before = static_cast<size_t>(
      std::count_if(list->begin(), list->begin() + static_cast<std::ptrdiff_t>(index), IsPlaceholder));
  FixPlaceholders(*list);
  index -= before;
  FixAccelerator(*list, index);
  TMenuPath path = listOwner;
  path.push_back(index);
  Changed(path);
  return true;
}

void TMenuEditor::AddAfterSelection(const std::string& caption, int32_t command) {
  if (!CanAdd()) return;
  InsertAt(Parent(selection_), selection_.back() + 1, caption, command);
}

bool TMenuEditor::MoveTo(const TMenuPath& from, const TMenuPath& listOwner, size_t index) {
  // Titles cannot be moved, and nothing can be dropped on the bar itself.
  if (from.size() < 2 || listOwner.empty()) return false;
  // Never into itself or one of its own submenus.
  if (IsWithin(listOwner, from)) return false;
  const TMenuPath source = Parent(from);
  const bool sameList = source == listOwner;
  // Both indexes name the entry's present place: entry 2 put before 2 or before 3 does not move.
  if (sameList && (index == from.back() || index == from.back() + 1)) return false;
  std::vector<TMenuItem>* target = ListOpenedBy(listOwner);
  // Within its own list the entry adds nothing to the count, so a full list is no obstacle there.
  if (!target || (!sameList && !CanInsertInto(*target))) return false;

  std::vector<TMenuItem>& list = MutableListOf(from);
  TMenuItem moved = std::move(list[from.back()]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from.back()));
  // The list left behind gets its placeholder when it is empty now.
  FixPlaceholders(list);
  // The owner's path moves up when it came after the removed entry in the same list.
  TMenuPath owner = listOwner;
  // Moving {0, 1} into the submenu at {0, 3} removes entry 1 first, so the owner is then {0, 2}.
  // Equal indexes cannot occur here, as IsWithin has already refused them.
  if (owner.size() > source.size() && std::equal(source.begin(), source.end(), owner.begin()) &&
      owner[source.size()] > from.back())
    --owner[source.size()];
  // The removal shifted later entries down by one: moving entry 1 before entry 4 now means index
  // 3.
  if (sameList && index > from.back()) --index;
  // Looked up again because the erase may have shifted the owner, leaving the earlier pointer on
  // another entry's list.
  target = ListOpenedBy(owner);
  index = std::min(index, target->size());
  target->insert(target->begin() + static_cast<std::ptrdiff_t>(index), std::move(moved));
  const size_t before = static_cast<size_t>(
      std::count_if(target->begin(), target->begin() + static_cast<std::ptrdiff_t>(index), IsPlaceholder));
  FixPlaceholders(*target);
  index -= before;
  FixAccelerator(*ListOpenedBy(owner), index);
  TMenuPath path = owner;
  path.push_back(index);
  Changed(path);
  return true;
}

void TMenuEditor::DeleteSelection() {
  if (!CanDelete()) return;
  std::vector<TMenuItem>& list = MutableListOf(selection_);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(selection_.back()));
  FixPlaceholders(list);
  TMenuPath path = selection_;
  // FixPlaceholders has made sure the list is not empty, so size() - 1 cannot wrap. Deleting the
  // last of three entries selects index 1.
  path.back() = std::min(path.back(), list.size() - 1);
  Changed(path);
}

// Only the sign of the step counts; the entry moves one place. The list keeps the same captions,
// so accelerators need no repair.
void TMenuEditor::MoveSelection(int step) {
  if ((step < 0 && !CanMoveUp()) || (step > 0 && !CanMoveDown()) || step == 0) return;
  std::vector<TMenuItem>& list = MutableListOf(selection_);
  const size_t other = step < 0 ? selection_.back() - 1 : selection_.back() + 1;
  std::swap(list[selection_.back()], list[other]);
  TMenuPath path = selection_;
  path.back() = other;
  Changed(path);
}

std::string TMenuEditor::RenameSelection(const std::string& text) {
  if (selection_.empty()) return "No menu entry is selected.";
  std::string refusal = Rename(MutableListOf(selection_), selection_.back(), text);
  // The entry keeps its place, so only the mark is set and the selection stays.
  if (refusal.empty()) modified_ = true;
  return refusal;
}

std::string TMenuEditor::NewSubmenu(const std::string& caption) {
  if (!CanNewSubmenu()) return "No more submenus can be made here.";
  if (caption.empty()) return "Please specify a nonempty menu item caption.";
  if (caption.size() > kMaxCaptionBytes || caption.find('\t') != std::string::npos)
    return "A menu item caption may hold at most " + std::to_string(kMaxCaptionBytes) + " bytes.";
  const TMenuPath owner = Parent(selection_);
  InsertAt(owner, selection_.back() + 1, caption, 0);
  // InsertAt has selected the new entry, so selection_ now names it. Its list gets a placeholder
  // at once, which makes it a submenu and gives the selection somewhere to go.
  TMenuItem& entry = const_cast<TMenuItem&>(Entry(selection_));
  FixPlaceholders(entry.Items);
  TMenuPath placeholder = selection_;
  placeholder.push_back(0);
  Changed(placeholder);
  return {};
}

// Each command is reported once, even when it stands three times or more.
std::vector<int32_t> TMenuEditor::Duplicates() const {
  std::vector<int32_t> found;
  if (selection_.empty()) return found;
  const std::vector<TMenuItem>& list = ListOf(selection_);
  for (size_t i = 0; i < list.size(); ++i) {
    const TMenuItem& a = list[i];
    if (!a.Items.empty() || a.IsSeparator()) continue;
    for (size_t j = i + 1; j < list.size(); ++j) {
      if (list[j].Command == a.Command && list[j].Items.empty() && !list[j].IsSeparator() &&
          std::find(found.begin(), found.end(), a.Command) == found.end())
        found.push_back(a.Command);
    }
  }
  return found;
}

void TMenuEditor::Navigate(TKey key) {
  if (selection_.empty()) return;
  const size_t count = ListOf(selection_).size();
  TMenuPath path = selection_;
  switch (key) {
    case TKey::First:
      path.back() = 0;
      break;
    case TKey::Last:
      path.back() = count - 1;
      break;
    case TKey::Previous:
      // Adding count before subtracting keeps the unsigned index from wrapping: with five entries,
      // 0 becomes (0 + 4) % 5 = 4.
      if (count > 1) path.back() = (path.back() + count - 1) % count;
      break;
    case TKey::Next:
      if (count > 1) path.back() = (path.back() + 1) % count;
      break;
    case TKey::Left:
      // Left closes a submenu; from a list directly under a title it goes to the previous title,
      // round the end of the bar.
      if (path.size() > 2) {
        path.pop_back();
      } else {
        path = {(path[0] + bar_.size() - 1) % bar_.size()};
      }
      break;
    case TKey::Right:
      // A dynamic entry's contents are filled by the program, so Right passes over them to the
      // next title.
      if (!Selected().Items.empty() && !IsDynamicEntry(Selected())) {
        path.push_back(0);
      } else {
        path = {(path[0] + 1) % bar_.size()};
      }
      break;
  }
  Select(path);
}

std::vector<TEntryRect> TMenuEditor::Layout(const std::function<TSize(const TMenuItem&, bool title)>& measure) const {
  std::vector<TEntryRect> out;
  int32_t x = 5;
  TRect titleRect;
  for (size_t t = 0; t < bar_.size(); ++t) {
    const TSize size = measure(bar_[t], true);
    const TRect r = RectOfSize(x, 5, size.Width, size.Height);
    out.push_back({{t}, r});
    if (!selection_.empty() && selection_[0] == t) titleRect = r;
    x = r.Right;
  }
  if (selection_.empty()) return out;
  // The lists on the path: under the title, then beside each parent entry.
  TMenuPath owner = {selection_[0]};
  int32_t left = titleRect.Left + 2, top = titleRect.Bottom + 2;
  // Level n draws the list that holds the path's index n. The last round, at the path's full
  // length, draws the selected entry's own submenu if it has one.
  for (size_t level = 1; level <= selection_.size(); ++level) {
    const TMenuItem& parent = Entry(owner);
    if (parent.Items.empty() || (level > 1 && IsDynamicEntry(parent))) break;
    int32_t width = 0;
    std::vector<TSize> sizes;
    for (const TMenuItem& item : parent.Items) {
      TSize s = measure(item, false);
      s.Width += 10;
      s.Height = std::max(s.Height, 10);
      width = std::max(width, s.Width);
      sizes.push_back(s);
    }
    int32_t y = top;
    TRect next;
    for (size_t i = 0; i < parent.Items.size(); ++i) {
      TMenuPath path = owner;
      path.push_back(i);
      const TRect r = RectOfSize(left, y, width, sizes[i].Height);
      out.push_back({path, r});
      // Remembers the entry the path goes through, since the next list opens beside it, level with
      // its top.
      if (level < selection_.size() && selection_[level] == i) next = r;
      y = r.Bottom;
    }
    if (level == selection_.size()) break;
    owner.push_back(selection_[level]);
    left = next.Right + 4;
    top = next.Top;
  }
  return out;
}

}  // namespace tavelmir::menuedit
