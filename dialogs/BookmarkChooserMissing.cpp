#include "dialogs/BookmarkChooser.h"

namespace tavelmir {

// Until the bookmarks dialog comes, nothing is chosen.
bool ChooseBookmark(TDocument&, std::string&, QWidget*) { return false; }

}  // namespace tavelmir
