/*
 * Forwards to the bookmarks dialog, where the true argument asks for choose mode.
 */
#include "dialogs/BookmarkChooser.h"

#include "commandbars/BookmarkForm.h"

namespace tavelmir {

bool ChooseBookmark(TDocument& document, std::string& name, QWidget* parent) {
  return ShowBookmarksDialog(document, true, name, parent);
}

}  // namespace tavelmir
