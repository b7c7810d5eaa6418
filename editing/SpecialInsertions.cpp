/*
 * Inserts symbols and builds envelope pages, both as edits filed into an operation that the caller
 * passes in. The steps share the document's caret, and each one's change is merged into the
 * caller's in the order of the edits. CreateEnvelope finds or makes a section at the caret, gives
 * it tiny empty headers and footers, sets the page, imports the two address styles and then types
 * the return address before the delivery address, whose spacing depends on the height of the
 * first. CountTrailingEnvelopePages recognises such pages by those styles alone.
 */
#include "editing/SpecialInsertions.h"

#include <algorithm>
#include <memory>

#include "editing/ScratchDocuments.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/fields/FieldCodes.h"
#include "document/model/fields/FieldTypes.h"
#include "document/model/RunRecords.h"
#include "document/model/SectionRecords.h"
#include "editing/EditEntry.h"
#include "editing/formatting/FormatOperations.h"
#include "editing/formatting/HeaderFooterEditing.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/formatting/StyleListRecord.h"
#include "editing/formatting/StyleOperations.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "editing/TextRecords.h"
#include "editing/TextTools.h"
#include "formats/files/FormatTable.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/text/Languages.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/Resources.h"
#include "foundation/Rounding.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "platform/Fonts.h"

namespace tavelmir {

namespace {

constexpr const char* kAddressFontsTemplate = "ENVADDRFNT";
constexpr int32_t kEnvelopeFontSize = 2;  // half-points of the empty header and footer paragraphs

TCaretPos At(int32_t paragraph, int32_t offset) {
  TCaretPos pos;
  pos.Paragraph = paragraph;
  pos.Offset = offset;
  return pos;
}

TDocPos D(const TCaretPos& c) { return TDocPos{c.Paragraph, c.Offset}; }

TDocRange SectionRange(TDocument& document, const TSection& section) {
  TDocRange range;
  range.Start = At(section.FirstParagraph, 0);
  range.End = At(section.LastParagraph, document.Paragraph(section.LastParagraph).TextLength());
  return range;
}

// Plain text inserted at the caret in the typing format there; the caret
// goes after it.
TDocPos TypeAtCaret(TDocument& document, const std::string& text, TEditChangeInfo& change, TOperation& operation) {
  document.UpdateTypingFormat(document.Caret, 0);
  TMemory bytes;
  // The length is passed along, so text with a zero byte in it, such as the break CreateEnvelope
  // types, goes in whole.
  bytes.AppendBytes(text.data(), static_cast<int32_t>(text.size()));
  TEditChangeInfo step;
  const TDocPos end = InsertPlainText(document, bytes, D(document.Caret), step, &operation, 0);
  MergeChangeInfo(document, change, step);
  document.Caret.Paragraph = end.Paragraph;
  document.Caret.Offset = end.Offset;
  document.CancelSelection();
  return end;
}

// Six empty headers and footers in front of the header and footer texts,
// tiny so that nothing of them shows on the envelope.
void CreateEmptyStories(TDocument& document, const TSection& section, TEditChangeInfo& change,
                        TOperation& operation) {
  THandleTable::Handle references[kHeaderFooterSlots];
  for (auto& reference : references) {
    auto owned = std::make_unique<TField>(TFieldKind::HeaderFooter);
    // The field moves into text.Fields below, so later lines reach it through this reference and
    // not through owned.
    TField& story = *owned;
    TEncodedText text;
    text.Stream.AppendItem(rkFieldBegin, static_cast<int32_t>(story.Handle()));
    text.Stream.AppendItem(csSize, kEnvelopeFontSize);
    text.Stream.AppendItem(rkSpecial, tcParagraphEnd);
    text.Stream.AppendItem(rkFieldEnd, static_cast<int32_t>(story.Handle()));
    text.Stream.AppendByte(kStreamParagraphEnd);
    text.Stream.AppendByte(kStreamParFormat);
    text.Stream.AppendBytes(FormatDefaults().Par.Slots.data(), kStreamParFormatBytes);
    text.Breaks = 1;
    text.Fields.push_back(std::move(owned));
    InsertStoryInFront(document, text, change, operation);
    reference = story.Handle();
  }
  TEditChangeInfo step;
  document.ChangeSectionHeaders(section, references, step, &operation);
  MergeChangeInfo(document, change, step);
}

void ImportAddressStyles(TDocument& document, const TStyleList& source, TEditChangeInfo& change,
                         TOperation& operation) {
  // The import runs on a copy, so a failed one leaves the document's style list as it was. Only
  // the two address styles are chosen, and ReplaceExisting lets them win over those the document
  // already has.
  std::unique_ptr<TStyleList> work = CopyStyleList(document);
  TImportStylesInfo info(&source);
  info.ReplaceExisting = true;
  for (int32_t number : {kBuiltInEnvelopeAddress, kBuiltInEnvelopeReturn})
    info.Chosen.push_back(source.IndexOfBuiltIn(number));
  if (!work->ImportStyles(info, false)) return;
  TEditChangeInfo step;
  InstallStyleList(document, std::move(work), step, &operation);
  MergeChangeInfo(document, change, step);
}

// One address block at the caret in its style; its height in twips
// (lines at the page width times the first line's height, plus the space before).
int32_t InsertAddressBlock(TDocument& document, std::string text, int32_t builtIn, int32_t leftIndent,
                           int32_t spaceBefore, bool keepOneLineEnd, TEditChangeInfo& change, TOperation& operation) {
  // Trailing line ends: the return address keeps one, the delivery address none.
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  if (keepOneLineEnd) text += '\r';
  const int32_t first = document.Caret.Paragraph;
  TypeAtCaret(document, text, change, operation);
  // The kept line end has put the caret into a new paragraph that belongs to the next block: two
  // lines typed at paragraph 10 leave the caret in 12, and the block is 10 to 11.
  const int32_t last = document.Caret.Paragraph - (keepOneLineEnd ? 1 : 0);
  TDocRange block;
  block.Start = At(first, 0);
  block.End = At(last, document.Paragraph(last).TextLength());
  const int32_t style = document.StyleList().IndexOfBuiltIn(builtIn);
  TEditChangeInfo step;
  if (style >= 0) {
    ApplyStyle(document, block, style, step, operation, nullptr, nullptr, true);
    MergeChangeInfo(document, change, step);
    // The style's look is also written onto the text itself, with its gaps filled from the
    // document defaults, so that it replaces the typing format the text was inserted with.
    TCharFormat look = document.StyleList().Item(style).CharFormat;
    FillUnsetCharFormat(look, document.DefaultCharFormat);
    FormatText(document, block, look, 0, step, operation);
    MergeChangeInfo(document, change, step);
  }
  int32_t lines = 0, lineHeight = 0;
  // Lines must be built before they can be counted. Three lines of 16 pixels make 48 pixels, which
  // is 720 twips at 96 pixels per inch.
  for (int32_t p = first; p <= last; ++p) {
    TParagraph& paragraph = document.Paragraph(p);
    paragraph.BuildLines(ToolLayoutWidth(document, first));
    if (p == first && paragraph.GetLineCount() > 0) lineHeight = paragraph.Lines.front()->Height;
    lines += paragraph.GetLineCount();
  }
  int32_t height = document.ScreenPixelsToTwips(lines * lineHeight);
  if (leftIndent != 0) {
    TParFormat indent = MixedParFormat();
    indent[psLeftIndent] = leftIndent;
    FormatParagraphs(document, first, last, indent, step, &operation);
    MergeChangeInfo(document, change, step);
  }
  // Only the first paragraph is pushed down, so the space counts once in the height returned.
  if (spaceBefore != 0) {
    TParFormat before = MixedParFormat();
    before[psSpaceBefore] = spaceBefore;
    FormatParagraphs(document, first, first, before, step, &operation);
    MergeChangeInfo(document, change, step);
    height += spaceBefore;
  }
  return height;
}

}  // namespace

void InsertSymbol(TDocument& document, int32_t character, const std::string& fontName, int32_t charset,
                  TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  // The character becomes a single byte below; anything outside 1 to 255 ends here with an empty
  // change.
  if (character <= 0 || character > 255) return;
  TEditChangeInfo step;
  if (document.HasSelection()) {
    // Copied before CancelSelection, and put in order so that the deletion runs from the earlier
    // end to the later one.
    TDocRange selection = document.Selection;
    NormalizeRange(selection);
    document.CancelSelection();
    if (document.Host().ReplaceSelection()) {
      DeleteRange(document, D(selection.Start), D(selection.End), step, &operation, 0);
      MergeChangeInfo(document, change, step);
      document.Caret.Paragraph = selection.Start.Paragraph;
      document.Caret.Offset = selection.Start.Offset;
    } else {
      document.Caret.Paragraph = selection.End.Paragraph;
      document.Caret.Offset = selection.End.Offset;
    }
  }
  // The character in the font of that name in that set (a family the system
  // has in another set only: its variant in the set asked for), and in the
  // set's language unless it is the symbol set; the text after it keeps its look.
  document.UpdateTypingFormat(document.Caret, 0);
  const TCharFormat after = document.TypingFormat;
  TCharFormat look = after;
  try {
    TFontManager& fonts = FontManager();
    int32_t index = fonts.RegisterFont(fontName, charset, 0, false);
    if (index >= 0 && fonts.RegisteredFonts[static_cast<size_t>(index)].Charset != charset)
      index = fonts.GetCharsetVariant(fonts.RegisteredFonts[static_cast<size_t>(index)].Id, charset);
    if (index >= 0) look[csFont] = index;
  } catch (const EError&) {
    // No font manager: the character keeps the typing font.
  }
  if (charset != fcSymbol)
    if (const int32_t language = GetLanguageManager().LanguageForCharset(charset, UserDefaultLangId()); language > 0)
      look[csLanguage] = language;
  const uint8_t byte = static_cast<uint8_t>(character);
  TEncodedText text;
  EncodePlainText(&byte, 1, look, after, &document, nullptr, text);
  const TDocPos start = D(document.Caret);
  const TDocPos end = InsertFormattedText(document, text, start, step, &operation, kInsertHasOwnFormat,
                                          document.GetTextPart(start.Paragraph));
  MergeChangeInfo(document, change, step);
  document.Caret.Paragraph = end.Paragraph;
  document.Caret.Offset = end.Offset;
  if (charset == fcSymbol) {
    auto owned = std::make_unique<TField>(TFieldKind::Field, fieldtype::kSymbol);
    owned->Code = BuildSymbolFieldCode(character, fontName);
    TField& field = *owned;
    // The record takes over the field, so Adopt comes after the constructor has read it. The
    // character is already in the text, so Redo adds only the field around it, from start to end.
    // The record is filed once it has run, behind the insertion it builds on.
    auto record = std::make_unique<TInsertDeleteFieldOperation>(document, false, field);
    record->Adopt(std::move(owned));
    record->Marks = 3;
    record->BeginPos = start;
    record->EndPos = end;
    record->BeginOrder = TInsertDeleteFieldOperation::kAfterAll;
    record->EndOrder = 0;
    record->Redo(step);
    operation.Append(std::move(record));
    MergeChangeInfo(document, change, step);
  }
  change.SetCaret(At(end.Paragraph, end.Offset), kMixed);
  change.SelStartParagraph = kMixed;
}

void CreateEnvelope(TDocument& document, const std::string& address, const std::string& returnAddress, bool reuse,
                    const TEnvelopeOptions& options, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  document.CancelSelection();
  // An envelope is made only from the main text; elsewhere the change stays empty.
  if (document.GetTextPart(document.Caret.Paragraph) != tpMain) return;
  TSection* section = &document.GetSectionOfParagraph(document.Caret.Paragraph);
  // An empty first paragraph, with nothing but its mark, can take the envelope when the caller
  // asks for reuse or the document has other sections. A blank document of one section without
  // reuse gets a new section.
  const bool reusable = document.Caret.Paragraph == section->FirstParagraph &&
                        document.Paragraph(document.Caret.Paragraph).TextLength() <= 1 &&
                        (reuse || document.SectionCount() > 1);
  if (!reusable) {
    // The stories the text before the envelope shows stay with it.
    THandleTable::Handle kept[kHeaderFooterSlots];
    for (int slot = 0; slot < kHeaderFooterSlots; ++slot) {
      const TField* story = section->HeaderFooter(slot);
      kept[slot] = story ? story->Handle() : THandleTable::kNull;
    }
    {
      TSwitchGuard breaking(document, TDocSwitch::InsertingBreak, TSwitchGuard::TValue::On);
      TypeAtCaret(document, std::string("\f\0\1", 3), change, operation);
    }
    document.UpdateSectionBounds();
    // The break has put the caret into the next section, so the section is looked up again before
    // anything is set on it.
    section = &document.GetSectionOfParagraph(document.Caret.Paragraph);
    TSection& before = document.GetSectionOfParagraph(document.Caret.Paragraph - 1);
    bool moved = false;
    // Only a story that was there and is now gone from the part before counts; if none was lost,
    // its headers are left alone.
    for (int slot = 0; slot < kHeaderFooterSlots; ++slot) moved |= kept[slot] != THandleTable::kNull && !before.HeaderFooter(slot);
    if (moved && &before != section) {
      TEditChangeInfo step;
      document.ChangeSectionHeaders(before, kept, step, &operation);
      MergeChangeInfo(document, change, step);
    }
  }
  const TCaretPos caret = document.Caret;
  CreateEmptyStories(document, *section, change, operation);
  document.Caret = caret;
  document.SetSwitch(TDocSwitch::TypingFormatChanged, false);

  TPageParams page;
  SetDefaultPageParams(page);
  page.PageWidth = std::clamp(options.Width, kMinPageSize, kMaxPageSize);
  page.PageHeight = std::clamp(options.Height, kMinPageSize, kMaxPageSize);
  page.Orientation = 1;
  // With no margins, the indents and the space before the address blocks are measured from the
  // page edges.
  page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
  page.HeaderDistance = page.FooterDistance = 0;
  TEditChangeInfo step;
  document.ChangePageSettings(SectionRange(document, *section), page, step, &operation);
  MergeChangeInfo(document, change, step);
  TSectionParams columns;
  columns.BreakKind = bkNextPage;
  columns.ColumnCount = 1;
  columns.EqualWidth = 1;
  columns.ColumnSpacing = 720;
  columns.LineBetween = 0;
  document.FormatSections(SectionRange(document, *section), columns, step, &operation);
  MergeChangeInfo(document, change, step);

  // LoadAddressFonts may replace this copy with the built-in styles; the program's option then
  // takes the same bytes, so the next envelope can load them directly.
  std::string addressFonts = options.AddrFont;
  std::unique_ptr<TDocument> fonts = LoadAddressFonts(addressFonts);
  if (TOptions* program = ProgramOptions(); program && program->Internal.Envelopes.AddrFont != addressFonts)
    program->Internal.Envelopes.AddrFont = addressFonts;
  ImportAddressStyles(document, fonts->StyleList(), change, operation);

  const int32_t width = page.PageWidth, height = page.PageHeight;
  int32_t returnHeight = 0;
  if (!returnAddress.empty())
    returnHeight = InsertAddressBlock(document, returnAddress, kBuiltInEnvelopeReturn,
                                      MulDiv(width, std::clamp(options.RA_Left, 0, 8000), 10000),
                                      MulDiv(height, std::clamp(options.RA_Top, 0, 2000), 10000), true, change, operation);
  // Positions are ten-thousandths of the page. On a page 6000 high with DA_Top 5000 the address
  // belongs at 3000; a return block of 1200 above it leaves 1800 as the space before. A return
  // block taller than 3000 gives 0, and the address follows it directly.
  InsertAddressBlock(document, address, kBuiltInEnvelopeAddress, MulDiv(width, std::clamp(options.DA_Left, 0, 8000), 10000),
                     std::max(0, MulDiv(height, std::clamp(options.DA_Top, 4000, 8000), 10000) - returnHeight), false,
                     change, operation);
  change.SetCaret(document.Caret, 0);
  change.SelStartParagraph = kMixed;
}

// Counts back from the last page and stops at the first one without an address style. With five
// pages and envelopes on the last two the result is 2; an envelope followed by an ordinary page is
// not counted. Page 0 is left out, so a document of one page gives 0.
int32_t CountTrailingEnvelopePages(TDocument& document) {
  const TStyleList& styles = document.StyleList();
  const int32_t address = styles.IndexOfBuiltIn(kBuiltInEnvelopeAddress);
  const int32_t back = styles.IndexOfBuiltIn(kBuiltInEnvelopeReturn);
  int32_t count = 0;
  for (int32_t page = document.PageCount() - 1; page >= 1; --page) {
    bool envelope = false;
    for (const TParLine* line : document.Pages[page]->Lines) {
      if (!line || !line->Paragraph) continue;
      const int32_t style = line->Paragraph->Format[psStyle];
      // A style the document lacks has a negative index and must not match a paragraph; one line
      // in either style is enough for the page.
      if ((address >= 0 && style == address) || (back >= 0 && style == back)) envelope = true;
    }
    if (!envelope) break;
    ++count;
  }
  return count;
}

namespace {

// Int1 is the character code, Text1 the font name and Int2 the character set.
void SymbolWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  InsertSymbol(document, args.Int1, args.Text1, args.Int2, change, operation);
}

// Works from a copy of the options, because CreateEnvelope may write the program's own AddrFont
// while it holds a reference to them. Text1 is the delivery address, Text2 the return address, and
// a Byte1 other than 0 asks for reuse.
void EnvelopeWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  const TOptions* program = ProgramOptions();
  const TEnvelopeOptions options = program ? program->Internal.Envelopes : TEnvelopeOptions{};
  CreateEnvelope(document, args.Text1, args.Text2, args.Byte1 != 0, options, change, operation);
}

}  // namespace

// Returns a document whose style list has both address styles, or throws. Given bytes that are
// empty, unreadable or short of a style are passed over for the built-in template, which then
// overwrites the argument, so the caller can see the switch.
std::unique_ptr<TDocument> LoadAddressFonts(std::string& addressFonts) {
  auto hasBoth = [](const TDocument& d) {
    return d.StyleList().IndexOfBuiltIn(kBuiltInEnvelopeAddress) >= 0 &&
           d.StyleList().IndexOfBuiltIn(kBuiltInEnvelopeReturn) >= 0;
  };
  if (!addressFonts.empty())
    if (std::unique_ptr<TDocument> own = LoadClipDocument(addressFonts, dfRtf); own && hasBoth(*own)) return own;
  const TResourceData builtIn = GetResource(kAddressFontsTemplate, "DOCTEMPLATE");
  addressFonts.assign(reinterpret_cast<const char*>(builtIn.Data), builtIn.Size);
  std::unique_ptr<TDocument> fonts = LoadClipDocument(addressFonts, dfRtf);
  if (!fonts || !hasBoth(*fonts)) throw EError("The envelope address styles cannot be read");
  return fonts;
}

// Has to run before an edit of either kind is started, since it ties the kinds to the workers
// above.
void RegisterSpecialInsertionWorkers() {
  RegisterEditWorker(eoInsertSymbol, SymbolWorker);
  RegisterEditWorker(eoCreateEnvelope, EnvelopeWorker);
}

}  // namespace tavelmir
