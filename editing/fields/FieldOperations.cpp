/*
 * Carries out the edits that create, change and remove fields, bookmarks and hyperlinks, and moves
 * the caret between bookmarks or follows links. Each edit worker starts from an empty change,
 * performs records one by one, appends them to the operation and merges their results into that
 * change, finishing with the caret to report. Text is deleted or inserted before the marks of a
 * new field are placed, because the marks need the final positions. Navigation makes no records;
 * it reads bookmark ranges from the document and moves the caret. Links to outside targets leave
 * through one replaceable opener shared by the whole program.
 */
#include "editing/fields/FieldOperations.h"

#include <filesystem>
#include <memory>

#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "editing/fields/HyperlinkRemoval.h"
#include "document/model/fields/FieldCodes.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/TextRecords.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/Hyperlinks.h"
#include "foundation/services/MessageBox.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {

namespace {

constexpr int32_t kAfterAll = TInsertDeleteFieldOperation::kAfterAll;
constexpr int32_t kFollowHyperlinkEvent = 10140;
constexpr size_t kSuggestedNameLength = 32;
constexpr uint8_t kDeactivateHyperlinksCaption = 48;
constexpr const char* kSelectionOnlyMessage =
    "The \"%s\" operation can only be applied to a selection of text.||Make a selection and try again.";
constexpr const char* kBrokenHyperlinksQuestion =
    "Some hyperlinks are referring to bookmarks no longer present in this document. Would you like to "
    "deactivate these hyperlinks?";

// Both objects are function statics, so they exist as soon as anyone asks, whatever the order in
// which source files are initialized. The null opener comes first because the slot keeps its
// address.
TServiceSlot<THyperlinkOpener>& OpenerSlot() {
  static TNullHyperlinkOpener none;
  static TServiceSlot<THyperlinkOpener> slot("hyperlink-opener", &none);
  return slot;
}
// Calling OpenerSlot here builds the slot during static initialization instead of at its first
// use. The value itself is never read.
[[maybe_unused]] const bool registered = (OpenerSlot(), true);

// Drops everything but paragraph and offset, such as the line hint; C goes the other way and
// leaves the remaining caret members at their defaults.
TDocPos D(const TCaretPos& c) { return TDocPos{c.Paragraph, c.Offset}; }
TCaretPos C(const TDocPos& p) {
  TCaretPos c;
  c.Paragraph = p.Paragraph;
  c.Offset = p.Offset;
  return c;
}

// The record is performed before the operation takes ownership of it, so record must not be
// touched after the last line. Its effect is gathered in a separate step and then merged, which
// keeps what earlier records put into change.
void Perform(TDocument& document, std::unique_ptr<TSubOperation> record, TEditChangeInfo& change,
             TOperation& operation) {
  TEditChangeInfo step;
  record->Redo(step);
  MergeChangeInfo(document, change, step);
  operation.Append(std::move(record));
}

// A new field joins the document with both marks as one record.
TField& InsertNewField(TDocument& document, std::unique_ptr<TField> field, const TDocPos& begin, int32_t beginOrder,
                       const TDocPos& end, int32_t endOrder, TEditChangeInfo& change, TOperation& operation) {
  // The reference is taken before ownership moves into the record. The field object itself stays
  // where it is, so the reference can still be returned.
  TField& f = *field;
  auto record = std::make_unique<TInsertDeleteFieldOperation>(document, false, f);
  record->Adopt(std::move(field));
  // Both bits are set, so one record places the begin and the end mark together.
  record->Marks = 3;
  record->BeginPos = begin;
  record->EndPos = end;
  record->BeginOrder = beginOrder;
  record->EndOrder = endOrder;
  Perform(document, std::move(record), change, operation);
  return f;
}

// Plain text typed at a position as one insertion record; returns the position after it.
TDocPos InsertPlainText(TDocument& document, const TDocPos& at, const std::string& text, TEditChangeInfo& change,
                        TOperation& operation) {
  // Empty text makes no record, and the caller gets back its own position, which leaves a field
  // around it empty.
  if (text.empty()) return at;
  auto record = std::make_unique<TInsertDeleteOperation>(document, false);
  record->Start = at;
  record->Stream.AppendBytes(text.data(), static_cast<int32_t>(text.size()));
  Perform(document, std::move(record), change, operation);
  TDocPos after = at;
  // Each byte counts as one character: "Home" inserted at offset 4 gives 8, in the same paragraph.
  after.Offset += static_cast<int32_t>(text.size());
  return after;
}

// Deletes the selection, keeping the marks of fields reaching out of it; the selection start.
TDocPos DeleteSelection(TDocument& document, TEditChangeInfo& change, TOperation& operation) {
  // A selection may have been made backwards, so both edges are put in document order before use.
  // The copy also outlives the cancelling of the selection below.
  const TDocRange selection = document.Selection;
  const TDocPos start = D(CompareDocPos(selection.Start, selection.End) <= 0 ? selection.Start : selection.End);
  const TDocPos end = D(CompareDocPos(selection.Start, selection.End) <= 0 ? selection.End : selection.Start);
  if (CompareDocPos(start, end) == 0) return start;
  TEditChangeInfo step;
  // Lifting comes before the deletion, so that fields wholly inside are removed as fields and a
  // mark whose partner lies outside is not deleted with the text.
  document.LiftFieldMarks(start, end, step, &operation, 0);
  MergeChangeInfo(document, change, step);
  auto record = std::make_unique<TInsertDeleteOperation>(document, true);
  record->Start = start;
  record->End = end;
  // One break is deleted for each paragraph boundary crossed: a selection from paragraph 2 to
  // paragraph 5 contains 3.
  record->ParagraphBreaks = end.Paragraph - start.Paragraph;
  Perform(document, std::move(record), change, operation);
  // After the deletion both edges are the same place, so start serves as both anchors and every
  // lifted mark returns there.
  document.RestoreFieldMarks(start, start, step, &operation);
  MergeChangeInfo(document, change, step);
  document.CancelSelection();
  return start;
}

void KeepCaret(const TDocument& document, TEditChangeInfo& change) {
  change.SetCaret(document.Caret, document.Caret.LineHint);
}

TDocPos CaretDocPos(const TDocument& document) {
  TDocPos p;
  p.Paragraph = document.Caret.Paragraph;
  p.Offset = document.Caret.Offset;
  return p;
}

void InsertBookmarkWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  // Without a selection both positions are the caret, and the bookmark is empty.
  TDocPos begin = CaretDocPos(document), end = begin;
  if (document.HasSelection()) {
    const bool forward = CompareDocPos(document.Selection.Start, document.Selection.End) <= 0;
    begin = D(forward ? document.Selection.Start : document.Selection.End);
    end = D(forward ? document.Selection.End : document.Selection.Start);
  }
  InsertBookmarkOver(document, args.Text1, begin, end, change, operation);
  KeepCaret(document, change);
  // Bookmarking leaves the text alone, so the selection is reported back and stays in place.
  if (document.HasSelection()) change.SetSelection(document.Selection);
}

// Serves both the deletion of a bookmark and the removal of a field. With no field given it leaves
// an empty change and makes no record.
void RemoveFieldObjectWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change,
                             TOperation& operation) {
  change = TEditChangeInfo{};
  if (!args.Field) return;
  RemoveFieldObject(document, *args.Field, change, &operation);
  KeepCaret(document, change);
}

// The table's field goes, then every page reference and hyperlink that
// starts inside it; the entries stay as text and the headings' bookmarks stay.
void RemoveTableOfContentsWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change,
                                 TOperation& operation) {
  change = TEditChangeInfo{};
  if (!args.Field) return;
  // The range must be read now, because the table's field is removed first and can't be asked
  // afterwards.
  TDocRange toc;
  document.GetFieldRange(*args.Field, toc);
  std::vector<TField*> inside;
  // The fields are gathered before anything is removed, since removals change the list being
  // walked.
  for (int32_t i = document.FieldCount(); i-- > 0;) {
    TField& f = document.Field(i);
    if (&f == args.Field || f.Kind != TFieldKind::Field) continue;
    if (f.Type != fieldtype::kPageRef && f.Type != fieldtype::kHyperlink) continue;
    TDocRange r;
    document.GetFieldRange(f, r);
    // Only the start of a field is tested, with both edges of the table included; a link that
    // starts inside and ends outside still goes.
    if (CompareDocPos(r.Start, toc.Start) >= 0 && CompareDocPos(r.Start, toc.End) <= 0) inside.push_back(&f);
  }
  // A copy of the arguments, so that Field can be pointed at one field after another while the
  // same worker is reused.
  TEditArgs one = args;
  TEditChangeInfo step;
  RemoveFieldObjectWorker(document, one, step, operation);
  MergeChangeInfo(document, change, step);
  for (TField* f : inside) {
    one.Field = f;
    RemoveFieldObjectWorker(document, one, step, operation);
    MergeChangeInfo(document, change, step);
  }
  KeepCaret(document, change);
}

void EditFieldWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  if (!args.Field) return;
  // The record gets the field and its new code from Text1, and the code changes when Perform runs
  // it.
  Perform(document, std::make_unique<TEditFieldOperation>(document, *args.Field, args.Text1), change, operation);
  KeepCaret(document, change);
}

void InsertHyperlinkWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change,
                           TOperation& operation) {
  change = TEditChangeInfo{};
  TDocPos begin = CaretDocPos(document), end = begin;
  // Text2 decides between two ways. When it is empty, the link is put around the selected text as
  // it stands. Otherwise the selection is deleted and Text2 takes its place: "Home" at offset 4
  // gives a link from 4 to 8. Text1 is the field code in both cases.
  if (document.HasSelection() && args.Text2.empty()) {
    const bool forward = CompareDocPos(document.Selection.Start, document.Selection.End) <= 0;
    begin = D(forward ? document.Selection.Start : document.Selection.End);
    end = D(forward ? document.Selection.End : document.Selection.Start);
  } else {
    if (document.HasSelection()) begin = DeleteSelection(document, change, operation);
    end = InsertPlainText(document, begin, args.Text2, change, operation);
  }
  auto link = std::make_unique<TField>(TFieldKind::Field, fieldtype::kHyperlink);
  link->Code = args.Text1;
  InsertNewField(document, std::move(link), begin, kAfterAll, end, kAfterAll, change, operation);
  // Needed when the link was put around a selection, which is still set at this point. The caret
  // then goes behind the linked text.
  document.CancelSelection();
  change.SetCaret(C(end), 0);
}

void InsertFieldWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  TDocPos at = document.HasSelection() ? DeleteSelection(document, change, operation) : CaretDocPos(document);
  document.CancelSelection();
  // The "?" stands in as the field's result, giving the new field one character between its marks,
  // so after is at plus 1.
  const TDocPos after = InsertPlainText(document, at, "?", change, operation);
  auto field = std::make_unique<TField>(TFieldKind::Field, args.Byte1);
  field->Code = std::string(FieldTypeKeyword(args.Byte1));
  // The space is added only with arguments, so a field without any has the bare keyword as its
  // code.
  if (!args.Text1.empty()) field->Code += " " + args.Text1;
  // The begin mark goes behind the marks already at its position and the end mark in front of
  // those at its own, so the new field closes tightly around the "?".
  InsertNewField(document, std::move(field), at, kAfterAll, after, 0, change, operation);
  change.SetCaret(C(after), 0);
}

// The bookmarks in document order with their ranges.
struct TPlacedBookmark {
  // Borrowed from the document, so a list of these is good only until the fields change.
  TField* Bookmark;
  TDocRange Range;
};
std::vector<TPlacedBookmark> BookmarksInOrder(TDocument& document) {
  // Without this the loop would follow whatever order the field list has, and the previous and
  // next searches depend on document order.
  document.RebuildFieldIndexInDocumentOrder();
  std::vector<TPlacedBookmark> out;
  for (int32_t i = 0; i < document.FieldCount(); ++i) {
    TField& f = document.Field(i);
    if (f.Kind != TFieldKind::Bookmark) continue;
    TDocRange range;
    document.GetFieldRange(f, range);
    out.push_back({&f, range});
  }
  return out;
}

// The order of the calls matters. The first move drops the old selection, the new one is set after
// it, and the view scrolls while the caret is at the end. The last move brings the caret to the
// start without the cancel flag, so it doesn't ask for the new selection to be dropped.
void GoTo(TDocument& document, const TDocRange& range, bool select) {
  document.MoveCaretTo(range.End.Paragraph, range.End.Offset, 0, kCaretCancelSelection);
  if (select) document.SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph, range.End.Offset);
  document.ScrollCaretIntoView(1);
  document.MoveCaretTo(range.Start.Paragraph, range.Start.Offset, 0, 0);
}

// The selection's start (or end), the caret without a selection.
TCaretPos SelectionEdgeOrCaret(const TDocument& document, bool end) {
  if (!document.HasSelection()) return document.Caret;
  const bool forward = CompareDocPos(document.Selection.Start, document.Selection.End) <= 0;
  // For a backward selection the member End is the earlier edge. With end true and forward false
  // this therefore returns Start, which is the later one.
  return forward == end ? document.Selection.End : document.Selection.Start;
}

bool IsQuoteChar(uint8_t c) {
  return c == '"' || c == '\'' || c == '`' || c == 0x84 || (c >= 0x91 && c <= 0x94) || c == 0xAB || c == 0xBB;
}

void RemoveHyperlinkWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change,
                           TOperation& operation) {
  change = TEditChangeInfo{};
  if (!args.Field) return;
  RemoveHyperlink(document, *args.Field, change, &operation);
  KeepCaret(document, change);
  change.SelStartParagraph = kMixed;
}

// Adds to change without resetting it, which is left to the calling workers. The links must all be
// collected before the call, since each removal alters the document's fields.
void RemoveHyperlinks(TDocument& document, const std::vector<TField*>& links, TEditChangeInfo& change,
                      TOperation& operation) {
  document.CancelSelection();
  for (TField* link : links) {
    TEditChangeInfo step;
    RemoveHyperlink(document, *link, step, &operation);
    MergeChangeInfo(document, change, step);
  }
  KeepCaret(document, change);
  change.SelStartParagraph = kMixed;
}

void RemoveHyperlinksInSelectionWorker(TDocument& document, const TEditArgs&, TEditChangeInfo& change,
                                       TOperation& operation) {
  change = TEditChangeInfo{};
  // Only a message is shown here; change stays empty and the operation gets no record.
  if (!document.HasSelection()) {
    ShowInformation(FormatWithText(kSelectionOnlyMessage, OperationNames[kDeactivateHyperlinksCaption]));
    return;
  }
  TDocRange selection = document.Selection;
  // Works on a copy, so a backward selection is put in order for the comparison while the
  // document's own stays as it was.
  NormalizeRange(selection);
  document.RebuildFieldIndex();
  std::vector<TField*> links;
  for (int32_t i = document.FieldCount(); i-- > 0;) {
    TField& f = document.Field(i);
    if (f.Kind != TFieldKind::Field || f.Type != fieldtype::kHyperlink) continue;
    TDocRange range, common;
    document.GetFieldRange(f, range);
    // An overlap is enough: a link only partly selected is removed whole. The common part itself
    // is not used.
    if (IntersectRanges(common, range, selection)) links.push_back(&f);
  }
  RemoveHyperlinks(document, links, change, operation);
}

void DeactivateBrokenHyperlinksWorker(TDocument& document, const TEditArgs&, TEditChangeInfo& change,
                                      TOperation& operation) {
  change = TEditChangeInfo{};
  std::vector<TField*> broken;
  for (int32_t i = 0; i < document.FieldCount(); ++i) {
    TField& f = document.Field(i);
    if (f.Kind != TFieldKind::Field || f.Type != fieldtype::kHyperlink) continue;
    std::string target, tip;
    ParseHyperlinkFieldCode(f.Code, target, tip);
    // Only links into this document can be judged: "#Intro" counts as broken when no bookmark
    // matches "Intro". Empty targets and outside addresses are passed over.
    if (!target.empty() && target[0] == '#' && !ContainsBookmark(document, std::string_view(target).substr(1)))
      broken.push_back(&f);
  }
  // The question appears only when a broken link was found, and any answer other than Yes leaves
  // the document untouched.
  if (broken.empty() || ShowMessageBox(kBrokenHyperlinksQuestion, mkConfirmation, kMsgYesNo) != mrYes) return;
  RemoveHyperlinks(document, broken, change, operation);
}

}  // namespace

TField& InsertBookmarkOver(TDocument& document, const std::string& name, const TDocPos& begin, const TDocPos& end,
                           TEditChangeInfo& change, TOperation& operation) {
  auto bookmark = std::make_unique<TField>(TFieldKind::Bookmark);
  bookmark->Code = name;
  TEditChangeInfo step;
  // Order 0 at the begin and last place at the end make the bookmark enclose marks already
  // standing at either position, and keep its own two marks in order when begin and end coincide.
  TField& f = InsertNewField(document, std::move(bookmark), begin, 0, end, kAfterAll, step, operation);
  MergeChangeInfo(document, change, step);
  return f;
}

void RegisterFieldEditWorkers() {
  RegisterEditWorker(eoInsertBookmark, InsertBookmarkWorker);
  RegisterEditWorker(eoDeleteBookmark, RemoveFieldObjectWorker);
  RegisterEditWorker(eoRemoveField, RemoveFieldObjectWorker);
  RegisterEditWorker(eoEditField, EditFieldWorker);
  RegisterEditWorker(eoRemoveTableOfContents, RemoveTableOfContentsWorker);
  RegisterEditWorker(eoInsertHyperlink, InsertHyperlinkWorker);
  RegisterEditWorker(eoRemoveHyperlink, RemoveHyperlinkWorker);
  RegisterEditWorker(eoRemoveHyperlinks, RemoveHyperlinksInSelectionWorker);
  RegisterEditWorker(eoDeactivateBrokenHyperlinks, DeactivateBrokenHyperlinksWorker);
  RegisterEditWorker(eoInsertField, InsertFieldWorker);
}

bool ContainsBookmark(const TDocument& document, std::string_view name, const std::vector<TField*>* extra) {
  auto matches = [&](const TField& f) {
    return f.Kind == TFieldKind::Bookmark && CompareTextLocale(f.Code, name) == 0;
  };
  for (int32_t i = 0; i < document.FieldCount(); ++i)
    if (matches(document.Field(i))) return true;
  // Lets a caller count bookmarks that are not in the document's list. Null entries are skipped.
  if (extra)
    for (const TField* f : *extra)
      if (f && matches(*f)) return true;
  return false;
}

std::string SuggestBookmarkName(TDocument& document, const TDocRange& rangeIn) {
  TDocRange range = rangeIn;
  if (CompareDocPos(range.Start, range.End) == 0) {
    const TCaretPos caret = document.Caret;
    range = document.GetSentenceAt(caret);
    // The sentence is cut to start at the caret when it begins earlier: with the sentence at
    // offset 4 and the caret at 10, the text is taken from 10.
    if (range.Start.Paragraph < caret.Paragraph ||
        (range.Start.Paragraph == caret.Paragraph && range.Start.Offset < caret.Offset)) {
      range.Start.Paragraph = caret.Paragraph;
      range.Start.Offset = caret.Offset;
    }
  }
  // Shortened before the replacements, so a "_" that ends up last because of the cut is still
  // dropped below.
  std::string name = document.GetRangeText(range).substr(0, kSuggestedNameLength);
  const TCharSet& delimiters = CharacterTables().WordSeparatorChars;
  for (char& c : name) {
    // A plain char may be negative for bytes above 127, which would make a wrong table index and
    // fail the quote tests.
    const uint8_t b = static_cast<uint8_t>(c);
    if (delimiters[b] || IsQuoteChar(b)) c = '_';
  }
  // Comes before the trimming, so the text "7" turns into "_", then into nothing, and ends up as
  // "Bookmark_1" or the next free number.
  if (!name.empty() && name[0] >= '0' && name[0] <= '9') name[0] = '_';
  while (!name.empty() && name.back() == '_') name.pop_back();
  if (name.empty()) {
    for (int32_t n = 1;; ++n) {
      std::string candidate = "Bookmark_" + std::to_string(n);
      if (!ContainsBookmark(document, candidate)) return candidate;
    }
  }
  if (!ContainsBookmark(document, name)) return name;
  // The suffix comes on top of the length limit, so a name of 32 characters can grow to 34 with
  // "_1". The loop ends because the document has a finite number of bookmarks.
  for (int32_t n = 1;; ++n) {
    std::string candidate = name + "_" + std::to_string(n);
    if (!ContainsBookmark(document, candidate)) return candidate;
  }
}

void GoToBookmark(TDocument& document, std::string_view name, bool select) {
  document.RebuildFieldIndex();
  for (const TBookmarkEntry& entry : document.BookmarkNames()) {
    // The first entry with a matching name decides, even when its handle no longer resolves; the
    // search doesn't go on to another of the same name.
    if (CompareTextLocale(entry.Name, name) != 0) continue;
    TField* bookmark = ResolveHandle<TField>(entry.Bookmark);
    if (!bookmark) return;
    TDocRange range;
    document.GetFieldRange(*bookmark, range);
    GoTo(document, range, select);
    return;
  }
}

void GoToPreviousBookmark(TDocument& document) {
  const std::vector<TPlacedBookmark> marks = BookmarksInOrder(document);
  if (marks.empty()) return;
  const TCaretPos reference = SelectionEdgeOrCaret(document, false);
  const TPlacedBookmark* found = nullptr;
  for (const TPlacedBookmark& m : marks)
    if (CompareDocPos(m.Range.End, reference) < 0) found = &m;
  if (!found) found = &marks.back();
  GoTo(document, found->Range, false);
}

void GoToNextBookmark(TDocument& document) {
  const std::vector<TPlacedBookmark> marks = BookmarksInOrder(document);
  if (marks.empty()) return;
  const TCaretPos reference = SelectionEdgeOrCaret(document, true);
  const TPlacedBookmark* found = nullptr;
  for (const TPlacedBookmark& m : marks) {
    // Strictly greater, because GoTo leaves the caret at the start of the bookmark it reached;
    // with equality allowed, a repeated call would find the same one again.
    if (CompareDocPos(m.Range.Start, reference) > 0) {
      found = &m;
      break;
    }
  }
  if (!found) found = &marks.front();
  GoTo(document, found->Range, false);
}

void TProgramHyperlinkOpener::Open(const std::string& target) { OpenHyperlink(target); }

void SetHyperlinkOpener(THyperlinkOpener* opener) { OpenerSlot().Install(opener); }

THyperlinkOpener& HyperlinkOpener() { return OpenerSlot().Get(); }

std::string ResolveHyperlinkTarget(const TDocument& document, const std::string& target) {
  // Addresses with a scheme ("http:", "mailto:", "file:") and web or mail
  // addresses stay as they are; a relative path joins the document's folder.
  const size_t colon = target.find(':');
  // A colon at index 1 is a drive letter, as in "C:\docs", so a scheme needs at least two
  // characters before it. A slash ahead of the colon means the colon belongs to a path. With no
  // slash at all the search returns npos, which is larger than any index, so "mailto:" passes.
  const bool hasScheme = colon != std::string::npos && colon > 1 &&
                         target.find_first_of("/\\") > colon;
  if (hasScheme || StartsWithWebPrefix(target) || target.find('@') != std::string::npos) return target;
  std::filesystem::path path(target);
  // A document without a file name has no folder to join, so the relative target is returned
  // unchanged.
  if (path.is_absolute() || document.FileName.empty()) return target;
  const std::filesystem::path folder = std::filesystem::path(document.FileName).parent_path();
  if (folder.empty()) return target;
  // The path is tidied as text alone, without looking at the disk: folder "docs/reports" with
  // target "../img/a.png" gives "docs/img/a.png".
  return (folder / path).lexically_normal().string();
}

void FollowHyperlink(TDocument& document, std::string_view code) {
  std::string target, tip;
  ParseHyperlinkFieldCode(code, target, tip);
  if (target.empty()) return;
  // A jump inside the document ends here, so it neither raises the event nor reaches the opener.
  // "#Chapter2" moves the caret to the bookmark "Chapter2" without selecting it.
  if (target[0] == '#') {
    GoToBookmark(document, std::string_view(target).substr(1), false);
    return;
  }
  // Listeners are told before the opener runs, whether or not it then opens anything.
  NotifyEvent(kFollowHyperlinkEvent);
  HyperlinkOpener().Open(ResolveHyperlinkTarget(document, target));
}

}  // namespace tavelmir
