/*
 * Builds or regenerates a table of contents within one edit operation, and supplies the styles
 * that it and headers and footers need. The worker looks for an existing table at the caret or
 * selection start, checks that there is something to list, removes the old table, imports styles,
 * gets a bookmark for each heading and then writes the entries into one stream that is inserted at
 * once. The order matters, since entries take their formats from the installed style list and
 * refer to the bookmarks by name. Style changes are made on a working copy, which is installed
 * only when something changed.
 */
#include <algorithm>
#include <memory>

#include "document/model/Document.h"
#include "document/model/fields/FieldCodes.h"
#include "document/model/RunRecords.h"
#include "document/model/Section.h"
#include "editing/EditEntry.h"
#include "editing/fields/FieldOperations.h"
#include "editing/fields/HyperlinkRemoval.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/formatting/StyleListRecord.h"
#include "editing/fields/TableOfContents.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "editing/TextRecords.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

namespace {

constexpr int32_t kIndentStep = 240;
constexpr int32_t kMaxEntryLength = 256;
constexpr uint8_t kLeaderOfEachParagraph = 255;

// The null source is declared before the slot that takes its address, and, as statics are
// destroyed in reverse order, it also outlives the slot.
TServiceSlot<TTocTemplateSource>& TemplatesSlot() {
  static TNullTocTemplateSource none;
  static TServiceSlot<TTocTemplateSource> slot("contents-templates", &none);
  return slot;
}
// Constructs the slot while this unit's statics are initialized, even if nobody has asked for it
// yet. The comma expression yields true just to have a value to store.
[[maybe_unused]] const bool registered = (TemplatesSlot(), true);

TDocPos D(const TCaretPos& c) { return TDocPos{c.Paragraph, c.Offset}; }

void Merge(TDocument& document, TEditChangeInfo& change, const TEditChangeInfo& step) {
  MergeChangeInfo(document, change, step);
}

// ---- Style import

bool HasBuiltIn(const TStyleList& list, int32_t number) { return list.IndexOfBuiltIn(number) >= 0; }

// Imports from one source into a working copy, installed when anything came in.
void ImportTocStylesFrom(TDocument& document, const TStyleList& source, bool wholeSheet, bool overwrite,
                         int32_t levels, TEditChangeInfo& change, TOperation& operation) {
  TImportStylesInfo info(&source);
  info.ReplaceExisting = overwrite;
  const TStyleList& own = document.StyleList();
  if (wholeSheet) {
    for (int32_t i = 0; i < source.Count(); ++i) info.Chosen.push_back(i);
  } else {
    auto choose = [&](int32_t number) {
      const int32_t at = source.IndexOfBuiltIn(number);
      // With overwrite the document's own styles are not consulted; without it, only numbers the
      // document lacks are chosen.
      if (at >= 0 && (overwrite || !HasBuiltIn(own, number))) info.Chosen.push_back(at);
    };
    choose(kBuiltInTocTitle);
    for (int32_t level = 1; level <= std::min(levels, 9); ++level) choose(kBuiltInToc1 + level - 1);
  }
  if (info.Chosen.empty()) return;
  std::unique_ptr<TStyleList> work = CopyStyleList(document);
  // A failed import, or one that neither added nor replaced a style, drops the working copy, so no
  // style-list change is installed for it.
  if (!work->ImportStyles(info, false) || (info.Added.empty() && info.Replaced.empty())) return;
  TEditChangeInfo step;
  InstallStyleList(document, std::move(work), step, &operation);
  Merge(document, change, step);
}

// A missing TOC style made from the default list's names (and, for TOC
// Title, its formats); a TOC level follows the level above it, indented one step more.
void CreateTocStyle(TStyleList& work, const TStyleList& defaults, int32_t number) {
  auto style = std::make_unique<TStyle>(&work);
  const int32_t model = defaults.IndexOfBuiltIn(number);
  style->IsBuiltIn = true;
  style->BuiltInNumber = number;
  if (model >= 0) {
    style->Name = defaults.Item(model).Name;
    style->DisplayName = defaults.Item(model).DisplayName;
  } else {
    style->Name = BuiltInStyleName(number);
    style->DisplayName = BuiltInStyleDisplayName(number);
  }
  style->CharFormat = MixedCharFormat();
  style->ParFormat = MixedParFormat();
  style->BasedOn = 0;
  // Holds an index only for TOC 2 to TOC 9, numbers 20 to 27, and only if the level above is
  // present. TOC 1 and TOC Title get -1 and take other branches.
  const int32_t previous = number > kBuiltInToc1 && number < kBuiltInToc1 + 9 ? work.IndexOfBuiltIn(number - 1) : -1;
  bool ownNext = true;
  if (number == kBuiltInTocTitle) {
    if (model >= 0) {
      style->CharFormat = defaults.Item(model).CharFormat;
      style->ParFormat = defaults.Item(model).ParFormat;
      style->ParFormat[psTabTable] = -1;  // the default list's tables are not this document's
    }
  } else if (previous >= 0) {
    const TStyle& above = work.Item(previous);
    style->BasedOn = above.BasedOn;
    // If the level above is followed by itself or by nothing, the new style is to follow itself.
    // Its own index is known only after Add, so ownNext defers that assignment.
    if (above.NextStyle != previous && above.NextStyle != -1) {
      style->NextStyle = above.NextStyle;
      ownNext = false;
    }
    style->CharFormat = above.CharFormat;
    style->ParFormat = above.ParFormat;
    TCharFormat c;
    TParFormat p;
    // The indent builds on the computed attributes of the level above, since its own slot need not
    // hold the value in effect. With 240 in effect there, this level gets 480.
    ComputeStyleAttrs(above, c, p, 0);
    style->ParFormat[psLeftIndent] = p[psLeftIndent] + kIndentStep;
  } else {
    TCharFormat c;
    TParFormat p;
    ComputeStyleAttrs(work.Item(0), c, p, 0);
    // With no level above to copy, the indent is counted from the style at index 0: TOC 3, number
    // 21, over a base indent of 0 gets (21 - 19) * 240 = 480.
    style->ParFormat[psLeftIndent] = (number - kBuiltInToc1) * kIndentStep + p[psLeftIndent];
  }
  const int32_t index = work.Add(std::move(style));
  if (ownNext) work.Item(index).NextStyle = index;
  if (TStyleManager* manager = StyleManagerIfCreated()) manager->MatchBuiltInNames(work);
}

// ---- Reading an existing table

struct TExistingToc {
  TField* Field = nullptr;
  int32_t First = 0, Last = 0;  // its paragraphs
};

TExistingToc FindExistingToc(TDocument& document, const TDocPos& at) {
  TExistingToc toc;
  TDocPos probe = at;
  // Looks one character back, so a position just behind the table's last character is searched
  // from inside it. Offset 5 probes 4, and offset 0 stays 0.
  probe.Offset = std::max(probe.Offset - 1, 0);
  TDocRange range;
  toc.Field = document.FindField(probe, range, TFieldTypeSet{}, fieldtype::kToc, static_cast<int>(TFieldKind::Field));
  if (!toc.Field) return toc;
  // A field that runs from paragraph 4 to offset 0 of paragraph 9 gives First 4 and, after the
  // adjustment below, Last 8.
  toc.First = range.Start.Paragraph;
  toc.Last = range.End.Paragraph;
  // An end mark at the start of the next paragraph closes the one before it.
  if (range.End.Offset == 0 && toc.Last > toc.First) --toc.Last;
  return toc;
}

int32_t TocLevelOfStyle(const TStyleList& styles, int32_t style) {
  if (!styles.IsValidIndex(style)) return 0;
  const int32_t n = styles.Item(style).BuiltInNumber;
  // Maps numbers 19 to 27 to levels 1 to 9, so 21 gives 3. The callers read 0 as "no TOC level
  // style".
  return n >= kBuiltInToc1 && n < kBuiltInToc1 + 9 ? n - kBuiltInToc1 + 1 : 0;
}

// The look of the old table: its TOC Title and level styles are redefined
// from the first paragraph of each, and the page-number settings read back.
void KeepTocLook(TDocument& document, const TExistingToc& toc, TTocOptions& options,
                 TEditChangeInfo& change, TOperation& operation) {
  std::unique_ptr<TStyleList> work = CopyStyleList(document);
  std::vector<bool> done(static_cast<size_t>(work->Count()), false);
  bool changed = false;
  for (int32_t q = toc.First; q <= toc.Last; ++q) {
    const TParagraph& p = document.Paragraph(q);
    const int32_t style = p.Format[psStyle];
    // Once a style is marked done, later paragraphs in it are ignored, so local formatting further
    // down the table does not replace the look taken from the first one.
    if (!work->IsValidIndex(style) || done[static_cast<size_t>(style)]) continue;
    const int32_t number = work->Item(style).BuiltInNumber;
    if (number != kBuiltInTocTitle && TocLevelOfStyle(*work, style) == 0) continue;
    done[static_cast<size_t>(style)] = true;
    TStyle& s = work->Item(style);
    TParFormat format = p.Format;
    format[psStyle] = style;
    TCharFormat chars;
    p.GetCharFormatAtStart(chars);
    if (!(s.ParFormat == format) || !SameCharFormat(s.CharFormat, chars)) changed = true;
    s.ParFormat = format;
    s.CharFormat = chars;
  }
  if (changed) {
    TEditChangeInfo step;
    InstallStyleList(document, std::move(work), step, &operation);
    Merge(document, change, step);
  }

  // Parsing the old field code writes into options, so the caller's two style sources are saved
  // first and put back afterwards. The page-number settings are cleared because the loops below
  // derive them from the table's actual paragraphs and fields.
  const TTocOptions kept = options;
  ParseTocFieldCode(toc.Field->Code, options);
  options.StyleSource = kept.StyleSource;
  options.StyleTemplate = kept.StyleTemplate;
  options.UpdateExisting = true;
  options.ShowPageNumbers = false;
  options.RightAlignPageNumbers = false;
  const TStyleList& styles = document.StyleList();
  TTabManager& tabs = *styles.TabManager;
  // The first paragraph in a TOC level style decides for the whole table, as the outer loop ends
  // after it. Its first right tab stop supplies the leader, and counts only if the paragraph's
  // text really contains a tab.
  for (int32_t q = toc.First; q <= toc.Last; ++q) {
    const TParagraph& p = document.Paragraph(q);
    if (TocLevelOfStyle(styles, p.Format[psStyle]) == 0) continue;
    const int32_t table = p.Format[psTabTable];
    if (tabs.IsValidIndex(table) && TextContainsTab(p.Text.Data, p.TextLength())) {
      for (TTabStop stop : tabs.Table(table).Stops) {
        TTabStopInfo info;
        UnpackTabStop(stop, info);
        if (info.Kind != tkRight) continue;
        options.RightAlignPageNumbers = true;
        options.TabLeader = info.Leader;
        break;
      }
    }
    break;
  }
  // One page-reference field starting within the table's paragraphs is enough to turn page numbers
  // on. This must run while the old table is still in the document.
  for (int32_t i = 0; i < document.FieldCount(); ++i) {
    TField& f = document.Field(i);
    if (f.Kind != TFieldKind::Field || f.Type != fieldtype::kPageRef) continue;
    TDocRange r;
    document.GetFieldRange(f, r);
    if (r.Start.Paragraph >= toc.First && r.Start.Paragraph <= toc.Last) {
      options.ShowPageNumbers = true;
      break;
    }
  }
}

// ---- Building the entries

// The bookmark at the very start of a heading, or a new one over its text.
std::string HeadingBookmark(TDocument& document, int32_t paragraph, TEditChangeInfo& change, TOperation& operation) {
  const TParagraph& h = document.Paragraph(paragraph);
  TRunWalker walker(h.Runs);
  TRunItem item;
  // Begin and end marks of fields are both stepped over; the first item of another sort ends the
  // walk. A bookmark that starts further into the heading is therefore not reused.
  while (walker.Next(item) && item.IsRecord && (item.Kind == rkFieldBegin || item.Kind == rkFieldEnd)) {
    if (item.Kind != rkFieldBegin) continue;
    const TField* f = ResolveHandle<TField>(static_cast<THandleTable::Handle>(item.Value));
    if (f && f->Kind == TFieldKind::Bookmark) return f->Code;
  }
  int32_t first = 0;
  // Leaves the paragraph mark out of the bookmark. The loop below also skips leading break
  // characters; if the heading holds nothing else, first reaches end and the range is empty.
  const int32_t end = h.TextLength() - 1;
  while (first < end && h.TextAt(first) >= tcParagraphEnd && h.TextAt(first) <= tcPageBreak) ++first;
  TDocRange range;
  range.Start.Paragraph = range.End.Paragraph = paragraph;
  range.Start.Offset = first;
  range.End.Offset = end;
  const std::string name = SuggestBookmarkName(document, range);
  TEditChangeInfo step;
  InsertBookmarkOver(document, name, TDocPos{paragraph, first}, TDocPos{paragraph, end}, step, operation);
  Merge(document, change, step);
  return name;
}

void AppendCharFormat(TMemory& stream, const TCharFormat& format) {
  // Every slot is written, so the text that follows does not depend on a character format set
  // earlier in the stream.
  for (int slot = 0; slot < kCharSlotCount; ++slot) stream.AppendItem(static_cast<uint16_t>(slot), format[slot]);
}

void AppendMark(TMemory& stream, const TField& field, bool end) {
  // A field's begin and end marks carry the same handle, which ResolveHandle turns back into the
  // field. The field object must therefore exist before its marks are written.
  stream.AppendItem(end ? rkFieldEnd : rkFieldBegin, static_cast<int32_t>(field.Handle()));
}

void EndParagraph(TMemory& stream, const TParFormat& format) {
  // The paragraph format comes after the text it applies to, so a paragraph's characters and marks
  // must be in the stream before this call.
  stream.AppendItem(rkSpecial, tcParagraphEnd);
  stream.AppendByte(kStreamParagraphEnd);
  stream.AppendByte(kStreamParFormat);
  stream.AppendBytes(format.Slots.data(), kStreamParFormatBytes);
}

// The heading's text for its entry: at most 256 characters, breaks and tabs
// as blanks (dropped at the start), pictures and objects left out.
std::string EntryText(const TParagraph& heading) {
  std::string text;
  // The limit counts characters examined, not kept, so those left out use it up too. A heading
  // with TextLength 301 has 300 characters before its mark, of which the first 256 are read.
  const int32_t end = std::min(heading.TextLength() - 1, kMaxEntryLength);
  for (int32_t i = 0; i < end; ++i) {
    const uint8_t c = heading.TextAt(i);
    if (c >= tcColumnBreak && c <= tcTab) {
      // Only index 0 counts as the start: a heading that opens with two tabs yields one blank,
      // from the second.
      if (i > 0) text += ' ';
    } else if (c >= 32) {
      text += static_cast<char>(c);
    } else if (c >= tcNonBreakingSpace && c <= tcOptionalHyphen) {
      text += static_cast<char>(c);  // kept as its special record below
    }
  }
  return text;
}

void AppendEntryText(TMemory& stream, const std::string& text) {
  for (const char ch : text) {
    // The cast matters where char is signed: a byte of 0xE9 would be negative there, test as below
    // 32 and be written as a special record.
    const uint8_t c = static_cast<uint8_t>(ch);
    if (c < 32)
      stream.AppendItem(rkSpecial, c);
    else
      stream.AppendByte(c);
  }
}

// The tab position of right-aligned page numbers: the first column's width
// in a section of several columns, else the text width of the page.
int32_t PageNumberTabPosition(TDocument& document, int32_t paragraph) {
  const TSection& section = document.GetSectionOfParagraph(paragraph);
  const TPageParams& page = section.Page;
  // A page 12000 wide with margins of 1500 on each side gives 9000.
  int32_t width = page.PageWidth - page.LeftMargin - page.RightMargin;
  if (section.Params.ColumnCount > 1) {
    TColumnInfo column;
    section.GetColumnBounds(0, column);
    width = column.Width;
  }
  // The lower bound keeps the position positive even when the margins use up the whole page width.
  return std::clamp(width, 15, TTabManager::kMaxLineWidth);
}

// The entry paragraph's tab table: one right stop at the tab position,
// unless it already has exactly that.
int32_t EntryTabTable(TTabManager& tabs, int32_t styleTable, int32_t position, uint8_t leaderOption) {
  uint8_t leader = leaderOption;
  // The value 255 asks for the style's own leader, taken from the last stop of its tab table.
  // Without a valid table or any stop, dots are used.
  if (leader == kLeaderOfEachParagraph) {
    leader = tlDots;
    if (tabs.IsValidIndex(styleTable) && !tabs.Table(styleTable).Stops.empty()) {
      TTabStopInfo info;
      UnpackTabStop(tabs.Table(styleTable).Stops.back(), info);
      leader = info.Leader;
    }
  }
  if (tabs.IsValidIndex(styleTable) && tabs.Table(styleTable).Count() == 1) {
    TTabStopInfo info;
    UnpackTabStop(tabs.Table(styleTable).Stops[0], info);
    // A stop left of the computed position is accepted too. With position 9000, a single right
    // stop at 8500 with the wanted leader keeps the style's table, while one at 9500 leads to a
    // new table.
    if (info.Kind == tkRight && info.Position <= position && info.Leader == leader) return styleTable;
  }
  TTabTable table;
  table.AddTab(PackTabStop(position, tkRight, leader));
  return tabs.RegisterTable(table);
}

struct TStyleLook {
  TCharFormat Char;
  TParFormat Par;
};

TStyleLook LookOf(const TStyleList& styles, int32_t number) {
  TStyleLook look;
  // A style the list lacks falls back to index 0. psStyle is then set to the index actually used,
  // so the paragraph names the style its look was computed from.
  const int32_t index = std::max(styles.IndexOfBuiltIn(number), 0);
  ComputeStyleAttrs(styles.Item(index), look.Char, look.Par, 0);
  look.Par[psStyle] = index;
  return look;
}

}  // namespace

void SetTocTemplateSource(TTocTemplateSource* source) { TemplatesSlot().Install(source); }
TTocTemplateSource& TocTemplateSource() { return TemplatesSlot().Get(); }

void ImportTocStyles(TDocument& document, const TStyleList* styleSource, const TStyleList* styleTemplate,
                     const TStyleList* defaultTemplate, const TTocOptions& options, TEditChangeInfo& change,
                     TOperation& operation) {
  const int32_t levels = std::clamp(options.Levels, 1, 9);
  // Each import installs its result before the next one starts, so later sources see earlier ones.
  // When overwriting, the template therefore wins over the sheet for the TOC styles, while the
  // default template just fills gaps.
  if (styleSource)
    ImportTocStylesFrom(document, *styleSource, true, !options.UpdateExisting, levels, change, operation);
  if (styleTemplate)
    ImportTocStylesFrom(document, *styleTemplate, false, !options.UpdateExisting, levels, change, operation);
  if (defaultTemplate) ImportTocStylesFrom(document, *defaultTemplate, false, false, levels, change, operation);

  // The copy is taken after the imports, so only styles that none of them brought are created
  // below.
  std::unique_ptr<TStyleList> work = CopyStyleList(document);
  const int32_t before = work->Count();
  TStyleManager* manager = StyleManagerIfCreated();
  // Without a style manager this list takes the place of the default one. When CreateTocStyle
  // finds no model in it, the names come from BuiltInStyleName and BuiltInStyleDisplayName.
  TStyleList fallback(nullptr, work->TabManager);
  const TStyleList& defaults = manager ? manager->DefaultList() : fallback;
  if (!HasBuiltIn(*work, kBuiltInTocTitle)) CreateTocStyle(*work, defaults, kBuiltInTocTitle);
  // Rising order matters, because CreateTocStyle derives a level from the one above it: TOC 2 must
  // be in the list before TOC 3 is made.
  for (int32_t level = 1; level <= levels; ++level)
    if (!HasBuiltIn(*work, kBuiltInToc1 + level - 1)) CreateTocStyle(*work, defaults, kBuiltInToc1 + level - 1);
  if (work->Count() == before) return;
  TEditChangeInfo step;
  InstallStyleList(document, std::move(work), step, &operation);
  Merge(document, change, step);
}

void ImportHeaderFooterStyles(TDocument& document, TEditChangeInfo& change, TOperation& operation) {
  const TStyleList& own = document.StyleList();
  if (HasBuiltIn(own, kBuiltInHeader) && HasBuiltIn(own, kBuiltInFooter)) return;
  std::unique_ptr<TStyleList> work = CopyStyleList(document);
  const int32_t before = work->Count();
  // Called for the default template first and the built-in list second. It tests the working copy,
  // not the document, so the second call adds only what the first did not bring.
  auto importFrom = [&](const TStyleList& source, bool withTabs) {
    TImportStylesInfo info(&source);
    for (int32_t number : {kBuiltInHeader, kBuiltInFooter}) {
      const int32_t at = source.IndexOfBuiltIn(number);
      if (at >= 0 && !HasBuiltIn(*work, number)) info.Chosen.push_back(at);
    }
    if (info.Chosen.empty() || !work->ImportStyles(info, false) || !withTabs) return;
    // Centred at half the text width, right-aligned at its end.
    const TPageParams& page = document.GetSectionOfParagraph(0).Page;
    // A text width of 9000 puts the stops at 4500 and 9000. The lower bound of 30 keeps the centre
    // stop at 15 or more, and left of the right one.
    const int32_t width = std::clamp(page.PageWidth - page.LeftMargin - page.RightMargin, 30, TTabManager::kMaxLineWidth);
    TTabTable table;
    table.AddTab(PackTabStop(width / 2, tkCenter, tlNone));
    table.AddTab(PackTabStop(width, tkRight, tlNone));
    const int32_t index = work->TabManager->RegisterTable(table);
    for (int32_t added : info.Added) work->Item(added).ParFormat[psTabTable] = index;
  };
  // The shared pointer lives for the whole if statement, which keeps the template's style list
  // alive while importFrom reads it.
  if (const std::shared_ptr<const TStyleList> defaultTemplate = TemplatesSlot().Get().DefaultTemplateStyles(document.Format))
    importFrom(*defaultTemplate, false);
  if (TStyleManager* manager = StyleManagerIfCreated()) importFrom(manager->DefaultList(), true);
  if (work->Count() == before) return;
  TEditChangeInfo step;
  InstallStyleList(document, std::move(work), step, &operation);
  Merge(document, change, step);
}

namespace {

void InsertTableOfContentsWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change,
                                 TOperation& operation) {
  change = TEditChangeInfo{};
  TTocOptions options;
  // The record is copied, so clamping the levels and reading back an old table's settings leave
  // the caller's options as they were.
  if (args.Record) options = *static_cast<const TTocOptions*>(args.Record);
  options.Levels = std::clamp(options.Levels, 1, 9);
  TDocPos at = D(document.Caret);
  if (document.HasSelection()) {
    TDocRange selection = document.Selection;
    NormalizeRange(selection);
    at = D(selection.Start);
  }
  // A table can be made only in the main text; elsewhere the worker returns before anything is
  // changed.
  if (document.GetTextPart(at.Paragraph) != tpMain) return;

  const TExistingToc old = FindExistingToc(document, at);
  // The check below looks at all nine levels when an existing table is updated, because the old
  // table's own settings are not read until KeepTocLook parses its field code.
  const int32_t scanFrom = old.Field ? old.First : at.Paragraph;
  // Nothing changes unless there is something to list.
  if (CollectTocHeadings(document, scanFrom, old.Field && options.UpdateExisting ? 9 : options.Levels).empty())
    return;

  std::string oldCode;
  if (old.Field) {
    // The code is saved before the field is removed, as an update gives it to the new field
    // unchanged.
    oldCode = old.Field->Code;
    if (options.UpdateExisting) KeepTocLook(document, old, options, change, operation);
    TEditChangeInfo step;
    RemoveFieldObject(document, *old.Field, step, &operation);
    Merge(document, change, step);
    // Removes whole paragraphs: a table in paragraphs 4 to 8 is deleted from the start of 4 to the
    // start of 9. If it ends the document, the range runs to one past the last paragraph.
    const TDocPos from{old.First, 0};
    const TDocPos to = old.Last + 1 < document.ParagraphCount() ? TDocPos{old.Last + 1, 0}
                                                               : TDocPos{document.ParagraphCount(), 0};
    DeleteRange(document, from, to, step, &operation, kRangeWholeParagraphs);
    Merge(document, change, step);
    at = from;
  }
  at.Offset = 0;
  document.CancelSelection();

  // Collected again, since deleting the old table renumbers the paragraphs behind it and
  // KeepTocLook may have changed the number of levels.
  const std::vector<TTocHeading> headings = CollectTocHeadings(document, at.Paragraph, options.Levels);
  if (headings.empty()) {
    change.SetCaret(document.Caret, document.Caret.LineHint);
    return;
  }

  // Styles first: the entries take their looks from them.
  TTocTemplateSource& templates = TemplatesSlot().Get();
  // ImportTocStyles receives raw pointers, so these shared pointers must stay in scope until it
  // returns.
  const std::shared_ptr<const TStyleList> named = templates.LoadTemplateStyles(options.StyleTemplate);
  const std::shared_ptr<const TStyleList> byFormat =
      document.IsTemplate() ? nullptr : templates.DefaultTemplateStyles(document.Format);
  ImportTocStyles(document, nullptr, named.get(), byFormat.get(), options, change, operation);

  std::vector<std::string> names;
  names.reserve(headings.size());
  // names[i] belongs to headings[i]; the entry loop below relies on the two lists running in
  // parallel. The bookmarks must exist first because the links and page references are written
  // with their names.
  for (const TTocHeading& h : headings) names.push_back(HeadingBookmark(document, h.Paragraph, change, operation));

  const TStyleList& styles = document.StyleList();
  TTabManager& tabs = *styles.TabManager;
  const bool rightNumbers = options.ShowPageNumbers && options.RightAlignPageNumbers;
  const int32_t tabAt = rightNumbers ? PageNumberTabPosition(document, at.Paragraph) : 0;
  auto entryFormat = [&](int32_t number) {
    TStyleLook look = LookOf(styles, number);
    if (rightNumbers) look.Par[psTabTable] = EntryTabTable(tabs, look.Par[psTabTable], tabAt, options.TabLeader);
    return look;
  };

  TEncodedText text;
  TMemory& s = text.Stream;
  auto tocField = std::make_unique<TField>(TFieldKind::Field, fieldtype::kToc);
  tocField->Code = old.Field && options.UpdateExisting ? oldCode : BuildTocFieldCode(options);
  auto tocMark = std::make_unique<TField>(TFieldKind::Bookmark);
  tocMark->Code = TocBookmarkName(document);
  // The bookmark opens outside the table's field. finishParagraph closes them in the reverse
  // order, so the two nest properly.
  AppendMark(s, *tocMark, false);
  AppendMark(s, *tocField, false);
  // Taken before the unique pointers are moved away; the objects stay at their addresses, so the
  // end marks can still be written through these references.
  const TField& tocRef = *tocField;
  const TField& markRef = *tocMark;
  std::vector<std::unique_ptr<TField>> fields;
  fields.push_back(std::move(tocMark));
  fields.push_back(std::move(tocField));

  // The table's own paragraphs: three headings with a title make 4, so the fourth call of
  // finishParagraph writes the end marks.
  const size_t count = headings.size() + (options.HasTitle ? 1 : 0);
  size_t written = 0;
  auto finishParagraph = [&](const TParFormat& format) {
    // The end marks go in ahead of the last paragraph's mark, which keeps them inside the table
    // instead of at the start of the paragraph after it.
    if (++written == count) {
      AppendMark(s, tocRef, true);
      AppendMark(s, markRef, true);
    }
    EndParagraph(s, format);
    ++text.Breaks;
  };
  if (options.HasTitle) {
    const TStyleLook look = LookOf(styles, kBuiltInTocTitle);
    AppendCharFormat(s, look.Char);
    AppendEntryText(s, options.Title);
    finishParagraph(look.Par);
  }
  for (size_t i = 0; i < headings.size(); ++i) {
    // Level 2 gives 19 + 2 - 1 = 20, the number of TOC 2.
    const TStyleLook look = entryFormat(kBuiltInToc1 + headings[i].Level - 1);
    auto link = std::make_unique<TField>(TFieldKind::Field, fieldtype::kHyperlink);
    // The leading "#" makes the target a bookmark of this document; CollectTocBookmarks relies on
    // it to find the bookmarks again.
    link->Code = BuildHyperlinkFieldCode("#" + names[i], "");
    AppendCharFormat(s, look.Char);
    AppendMark(s, *link, false);
    // The document's text is not touched until the finished stream goes in, so the heading's
    // paragraph number still holds here.
    AppendEntryText(s, EntryText(document.Paragraph(headings[i].Paragraph)));
    if (options.ShowPageNumbers) {
      if (rightNumbers)
        s.AppendItem(rkSpecial, tcTab);
      else
        s.AppendByte(' ');
      auto page = std::make_unique<TField>(TFieldKind::Field, fieldtype::kPageRef);
      page->Code = "PAGEREF " + names[i];
      AppendMark(s, *page, false);
      // No page number is worked out here, so the field's text is a single question mark between
      // its marks.
      s.AppendByte('?');
      AppendMark(s, *page, true);
      fields.push_back(std::move(page));
    }
    AppendMark(s, *link, true);
    fields.push_back(std::move(link));
    finishParagraph(look.Par);
  }
  // One empty Normal paragraph follows the table; a regenerated table
  // finds the one its predecessor left.
  const bool emptyFollows = old.Field && document.Paragraph(at.Paragraph).TextLength() == 1;
  // A text length of 1 is a bare paragraph mark. The added paragraph is not part of count, so the
  // table's end marks stay in front of it.
  if (!emptyFollows) {
    const TStyleLook normal = LookOf(styles, kBuiltInNormal);
    AppendCharFormat(s, normal.Char);
    EndParagraph(s, normal.Par);
    ++text.Breaks;
  }
  // The text after the table keeps its own look.
  TCharFormat after;
  // Must be read before the insertion, while at.Paragraph is still the paragraph that will follow
  // the table.
  document.Paragraph(at.Paragraph).GetCharFormatAt(0, after);
  AppendCharFormat(s, after);
  // Ownership passes over here: each field whose marks were written to the stream has to travel
  // with it.
  for (auto& f : fields) text.Fields.push_back(std::move(f));

  // The table ends with a break: the bookmarks and fields that began at the
  // insertion point begin after it, with their text.
  InsertAheadOfFieldMarks(document, text, at, TDocSwitch::InsertingBreak, tpMain, change, operation);

  // count leaves out the trailing Normal paragraph. A title and three entries inserted at
  // paragraph 4 end in 4 + 4 - 1 = 7, and the caret goes just before that paragraph's mark.
  const int32_t last = at.Paragraph + static_cast<int32_t>(count) - 1;
  TCaretPos caret;
  caret.Paragraph = last;
  caret.Offset = document.Paragraph(last).TextLength() - 1;
  document.CancelSelection();
  document.Caret.Paragraph = caret.Paragraph;
  document.Caret.Offset = caret.Offset;
  change.SetCaret(caret, 0);
  change.SelStartParagraph = kMixed;
}

}  // namespace

std::vector<TField*> CollectTocBookmarks(TDocument& document, TField& toc) {
  std::vector<TField*> list;
  TDocRange range;
  document.GetFieldRange(toc, range);
  auto add = [&](TField* f) {
    if (f && std::find(list.begin(), list.end(), f) == list.end()) list.push_back(f);
  };
  document.RebuildFieldIndex();
  // Runs from the last field down to the first: the test compares i before decrementing it, so
  // five fields give 4 to 0. The result follows that order.
  for (int32_t i = document.FieldCount(); i-- > 0;) {
    TField& f = document.Field(i);
    TDocRange r;
    document.GetFieldRange(f, r);
    if (f.Kind == TFieldKind::Field && f.Type == fieldtype::kHyperlink) {
      // Both ends are inclusive, so a link that starts exactly where the table starts or ends
      // still counts.
      if (CompareDocPos(r.Start, range.Start) < 0 || CompareDocPos(r.Start, range.End) > 0) continue;
      std::string target, tip;
      ParseHyperlinkFieldCode(f.Code, target, tip);
      // Keeps only links to a named place in the document; a bare "#" has size 1 and names
      // nothing.
      if (target.size() < 2 || target[0] != '#') continue;
      // The search goes on after a match, so each bookmark entry whose name compares equal is
      // considered; add drops null handles and duplicates.
      for (const TBookmarkEntry& entry : document.BookmarkNames())
        if (CompareTextLocale(entry.Name, target.substr(1)) == 0) add(ResolveHandle<TField>(entry.Bookmark));
    } else if (f.Kind == TFieldKind::Bookmark && CompareDocPos(r.Start, range.Start) == 0) {
      add(&f);
    }
  }
  return list;
}

void RegisterTableOfContentsWorker() { RegisterEditWorker(eoInsertTableOfContents, InsertTableOfContentsWorker); }

}  // namespace tavelmir
