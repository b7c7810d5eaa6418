/*
 * Computes what fields should show and replaces their old results in the text as one operation.
 * The worker first brings the layout up to date where page numbers need it, then evaluates the
 * matching fields while the text is still unchanged, and only then edits. Each changed result goes
 * through the same steps: lift the field marks, delete the old text, insert the new, put the marks
 * back. EvaluateField picks the source of the value by field type, and the evaluation pass carries
 * the word and character counts from one field to the next. Document switches choose between
 * stored, per-page and live values.
 */
#include "editing/fields/FieldUpdate.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/Document.h"
#include "document/model/DocumentHost.h"
#include "document/layout/Page.h"
#include "document/layout/ReformatQueue.h"
#include "document/model/Statistics.h"
#include "editing/EditEntry.h"
#include "document/model/fields/FieldCodes.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/TextRecords.h"
#include "foundation/text/DateTime.h"
#include "foundation/text/DateTimeFormats.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "foundation/fonts-styles/BuiltInStyleNames.h"

namespace tavelmir {

namespace {

// Drops the line hint, which the positions kept in records do not carry.
TDocPos D(const TCaretPos& c) { return TDocPos{c.Paragraph, c.Offset}; }

bool InHeadersFooters(const TDocument& document, int32_t paragraph) {
  return document.GetTextPart(paragraph) == tpHeadersFooters;
}

// Finds the backslash and letter anywhere in the code, and the letter's case counts.
bool CodeHasSwitch(const std::string& code, char letter) {
  for (size_t i = 0; i + 1 < code.size(); ++i)
    if (code[i] == '\\' && code[i + 1] == letter) return true;
  return false;
}

// A section set for the update wins over the one the field stands in. The clamp keeps the lookup
// within the document when the range starts outside it.
TSection& EvaluationSection(TDocument& document, const TDocRange& range) {
  if (TSection* s = document.FieldUpdateSection()) return *s;
  return document.GetSectionOfParagraph(std::clamp(range.Start.Paragraph, 0, document.ParagraphCount() - 1));
}

// Sections are told apart by address, not by content; one that is not in the list counts as the
// first.
int32_t SectionIndex(const TDocument& document, const TSection& section) {
  for (int32_t i = 0; i < document.SectionCount(); ++i)
    if (&document.Section(i) == &section) return i;
  return 0;
}

// The page index of the line holding an offset (the earlier line at a boundary), -1 when not on a page.
int32_t PageIndexOf(const TDocument& document, int32_t paragraph, int32_t offset) {
  if (paragraph < 0 || paragraph >= document.ParagraphCount()) return -1;
  const TParagraph& p = document.Paragraph(paragraph);
  if (!p.GetLaidOut() || p.Lines.empty()) return -1;
  const TParLine& line = *p.Lines[static_cast<size_t>(p.FindLineOfOffset(offset, 0, 0))];
  return line.Page ? line.Page->PageIndex : -1;
}

const TParLine* LineOf(const TDocument& document, int32_t paragraph, int32_t offset) {
  if (paragraph < 0 || paragraph >= document.ParagraphCount()) return nullptr;
  const TParagraph& p = document.Paragraph(paragraph);
  if (!p.GetLaidOut() || p.Lines.empty()) return nullptr;
  return p.Lines[static_cast<size_t>(p.FindLineOfOffset(offset, 0, 0))].get();
}

// Starts from the page's place in the document, counted from 1, then renumbers it from the nearest
// section at or before this one that sets its own first number. Sections with -1 carry on the
// numbering of the one before.
std::string PageNumber(TDocument& document, const TField& field, const TDocRange& range) {
  TSection& evaluation = EvaluationSection(document, range);
  int32_t n = document.Switch(TDocSwitch::UpdatingHeaderFooterFields)
                  ? document.FieldUpdatePage
                  : 1 + PageIndexOf(document, range.End.Paragraph, range.End.Offset);
  int32_t index = SectionIndex(document, evaluation);
  while (index > 0 && document.Section(index).FirstPageNumber == -1) --index;
  const TSection& reached = document.Section(index);
  if (reached.FirstPageNumber != -1) {
    const int32_t first = PageIndexOf(document, reached.FirstParagraph, 0);
    // On page 7, with the section starting at page index 4 and numbered from 1, this gives 7 - 1 -
    // 4 + 1 = 3. When the section's start is not on a page, the other branch equals the same sum
    // with the last page (PageCount - 1) as its start.
    n = first >= 0 ? n - 1 - first + reached.FirstPageNumber : n - document.PageCount() + reached.FirstPageNumber;
  }
  return FormatFieldNumberResult(field.Code, n, evaluation.PageNumberFormat);
}

std::string PageReference(TDocument& document, const TField& field, const TDocRange& range) {
  bool hyperlink = false, relative = false;
  std::string name;
  ParsePageRefFieldCode(field.Code, hyperlink, relative, name);
  document.RebuildFieldIndex();
  const TField* bookmark = nullptr;
  // There is no early exit, so among entries whose names compare equal the last one decides.
  for (const TBookmarkEntry& entry : document.BookmarkNames())
    if (CompareTextLocale(entry.Name, name) == 0) bookmark = ResolveHandle<TField>(entry.Bookmark);
  if (!bookmark) return "?";
  TDocRange target;
  document.GetFieldRange(*bookmark, target);
  const TParLine* markLine = LineOf(document, target.Start.Paragraph, target.Start.Offset);
  if (!markLine || !markLine->Page) return "?";
  const int32_t markPage = markLine->Page->PageIndex;
  const uint8_t style = EvaluationSection(document, range).PageNumberFormat;
  // A header or footer has no fixed place relative to the body text, so there the relative form is
  // passed over and the plain page number is given.
  if (relative && !InHeadersFooters(document, range.Start.Paragraph)) {
    const TParLine* ownLine = LineOf(document, range.Start.Paragraph, range.Start.Offset);
    if (!ownLine || !ownLine->Page) return "?";
    if (ownLine->Page->PageIndex == markPage) {
      // On one page the line order decides; on the same line the positions do. A bookmark at
      // offset 3 and a field at offset 10 of that line give "above".
      const bool above = markLine->PageLineIndex < ownLine->PageLineIndex ||
                         (markLine == ownLine && CompareDocPos(range.Start, target.Start) > 0);
      return above ? "above" : "below";
    }
    return "on page " + FormatFieldNumberResult(field.Code, markPage + 1, style);
  }
  return FormatFieldNumberResult(field.Code, markPage + 1, style);
}

bool IsMatchingParagraph(const TDocument& document, int32_t p, int32_t style) {
  const TParagraph& par = document.Paragraph(p);
  // A length of 1 is a paragraph without text of its own: StyleReference leaves the last character
  // out of what it shows. Such paragraphs are skipped so that an empty heading is not picked.
  return par.Format[psStyle] == style && par.TextLength() > 1;
}

// The first matching paragraph from `from` towards `to` (either way); -1 when none.
int32_t SearchStyle(const TDocument& document, int32_t from, int32_t to, int32_t style) {
  // The direction comes from the two bounds. A start of -1, as when searching above paragraph 0,
  // fails the loop's first test and finds nothing.
  const int32_t step = to >= from ? 1 : -1;
  for (int32_t p = from; p >= 0 && p < document.ParagraphCount() && (step > 0 ? p <= to : p >= to); p += step)
    if (IsMatchingParagraph(document, p, style)) return p;
  return -1;
}

// The last main-text paragraph on a page; -1 when it holds none.
int32_t LastBodyParagraph(const TDocument& document, const TPage& page) {
  for (auto it = page.Paragraphs.rbegin(); it != page.Paragraphs.rend(); ++it)
    if (it->Paragraph && document.GetTextPart(it->Paragraph->Index) == tpMain) return it->Paragraph->Index;
  return -1;
}

// In a header or footer evaluated for a page: the heading of that page.
int32_t StyleOnPage(const TDocument& document, int32_t pageNumber, bool fromBottom, int32_t style) {
  const int32_t mainEnd = document.GetPartEnd(tpMain);
  const int32_t index = pageNumber - 1;
  int32_t lastBody = -1;
  int32_t found = -1;
  if (index >= 0 && index < document.PageCount() && !document.Pages[static_cast<size_t>(index)]->Paragraphs.empty()) {
    const TPage& page = *document.Pages[static_cast<size_t>(index)];
    const int32_t first = page.Paragraphs.front().Paragraph->Index;
    // A page without main text gives -1 here; taking the larger value shrinks the search to the
    // page's first paragraph instead of letting it run backwards to the start.
    lastBody = std::max(LastBodyParagraph(document, page), first);
    // Swapping the bounds turns the search round, so the last match on the page is found instead
    // of the first.
    found = fromBottom ? SearchStyle(document, lastBody, first, style) : SearchStyle(document, first, lastBody, style);
    if (found < 0) found = SearchStyle(document, first - 1, 0, style);
  } else {
    // A page not laid out yet: upwards from the end of the page before it
    // (or the one before that when it holds nothing).
    for (int32_t before = std::min(index - 1, document.PageCount() - 1); before >= std::max(index - 2, 0) && lastBody < 0;
         --before)
      lastBody = LastBodyParagraph(document, *document.Pages[static_cast<size_t>(before)]);
    // Without a laid-out page there is no top or bottom to choose between, so fromBottom plays no
    // part and the nearest match upwards is taken.
    if (lastBody >= 0) found = SearchStyle(document, lastBody, 0, style);
  }
  if (found < 0 && lastBody >= 0) found = SearchStyle(document, lastBody + 1, mainEnd, style);
  return found;
}

std::string StyleReference(TDocument& document, const TField& field, const TDocRange& range, int32_t& language) {
  std::string name;
  const bool fromBottom = ParseStyleRefFieldCode(field.Code, name);
  const TStyleList& styles = document.StyleList();
  // The name is tried as written, then among the alternative names, then in its translated form,
  // so a code written with another name for the style can still find it.
  int32_t style = styles.IndexOfName(name);
  if (style < 0) style = styles.IndexOfAltName(name);
  if (style < 0) {
    const std::string english = TranslateStyleName(name);
    if (!english.empty()) style = styles.IndexOfName(english);
  }
  int32_t found = -1;
  if (style >= 0) {
    const int32_t mainEnd = document.GetPartEnd(tpMain);
    if (document.Switch(TDocSwitch::UpdatingHeaderFooterFields)) {
      found = StyleOnPage(document, document.FieldUpdatePage, fromBottom, style);
    } else {
      // The field's own paragraph is left out. A field beyond the main text starts at its end:
      // with mainEnd 9 and a field in paragraph 12, min(12, 10) - 1 = 9.
      found = SearchStyle(document, std::min(range.Start.Paragraph, mainEnd + 1) - 1, 0, style);
      if (found < 0) found = SearchStyle(document, range.End.Paragraph + 1, mainEnd, style);
    }
  }
  if (found >= 0) {
    TTextSpan span;
    span.Start.Paragraph = found;
    span.Length = document.Paragraph(found).TextLength() - 1;
    // Set only when a paragraph is found; otherwise the caller's value stays, which EvaluateField
    // starts as kMixed.
    language = document.GetLanguageAt(found, 0);
    return document.GetSpanText(span);
  }
  // A known style is named as the list spells it, an unknown one as the field code does.
  const std::string shown = style >= 0 ? styles[style].Name : name;
  return "No paragraph with style \"" + shown + "\" could be found!";
}

std::string FormatDate(TDocument& document, const TField& field, const TDocRange& range, double value) {
  // Month and day names follow the language of the text at the field's start, so two date fields
  // in one document can differ.
  const int32_t language = document.GetLanguageAt(range.Start.Paragraph, range.Start.Offset);
  const TLangDateTimeFormatInfo formats(language, "", -1, -1, -1, language);
  return FormatFieldDateResult(field.Code, field.Type, formats, value);
}

double Now() {
  const TDateTimeValue v = TDateTimeValue::Now();
  return DateTimeValueOf(v.Year, v.Month, v.Day, v.Hour, v.Minute, v.Second);
}

void CountStatistics(TDocument& document, TFieldEvaluationPass& pass) {
  // A words field and a characters field in one update share a single count, because the pass is
  // marked at the first request.
  if (pass.StatisticsCounted) return;
  pass.StatisticsCounted = true;
  // The selection is stretched over the whole main text for the count and put back afterwards, so
  // the user's own selection survives a field update.
  const TDocRange saved = document.Selection;
  document.Selection.Start = TCaretPos{};
  document.Selection.End.Paragraph = document.GetPartEnd(tpMain);
  document.Selection.End.Offset = document.Paragraph(document.Selection.End.Paragraph).TextLength();
  TDocStatistics statistics;
  {
    TSwitchGuard quick(document, TDocSwitch::QuickStatistics, TSwitchGuard::TValue::On);
    document.CollectStatistics(statistics);
  }
  document.Selection = saved;
  pass.Words = statistics.Words;
  pass.Characters = statistics.CharsWithoutSpaces;
}

// Pages from the one holding the section's first paragraph to the one before
// the first later page that starts after the section; 1 when not laid out.
int32_t SectionPageCount(const TDocument& document, const TSection& section) {
  int32_t first = -1;
  for (int32_t i = 0; i < document.PageCount() && first < 0; ++i) {
    const TPage& page = *document.Pages[static_cast<size_t>(i)];
    // The first page without paragraphs ends the search, and a section not found by then counts as
    // one page.
    if (page.Paragraphs.empty()) break;
    if (page.IndexOfParagraph(section.FirstParagraph) >= 0) first = i;
  }
  if (first < 0) return 1;
  int32_t end = document.PageCount();
  for (int32_t i = first + 1; i < document.PageCount(); ++i) {
    const TPage& page = *document.Pages[static_cast<size_t>(i)];
    // A page shared with the next section still counts when its first paragraph belongs to this
    // one. From page index 2, with page 5 the first to open on a later section, the result is 5 -
    // 2 = 3.
    if (!page.Paragraphs.empty() && page.Paragraphs.front().Paragraph->Index > section.LastParagraph) {
      end = i;
      break;
    }
  }
  return end - first;
}

// The field's end mark stands in that paragraph.
bool EndMarkIn(const TDocument& document, const TField& field, int32_t paragraph) {
  if (paragraph < 0 || paragraph >= document.ParagraphCount()) return false;
  TRunWalker walker(document.Paragraph(paragraph).Runs);
  TRunItem item;
  while (walker.Next(item))
    if (item.IsRecord && item.Kind == rkFieldEnd && static_cast<THandleTable::Handle>(item.Value) == field.Handle())
      return true;
  return false;
}

// A field end mark taken by the update, with the field.
struct TPendingUpdate {
  TField* Field;
  TFieldUpdatedValue Value;
};

void UpdateFieldsWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  // Record must point to a TFieldTypeSet or be null, since the cast checks nothing; null means the
  // updatable types.
  const TFieldTypeSet types = args.Record ? *static_cast<const TFieldTypeSet*>(args.Record) : kUpdatableFieldTypes;
  const bool perPage = document.Switch(TDocSwitch::UpdatingHeaderFooterFields);
  const bool restoring = document.Switch(TDocSwitch::UseSavedFieldResults);
  // Page-dependent results are only as good as the layout they are read from, so it is completed
  // first. A per-page header or footer update takes its page from the document, and saved results
  // need no pages, so both go without.
  if (!perPage && !restoring && types.Intersects(kPageDependentFieldTypes)) {
    document.ReformatQueue().ReformatPending();
    document.PaginateAll();
  }

  // Collected paragraph by paragraph, each from its end to its start.
  const TDocRange range = args.Range;
  TFieldEvaluationPass pass;
  std::vector<TPendingUpdate> updates;
  document.RebuildFieldIndex();
  const int32_t last = std::min(range.End.Paragraph, document.ParagraphCount() - 1);
  for (int32_t p = std::max(range.Start.Paragraph, 0); p <= last; ++p) {
    const TParagraph& par = document.Paragraph(p);
    const int32_t from = p == range.Start.Paragraph ? range.Start.Offset : 0;
    const int32_t to = p == range.End.Paragraph ? range.End.Offset : par.TextLength();
    std::vector<TField*> ends;
    TRunWalker walker(par.Runs);
    TRunItem item;
    int32_t offset = 0;
    while (walker.Next(item)) {
      // Both bounds are inclusive, so a field whose end mark stands exactly at either edge of the
      // range is updated. A field belongs to the paragraph of its end mark, wherever it begins.
      if (item.IsRecord && item.Kind == rkFieldEnd && offset >= from && offset <= to) {
        TField* f = ResolveHandle<TField>(static_cast<THandleTable::Handle>(item.Value));
        if (f && f->Kind == TFieldKind::Field && types.Contains(f->Type)) ends.push_back(f);
      }
      if (item.OccupiesCharacter()) ++offset;
    }
    // Going backwards keeps the offsets of the fields still to come valid, since an edit moves
    // only what follows it. An outer field also comes before the ones nested in it, whose marks
    // end earlier.
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
      TField& f = **it;
      TFieldUpdatedValue value = EvaluateField(document, f, pass);
      // Only the first paragraph of a result is used: "One\rTwo" becomes "One". Without a break,
      // find gives npos and the text stays whole. The later edit relies on the result adding no
      // paragraphs.
      value.Text = value.Text.substr(0, value.Text.find('\r'));
      if (value.Text.empty()) value.Text = "(None)";
      const std::string present = document.GetRangeText(value.Range);
      // A result that already reads right gets no edit, so an update that alters nothing adds no
      // records to the operation.
      if (value.Text == present &&
          (value.Language == kMixed ||
           value.Language == document.GetLanguageAt(value.Range.Start.Paragraph, value.Range.Start.Offset)))
        continue;
      updates.push_back({&f, std::move(value)});
    }
  }
  if (updates.empty()) return;

  const TCaretPos savedCaret = document.Caret;
  TSwitchGuard exact(document, TDocSwitch::KeepReplacedObject, TSwitchGuard::TValue::On);
  // Updates run in paragraph order, each paragraph from its end: a range
  // taken at evaluation time only moves up by the paragraphs that earlier
  // results spanning paragraphs gave up.
  int32_t shift = 0;
  for (const TPendingUpdate& u : updates) {
    TField* field = ResolveHandle<TField>(u.Field->Handle());
    if (!field) continue;  // went with an outer field's result
    TDocRange r = u.Value.Range;
    r.Start.Paragraph += shift;
    r.End.Paragraph += shift;
    // The shifted range is only a forecast. If the end mark is not in the expected paragraph, the
    // range is read afresh from the document.
    if (!EndMarkIn(document, *field, r.End.Paragraph)) document.GetFieldRange(*field, r);
    const TDocPos s = D(r.Start), e = D(r.End);
    // A result over paragraphs 3 to 5 becomes one paragraph and lowers shift by 2, so a field
    // evaluated in paragraph 8 is then edited in paragraph 6.
    shift -= e.Paragraph - s.Paragraph;
    TEditChangeInfo step;
    // The marks are taken out before the text between them is deleted and wait in LiftedMarks
    // until RestoreFieldMarks, which needs the new end.
    document.LiftFieldMarks(s, e, step, &operation, 0);
    MergeChangeInfo(document, change, step);
    for (TLiftedMark& m : document.LiftedMarks)
      if (m.Field == field->Handle() && m.IsEnd) m.Offset = -1;  // to the new end, also for an empty result
    // The new result takes the format of the old one's first character.
    const bool hadText = CompareDocPos(s, e) != 0;
    TCharFormat first;
    // Read before the deletion, as the character that carries this format is gone afterwards.
    if (hadText) document.Paragraph(s.Paragraph).GetCharFormatAt(s.Offset, first);
    if (hadText) {
      auto deletion = std::make_unique<TInsertDeleteOperation>(document, true);
      deletion->Start = s;
      deletion->End = e;
      deletion->ParagraphBreaks = e.Paragraph - s.Paragraph;
      // The record carries out the edit itself and is then handed to the operation, so it must not
      // be touched after the move.
      deletion->Redo(step);
      MergeChangeInfo(document, change, step);
      operation.Append(std::move(deletion));
    }
    auto insertion = std::make_unique<TInsertDeleteOperation>(document, false);
    insertion->Start = s;
    // Looked up after the deletion, so next is the format of the character that now follows the
    // gap and previous that of the one before it.
    const TParagraph& at = document.Paragraph(s.Paragraph);
    TCharFormat next, previous;
    at.GetCharFormatAt(s.Offset, next);
    if (s.Offset > 0) at.GetCharFormatAt(s.Offset - 1, previous);
    // A slot is written only where the old format differs from a neighbour. Bold text between
    // plain neighbours gives bold on, the text, bold off; equal neighbours give nothing. At offset
    // 0 there is no previous character to inherit from, so every slot is written.
    if (hadText)
      for (int slot = 0; slot < kCharSlotCount; ++slot)
        if (s.Offset == 0 || first[slot] != previous[slot] || first[slot] != next[slot])
          insertion->Stream.AppendItem(static_cast<uint16_t>(slot), first[slot]);
    insertion->Stream.AppendBytes(u.Value.Text.data(), static_cast<int32_t>(u.Value.Text.size()));
    // Must test the same condition as the loop before the text: each slot set there is switched
    // back here to the value of the following character, or the format would run on past the
    // result.
    if (hadText)
      for (int slot = 0; slot < kCharSlotCount; ++slot)
        if (s.Offset == 0 || first[slot] != previous[slot] || first[slot] != next[slot])
          insertion->Stream.AppendItem(static_cast<uint16_t>(slot), next[slot]);
    insertion->Redo(step);
    MergeChangeInfo(document, change, step);
    operation.Append(std::move(insertion));
    TDocPos newEnd = s;
    // The text holds no paragraph break, so the end stays in the starting paragraph: "12" put in
    // at offset 4 ends at 6.
    newEnd.Offset += static_cast<int32_t>(u.Value.Text.size());
    document.RestoreFieldMarks(s, newEnd, step, &operation);
    MergeChangeInfo(document, change, step);
    // The marks have moved, so the next lookup through the field index must rebuild it.
    document.SetSwitch(TDocSwitch::FieldIndexStale, true);
  }
  const int32_t lastParagraph = document.ParagraphCount() - 1;
  // The saved caret may lie beyond text that shorter results have given up, so it is pulled back
  // to the last position before the paragraph's end; max keeps the upper bound from falling below
  // 0.
  change.CaretParagraph = std::clamp(savedCaret.Paragraph, 0, lastParagraph);
  change.CaretOffset =
      std::clamp(savedCaret.Offset, 0, std::max(0, document.Paragraph(change.CaretParagraph).TextLength() - 1));
}

}  // namespace

TFieldUpdatedValue EvaluateField(TDocument& document, TField& field, TFieldEvaluationPass& pass) {
  TFieldUpdatedValue value;
  document.GetFieldRange(field, value.Range);
  // Returns the stored text as it is: neither the field type nor the case switch is looked at, and
  // the language stays kMixed.
  if (document.Switch(TDocSwitch::UseSavedFieldResults)) {
    value.Text = field.SavedResult.substr(0, kMaxFieldResultLength);
    return value;
  }
  const TDocRange& range = value.Range;
  const bool inHeaderFooter = InHeadersFooters(document, range.Start.Paragraph);
  const TDocumentInfo& info = document.Info;
  const TDocumentProperties& props = info.Properties;
  auto number = [&](int64_t n) {
    // The clamp comes before the narrowing, so a count of 5,000,000,000 shows as 2147483647
    // instead of wrapping round.
    return FormatFieldNumberResult(field.Code, static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)),
                                   kNumberNoDefault);
  };
  std::string text;
  switch (field.Type) {
    case fieldtype::kStyleRef: text = StyleReference(document, field, range, value.Language); break;
    case fieldtype::kTitle: text = props.Title; break;
    case fieldtype::kSubject: text = props.Subject; break;
    case fieldtype::kKeywords: text = props.Keywords; break;
    case fieldtype::kComments: text = props.Comments; break;
    case fieldtype::kAuthor:
      text = document.Switch(TDocSwitch::FieldsUseUserName) ? document.Host().UserName() : props.Author;
      break;
    case fieldtype::kLastSavedBy:
      // Without a recorded name the author stands in, but not for an untitled document: there the
      // text stays empty, which the worker shows as "(None)".
      if (document.Switch(TDocSwitch::FieldsUseUserName))
        text = document.Host().UserName();
      else
        text = !info.LastSavedBy.empty() || document.Switch(TDocSwitch::Untitled) ? info.LastSavedBy : props.Author;
      break;
    case fieldtype::kCreateDate: text = FormatDate(document, field, range, info.Created); break;
    case fieldtype::kSaveDate: text = FormatDate(document, field, range, info.Modified); break;
    case fieldtype::kPrintDate: text = FormatDate(document, field, range, info.Printed); break;
    case fieldtype::kNumPages:
      // While printing, or in a header or footer, the stored count is used; elsewhere the pages
      // present now are counted.
      text = number(document.Switch(TDocSwitch::PrintPassRunning) || inHeaderFooter ? document.PageCountResult
                                                                                    : document.PageCount());
      break;
    case fieldtype::kNumWords:
    case fieldtype::kNumChars:
      if (inHeaderFooter) {
        text = number(field.Type == fieldtype::kNumWords ? document.WordCountResult : document.CharCountResult);
      } else {
        CountStatistics(document, pass);
        text = number(field.Type == fieldtype::kNumWords ? pass.Words : pass.Characters);
      }
      break;
    case fieldtype::kFileName: {
      const std::string& name = document.FileName;
      // Without the switch only the part after the last slash is shown: "docs/a.txt" gives
      // "a.txt". A name without a slash stays whole, because npos + 1 is 0.
      text = CodeHasSwitch(field.Code, 'p') ? name : name.substr(name.find_last_of('/') + 1);
      break;
    }
    case fieldtype::kDate:
    case fieldtype::kTime: text = FormatDate(document, field, range, Now()); break;
    case fieldtype::kPage: text = PageNumber(document, field, range); break;
    case fieldtype::kPageRef: text = PageReference(document, field, range); break;
    case fieldtype::kSection: text = number(SectionIndex(document, EvaluationSection(document, range)) + 1); break;
    case fieldtype::kSectionPages: {
      TSection& section = EvaluationSection(document, range);
      text = number(document.Switch(TDocSwitch::PrintPassRunning) || inHeaderFooter ? section.PageCount
                                                                                    : SectionPageCount(document, section));
      break;
    }
    case fieldtype::kFileSize: {
      int64_t size = info.FileSize;
      // The k switch wins when both are given. Integer division drops the remainder, so 2047 bytes
      // show as 1.
      if (CodeHasSwitch(field.Code, 'k')) size /= 1024;
      else if (CodeHasSwitch(field.Code, 'm')) size /= 1048576;
      text = number(size);
      break;
    }
    default: break;
  }
  // The cut comes after the case change, so the length limit holds for the final text.
  text = ApplyFieldCaseSwitch(field.Code, text, document.GetLanguageAt(range.Start.Paragraph, range.Start.Offset));
  value.Text = text.substr(0, kMaxFieldResultLength);
  return value;
}

void RegisterFieldUpdateWorker() { RegisterEditWorker(eoUpdateFields, UpdateFieldsWorker); }

// The second pagination is needed because new results can change line lengths and so move later
// text to other pages. The fields are not evaluated again after it.
void UpdateFieldsAndPaginate(TDocument& document, const TDocRange& range) {
  document.ReformatQueue().ReformatPending();
  document.PaginateAll();
  TEditArgs args;
  args.Range = range;
  args.Record = &kUpdatableFieldTypes;
  ExecuteEdit(document, eoUpdateFields, args);
  document.PaginateAll();
}

}  // namespace tavelmir
