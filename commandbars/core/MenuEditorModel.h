#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ResourceMenus.h"

namespace tavelmir {

// The rules of the menu editor, on a copy of the main menu.
namespace menuedit {

inline constexpr size_t kMaxEntries = 64;
inline constexpr int kMaxSubmenuLevel = 5;  // a new submenu at most this far below the bar
// The byte length of a caption the saved menu can hold.
inline constexpr size_t kMaxCaptionBytes = MaxMenuCaption;

// Entries the program fills at run time (recent documents, favourites, the
// toolbar and document-bar options, the window list).
bool IsDynamicEntry(const TMenuItem& item);
bool IsPlaceholder(const TMenuItem& item);

// The saved form: captions up to the TAB (no hot key text), "?" for dynamic
// entries and placeholders, no children under a dynamic entry.
std::vector<uint8_t> SaveMenuToMemory(const std::vector<TMenuItem>& bar);

// The accelerator letter of a caption (after its first single "&"), upper-cased; 0 for none.
char AcceleratorOf(const std::string& caption);
// Gives entry `index` of the list a letter no other entry uses, when its own is taken.
void FixAccelerator(std::vector<TMenuItem>& list, size_t index);

// An empty list gets "(Empty)"; a list of two or more loses its placeholders.
void FixPlaceholders(std::vector<TMenuItem>& list);

// Whether the list takes one more entry.
bool CanInsertInto(const std::vector<TMenuItem>& list);
// Whether `moved` may go into `target`: never into its own submenus.
bool CanMoveInto(const TMenuItem& moved, const std::vector<TMenuItem>& target);

// Renames entry `index` (the text before the TAB; the hot key part stays).
// "" when done, else the message that refuses it: an empty caption, or one
// longer than the saved menu can hold.
std::string Rename(std::vector<TMenuItem>& list, size_t index, const std::string& text);

}  // namespace menuedit

}  // namespace tavelmir
