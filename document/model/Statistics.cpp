/*
 * Counts the words, characters, sentences, lines and pages of the selection or of the current text
 * and shows them in a message box. ShowStatistics has CollectStatistics fill a record, paragraph
 * by paragraph through CountParagraph, and FormatStatistics turn it into caption and text.
 * Pagination has to run before the counting, because page and line numbers are read from the
 * finished layout.
 */
#include "document/model/Statistics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "document/model/Document.h"
#include "foundation/text/DateTime.h"
#include "foundation/text/DateTimeFormatsPicture.h"
#include "foundation/services/MessageBox.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "foundation/text/UiTexts.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {

namespace {

// Counts the characters [a, b) of one paragraph into the record.
void CountParagraph(TDocument& doc, int32_t p, int32_t a, int32_t b, TDocStatistics& s) {
  const TParagraph& par = doc.Paragraph(p);
  const int32_t len = par.TextLength();
  // b is clamped against the already clamped a, so a reversed or overlong range becomes an empty
  // or shorter one.
  a = std::clamp(a, 0, len);
  b = std::clamp(b, a, len);
  // The quick switch leaves paragraphs, lines and sentences at 0; words, characters and pictures
  // are still counted.
  const bool quick = doc.Switch(TDocSwitch::QuickStatistics);
  if (!quick) {
    // A length of 1 is the paragraph mark alone, which is no counted paragraph. The test uses the
    // whole length, so a partly selected paragraph counts too.
    if (len > 1) ++s.Paragraphs;
    const int32_t last = par.FindLineOfOffset(b, 0, 1);
    const int32_t first = par.FindLineOfOffset(a, TCaretPos::kLaterLine, 0);
    s.Lines += std::max(0, last - first) + 1;
  }

  // A word is a run of non-separators and is counted when a separator closes it. A selection that
  // starts inside a word counts the remaining piece as a word.
  const TCharSet& separators = CharacterTables().WordSeparatorChars;
  int32_t wordLength = 0;
  for (int32_t o = a; o < b; ++o) {
    const uint8_t c = par.TextAt(o);
    if (!separators[c]) {
      ++wordLength;
    } else if (wordLength > 0) {
      ++s.Words;
      wordLength = 0;
    }
    if (IsStatisticsChar(c)) {
      ++s.CharsWithSpaces;
      if (c != ' ' && c != tcNonBreakingSpace) ++s.CharsWithoutSpaces;
    }
    if (c == tcPicture) ++s.Pictures;
  }
  // The last run has no separator behind it: in "ab cd" the blank counts "ab" and this line counts
  // "cd".
  if (wordLength > 0) ++s.Words;

  // From len - 1 on there is only the paragraph mark, which holds no sentence.
  if (quick || a >= len - 1) return;
  TCaretPos at;
  at.Paragraph = p;
  at.Offset = a;
  // Sentence starts must increase. If the lookup returns the same sentence again, the comparison
  // with previousStart ends the loop, which would otherwise not terminate. The first sentence may
  // begin before a, so a selection inside a sentence counts it.
  int32_t previousStart = -1;
  for (;;) {
    const TDocRange sentence = doc.GetSentenceAt(at);
    const int32_t start = sentence.Start.Offset;
    if (start <= previousStart || IsRangeEmpty(sentence) || start >= b) break;
    if (!doc.GetRangeText(sentence).empty()) ++s.Sentences;
    previousStart = start;
    const TCaretPos next = doc.GetNextWordStart(sentence.End);
    if (next.Paragraph != p) break;
    at.Offset = next.Offset;
  }
}

// A date-time of the document information (days since 1899-12-30) in the
// user's short date and a long time.
std::string FormatInfoDate(double value) {
  const TDateTimeValue v = SplitDateTime(value);
  const TDateTimePictureFormatter formatter(UserDefaultLangId());
  return formatter.Format(formatter.ShortDatePicture() + " HH:mm:ss", v);
}

std::string Grouped(int64_t n) { return FormatGroupedNumber(static_cast<double>(n)); }

}  // namespace

void TDocument::FormatStatistics(const TDocStatistics& s, std::string& caption, std::string& text) const {
  caption = HasSelection() ? "Selection Statistics"
            : HeaderFooterField() ? "Header/Footer Statistics"
                                  : "Document Statistics";
  // A format number outside the table gives an empty name instead of an index past its end.
  const char* format = s.Format >= 0 && s.Format < static_cast<int32_t>(FormatNames.size())
                           ? FormatNames[static_cast<size_t>(s.Format)]
                           : "";
  text = "Pages: " + Grouped(s.Pages) + "||Words: " + Grouped(s.Words) + "||Sentences: " + Grouped(s.Sentences) +
         "||Char. (without spaces): " + Grouped(s.CharsWithoutSpaces) +
         "||Char. (with spaces): " + Grouped(s.CharsWithSpaces) + "||Paragraphs: " + Grouped(s.Paragraphs) +
         "||Lines: " + Grouped(s.Lines) + "||Pictures: " + Grouped(s.Pictures) +
         "||||           Global Statistics:||||File size: " + Grouped(s.FileSize) + " bytes||Format: " + format;
  std::string dates;
  auto add = [&dates](const std::string& line) { dates += (dates.empty() ? "" : "\r") + line; };
  if (Info.Created != 0) add("Created: " + FormatInfoDate(Info.Created));
  // A modification time equal to the creation time is left out, and the name of the last saver
  // goes with it.
  if (Info.Modified != 0 && Info.Modified != Info.Created) {
    add("Modified: " + FormatInfoDate(Info.Modified));
    if (!Info.LastSavedBy.empty()) add("Last saved by: " + Info.LastSavedBy);
  }
  if (Info.Printed != 0) add("Last printed: " + FormatInfoDate(Info.Printed));
  if (!dates.empty()) text += "\r\r" + dates;
}

void TDocument::ShowStatistics() {
  TDocStatistics s;
  CollectStatistics(s);
  std::string caption, text;
  FormatStatistics(s, caption, text);
  TMessageBoxes& boxes = CurrentMessageBoxes();
  // ShowMessageBox takes no caption argument, so the caption has to be set in the shared Info
  // before the call.
  boxes.Info.Caption = caption;
  boxes.ShowMessageBox(text, mkCustom, kMsgOK);
}

void TDocument::CollectStatistics(TDocStatistics& s) {
  // Page and line numbers are final only once every page is built.
  PaginateAll();
  s = TDocStatistics{};
  if (HasSelection()) {
    // LocatePosition works on copies, which leaves the selection itself as it was.
    TCaretPos start = Selection.Start, end = Selection.End;
    LocatePosition(start, 0);
    LocatePosition(end, 0);
    // Both end pages count: a selection from page 3 to page 5 covers 3.
    s.Pages = end.Page - start.Page + 1;
    // The first and last paragraphs are cut at the selection's offsets; those between are counted
    // whole.
    for (int32_t p = Selection.Start.Paragraph; p <= Selection.End.Paragraph; ++p) {
      const int32_t a = p == Selection.Start.Paragraph ? Selection.Start.Offset : 0;
      const int32_t b = p == Selection.End.Paragraph ? Selection.End.Offset : Paragraph(p).TextLength();
      CountParagraph(*this, p, a, b, s);
    }
  } else {
    TDocRange range;
    GetCurrentTextRange(range);
    s.Pages = HeaderFooterField() ? 1 : std::max<int32_t>(1, static_cast<int32_t>(Pages.size()));
    for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < ParagraphCount(); ++p)
      CountParagraph(*this, p, 0, Paragraph(p).TextLength(), s);
  }
  // The stored size is wider than the record's field, so it is capped at INT32_MAX instead of
  // wrapping round.
  s.FileSize = static_cast<int32_t>(std::min<int64_t>(Info.FileSize, INT32_MAX));
  s.Format = Format;
}

}  // namespace tavelmir
