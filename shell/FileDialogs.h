// The frame's file dialogs in one place: the program's open and save
// dialogs (commandbars/FrameFileDialogs) with their preview, folder history
// and the format table's filters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace tavelmir {

class TFrameFileDialogs;

// The one set of file dialogs of the frame `frame` (null: of no frame), made
// on first use and gone with the frame or the application.
TFrameFileDialogs& ProgramFileDialogs(QWidget* frame);

// "Open Document": existing files, several at once; empty when cancelled.
std::vector<std::string> AskOpenDocumentNames(QWidget* parent);
// "Open Document" for the Open Document command: starts in `folder` with
// no file name when it is not empty, and shows the read-only box, whose
// state goes to readOnly.
std::vector<std::string> AskOpenDocumentNames(QWidget* parent, const std::string& folder, bool& readOnly);
// The formats a save dialog offers ("description|patterns|..."), its title,
// and the entry chosen (1-based), in and out. No filter: every file.
struct TSaveDialogFormats {
  std::string Title;
  std::string Filter;
  int32_t FilterIndex = 1;
};

// A save dialog with the name proposed; empty when cancelled. A ".zip" name
// goes to the archive dialog.
std::string AskSaveDocumentName(QWidget* parent, const std::string& proposedName);
std::string AskSaveDocumentName(QWidget* parent, const std::string& proposedName, TSaveDialogFormats& formats);

}  // namespace tavelmir
