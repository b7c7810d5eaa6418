/*
 * Shows the words at line ends to a dialog, one at a time, and turns the answers into edits.
 * Hyphenate stores the options, splits the selection or current text by paragraph and hands the
 * pieces to HyphenateParagraph, which probes a line, asks, and then edits through ExecuteEdit. The
 * word's old hyphens go after the dialog has answered, so a cancel leaves that word alone. Offsets
 * found before an edit have to be shifted afterwards, because hyphens coming and going move the
 * text behind them.
 */
#include "editing/ManualHyphenation.h"

#include <algorithm>
#include <climits>

#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "editing/EditingShell.h"
#include "editing/formatting/FormatDialogs.h"
#include "editing/TextTools.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/Memory.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {

constexpr uint8_t kTypedOptionalHyphen = 31;

TServiceSlot<TManualHyphenationDialog>& DialogSlot() {
  static TNullManualHyphenationDialog none;
  static TServiceSlot<TManualHyphenationDialog> slot("manual-hyphenation-dialog", &none);
  return slot;
}
[[maybe_unused]] const bool registered = (DialogSlot(), true);

// Checking as you type would mark the words the pass is changing.
class TSpellAsYouTypeOff {
 public:
  // The old setting is read in the initialiser list, before the body turns checking off; the
  // destructor puts that value back however the pass ends.
  TSpellAsYouTypeOff() : saved_(SpellingSwitch().SpellAsYouType()) { SpellingSwitch().SetSpellAsYouType(false); }
  ~TSpellAsYouTypeOff() { SpellingSwitch().SetSpellAsYouType(saved_); }
  TSpellAsYouTypeOff(const TSpellAsYouTypeOff&) = delete;
  TSpellAsYouTypeOff& operator=(const TSpellAsYouTypeOff&) = delete;

 private:
  bool saved_;
};

void DeleteCharacter(TDocument& document, int32_t paragraph, int32_t offset) {
  TEditArgs args;
  args.Start.Paragraph = args.End.Paragraph = paragraph;
  args.Start.Offset = offset;
  args.End.Offset = offset + 1;
  ExecuteEdit(document, eoDelete, args);
}

// The edit takes its place from the caret, as args carries a stream and no positions, so the
// selection shown for the dialog is dropped and the caret moved first.
void TypeOptionalHyphen(TDocument& document, int32_t paragraph, int32_t offset) {
  document.CancelSelection();
  document.MoveCaretTo(paragraph, offset, 0, 0);
  TMemory text;
  text.AppendByte(kTypedOptionalHyphen);
  TSwitchGuard language(document, TDocSwitch::KeepTypingLanguage, TSwitchGuard::TValue::On);
  TEditArgs args;
  args.Stream = &text;
  ExecuteEdit(document, eoTypeText, args);
}

// One piece of the pass: the paragraph from start to end (end moves with
// the edits). False when the user cancelled.
bool HyphenateParagraph(TDocument& document, int32_t paragraph, int32_t start, int32_t& end, int32_t& skipped) {
  // A mixed value does not count as set, so such a paragraph is still worked through.
  if (document.Paragraph(paragraph).Format[psNoHyphenation] != 0 &&
      document.Paragraph(paragraph).Format[psNoHyphenation] != kMixed) {
    ++skipped;
    return true;
  }
  int32_t pos = start;
  while (pos < end) {
    const int32_t width = ToolLayoutWidth(document, paragraph);
    TParagraph& p = LaidOutParagraph(document, paragraph);
    const int32_t line = p.FindLineOfOffset(pos, INT32_MAX, 0);
    THyphenationProbe probe;
    if (!document.LineLayouter().ProbeHyphenation(p, line, width, probe) || probe.Offsets.empty()) {
      if (probe.LineEnd <= pos) break;  // nothing laid out past the position
      pos = probe.LineEnd;
      continue;
    }
    const int32_t length = static_cast<int32_t>(probe.Word.size());
    const int32_t wordStart = probe.Offsets.front();
    const int32_t wordEnd = probe.Offsets.back() + 1;
    // Letters before the line start already stand on the line above; the dialog gets their number
    // as lockedStart.
    const int32_t placed = static_cast<int32_t>(std::count_if(
        probe.Offsets.begin(), probe.Offsets.end(), [&](int32_t o) { return o < probe.LineStart; }));
    std::vector<int32_t> hyphens;  // the optional hyphens already in the word
    for (int32_t i = wordStart; i < wordEnd; ++i)
      if (p.TextAt(i) == tcOptionalHyphen) hyphens.push_back(i);

    if (!probe.Points.empty() && placed == 0 && probe.FittingLetters > 0) {
      const int32_t last = probe.Offsets[static_cast<size_t>(probe.FittingLetters - 1)];
      document.SetSelection(paragraph, last, paragraph, last + 1);
    } else {
      document.SetSelection(paragraph, wordStart, paragraph, wordEnd);
    }
    document.ScrollCaretIntoView(0);

    int32_t chosen = -1;
    // Letters that do not fit must stay behind the break: with 10 letters of which 6 fit,
    // lockedEnd is 4 and the break may come after letter 6 at the latest.
    const int32_t lockedEnd = std::max(0, length - probe.FittingLetters);
    if (!ManualHyphenationDialog().ShowManualHyphenation(probe.Word, probe.Language, probe.Points, chosen, lockedEnd,
                                                         placed))
      return false;

    // Deleting from the back keeps the offsets still to be deleted valid.
    for (auto it = hyphens.rbegin(); it != hyphens.rend(); ++it) {
      DeleteCharacter(document, paragraph, *it);
      --end;
    }
    // Converts an offset from before the deletions by subtracting the hyphens in front of it: with
    // hyphens at 12 and 15, offset 17 becomes 15 and 13 becomes 12.
    auto shifted = [&](int32_t offset) {
      return offset - static_cast<int32_t>(std::count_if(hyphens.begin(), hyphens.end(),
                                                         [&](int32_t h) { return h < offset; }));
    };
    int32_t lineStart = shifted(probe.LineStart);
    if (chosen >= 1 && chosen < length) {
      // Take letters at 20, 21, 22, 24 and 25 around an old hyphen at 23, and chosen 4: Offsets[3]
      // is 24, shifted to 23, so the new hyphen goes in at 24, behind the fourth letter.
      const int32_t at = shifted(probe.Offsets[static_cast<size_t>(chosen - 1)]) + 1;
      TypeOptionalHyphen(document, paragraph, at);
      ++end;
      // A hyphen typed at or before the line start pushes that start one place on.
      if (at <= lineStart) ++lineStart;
    }
    // Go on after the line as it breaks now.
    TParagraph& now = document.Paragraph(paragraph);
    now.BuildLines(width);
    const int32_t after = now.FindLineOfOffset(lineStart, INT32_MAX, 0);
    // The next position is at least one past the line start, even if the index found lies beyond
    // the last line.
    int32_t next = lineStart + 1;
    if (after < now.GetLineCount()) {
      const TParLine& l = *now.Lines[static_cast<size_t>(after)];
      next = std::max(next, l.FirstChar + l.CharCount);
    }
    pos = next;
  }
  return true;
}

}  // namespace

bool TNullManualHyphenationDialog::ShowManualHyphenation(const std::string&, int32_t, const std::vector<int32_t>&,
                                                         int32_t&, int32_t, int32_t) {
  ShowInformation(MissingDialogMessage("Manual Hyphenation"));
  return false;
}

TManualHyphenationDialog& ManualHyphenationDialog() { return DialogSlot().Get(); }

void InstallManualHyphenationDialog(TManualHyphenationDialog* dialog) { DialogSlot().Install(dialog); }

THyphenationPassResult Hyphenate(TDocument& document, const THyphenationSettings& options) {
  THyphenationPassResult result;
  const TCaretPos caret = document.Caret;
  {
    TSpellAsYouTypeOff spelling;
    TEditArgs args;
    args.Record = &options;
    ExecuteEdit(document, eoChangeHyphenationOptions, args);

    TDocRange range;
    if (document.HasSelection())
      range = document.Selection;
    else
      document.GetCurrentTextRange(range);
    const int32_t first = range.Start.Paragraph, last = range.End.Paragraph;
    for (int32_t p = first; p <= last && !result.Cancelled; ++p) {
      const int32_t start = p == first ? range.Start.Offset : 0;
      // A selection from paragraph 3, offset 10, to paragraph 5, offset 4, gives 10 to the end in
      // 3, the whole of 4, and 0 to 4 in 5.
      int32_t end = p == last ? range.End.Offset : document.Paragraph(p).TextLength();
      if (!HyphenateParagraph(document, p, start, end, result.Skipped)) result.Cancelled = true;
    }
  }
  // The probe leaves every paragraph laid out as usual, so only the caret goes back.
  document.CancelSelection();
  const int32_t paragraph = std::clamp(caret.Paragraph, 0, document.ParagraphCount() - 1);
  // Removed hyphens may have shortened the paragraph, so the saved caret is limited to the last
  // character, or to 0 in an empty paragraph.
  const int32_t offset = std::clamp(caret.Offset, 0, std::max(0, document.Paragraph(paragraph).TextLength() - 1));
  document.MoveCaretTo(paragraph, offset, caret.LineHint, 0);
  if (result.Cancelled) return result;
  if (result.Skipped == 0) {
    ShowInformation("Hyphenation is complete.");
  } else {
    ShowInformation("Hyphenation is complete.||||Tavelmir skipped over " + std::to_string(result.Skipped) +
                    " paragraph(s) which had the \"Do not hyphenate\" attribute set. If you now want to hyphenate "
                    "these paragraphs either automatically or manually, you must first toggle the \"Do not "
                    "hyphenate\" attribute off for these paragraphs (\"Format | Paragraph...\" dialog, \"Line and "
                    "Page Breaks\" tab).");
  }
  return result;
}

}  // namespace tavelmir
