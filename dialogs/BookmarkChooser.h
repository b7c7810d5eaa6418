#pragma once

#include <string>

class QWidget;

namespace tavelmir {

class TDocument;

// The bookmarks dialog in choose mode: true on OK with the chosen name.
bool ChooseBookmark(TDocument& document, std::string& name, QWidget* parent);

}  // namespace tavelmir
