/*
 * Gives menu trees their captions, states and run-time lists, and runs what a clicked item stands
 * for. Binding puts the key texts into the captions, while refreshing recomputes the states from
 * the command manager and the sources. The list refreshes act only while their flag is set, and
 * replace what stands between a placeholder item and its end marker. Favorites and recent
 * documents carry a negated list index in place of a command number, and the item's role tells the
 * click handler how to read it.
 */
#include "shell/core/commands/MenuBinding.h"

#include <algorithm>

#include "foundation/text/TextRoutines.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

namespace {

bool In(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// Covers the placeholders and the end markers of the three run-time lists. RefreshMenu hides them,
// and the separator clean-up looks past them once they are hidden.
bool IsListMarker(int32_t tag) {
  switch (tag) {
    case cmd::FAVORITESLIST:
    case MenuTag::FavoritesEnd:
    case cmd::RECENTDOCUMENTSLIST:
    case MenuTag::RecentDocumentsEnd:
    case cmd::WINDOWLIST:
    case MenuTag::WindowListEnd: return true;
    default: return false;
  }
}

// Commands whose items show their checked state in every menu.
bool ChecksEverywhere(int32_t t) {
  return t == cmd::PREVIEW || In(t, cmd::TEXTTOOL, cmd::FORMATPALETTEPICK) || t == cmd::ASYOUTYPESPELLCHECKING ||
         t == cmd::UNDERLINESPELLINGMISTAKES || t == cmd::AUTOMATICHYPHENATION ||
         t == cmd::ZADOVORURECOLLECTSCLIPBOARDDATA || In(t, cmd::STANDARDTOOLBAR, cmd::PREVIEWTOOLBAR) ||
         In(t, 6120, 6125) || t == cmd::FLATBUTTONS || In(t, cmd::ZOOMPAGEWIDTH, cmd::ZOOM100) ||
         t == cmd::LARGEBUTTONS || t == cmd::DROPDOWNMENUS || t == cmd::COMBOBOXHINTS || t == cmd::VIEWZADOVORURE ||
         t == cmd::CLIPLIBRARY || t == cmd::HIDEALL || t == cmd::FLOATINGFORMATPALETTEONOROFF ||
         t == cmd::HEADERANDFOOTER || t == cmd::SHOWHIDEDOCUMENTTEXT || t == cmd::SAMEASPREVIOUS || t == cmd::BULLET;
}
// Bars whose pop-up items offer to hide the bar: checked in the main menu only.
bool ChecksInMainMenu(int32_t t) {
  return t == cmd::SPECIALSYMBOLS || t == cmd::PAGEMARGINBORDERS || t == cmd::RULER || t == cmd::VERTICALRULER ||
         t == cmd::HORIZONTALSCROLLBAR || t == cmd::VERTICALSCROLLBAR || t == cmd::HIDEDOCUMENTBAR ||
         t == cmd::STATUSBAR;
}

TMenuItem Separator() {
  TMenuItem s;
  s.Caption = "-";
  return s;
}
// ReplaceList recognises the end of the previous list by this command, so an inserted list has to
// finish with its marker. Without it the next rebuild would erase nothing and add a second copy of
// the list.
TMenuItem Marker(int32_t tag) {
  TMenuItem m;
  m.Caption = "?";
  m.Command = tag;
  m.Visible = false;
  return m;
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Changes only A to Z. Other bytes stay as they are, so accented letters sort by their byte
// values.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Folders before files, each by caption without regard to case, at every level.
void SortFavorites(TMenuItem& item) {
  auto before = [](const TMenuItem& a, const TMenuItem& b) {
    const bool fa = a.Command == MenuTag::FavoritesFolder, fb = b.Command == MenuTag::FavoritesFolder;
    if (fa != fb) return fa;
    return Lower(a.Caption) < Lower(b.Caption);
  };
  // The sort is stable, so entries whose captions differ only in case keep the order in which they
  // were added.
  std::stable_sort(item.Items.begin(), item.Items.end(), before);
  for (TMenuItem& child : item.Items)
    if (child.Command == MenuTag::FavoritesFolder) SortFavorites(child);
}

void Insert(TMenuItem& parent, size_t index, std::vector<TMenuItem>& items) {
  // An index past the end appends. The items are moved out of the vector passed in, so the caller
  // must not read them afterwards.
  index = std::min(index, parent.Items.size());
  parent.Items.insert(parent.Items.begin() + static_cast<std::ptrdiff_t>(index), std::make_move_iterator(items.begin()),
                      std::make_move_iterator(items.end()));
}

}  // namespace

std::string UndoRedoCaption(bool undo, bool enabled, const std::string& operationName) {
  return enabled ? std::string(undo ? "&Undo " : "&Redo ") + EscapeMenuCaption(operationName)
                 : std::string(undo ? "No operation to undo" : "No operation to redo");
}

std::string TMenuBinder::WithHotKey(std::string caption, int32_t command) const {
  // Cutting the old key text first makes the call repeatable: "Open\tCtrl+O" becomes "Open" before
  // the current key is appended, so keys never pile up. It also leaves the bare caption when hot
  // keys are switched off.
  if (const size_t tab = caption.find('\t'); tab != std::string::npos) caption.erase(tab);
  if (Sources.ShowHotKeys()) {
    const std::string key = Manager.KeyTextOf(command);
    if (!key.empty()) caption += "\t" + key;
  }
  return caption;
}

void TMenuBinder::BindMenuCommands(TMenuItem& menu) {
  for (size_t i = menu.Items.size(); i-- > 0;) {
    TMenuItem& item = menu.Items[i];
    BindMenuCommands(item);
    if (item.Command != 0) item.Caption = WithHotKey(item.Caption, item.Command);
  }
}

void TMenuBinder::RefreshMenu(TMenuItem& menu, TMenuKind kind) {
  const bool main = kind == TMenuKind::Main;
  for (TMenuItem& item : menu.Items) {
    RefreshMenu(item, kind);
    // The first matching branch below wins, so a command that also lies in a later number range is
    // handled by the earlier test alone. Enabled is set before the branches because some of them
    // read it.
    const int32_t t = item.Command;
    if (t == 0) continue;
    item.Enabled = Manager.IsCommandEnabled(t);
    TCommandDocument* doc = Manager.GetTargetDocument();
    if (ChecksEverywhere(t)) {
      item.Checked = Manager.IsCommandChecked(t);
    } else if (ChecksInMainMenu(t)) {
      item.Checked = main && Manager.IsCommandChecked(t);
    } else if (t == cmd::FLATTOOLBARBUTTONS) {
      item.Checked = main && Manager.IsCommandChecked(t);
      item.Visible = !Sources.VisualStyles();
    } else if (t == cmd::MAINCOMMANDSET || t == cmd::ALTERNATIVE) {
      item.Radio = true;
      item.Checked = Manager.IsCommandChecked(t);
    } else if (t == cmd::SHOWBOOKMARKS) {
      // The bookmark item disappears without a document, without bookmarks, or while a header or
      // footer is edited. A hidden item is never left checked.
      item.Visible = doc && !doc->IsEditingHeaderFooter() && doc->HasBookmarks();
      item.Checked = item.Visible && main && Manager.IsCommandChecked(t);
    } else if (t == cmd::SHOWFORMATPALETTE) {
      item.Visible = Sources.FloatingFormatPalette();
      item.Checked = Manager.IsCommandChecked(t);
    } else if (t == cmd::TOGGLEINSERTOVERWRITE) {
      // The check mark stands for insert mode, the opposite of the state the environment reports.
      item.Checked = !Manager.Environment().IsOverwriteMode();
    } else if (t == cmd::UNDO || t == cmd::REDO) {
      const bool undo = t == cmd::UNDO;
      const std::string name = undo ? Sources.UndoOperationName() : Sources.RedoOperationName();
      // The caption is built anew on each refresh, which drops the key text that binding had
      // added, so it is appended again here.
      item.Caption = WithHotKey(UndoRedoCaption(undo, item.Enabled, name), t);
    } else if (t == cmd::PREVIOUSBOOKMARK || t == cmd::NEXTBOOKMARK || t == MenuTag::BookmarkSeparator) {
      // Without a target document these items keep the visibility they had.
      if (doc) item.Visible = doc->HasBookmarks();
    } else if (t == cmd::UPDATEFIELD) {
      item.Visible = doc && Sources.CaretFieldUpdatable();
    } else if (t == MenuTag::FieldHeader) {
      item.Caption = "Field (" + Sources.CaretFieldDisplayName() + ")";
    } else if (In(t, cmd::CONTINUOUS, cmd::ODDPAGESECTIONBREAK)) {
      item.Checked = item.Enabled && Manager.IsCommandChecked(t);
    } else if (t == MenuTag::SectionBreakSubmenu) {
      // The submenu has no enabled state of its own to go by; it is shown exactly when the
      // continuous break, one of its commands, is enabled.
      item.Visible = Manager.IsCommandEnabled(cmd::CONTINUOUS);
    } else if (t == cmd::REMOVEOBSOLETEINSERTEDPICTURES || t == cmd::REMOVEALLINSERTEDPICTURES ||
               t == MenuTag::PictureHistorySeparator1 || t == MenuTag::PictureHistorySeparator2) {
      item.Visible = !Sources.InsertPictureHistoryEmpty();
    } else if (t == cmd::NOSPELLCHECKERFORS) {
      item.Caption = "(no spellchecker for " + Sources.SpellingLanguageName() + ")";
    } else if (t == cmd::CLEARIGNOREDWORDS) {
      item.Visible = Sources.HasIgnoreAllLexicon();
    } else if (In(t, 1000, 1099)) {
      // The formats follow each other from NEWRTFDOCUMENT: with default format 2, the item of
      // NEWRTFDOCUMENT + 2 becomes the default one. The main menu shows no default here.
      item.Default = !main && t == cmd::NEWRTFDOCUMENT + Sources.DefaultDocumentFormat();
    } else if (IsListMarker(t)) {
      item.Visible = false;
    } else if (t == cmd::INSERTCLIP) {
      item.Default = true;
    } else if (t == cmd::PICTUREFORMAT) {
      item.Default = !main;
    } else if (t == cmd::RESTOREFROMSYSTEMTRAY) {
      item.Default = kind == TMenuKind::Tray;
    }
  }
}

void RemoveRedundantSeparators(TMenuItem& parent) {
  auto& items = parent.Items;
  // Only hidden list markers count as absent. An ordinary item that is hidden still counts as a
  // neighbour and keeps a separator beside it alive.
  auto absent = [](const TMenuItem& i) { return !i.Visible && IsListMarker(i.Command); };
  // Going backwards keeps the indexes still to be visited valid after an erase, and lets the first
  // separator of a run survive. In "A - - B" the second separator goes because its nearest
  // neighbour is a separator, then the first stays between A and B. In "A - -" both go, since each
  // has nothing after it when its turn comes.
  for (size_t i = items.size(); i-- > 0;) {
    if (!items[i].IsSeparator()) continue;
    bool before = false, after = false;
    const TMenuItem* nearest = nullptr;
    for (size_t k = i; k-- > 0;) {
      if (absent(items[k])) continue;
      before = true;
      nearest = &items[k];
      break;
    }
    for (size_t k = i + 1; k < items.size(); ++k)
      if (!absent(items[k])) {
        after = true;
        break;
      }
    if (!before || !after || (nearest && nearest->IsSeparator())) items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TMenuBinder::ReplaceList(TMenuItem& menu, int32_t placeholder, int32_t endMarker,
                              void (TMenuBinder::*insert)(TMenuItem&, size_t)) {
  bool inserted = false;
  for (size_t i = 0; i < menu.Items.size(); ++i) {
    if (menu.Items[i].Command != placeholder) continue;
    // The items up to the end marker are the previous list.
    size_t end = i + 1;
    while (end < menu.Items.size() && menu.Items[end].Command != endMarker) ++end;
    // The end marker is erased with the list while the placeholder stays for the next rebuild.
    // With the placeholder at 2 and the marker at 6, items 3 to 6 go. When no marker follows, the
    // list has not been filled yet and nothing is erased.
    if (end < menu.Items.size()) menu.Items.erase(menu.Items.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                                  menu.Items.begin() + static_cast<std::ptrdiff_t>(end) + 1);
    // An insert method adds nothing when its source is empty, so the size tells whether separators
    // may now need cleaning up.
    const size_t before = menu.Items.size();
    (this->*insert)(menu, i + 1);
    inserted = inserted || menu.Items.size() != before;
  }
  if (inserted) RemoveRedundantSeparators(menu);
  // Submenus are searched whether or not this level had the placeholder, so a customised menu may
  // hold the list at any depth, even more than once.
  for (TMenuItem& item : menu.Items)
    if (!item.Items.empty()) ReplaceList(item, placeholder, endMarker, insert);
}

std::string TMenuSources::FavoriteItemCaption(const std::string& shortcut) const {
  return FileNameOf(ResolveShortcut(shortcut));
}

void TMenuBinder::RefreshFavorites(TMenuItem& main) {
  if (!(Manager.RefreshFlags & crfFavoritesChanged)) return;
  // The favorites must be reloaded before the list is rebuilt, because the new items hold indexes
  // into this vector and clicks look them up there.
  Manager.Favorites = Sources.FindFavorites();
  ReplaceList(main, cmd::FAVORITESLIST, MenuTag::FavoritesEnd, &TMenuBinder::InsertFavoriteItems);
  Manager.RefreshFlags &= ~crfFavoritesChanged;
}

void TMenuBinder::RefreshRecentDocuments(TMenuItem& main) {
  if (!(Manager.RefreshFlags & crfRecentDocumentsChanged)) return;
  ReplaceList(main, cmd::RECENTDOCUMENTSLIST, MenuTag::RecentDocumentsEnd, &TMenuBinder::InsertRecentFileItems);
  Manager.RefreshFlags &= ~crfRecentDocumentsChanged;
}

void TMenuBinder::RefreshWindowList(TMenuItem& main) {
  if (!(Manager.RefreshFlags & crfWindowListChanged)) return;
  ReplaceList(main, cmd::WINDOWLIST, MenuTag::WindowListEnd, &TMenuBinder::InsertWindowListItems);
  Manager.RefreshFlags &= ~crfWindowListChanged;
}

void TMenuBinder::InsertFavoriteItems(TMenuItem& parent, size_t index) {
  const auto& favorites = Manager.Favorites;
  if (favorites.empty()) return;
  const std::string folder = Sources.FavoritesFolder();
  TMenuItem root;
  for (size_t i = 0; i < favorites.size(); ++i) {
    std::string relative = favorites[i];
    // Only the path below the favorites folder makes submenus: with the folder "/fav/",
    // "/fav/Work/a" leaves "Work/a", which gives a submenu "Work" with one entry.
    if (!folder.empty() && relative.rfind(folder, 0) == 0) relative.erase(0, folder.size());
    TMenuItem* current = &root;
    for (size_t slash; (slash = relative.find('/')) != std::string::npos; relative.erase(0, slash + 1)) {
      const std::string caption = EscapeMenuCaption(relative.substr(0, slash));
      auto& items = current->Items;
      // Searching from the back finds the folder added last first, which is usually the one
      // wanted, as files of one folder tend to follow each other. The pointer into the vector
      // stays valid because the walk goes on to grow only the child's own items.
      auto found = std::find_if(items.rbegin(), items.rend(), [&](const TMenuItem& m) { return m.Caption == caption; });
      if (found == items.rend()) {
        TMenuItem sub;
        sub.Caption = caption;
        sub.Command = MenuTag::FavoritesFolder;
        items.push_back(std::move(sub));
        current = &items.back();
      } else {
        current = &*found;
      }
    }
    TMenuItem item;
    item.Caption = EscapeMenuCaption(Sources.FavoriteItemCaption(favorites[i]));
    // The index is that of the unsorted favorites vector, so sorting the menu does not disturb it.
    // The first favorite gets command 0, and the role alone tells it from an item without a
    // command.
    item.Command = -static_cast<int32_t>(i);
    item.Role = TMenuItem::OpenFavorite;
    current->Items.push_back(std::move(item));
  }
  SortFavorites(root);
  // The list brings a separator on both sides and leaves any redundant one to the caller;
  // ReplaceList removes those after inserting.
  std::vector<TMenuItem> list{Separator()};
  list.insert(list.end(), root.Items.begin(), root.Items.end());
  list.push_back(Separator());
  list.push_back(Marker(MenuTag::FavoritesEnd));
  Insert(parent, index, list);
}

void TMenuBinder::InsertRecentFileItems(TMenuItem& parent, size_t index) {
  const std::vector<std::string> recent = Sources.RecentDocuments();
  if (recent.empty()) return;
  std::vector<TMenuItem> list{Separator()};
  for (size_t i = 0; i < recent.size(); ++i) {
    TMenuItem item;
    item.Caption = EscapeMenuCaption(Sources.ShortenPathForDisplay(recent[i]));
    item.Command = -static_cast<int32_t>(i);
    item.Role = TMenuItem::OpenRecentDocument;
    list.push_back(std::move(item));
  }
  list.push_back(Separator());
  for (auto [caption, tag] : {std::pair<const char*, int32_t>{"Remove Obsolete", 340}, {"Remove All", 343}}) {
    TMenuItem item;
    item.Caption = caption;
    item.Command = tag;
    list.push_back(std::move(item));
  }
  list.push_back(Separator());
  list.push_back(Marker(MenuTag::RecentDocumentsEnd));
  Insert(parent, index, list);
  // The list's own separators may now stand first, last or next to one already in the menu, so
  // they are cleaned up here for callers that insert directly.
  RemoveRedundantSeparators(parent);
}

void TMenuBinder::InsertWindowListItems(TMenuItem& parent, size_t index) {
  const std::vector<std::string> captions = Sources.DocumentCaptions();
  if (captions.empty()) return;
  const int active = Sources.ActiveDocumentIndex();
  std::vector<TMenuItem> list{Separator()};
  // Nine windows at most get an item of their own, with the digits 1 to 9 as access keys.
  for (size_t n = 0; n < std::min<size_t>(captions.size(), 9); ++n) {
    TMenuItem item;
    item.Caption = "&" + std::to_string(n + 1) + " " + EscapeMenuCaption(captions[n]);
    item.Command = cmd::ACTIVATEDOCUMENT1 + static_cast<int32_t>(n);
    item.Checked = active == static_cast<int>(n);
    list.push_back(std::move(item));
  }
  if (captions.size() > 9) {
    TMenuItem other;
    other.Caption = "Other...";
    other.Command = cmd::ACTIVATEDOCUMENT;
    // Stands for the windows not listed: with 12 documents and index 10 active, none of the nine
    // items is checked and this one is.
    other.Checked = active >= 9;
    list.push_back(std::move(other));
  }
  list.push_back(Separator());
  list.push_back(Marker(MenuTag::WindowListEnd));
  Insert(parent, index, list);
  RemoveRedundantSeparators(parent);
}

void TMenuBinder::ItemClicked(const TMenuItem& item) {
  switch (item.Role) {
    case TMenuItem::RunCommand: Manager.Execute(item.Command); return;
    case TMenuItem::OpenFavorite: {
      // Undoes the negated index: command -2 gives entry 2. A positive command would wrap to a
      // huge unsigned value and fail the bounds test, as does an index beyond a list that has
      // shrunk.
      const size_t i = static_cast<size_t>(-item.Command);
      if (i < Manager.Favorites.size() && OpenFile) OpenFile(Sources.ResolveShortcut(Manager.Favorites[i]));
      return;
    }
    case TMenuItem::OpenRecentDocument: {
      // The list is read again at the click, so the index names the right file only if the menu
      // was rebuilt after the last change to the list.
      const std::vector<std::string> recent = Sources.RecentDocuments();
      const size_t i = static_cast<size_t>(-item.Command);
      if (i < recent.size() && OpenFile) OpenFile(recent[i]);
      return;
    }
    case TMenuItem::SpellingSuggestion:
    case TMenuItem::AutoCorrectSuggestion:
      // Suggestions are stored from -1 downwards, so -1 is suggestion 0 and -3 is suggestion 2.
      // Items that are not negative carry no suggestion and do nothing.
      if (item.Command < 0) Sources.ReplaceBySuggestion(-item.Command - 1, item.Role == TMenuItem::AutoCorrectSuggestion);
      return;
    case TMenuItem::LanguageItem:
    case TMenuItem::LanguageItemOfDocumentMenu:
      // Unlike a suggestion, a language is its plain negated number, with no shift by one: -1031
      // applies language 1031.
      if (item.Command < 0) Sources.ApplyLanguage(-item.Command, item.Role == TMenuItem::LanguageItemOfDocumentMenu);
      return;
  }
}

}  // namespace tavelmir
