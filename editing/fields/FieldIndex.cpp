// The field index: ranges, nesting and bookmark names derived from the
// field marks in the run streams, and lookups by position.

#include <algorithm>

#include "document/model/Document.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

namespace {

// Makes RebuildFieldIndex leave the bookmark names unsorted; set only while
// RebuildFieldIndexInDocumentOrder runs.
bool gBookmarksInDocumentOrder = false;

bool IsContainer(TFieldKind kind) {
  return kind == TFieldKind::Bookmark || kind == TFieldKind::NoteText || kind == TFieldKind::HeaderFooter;
}

// Together with EndsAfter this tests a half-open range: a field from offset 3 to 7 covers 3 to 6,
// and an empty one covers nothing.
bool StartsAtOrBefore(const TField& f, const TDocPos& p) {
  return CompareDocPos(f.Range.Start.Paragraph, f.Range.Start.Offset, p.Paragraph, p.Offset) <= 0;
}
bool EndsAfter(const TField& f, const TDocPos& p) {
  return CompareDocPos(f.Range.End.Paragraph, f.Range.End.Offset, p.Paragraph, p.Offset) > 0;
}
// Equal ranges lie within each other, so in FindField the later of two such fields wins.
bool Within(const TField& inner, const TField& outer) {
  return CompareDocPos(outer.Range.Start, inner.Range.Start) <= 0 && CompareDocPos(inner.Range.End, outer.Range.End) <= 0;
}

}  // namespace

// Walks the runs of each paragraph, counting characters, and stores the position of each field
// mark in its field. Does nothing unless the index is marked stale, so callers can invoke it
// before every lookup.
void TDocument::RebuildFieldIndex() {
  if (!Switch(TDocSwitch::FieldIndexStale)) return;
  bookmarkNames_.clear();
  if (!fields_.empty()) {
    const int32_t lastMain = GetPartEnd(tpMain);
    int32_t depth = 0;
    for (int32_t p = 0; p < ParagraphCount(); ++p) {
      TRunWalker walker(paragraphs_[static_cast<size_t>(p)]->Runs);
      TRunItem item;
      int32_t offset = 0;
      while (walker.Next(item)) {
        if (!item.IsRecord) {
          ++offset;
          continue;
        }
        // These records take up one character position each, while field marks take none, so
        // several marks can share an offset.
        if (IsCharacterKind(item.Kind)) {
          ++offset;
          continue;
        }
        if (!IsFieldKind(item.Kind)) continue;
        TField* field = ResolveHandle<TField>(static_cast<THandleTable::Handle>(item.Value));
        if (!field) continue;
        if (item.Kind == rkFieldBegin) {
          // The depth is read before the increment here and after the decrement at the end mark,
          // so an outermost field gets false for both. With B inside A, B gets true twice.
          field->BeginNested = depth > 0;
          field->Range.Start = TCaretPos{};
          field->Range.Start.Paragraph = p;
          field->Range.Start.Offset = offset;
          ++depth;
          // Only bookmarks that begin in the main part are listed by name; the others still get
          // their ranges.
          if (field->Kind == TFieldKind::Bookmark && p <= lastMain)
            bookmarkNames_.push_back({field->Code, field->Handle()});
        } else {
          // An end mark without a begin cannot push the depth below zero and upset the nesting of
          // later fields.
          depth = std::max(depth - 1, 0);
          field->EndNested = depth > 0;
          field->Range.End = TCaretPos{};
          field->Range.End.Paragraph = p;
          field->Range.End.Offset = offset;
        }
      }
    }
    // Names that compare equal stay in document order, because they were collected in that order
    // and the sort is stable.
    if (!gBookmarksInDocumentOrder)
      std::stable_sort(bookmarkNames_.begin(), bookmarkNames_.end(), [](const TBookmarkEntry& a, const TBookmarkEntry& b) {
        return CompareTextLocale(a.Name, b.Name) < 0;
      });
  }
  SetSwitch(TDocSwitch::FieldListUnsorted, true);
  SetSwitch(TDocSwitch::FieldIndexStale, false);
}

// The unsorted names last only until the next RebuildFieldIndex, which lookups such as
// GetFieldRange also call, so read them right after this returns.
void TDocument::RebuildFieldIndexInDocumentOrder() {
  if (gBookmarksInDocumentOrder) {
    RebuildFieldIndex();
    return;
  }
  gBookmarksInDocumentOrder = true;
  SetSwitch(TDocSwitch::FieldIndexStale, true);
  RebuildFieldIndex();
  gBookmarksInDocumentOrder = false;
  // The next ordinary rebuild sorts the names again.
  SetSwitch(TDocSwitch::FieldIndexStale, true);
}

void TDocument::GetFieldRange(const TField& field, TDocRange& range) {
  RebuildFieldIndex();
  range = field.Range;
}

// Returns the innermost matching field that covers P. A negative kind accepts every kind, and
// range is left untouched when nothing is found.
TField* TDocument::FindField(const TDocPos& p, TDocRange& range, const TFieldTypeSet& excluded, uint8_t type,
                             int kind) {
  if (fields_.empty()) return nullptr;
  RebuildFieldIndex();
  // Checked after the rebuild, since a rebuild sets this switch. The binary search below relies on
  // the sorted order.
  if (Switch(TDocSwitch::FieldListUnsorted)) {
    SortFields();
    SetSwitch(TDocSwitch::FieldListUnsorted, false);
  }
  const int32_t count = FieldCount();
  // The last object starting at or before P.
  int32_t lo = 0, hi = count - 1, found = -1;
  while (lo <= hi) {
    const int32_t mid = (lo + hi) / 2;
    if (StartsAtOrBefore(*fields_[static_cast<size_t>(mid)], p)) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (found < 0) return nullptr;
  // Bookmarks and stories overlap fields freely, so every object starting
  // at or before P is a candidate.
  const int32_t low = 0, high = found;
  const bool containersVisible = Switch(TDocSwitch::StoriesVisibleToSearch);
  TField* result = nullptr;
  for (int32_t i = low; i <= high; ++i) {
    TField& f = *fields_[static_cast<size_t>(i)];
    if (!containersVisible && IsContainer(f.Kind)) continue;
    if (kind >= 0 && static_cast<int>(f.Kind) != kind) continue;
    if (type != fieldtype::kAny && f.Type != type) continue;
    if (excluded.Contains(f.Type)) continue;
    if (!StartsAtOrBefore(f, p) || !EndsAfter(f, p)) continue;
    // At offset 6, a field 5 to 10 replaces one 0 to 20. Of 0 to 8 and 5 to 12, neither contains
    // the other, so the earlier stays.
    if (!result || Within(f, *result)) result = &f;
  }
  if (result) range = result->Range;
  return result;
}

TField* TDocument::FindFieldAtCaret(TDocRange& range, uint8_t type) {
  TDocPos p;
  const TCaretPos& at = HasSelection() ? Selection.Start : Caret;
  MakeDocPos(at.Paragraph, at.Offset, p);
  return FindField(p, range, TFieldTypeSet{}, type, static_cast<int>(TFieldKind::Field));
}

// A note counts by where its reference starts, with the range end excluded. A noteKind of 255
// matches every reference, and a reference with no linked note is treated as kind 0.
bool TDocument::HasNotesInRange(const TDocRange& range, uint8_t noteKind) {
  RebuildFieldIndex();
  for (const auto& f : fields_) {
    if (f->Kind != TFieldKind::NoteReference) continue;
    const TField* text = f->LinkedNote();
    const uint8_t kindOf = text ? text->Endnote : 0;
    if (noteKind != 255 && kindOf != noteKind) continue;
    if (CompareDocPos(f->Range.Start, range.Start) >= 0 && CompareDocPos(f->Range.Start, range.End) < 0) return true;
  }
  return false;
}

bool TDocument::HasHeaderFooterFields(const TFieldTypeSet& types) {
  RebuildFieldIndex();
  const int32_t first = GetPartStart(tpHeadersFooters);
  const int32_t last = GetPartEnd(tpHeadersFooters);
  // Both ends of the field must lie in the part's paragraphs, first and last included.
  for (const auto& f : fields_)
    if (f->Kind == TFieldKind::Field && types.Contains(f->Type) && f->Range.Start.Paragraph >= first &&
        f->Range.End.Paragraph <= last)
      return true;
  return false;
}

// Reads the runs directly, so it works even while the index is stale.
bool TDocument::IsFieldMarkAt(int32_t paragraph, int32_t offset) const {
  if (paragraph < 0 || paragraph >= ParagraphCount()) return false;
  TRunWalker walker(paragraphs_[static_cast<size_t>(paragraph)]->Runs);
  TRunItem item;
  int32_t chars = 0;
  while (walker.Next(item)) {
    if (item.OccupiesCharacter()) {
      // Marks at an offset come before the character there, so reaching that character settles the
      // answer. In "ab", mark, "c", offset 2 gives true and offset 1 false.
      if (chars == offset) return false;
      ++chars;
      continue;
    }
    if (chars == offset && IsFieldKind(item.Kind)) return true;
  }
  return false;
}

}  // namespace tavelmir
