/*
 * Turns document and spelling state into what the status panels display. The icon functions share
 * one fixed order of six flags, from the document through the panel's text to the icon under the
 * mouse. The spelling functions choose a picture cell and pack it into the panel's text, and
 * CaretLineOnPage finds the caret's place on its page.
 */
#include "shell/core/status/StatusIcons.h"

#include "document/layout/Page.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"

namespace tavelmir {

TStatusIcons StatusIconsOf(const TDocument& document) {
  const bool untitled = document.Switch(TDocSwitch::Untitled);
  // The values are positional and must stay in the order of kStatusIconHints.
  return {untitled,
          !untitled && document.Host().IsTemplateFile(document.FileName),
          document.Switch(TDocSwitch::SafeCopyExists) && !document.Switch(TDocSwitch::ChangedSinceSafeCopy),
          document.Switch(TDocSwitch::RestoredMark),
          document.PrintPreview,
          document.Format == kEncryptedFormat};
}

std::string StatusIconString(const TStatusIcons& icons) {
  std::string text;
  for (bool on : icons) text += on ? '1' : '0';
  return text;
}

int StatusIconAt(int x) {
  // Needed because integer division rounds toward zero: -5 / 15 would give icon 0. With 15-pixel
  // icons, 44 gives icon 2, 45 gives 3 and 90 gives -1.
  if (x < 0) return -1;
  const int index = x / kStatusIconWidth;
  return index < kStatusIconCount ? index : -1;
}

std::string SpellingPanelText(bool checkAsYouType, bool inPreview, int cell) {
  // Option on, no preview and cell 5 give 1 + 0 + 20 = "21", so a change in one of the three
  // changes the text.
  return std::to_string((checkAsYouType ? 1 : 0) + 2 * (inPreview ? 1 : 0) + 4 * cell);
}

int SpellingIconCell(bool checkAsYouType, int state, int phase) {
  const int shown = ShownSpellingState(checkAsYouType, state);
  return shown == 5 ? 5 + phase % 6 : shown;
}

TCaretLineOnPage CaretLineOnPage(const TDocument& document) {
  TCaretLineOnPage at;
  const TCaretPos& caret = document.Caret;
  if (caret.Paragraph < 0 || caret.Paragraph >= document.ParagraphCount()) return at;
  const TParagraph& paragraph = document.Paragraph(caret.Paragraph);
  if (caret.Line < 0 || caret.Line >= paragraph.GetLineCount()) return at;
  const TParLine& line = *paragraph.Lines[static_cast<size_t>(caret.Line)];
  at.Column = caret.Offset - line.FirstChar + 1;
  // Pixels at 96 to the inch become twips at 1440 to the inch: a top of 20 gives 300.
  at.TopTwips = line.Top * 1440 / 96;
  // The number within the paragraph stands in when the line has no page or is not found on it.
  at.Line = caret.Line + 1;
  if (line.Page == nullptr) return at;
  const bool inMain = document.GetTextPart(caret.Paragraph) == tpMain;
  int number = 0;
  for (const TParLine* onPage : line.Page->Lines) {
    if (onPage == nullptr || onPage->Paragraph == nullptr) continue;
    if (inMain && document.GetTextPart(onPage->Paragraph->Index) == tpHeadersFooters) continue;
    ++number;
    if (onPage == &line) {
      at.Line = number;
      break;
    }
  }
  return at;
}

}  // namespace tavelmir
