#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Manual hyphenation: the document's words at line ends, one by one, with
// the user choosing where each breaks; the choice becomes an optional hyphen.

namespace tavelmir {

class TDocument;
struct THyphenationSettings;

// The window that asks where one word breaks. points: breaks the
// hyphenation data suggests; a break is allowed from lockedStart + 1 to
// length - lockedEnd letters. true on OK with chosen = letters before the
// break, or -1 to leave the word whole; false on Cancel.
class TManualHyphenationDialog {
 public:
  virtual ~TManualHyphenationDialog() = default;
  virtual bool ShowManualHyphenation(const std::string& word, int32_t language, const std::vector<int32_t>& points,
                                     int32_t& chosen, int32_t lockedEnd, int32_t lockedStart) = 0;
};

// Until the language tools bring the window: says it is not there yet and
// answers Cancel, so the pass ends at its first word having changed nothing.
class TNullManualHyphenationDialog final : public TManualHyphenationDialog {
 public:
  bool ShowManualHyphenation(const std::string& word, int32_t language, const std::vector<int32_t>& points,
                             int32_t& chosen, int32_t lockedEnd, int32_t lockedStart) override;
};

TManualHyphenationDialog& ManualHyphenationDialog();
// nullptr puts the null one back. The dialog is borrowed.
void InstallManualHyphenationDialog(TManualHyphenationDialog* dialog);

struct THyphenationPassResult {
  bool Cancelled = false;
  int32_t Skipped = 0;  // paragraphs with "Do not hyphenate" set
};

// The Hyphenation command's manual pass: stores the options (one undo step
// when they change), then, over the selection or else the text being
// edited, asks about each word that does not fit at a line end. Removing a
// word's optional hyphens and typing the chosen one are undo steps of their
// own, so Cancel keeps what was done. Ends with the completion message
// unless cancelled.
THyphenationPassResult Hyphenate(TDocument& document, const THyphenationSettings& options);

}  // namespace tavelmir
