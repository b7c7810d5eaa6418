#pragma once

#include <cstdint>
#include <string>

#include "document/model/EditChangeInfo.h"

// The paste worker (kind 15): clipboard data enters the document as typed
// text, as an insertion stream, as a hyperlink or, for a block copied
// column-wise, line by line at the caret's x.

namespace tavelmir {

class TDocument;
class TOperation;

inline constexpr const char* kPasteErrorMessage =
    "Error pasting data from the clipboard. This error might be caused by invalid data in the clipboard or by "
    "lack of system resources. We strongly recommend that you save the active document to another location, "
    "close Tavelmir and reboot your operating system.";

// choice: 0 the best format the clipboard manager offers, 1 or 13 plain
// text, another value that clipboard format (paste special). asText pastes
// the plain text when the clipboard offers some.
void PasteFromClipboard(TDocument& document, bool asText, int32_t choice, TEditChangeInfo& change,
                        TOperation& operation);

// The link an Internet shortcut on the clipboard names: UTF-8 or UTF-16
// ("text/x-moz-url": the address, a line break, the title); its first line.
std::string InternetShortcutTarget(const std::string& bytes);

// Kind 15 (args.Byte1 as text, args.Int1 the format choice).
void RegisterPasteWorker();

}  // namespace tavelmir
