// The frame's file dialogs in one place: plain, non-native QFileDialogs
// until the program's open and save dialogs with preview replace them.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace tavelmir {

// "Open Document": existing files, several at once; empty when cancelled.
std::vector<std::string> AskOpenDocumentNames(QWidget* parent);
// A save dialog with the name proposed; empty when cancelled.
std::string AskSaveDocumentName(QWidget* parent, const std::string& proposedName);

}  // namespace tavelmir
