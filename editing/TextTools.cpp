/*
 * Implements the paragraph and case tools: joining, splitting and sorting paragraphs, and
 * rewriting the letters of a range by case rule, keyboard layout or character set. The workers at
 * the end unpack the edit arguments and call the public functions. Each of these clears the
 * caller's change info, checks its input, then edits in steps. Every step adds its records to the
 * operation and reports into a local change info that is merged into the caller's, and the
 * selection and caret are set last. Edits that shift positions run from the end of the range
 * backwards, so the places still to be handled keep their indexes.
 */
#include "editing/TextTools.h"

#include <algorithm>
#include <string>

#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "editing/EditEntry.h"
#include "editing/formatting/FormatOperations.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/SmartSpacing.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "editing/TextRecords.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/KeyboardLayouts.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "foundation/text/UiTexts.h"

namespace tavelmir {

namespace {

constexpr uint8_t kDeleteSmartSpacing = 0x20;
// These index OperationNames. ChangeCase adds its mode to kCaseCaption, so the names from index 29
// on must stand in the order of the mode values.
constexpr uint8_t kJoinCaption = 25, kSplitCaption = 26, kSortCaption = 27, kCaseCaption = 29;
constexpr int32_t kChooseLanguageHelp = 18000;

constexpr const char* kNeedsParagraphs =
    "The \"%s\" operation can only be applied to a multiple selection of paragraphs.||Make a selection of "
    "paragraphs and try again.";
constexpr const char* kComplexFields =
    "The \"%s\" operation cannot be applied to a selection containing complex bookmarks and fields.";
constexpr const char* kSectionBreaks =
    "The \"%s\" operation can only be applied to a selection containing no section breaks.";
constexpr const char* kNeedsText =
    "The \"%s\" operation can only be applied to a selection of text.||Make a selection and try again.";
constexpr const char* kNeedsTwoLayouts =
    "The \"%s\" operation requires at least two keyboard layouts to be installed.";

// Function-local statics are built on first use, so the slot is ready even for a call made while
// other statics are still being set up. The null dialogs come first because the slot is given
// their address and must not outlive them.
TServiceSlot<TTextToolDialogs>& DialogsSlot() {
  static TNullTextToolDialogs none;
  static TServiceSlot<TTextToolDialogs> slot("text-tool-dialogs", &none);
  return slot;
}
// The comma expression calls DialogsSlot() for its side effect, so the slot is built during static
// initialisation rather than at the first dialog.
[[maybe_unused]] const bool registered = (DialogsSlot(), true);

// Only the first "%s" is replaced, by plain text replacement and not by printf formatting. A
// message without one comes back unchanged.
std::string WithCaption(const char* message, uint8_t caption) {
  std::string text = message;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, OperationNames[caption]);
  return text;
}

// Reads the length of the last paragraph from the document, so it has to be called after the edit
// with the indexes that hold then. The selection takes in the last paragraph's mark. The caret
// goes to the start; a caller that wants it elsewhere sets it afterwards.
void SelectParagraphs(TDocument& document, int32_t first, int32_t last, TEditChangeInfo& change) {
  TDocRange range;
  range.Start.Paragraph = first;
  range.End.Paragraph = last;
  range.End.Offset = document.Paragraph(last).TextLength();
  change.SetSelection(range);
  change.SetCaret(range.Start, 0);
}

// Puts the two indexes in order in the caller's own variables, so callers may loop from first to
// last afterwards. The bounds are tested before GetTextPart is asked, and a range that spans two
// text parts is refused.
bool ValidParagraphs(const TDocument& document, int32_t& first, int32_t& last) {
  if (first > last) std::swap(first, last);
  return first >= 0 && last < document.ParagraphCount() && document.GetTextPart(first) == document.GetTextPart(last);
}

// The length counts the paragraph mark, so 1 means a mark and nothing else.
bool IsEmptyParagraph(const TDocument& document, int32_t p) { return document.Paragraph(p).TextLength() <= 1; }

// A deletion whose seam gets the spaces the words around it want.
void DeleteWithSpacing(TDocument& document, const TDocPos& start, const TDocPos& end, TEditChangeInfo& change,
                       TOperation& operation) {
  TEditChangeInfo step;
  DeleteRange(document, start, end, step, &operation, kDeleteSmartSpacing);
  MergeChangeInfo(document, change, step);
  // Once the range is gone, the text behind it begins at start, so that is where the two sides
  // meet.
  AdjustSpacingAt(document, start, step, &operation);
  MergeChangeInfo(document, change, step);
}


// ---- Case rules over one piece of text

struct TCaseText {
  // Languages runs parallel to Text: the helpers look up the language by index, so it needs an
  // entry for every character. The character itself is passed in, which lets a rule map from an
  // untouched copy while Text is being changed.
  std::vector<uint8_t>& Text;
  const std::vector<int32_t>& Languages;
  uint8_t Upper(size_t i, uint8_t c) const { return MapCharCase(c, true, Languages[i]); }
  uint8_t Lower(size_t i, uint8_t c) const { return LowerCaseChar(c, Languages[i]); }
  bool AlphaNumeric(size_t i, uint8_t c) const { return IsAlphaNumericChar(Languages[i], c); }
};

// Tells whether a character may be skipped while looking for the first letter of a sentence.
// Digits and the apostrophe are not on the list, so either of them ends that search.
bool LeadsSentence(uint8_t c) {
  if (c >= 2 && c <= 13) return true;
  if (c == 15 || c == ' ' || c == '"') return true;
  static const std::string kLeading = "!#$%&()*+,-./:;<=>?@[\\]^_{|}~";
  if (kLeading.find(static_cast<char>(c)) != std::string::npos) return true;
  return c == 128 || c == 132 || c == 133 || c == 147 || c == 148 || c == 171 || c == 187;
}

bool EndsSentence(uint8_t c) { return c == '.' || c == '!' || c == '?'; }

// The end of the sentence starting at s: after its closing marks and the spaces behind them.
size_t SentenceEnd(const std::vector<uint8_t>& text, size_t s) {
  // Three scans follow each other: to the stop, over stops and closing marks, then over spaces and
  // paragraph ends. For "Hi.) You" from 0 they reach 2, 4 and 5, so the next sentence starts at
  // the Y. A stop needs no space after it: "a.b" is cut at 2.
  size_t j = s;
  while (j < text.size() && !EndsSentence(text[j]) && text[j] != tcParagraphEnd) ++j;
  while (j < text.size() && (EndsSentence(text[j]) || text[j] == '"' || text[j] == ')' || text[j] == 148)) ++j;
  while (j < text.size() && (text[j] == ' ' || text[j] == tcParagraphEnd)) ++j;
  // The result is past s in every case, which keeps the caller's loop moving.
  return std::max(j, s + 1);
}

// Sentence mode turns "the Old hOUSE" into "The Old house": the first letter is raised, the
// insides of words are lowered, and the later words keep their first letter as typed. Heading mode
// gives "The Old House". A word all in capitals is kept, as in "the NASA plan", unless the whole
// sentence is in capitals; then "THE PLAN" becomes "The plan" or "The Plan".
void MapSentencesOrHeadings(uint8_t mode, TCaseText& t) {
  // Word bounds and capitals are judged on this copy. Judged on the text being changed, a word
  // would stop counting as capitals once its first letters had been lowered.
  const std::vector<uint8_t> original = t.Text;
  const size_t n = original.size();
  auto wordBounds = [&](size_t k, size_t& a, size_t& b) {
    a = k;
    while (a > 0 && t.AlphaNumeric(a - 1, original[a - 1])) --a;
    b = k;
    while (b < n && t.AlphaNumeric(b, original[b])) ++b;
  };
  // A character counts as a capital when raising it changes nothing, so digits and punctuation
  // pass too, and an empty range yields true.
  auto allCaps = [&](size_t a, size_t b) {
    for (size_t k = a; k < b; ++k)
      if (t.Upper(k, original[k]) != original[k]) return false;
    return true;
  };
  for (size_t s = 0; s < n;) {
    const size_t e = SentenceEnd(original, s);
    size_t first = s;
    while (first < e && LeadsSentence(original[first])) ++first;
    // Measured from the first real character, so opening quotes and spaces play no part.
    const bool sentenceCaps = allCaps(first, e);
    bool opening = true;
    for (size_t k = s; k < e; ++k) {
      const uint8_t c = original[k];
      if (!t.AlphaNumeric(k, c)) continue;
      size_t a, b;
      wordBounds(k, a, b);
      const bool keepWord = !sentenceCaps && allCaps(a, b);
      if (mode == ccHeading) {
        if (keepWord) continue;
        t.Text[k] = k == a ? t.Upper(k, c) : t.Lower(k, c);
        continue;
      }
      // The first alphanumeric character uses up the opening, even a digit: "2 cats" stays as it
      // is. The test against first matters only where a language counts one of the skipped leading
      // characters as alphanumeric.
      if (k >= first && opening) {
        t.Text[k] = t.Upper(k, c);
        opening = false;
      } else if (sentenceCaps || (k != a && !keepWord)) {
        t.Text[k] = t.Lower(k, c);
      }
    }
    s = e;
  }
}

// Changes the text in place, byte for byte, so its length never changes and positions collected
// beforehand still fit. Modes without a rule here leave the text alone.
void MapCaseWithLanguages(uint8_t mode, const std::vector<int32_t>& languages, std::vector<uint8_t>& text) {
  TCaseText t{text, languages};
  switch (mode) {
    case ccUpper:
      for (size_t i = 0; i < text.size(); ++i) text[i] = t.Upper(i, text[i]);
      break;
    case ccLower:
      for (size_t i = 0; i < text.size(); ++i) text[i] = t.Lower(i, text[i]);
      break;
    case ccInvert:
      for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t lower = t.Lower(i, text[i]);
        // A character that lowering changes was a capital and takes the lower form; any other is
        // raised. Characters without case come through both unchanged.
        text[i] = lower != text[i] ? lower : t.Upper(i, text[i]);
      }
      break;
    case ccSentence:
    case ccHeading:
      MapSentencesOrHeadings(mode, t);
      break;
    default:
      break;
  }
}

// A character of a paragraph piece: where it stands and its language.
struct TPieceChar {
  // Index into the paragraph's run stream, or -1 for a placeholder that must not be written back.
  int32_t StreamIndex;
  int32_t Offset;
};

// The plain characters (not codes or records) of [from, to) of a paragraph.
void CollectPiece(TDocument& document, int32_t p, int32_t from, int32_t to, std::vector<TPieceChar>& chars,
                  std::vector<uint8_t>& text, std::vector<int32_t>& languages) {
  // Appends to the three vectors in step, so one index serves them all. The walk starts at the
  // head of the stream even when from is further on, because language records before the range
  // decide the language inside it.
  const TParagraph& paragraph = document.Paragraph(p);
  TRunWalker walker(paragraph.Runs);
  TRunItem item;
  int32_t offset = 0;
  // The language records of the stream change the language from the paragraph's own on.
  const int32_t base = document.GetLanguageAt(p, 0);
  int32_t language = base;
  while (walker.Next(item) && offset < to) {
    // A mixed or non-positive value falls back to the paragraph's base language and does not keep
    // the previous record's.
    if (item.IsRecord && item.Kind == csLanguage) language = item.Value == kMixed || item.Value <= 0 ? base : item.Value;
    if (!item.OccupiesCharacter()) continue;
    if (!item.IsRecord && offset >= from && item.Char >= 32) {
      chars.push_back({item.StreamIndex, offset});
      text.push_back(item.Char);
      languages.push_back(language);
    } else if (offset >= from) {
      // Breaks and objects stand between the words and sentences.
      chars.push_back({-1, offset});
      // A record reads as a space and a control code as itself, so words on both sides of an
      // object stay apart for the case rules.
      text.push_back(item.IsRecord ? ' ' : item.Char);
      languages.push_back(0);
    }
    ++offset;
  }
}

}  // namespace

int32_t ToolLayoutWidth(TDocument& document, int32_t paragraph) {
  // Paragraphs past the main part are measured with the section found at its end. The result is
  // held to at least 30, so margins wider than the page cannot produce a zero or negative width.
  const TPageParams& page = document.GetSectionOfParagraph(std::min(paragraph, document.GetPartEnd(tpMain))).Page;
  return std::max(30, page.PageWidth - page.LeftMargin - page.RightMargin);
}

TParagraph& LaidOutParagraph(TDocument& document, int32_t paragraph) {
  TParagraph& p = document.Paragraph(paragraph);
  // Lines that already stand are kept, whatever width they were built for.
  if (!p.GetLaidOut() || p.GetLineCount() == 0) p.BuildLines(ToolLayoutWidth(document, paragraph));
  return p;
}

TTextToolDialogs& TextToolDialogs() { return DialogsSlot().Get(); }

void InstallTextToolDialogs(TTextToolDialogs* dialogs) { DialogsSlot().Install(dialogs); }

// Each run exchanges the bytes in the document with those in the record, so the next run puts the
// former ones back. That holds only while no position is listed twice, since the entries are
// replayed in the same order; ChangeCase lists each character once.
void TRewriteCharactersOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& document = Document();
  int32_t first = -1;
  for (TChange& c : Changes) {
    if (c.Paragraph < 0 || c.Paragraph >= document.ParagraphCount()) continue;
    TParagraph& p = document.Paragraph(c.Paragraph);
    if (c.StreamIndex < 0 || c.StreamIndex >= p.Runs.Size || c.Offset < 0 || c.Offset >= p.Text.Size) continue;
    std::swap(p.Runs.Data[c.StreamIndex], c.Other);
    // The plain text repeats the characters of the run stream, so both copies have to change
    // together.
    p.Text.Data[c.Offset] = p.Runs.Data[c.StreamIndex];
    if (first < 0 || c.Paragraph < first) first = c.Paragraph;
  }
  // The change starts where the lines still stand: freed, they name no page.
  if (first >= 0) TOperationManager::SetChangeStart(document, change, first);
  // Remembers the last paragraph handled, so consecutive entries of one paragraph free its lines
  // once.
  int32_t touched = -1;
  for (const TChange& c : Changes)
    if (c.Paragraph != touched && c.Paragraph >= 0 && c.Paragraph < document.ParagraphCount()) {
      touched = c.Paragraph;
      document.Paragraph(c.Paragraph).FreeLines();
      document.Paragraph(c.Paragraph).SetLaidOut(false);
    }
  // Characters are replaced one for one, so the caret's position still fits.
  change.SetCaret(document.Caret, document.Caret.LineHint);
}

void MapCase(uint8_t mode, int32_t language, std::vector<uint8_t>& text) {
  MapCaseWithLanguages(mode, std::vector<int32_t>(text.size(), language), text);
}

// Works in two stages. With a selection, single line breaks inside the paragraphs are removed
// first; then the marks between neighbouring paragraphs go, except beside an empty paragraph,
// which stays as a separator.
void JoinParagraphs(TDocument& document, int32_t a, int32_t b, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  if (!ValidParagraphs(document, a, b)) return;
  bool removed = false;
  if (document.HasSelection()) {
    for (int32_t p = b; p >= a; --p)
      for (int32_t o = document.Paragraph(p).TextLength() - 1; o-- > 0;) {
        const TParagraph& par = document.Paragraph(p);
        if (par.TextAt(o) != tcLineBreak) continue;
        // Breaks standing next to each other are kept as a deliberate gap: in "a", break, "b",
        // break, break, "c" only the one at offset 1 goes. Reading o + 1 stays inside the text
        // because the loop starts one before the last character.
        if ((o > 0 && par.TextAt(o - 1) == tcLineBreak) || par.TextAt(o + 1) == tcLineBreak) continue;
        if (!removed) document.CancelSelection();
        removed = true;
        DeleteWithSpacing(document, TDocPos{p, o}, TDocPos{p, o + 1}, change, operation);
      }
    if (removed) SelectParagraphs(document, a, b, change);
  }
  if (a < b) {
    // Counts the boundaries with an empty paragraph on either side, which are not joined. For X,
    // Y, empty, Z, W there are four boundaries and two of them touch, so the result is "X Y",
    // empty, "Z W": the paragraphs a to a + 2 that get selected below.
    int32_t touching = 0;
    for (int32_t p = a; p < b; ++p)
      if (IsEmptyParagraph(document, p) || IsEmptyParagraph(document, p + 1)) ++touching;
    if (touching < b - a) {
      document.CancelSelection();
      for (int32_t p = b - 1; p >= a; --p) {
        if (IsEmptyParagraph(document, p) || IsEmptyParagraph(document, p + 1)) continue;
        if (document.Paragraph(p).EndsWithSectionBreak()) continue;
        const int32_t mark = document.Paragraph(p).TextLength() - 1;
        DeleteWithSpacing(document, TDocPos{p, mark}, TDocPos{p + 1, 0}, change, operation);
      }
      SelectParagraphs(document, a, a + touching, change);
    }
  } else if (!removed) {
    // Shown only for a single paragraph from which no line break was removed. Several paragraphs
    // that are all separated by empty ones are left without a message.
    ShowInformation(WithCaption(kNeedsParagraphs, kJoinCaption));
  }
}

// Turns each laid-out line into a paragraph of its own, so the result depends on the current line
// layout. A single paragraph that has no lines yet is left alone, while in a larger range the
// missing lines are built.
void SplitParagraphs(TDocument& document, int32_t a, int32_t b, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  if (!ValidParagraphs(document, a, b)) return;
  if (a == b && (!document.Paragraph(a).GetLaidOut() || document.Paragraph(a).GetLineCount() == 0)) return;
  // Kept so that it can be put back when no paragraph has a second line.
  const TDocRange selection = document.Selection;
  document.CancelSelection();
  const TOptions* options = ProgramOptions();
  const uint8_t flags = !options || options->Edit.WiseCutPaste ? kInsertSmartSpacing : 0;
  int32_t added = 0;
  for (int32_t p = b; p >= a; --p) {
    const TParagraph& paragraph = LaidOutParagraph(document, p);
    std::vector<int32_t> starts;
    for (int32_t l = 1; l < paragraph.GetLineCount(); ++l) starts.push_back(paragraph.Lines[static_cast<size_t>(l)]->FirstChar);
    // Runs from the last line up: with starts at 40 and 80, the mark at 80 goes in first and
    // leaves offset 40 valid.
    for (size_t i = starts.size(); i-- > 0;) {
      TCaretPos at;
      at.Paragraph = p;
      at.Offset = starts[i];
      document.UpdateTypingFormat(at, 0);
      TMemory mark;
      mark.AppendByte('\r');
      TEditChangeInfo step;
      InsertPlainText(document, mark, TDocPos{p, starts[i]}, step, &operation, flags);
      MergeChangeInfo(document, change, step);
      ++added;
    }
  }
  if (added == 0) {
    document.Selection = selection;
    return;
  }
  // Every inserted mark adds one paragraph, so the last one has moved down by that count.
  const int32_t last = b + added;
  SelectParagraphs(document, a, last, change);
  TCaretPos end;
  end.Paragraph = last;
  end.Offset = document.Paragraph(last).TextLength() - 1;
  // Replaces the caret that SelectParagraphs put at the start; it now stands just before the last
  // mark.
  change.SetCaret(end, 0);
}

void SortParagraphs(TDocument& document, int32_t a, int32_t b, bool descending, TEditChangeInfo& change,
                    TOperation& operation) {
  change = TEditChangeInfo{};
  if (!ValidParagraphs(document, a, b)) return;
  if (a == b) {
    ShowInformation(WithCaption(kNeedsParagraphs, kSortCaption));
    return;
  }
  TDocRange range;
  range.Start.Paragraph = a;
  range.End.Paragraph = b;
  range.End.Offset = document.Paragraph(b).TextLength();
  // Has to come before the crossing test, which should answer for the fields where they stand now.
  document.RebuildFieldIndex();
  if (document.RangeCrossesField(range)) {
    ShowInformation(WithCaption(kComplexFields, kSortCaption));
    return;
  }
  bool sectionBreak = false;
  // Section breaks are looked for in the main part only, and the paragraph at that part's end is
  // exempt.
  if (document.GetTextPart(a) == tpMain)
    for (int32_t p = a; p <= b && !sectionBreak; ++p)
      sectionBreak = document.Paragraph(p).EndsWithSectionBreak() && p < document.GetPartEnd(tpMain);
  if (sectionBreak) {
    ShowInformation(WithCaption(kSectionBreaks, kSortCaption));
    return;
  }
  auto record = std::make_unique<TSortParsOperation>(document, descending, a, b);
  TEditChangeInfo step;
  // The first run does the sorting. It comes before Append, since the pointer is empty once it has
  // been moved.
  record->Redo(step);
  operation.Append(std::move(record));
  MergeChangeInfo(document, change, step);
  SelectParagraphs(document, a, b, change);
}

void ChangeCase(TDocument& document, uint8_t mode, const TDocRange& given, uint8_t flags, int32_t language,
                const TLayoutConversion& conversion, TEditChangeInfo& change, TOperation& operation,
                TLayoutManager* layouts) {
  change = TEditChangeInfo{};
  if (mode > ccFontCharset) return;
  const uint8_t caption = static_cast<uint8_t>(kCaseCaption + mode);
  TDocRange range = given;
  NormalizeRange(range);
  bool select = (flags & 0x02) != 0;
  const TOptions* options = ProgramOptions();
  // An empty range stands for the word at the document's caret, not at the position given. Without
  // program options this counts as switched on. The word is not selected afterwards, whatever the
  // flags ask.
  if (CompareDocPos(range.Start, range.End) == 0 && (!options || options->Edit.FmtWithoutSel)) {
    const TTextSpan word = document.GetWordAt(document.Caret);
    range.Start = word.Start;
    range.End = word.Start;
    range.End.Offset += word.Length;
    select = false;
  }
  if (CompareDocPos(range.Start, range.End) == 0) {
    ShowInformation(WithCaption(kNeedsText, caption));
    return;
  }

  int32_t source = 0, target = 0;
  if (mode == ccKeyboardLayouts) {
    if (!layouts) {
      // A layout manager that cannot be had is treated like one with too few layouts: the user
      // gets the warning and nothing changes.
      try {
        layouts = &LayoutManager();
      } catch (const EError&) {
        layouts = nullptr;
      }
    }
    if (layouts) layouts->Refresh();
    if (!layouts || layouts->Layouts.size() < 2) {
      ShowWarning(WithCaption(kNeedsTwoLayouts, caption));
      return;
    }
    const int32_t count = static_cast<int32_t>(layouts->Layouts.size());
    if (conversion.Kind == 2) {
      source = conversion.SourceLayout;
      target = conversion.TargetLayout;
    } else {
      TCharFormat format;
      document.GetCharFormat(range.Start.Paragraph, range.Start.Offset, format);
      // Any kind but 0 first tries the layout of the language at the start of the range; kind 0,
      // or a language without a layout, uses the current one.
      const int32_t own = conversion.Kind != 0 && format[csLanguage] != kMixed && format[csLanguage] > 0
                              ? layouts->IndexOfLanguage(format[csLanguage])
                              : -1;
      if (own >= 0) {
        source = own;
      } else {
        layouts->UpdateCurrentLayout();
        source = layouts->CurrentIndex;
      }
      // The default target is the layout before the source, wrapping round: of three layouts,
      // source 2 gives 1 and source 0 gives 2.
      target = source > 0 ? source - 1 : count - 1;
      if (conversion.Kind == 1 && !TextToolDialogs().ShowKeyboardLayoutDialog(source, target)) return;
    }
    // Indexes given by the caller arrive unchecked, and target is used to index Layouts further
    // down.
    if (source < 0 || source >= count || target < 0 || target >= count) return;
  } else if (mode == ccFontCharset && language == 0 &&
             !TextToolDialogs().ShowChooseLanguageDialog("Change Font Character Set", kChooseLanguageHelp, language)) {
    return;
  }

  // The last paragraph's mark is never part of the change.
  const int32_t lastParagraph = document.ParagraphCount() - 1;
  if (range.End.Paragraph >= lastParagraph && range.End.Offset >= document.Paragraph(lastParagraph).TextLength())
    range.End.Offset = document.Paragraph(lastParagraph).TextLength() - 1;

  auto record = std::make_unique<TRewriteCharactersOperation>(document);
  // Each paragraph is mapped by itself, and the rules see only the piece inside the range: with
  // "ouse" of "house" selected, heading mode treats the o as the start of a word.
  for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < document.ParagraphCount(); ++p) {
    const int32_t from = p == range.Start.Paragraph ? range.Start.Offset : 0;
    const int32_t to = p == range.End.Paragraph ? range.End.Offset : document.Paragraph(p).TextLength();
    std::vector<TPieceChar> chars;
    std::vector<uint8_t> text;
    std::vector<int32_t> languages;
    CollectPiece(document, p, from, to, chars, text, languages);
    std::vector<uint8_t> mapped = text;
    if (mode == ccKeyboardLayouts) {
      for (size_t i = 0; i < mapped.size(); ++i)
        if (chars[i].StreamIndex >= 0) mapped[i] = layouts->TranslateChar(mapped[i], source, target);
    } else if (mode != ccFontCharset) {
      MapCaseWithLanguages(mode, languages, mapped);
    }
    // Only characters that really differ are recorded. Placeholders are passed over, and so is a
    // result below 32, which would put a control code into the run stream.
    for (size_t i = 0; i < mapped.size(); ++i)
      if (chars[i].StreamIndex >= 0 && mapped[i] != text[i] && mapped[i] >= 32)
        record->Changes.push_back({p, chars[i].StreamIndex, chars[i].Offset, mapped[i]});
  }
  if (!record->Changes.empty()) {
    TEditChangeInfo step;
    record->Redo(step);
    operation.Append(std::move(record));
    MergeChangeInfo(document, change, step);
  }

  // The text now belongs to the target layout's language, or to the chosen one.
  int32_t newLanguage = 0;
  // The low 16 bits of a Windows keyboard layout handle hold its language identifier.
  if (mode == ccKeyboardLayouts) newLanguage = static_cast<int32_t>(layouts->Layouts[static_cast<size_t>(target)].Layout & 0xFFFF);
  // For this mode the formatting below is the whole edit: the characters were left as they are, so
  // no rewrite record was made.
  if (mode == ccFontCharset) newLanguage = language;
  if (newLanguage > 0) {
    TCharFormat format = MixedCharFormat();
    format[csLanguage] = newLanguage;
    TEditChangeInfo step;
    FormatText(document, range, format, 0, step, operation);
    MergeChangeInfo(document, change, step);
  }
  // The range still fits, because the rewrite did not change any lengths.
  if (select) change.SetSelection(range);
  change.SetCaret(range.End, 0);
}

namespace {

void JoinWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  JoinParagraphs(document, args.Int1, args.Int2, change, operation);
}
void SplitWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  SplitParagraphs(document, args.Int1, args.Int2, change, operation);
}
void SortWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  SortParagraphs(document, args.Int1, args.Int2, args.Byte1 != 0, change, operation);
}
void ChangeCaseWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  TLayoutConversion conversion;
  // The pointer is untyped, so whoever fills the arguments must pass a TLayoutConversion here or
  // leave it null, which gives the default conversion.
  if (args.Record) conversion = *static_cast<const TLayoutConversion*>(args.Record);
  // Int1 counts as a language only when HasFourth is set. Otherwise 0 is passed, which makes the
  // character set mode ask the user.
  ChangeCase(document, args.Byte1, args.Range, args.Byte2, args.HasFourth ? args.Int1 : 0, conversion, change,
             operation);
}

}  // namespace

// Ties each edit code to its worker; the function signature is shared, so a code paired with the
// wrong worker would still compile.
void RegisterTextToolWorkers() {
  RegisterEditWorker(eoJoinParagraphs, JoinWorker);
  RegisterEditWorker(eoSplitParagraphs, SplitWorker);
  RegisterEditWorker(eoSortParagraphs, SortWorker);
  RegisterEditWorker(eoChangeCase, ChangeCaseWorker);
}

}  // namespace tavelmir
