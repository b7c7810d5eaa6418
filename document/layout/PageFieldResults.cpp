#include "document/layout/PageFieldResults.h"

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/layout/Page.h"
#include "document/layout/Pagination.h"
#include "document/layout/ParLine.h"
#include "document/model/Paragraph.h"
#include "document/model/RunRecords.h"
#include "document/model/Section.h"
#include "foundation/Memory.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

bool ShowsPageValue(const TField& field) {
  return field.Kind == TFieldKind::Field &&
         (kPageFieldTypes.Contains(field.Type) || kPageDependentFieldTypes.Contains(field.Type) ||
          kStatisticsFieldTypes.Contains(field.Type));
}

std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

std::string FormatPageNumber(int32_t number, uint8_t format) {
  if (number <= 0) return std::to_string(number);
  switch (format) {
    case pnLowerLetters: return Lowered(IntToLetters(number));
    case pnUpperLetters: return IntToLetters(number);
    case pnLowerRoman: return Lowered(IntToRoman(number));
    case pnUpperRoman: return IntToRoman(number);
    default: return std::to_string(number);
  }
}

// The index of the page a section's text starts on; -1 when not placed.
int32_t FirstPageOf(const TDocument& document, const TSection& section) {
  if (section.FirstParagraph < 0 || section.FirstParagraph >= document.ParagraphCount()) return -1;
  const TParagraph& p = document.Paragraph(section.FirstParagraph);
  if (p.Lines.empty() || !p.Lines.front()->Page) return -1;
  return p.Lines.front()->Page->PageIndex;
}

// The number page index `page` carries: sections that set a first number
// count from it, the others go on from the page before.
int32_t PageNumberOf(const TDocument& document, int32_t page) {
  int32_t number = page + 1;
  for (int32_t s = 0; s < document.SectionCount(); ++s) {
    const TSection& section = document.Section(s);
    const int32_t first = FirstPageOf(document, section);
    if (first < 0 || first > page) break;
    if (section.FirstPageNumber > 0) number = section.FirstPageNumber + (page - first);
  }
  return number;
}

// The text code a record puts into the paragraph text; 0 for none.
uint8_t TextCodeOf(uint8_t kind, int32_t value) {
  switch (kind) {
    case rkSpecial: return static_cast<uint8_t>(value);
    case rkSectionBreak: return 3;
    case rkPicture: return 8;
    case rkObject: return 9;
    default: return 0;
  }
}

// A shown field whose result is being replaced; it may go on into the next
// paragraph of the story.
struct TOpenField {
  const TField* Field = nullptr;
  std::string Result;
  bool Placed = false;  // the new result is written
};

// Puts each shown field's new result in place of the characters between its
// marks, where the first of them stood; format records stay. Returns whether
// the paragraph changed.
bool ReplaceResults(TDocument& document, TParagraph& paragraph, TOpenField& open) {
  const uint8_t* data = paragraph.Runs.Data;
  const int32_t size = paragraph.Runs.Size;
  TMemory runs, text;
  auto place = [&] {
    if (open.Placed) return;
    for (char c : open.Result) {
      runs.AppendByte(static_cast<uint8_t>(c));
      text.AppendByte(static_cast<uint8_t>(c));
    }
    open.Placed = true;
  };
  for (int32_t p = 0; p < size;) {
    const uint8_t b = data[p];
    if (b != 0) {
      if (open.Field) {
        place();
      } else {
        runs.AppendByte(b);
        text.AppendByte(b);
      }
      ++p;
      continue;
    }
    if (size - p < kRunRecordSize) {  // a damaged tail stays as it is
      runs.AppendBytes(data + p, size - p);
      break;
    }
    const uint8_t kind = data[p + 1];
    const int32_t value = ReadIntegerLE(data + p + 3);
    const uint8_t code = TextCodeOf(kind, value);
    const auto handle = static_cast<THandleTable::Handle>(value);
    if (open.Field && kind == rkSpecial && !IsLineEndingCode(code)) {
      place();
      p += kRunRecordSize;
      continue;
    }
    if (open.Field && ((kind == rkFieldEnd && ResolveHandle<TField>(handle) == open.Field) || code != 0)) {
      place();  // at the field's end, or where its paragraph ends
      if (kind == rkFieldEnd) open = TOpenField{};
    }
    runs.AppendBytes(data + p, kRunRecordSize);
    if (code != 0) text.AppendByte(code);
    if (kind == rkFieldBegin && !open.Field) {
      TField* field = ResolveHandle<TField>(handle);
      if (field && ShowsPageValue(*field)) {
        field->Result = PageFieldResult(document, *field);
        open = TOpenField{field, field->Result, false};
      }
    }
    p += kRunRecordSize;
  }
  if (runs.Size == paragraph.Runs.Size && std::equal(runs.Data, runs.Data + runs.Size, paragraph.Runs.Data))
    return false;
  paragraph.FreeLines();
  paragraph.SetLaidOut(false);
  paragraph.SetRunsNormalized(false);
  paragraph.Runs = std::move(runs);
  paragraph.Text = std::move(text);
  return true;
}

}  // namespace

std::string PageFieldResult(TDocument& document, const TField& field) {
  if (!ShowsPageValue(field)) return {};
  const int32_t page = std::max(document.FieldUpdatePage - 1, 0);
  const TSection* section = document.FieldUpdateSection();
  switch (field.Type) {
    case fieldtype::kPage:
      return FormatPageNumber(PageNumberOf(document, page), section ? section->PageNumberFormat : uint8_t{pnArabic});
    case fieldtype::kNumPages: return std::to_string(document.PageCountResult);
    case fieldtype::kSectionPages: return std::to_string(section ? section->PageCount : document.PageCountResult);
    case fieldtype::kNumWords: return std::to_string(document.WordCountResult);
    case fieldtype::kNumChars: return std::to_string(document.CharCountResult);
    default: return {};
  }
}

void TPageFieldResults::UpdateStoryPageFields(TDocument& document, TField& story) {
  int32_t first = 0, last = -1;
  if (!GetStoryParagraphs(document, story, first, last)) return;
  TOpenField open;
  for (int32_t i = first; i <= last; ++i) ReplaceResults(document, document.Paragraph(i), open);
}

bool TPageFieldResults::CollectStatistics(TDocument& document, int32_t& words, int32_t& characters) {
  TDocStatistics statistics;
  document.CollectStatistics(statistics);
  words = statistics.Words;
  characters = statistics.CharsWithoutSpaces;
  return true;
}

}  // namespace tavelmir
