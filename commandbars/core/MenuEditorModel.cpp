/*
 * Applies the menu editor's rules to the items and lists it is handed and keeps no state of its
 * own. A caption holds up to three things: the text, an "&" before the accelerator letter and,
 * after a TAB, the hot key text. Saving drops the last, renaming carries it over, and the
 * accelerator code works around it. Rename settles the accelerator itself, but a caller that adds
 * or removes entries must call FixPlaceholders afterwards.
 */
#include "commandbars/core/MenuEditorModel.h"

#include <cctype>

namespace tavelmir::menuedit {

namespace {

// toupper is undefined for negative values, which a plain char can hold for bytes above 127, hence
// the cast.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Copies only command, caption and children; other fields keep their defaults. A dynamic entry or
// placeholder returns early, so whatever it holds at run time stays out of the saved data.
TMenuItem SavedForm(const TMenuItem& item) {
  TMenuItem saved;
  saved.Command = item.Command;
  if (IsDynamicEntry(item) || IsPlaceholder(item)) {
    saved.Caption = "?";
    return saved;
  }
  saved.Caption = item.Caption.substr(0, item.Caption.find('\t'));
  for (const TMenuItem& child : item.Items) saved.Items.push_back(SavedForm(child));
  return saved;
}

// Compares addresses, not contents, since two empty lists would be equal by value. The target must
// therefore be the very vector inside the edited menu, not a copy.
bool Contains(const TMenuItem& item, const std::vector<TMenuItem>* list) {
  if (&item.Items == list) return true;
  for (const TMenuItem& child : item.Items)
    if (Contains(child, list)) return true;
  return false;
}

}  // namespace

bool IsDynamicEntry(const TMenuItem& item) {
  switch (item.Command) {
    case MenuCommand::RecentDocuments:
    case MenuCommand::FavoriteDocuments:
    case MenuCommand::ToolbarOptions:
    case MenuCommand::DocumentBarOptions:
    case MenuCommand::WindowList:
      return true;
    default:
      return false;
  }
}

bool IsPlaceholder(const TMenuItem& item) { return item.Command == MenuCommand::EmptyPlaceholder; }

std::vector<uint8_t> SaveMenuToMemory(const std::vector<TMenuItem>& bar) {
  std::vector<TMenuItem> saved;
  for (const TMenuItem& item : bar) saved.push_back(SavedForm(item));
  return WriteMenuData(saved);
}

char AcceleratorOf(const std::string& caption) {
  // Stops one short of the end, so a trailing "&" marks nothing. "A && &B" gives 'B': the pair is
  // skipped as a whole.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return Upper(caption[i + 1]);
  }
  return 0;
}

// Entries without a letter are left without one. With "&Open" in the list, "&Options" becomes
// "O&ptions": O is taken and P is the first free letter. When no letter or digit is free, the
// caption ends up with no accelerator.
void FixAccelerator(std::vector<TMenuItem>& list, size_t index) {
  std::string& caption = list.at(index).Caption;
  const char own = AcceleratorOf(caption);
  if (own == 0) return;
  auto usedByOther = [&](char letter) {
    for (size_t i = 0; i < list.size(); ++i)
      if (i != index && AcceleratorOf(list[i].Caption) == letter) return true;
    return false;
  };
  if (!usedByOther(own)) return;
  std::string plain;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] == '&') {
      plain += "&&";
      ++i;
    } else if (caption[i] != '&') {
      plain += caption[i];
    }
  }
  // Only the text before the TAB is searched, so the mark never lands in the hot key text.
  const size_t tab = plain.find('\t');
  const size_t end = tab == std::string::npos ? plain.size() : tab;
  for (size_t i = 0; i < end; ++i) {
    if (plain[i] == '&') {  // an "&&" pair
      ++i;
      continue;
    }
    if (std::isalnum(static_cast<unsigned char>(plain[i])) && !usedByOther(Upper(plain[i]))) {
      caption = plain.substr(0, i) + "&" + plain.substr(i);
      return;
    }
  }
  caption = plain;
}

void FixPlaceholders(std::vector<TMenuItem>& list) {
  if (list.empty()) {
    TMenuItem placeholder;
    placeholder.Caption = "(Empty)";
    placeholder.Command = MenuCommand::EmptyPlaceholder;
    placeholder.Enabled = false;
    list.push_back(placeholder);
    return;
  }
  if (list.size() >= 2) std::erase_if(list, [](const TMenuItem& item) { return IsPlaceholder(item); });
}

bool CanInsertInto(const std::vector<TMenuItem>& list) { return list.size() < kMaxEntries; }

bool CanMoveInto(const TMenuItem& moved, const std::vector<TMenuItem>& target) {
  return CanInsertInto(target) && !Contains(moved, &target);
}

std::string Rename(std::vector<TMenuItem>& list, size_t index, const std::string& text) {
  TMenuItem& item = list.at(index);
  // SavedForm writes "?" for dynamic entries and placeholders, so a new caption for them would be
  // lost on saving.
  if (item.IsSeparator() || IsPlaceholder(item) || IsDynamicEntry(item)) return "This menu item cannot be renamed.";
  if (text.empty()) return "Please specify a nonempty menu item caption.";
  const size_t tab = item.Caption.find('\t');
  const std::string keys = tab == std::string::npos ? std::string() : item.Caption.substr(tab);
  if (text.size() > kMaxCaptionBytes || text.find('\t') != std::string::npos)
    return "A menu item caption may hold at most " + std::to_string(kMaxCaptionBytes) + " bytes.";
  // The kept part begins with the TAB itself. The new text may bring a letter that is already in
  // use, so the accelerator is settled last.
  item.Caption = text + keys;
  FixAccelerator(list, index);
  return {};
}

}  // namespace tavelmir::menuedit
