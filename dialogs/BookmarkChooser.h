#pragma once

#include <string>

class QWidget;

namespace tavelmir {

class TDocument;

// Picks one of the document's bookmarks; true on OK with the chosen name.
bool ChooseBookmark(TDocument& document, std::string& name, QWidget* parent);

}  // namespace tavelmir
