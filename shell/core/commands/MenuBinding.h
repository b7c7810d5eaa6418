// Binds menu trees (TMenuItem) to the command manager: captions with their
// hot keys, the enabled, checked, visible, default and radio states, the
// changing captions, and the three lists the main menu builds at run time
// (favorites, recent documents, document windows). The user interface
// mirrors the trees into its widgets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ResourceMenus.h"
#include "shell/core/commands/CommandManager.h"

namespace tavelmir {

// Role tags of menu items, besides command numbers.
namespace MenuTag {
inline constexpr int32_t FavoritesEnd = 1251;
inline constexpr int32_t RecentDocumentsEnd = 1301;
inline constexpr int32_t WindowListEnd = 90301;
inline constexpr int32_t FavoritesFolder = 1000001000;
inline constexpr int32_t FieldHeader = 150220;
inline constexpr int32_t BookmarkSeparator = 150260;
inline constexpr int32_t SectionBreakSubmenu = 150310;
inline constexpr int32_t PictureHistorySeparator1 = 150315;
inline constexpr int32_t PictureHistorySeparator2 = 150320;
}  // namespace MenuTag

// What binding needs from the rest of the program; each answer is that of
// a program without the part, until the part is there.
class TMenuSources {
 public:
  virtual ~TMenuSources() = default;
  // The option to show hot keys in menus.
  virtual bool ShowHotKeys() const { return false; }
  virtual bool VisualStyles() const { return false; }
  virtual int DefaultDocumentFormat() const { return 0; }
  virtual bool InsertPictureHistoryEmpty() const { return true; }
  virtual bool FloatingFormatPalette() const { return false; }
  // The names of the operations Undo and Redo would reverse and repeat.
  virtual std::string UndoOperationName() const { return {}; }
  virtual std::string RedoOperationName() const { return {}; }
  // The field at the caret of the target document.
  virtual bool CaretFieldUpdatable() const { return false; }
  virtual std::string CaretFieldDisplayName() const { return {}; }
  // Spelling: the current language's name and whether an ignore-all lexicon exists.
  virtual std::string SpellingLanguageName() const { return {}; }
  virtual bool HasIgnoreAllLexicon() const { return false; }

  // The favorites folder (ending in "/") and the full names of the shortcut
  // files in it and its subfolders, subfolders first.
  virtual std::string FavoritesFolder() const { return {}; }
  virtual std::vector<std::string> FindFavorites() const { return {}; }
  // A shortcut's target; the shortcut itself when it cannot be resolved.
  virtual std::string ResolveShortcut(const std::string& shortcut) const { return shortcut; }
  // A favorite's caption: the file name of the shortcut's target.
  virtual std::string FavoriteItemCaption(const std::string& shortcut) const;
  // The recent documents, most recent first, and a path shortened for display.
  virtual std::vector<std::string> RecentDocuments() const { return {}; }
  virtual std::string ShortenPathForDisplay(const std::string& path) const { return path; }
  // The captions of the open document windows in list order, and the active one's index.
  virtual std::vector<std::string> DocumentCaptions() const { return {}; }
  virtual int ActiveDocumentIndex() const { return -1; }

  // Run-time items of the spelling and language menus: replace the
  // misspelt word by a suggestion (first adding the pair to AutoCorrect),
  // give the selection a language (from the document's own pop-up also the
  // word at the caret when nothing is selected).
  virtual void ReplaceBySuggestion(int /*suggestion*/, bool /*addToAutoCorrect*/) {}
  virtual void ApplyLanguage(int32_t /*language*/, bool /*fromDocumentMenu*/) {}
};

// Until the hot key option, the document list, favorites, fields and
// spelling are there.
class TNullMenuSources final : public TMenuSources {};

enum class TMenuKind : uint8_t { Main, Popup, Tray };

class TMenuBinder {
 public:
  TMenuBinder(TCommandManager& manager, TMenuSources& sources) : Manager(manager), Sources(sources) {}

  // Cuts captions at their TAB and appends the key text when the option asks.
  void BindMenuCommands(TMenuItem& menu);
  void RefreshMenu(TMenuItem& menu, TMenuKind kind);
  // Each rebuilds its list in every submenu of the main menu when its
  // refresh flag is set, and clears the flag.
  void RefreshFavorites(TMenuItem& main);
  void RefreshRecentDocuments(TMenuItem& main);
  void RefreshWindowList(TMenuItem& main);
  // Insert a list at a place of any menu (toolbar drop-downs use them too).
  void InsertFavoriteItems(TMenuItem& parent, size_t index);
  void InsertRecentFileItems(TMenuItem& parent, size_t index);
  void InsertWindowListItems(TMenuItem& parent, size_t index);

  // What a click on a bound item runs.
  void ItemClicked(const TMenuItem& item);
  // Opening a favorite or a recent document, until the document list does it.
  std::function<void(const std::string& file)> OpenFile;

 private:
  std::string WithHotKey(std::string caption, int32_t command) const;
  void ReplaceList(TMenuItem& main, int32_t placeholder, int32_t endMarker, void (TMenuBinder::*insert)(TMenuItem&, size_t));

  TCommandManager& Manager;
  TMenuSources& Sources;
};

// Frees the separators of one submenu that stand first, last, or after
// another separator (hidden list markers count as absent).
void RemoveRedundantSeparators(TMenuItem& parent);
// The Undo or Redo item's caption: "&Undo " and the operation's name, or
// that there is nothing to undo (redo) when the command is disabled.
std::string UndoRedoCaption(bool undo, bool enabled, const std::string& operationName);

}  // namespace tavelmir
