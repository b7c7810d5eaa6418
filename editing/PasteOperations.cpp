/*
 * Turns what the clipboard offers into edits at the caret, gathered in one operation.
 * PasteFromClipboard opens the clipboard, settles whether the data counts as plain text, and then
 * takes one route: a column block, a link, a picture, or a scratch document whose content is typed
 * or inserted as a formatted stream. The helpers collect their changes in a step record and merge
 * it into the caller's change record, so the refresh sees one combined change. The clipboard stays
 * open until the chosen route has finished.
 */
#include "editing/PasteOperations.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/fields/FieldCodes.h"
#include "document/model/RunRecords.h"
#include "editing/ClipboardFormats.h"
#include "editing/DocumentInsertion.h"
#include "editing/EditingShell.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/ScratchDocuments.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "editing/TextTools.h"
#include "formats/files/FormatTable.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/services/SharedManagers.h"

namespace tavelmir {

namespace {

constexpr int32_t kNoCharset = static_cast<int32_t>(0x80000000u);
constexpr int32_t kClipboardTimeoutMs = 10000;

bool IsPlainFormat(int32_t format) { return format == cf::kText || format == cf::kUnicodeText; }

// Opens the manager's snapshot for the paste and closes it on every way out.
class TOpenClipboard {
 public:
  explicit TOpenClipboard(TEditClipboard& manager) : manager_(manager), open_(manager.Open(kClipboardTimeoutMs)) {}
  ~TOpenClipboard() {
    if (open_) manager_.Close();
  }
  TOpenClipboard(const TOpenClipboard&) = delete;
  TOpenClipboard& operator=(const TOpenClipboard&) = delete;
  bool IsOpen() const { return open_; }

 private:
  TEditClipboard& manager_;
  bool open_;
};

TDocPos D(const TCaretPos& c) { return TDocPos{c.Paragraph, c.Offset}; }

// Where pasted content goes: the selection is deleted first when typing
// replaces it, else the caret moves to its end.
TDocPos TakeInsertionPoint(TDocument& document, TEditChangeInfo& change, TOperation& operation) {
  if (!document.HasSelection()) return D(document.Caret);
  TDocRange range = document.Selection;
  NormalizeRange(range);
  if (document.Host().ReplaceSelection()) {
    TEditChangeInfo step;
    // The deletion goes into the same operation as the insertion that follows, so both belong to
    // one edit.
    DeleteRange(document, D(range.Start), D(range.End), step, &operation, 0);
    MergeChangeInfo(document, change, step);
    document.CancelSelection();
    // After the deletion the old end position no longer describes the text; the two ends have met
    // at the start.
    document.Caret.Paragraph = range.Start.Paragraph;
    document.Caret.Offset = range.Start.Offset;
    return D(range.Start);
  }
  document.CancelSelection();
  document.Caret.Paragraph = range.End.Paragraph;
  document.Caret.Offset = range.End.Offset;
  return D(range.End);
}

void PlaceCaretAfter(TDocument& document, const TDocPos& end, TEditChangeInfo& change) {
  document.Caret.Paragraph = end.Paragraph;
  document.Caret.Offset = end.Offset;
  TCaretPos caret;
  caret.Paragraph = end.Paragraph;
  caret.Offset = end.Offset;
  change.SetCaret(caret, TCaretPos::kLaterLine);
  change.SelStartParagraph = kMixed;
}

// Text typed at the caret: the typing worker when it is there (typing
// language, replacing the selection), else plain insertion.
void TypeText(TDocument& document, TMemory& text, uint8_t flags, TEditChangeInfo& change, TOperation& operation) {
  TSwitchGuard clipboardLanguage(document, TDocSwitch::TypingLanguageFromClipboard, TSwitchGuard::TValue::On);
  TEditChangeInfo step;
  // The worker is looked up at run time and may be absent. It is called with the selection still
  // in place, while the fallback has to settle the insertion point and the typing format itself.
  if (TEditWorker typing = EditWorker(eoTypeText)) {
    TEditArgs args;
    args.Stream = &text;
    args.Byte1 = flags;
    typing(document, args, step, operation);
  } else {
    const TDocPos at = TakeInsertionPoint(document, change, operation);
    document.UpdateTypingFormat(document.Caret, 1);
    // The insertion runs first, as an argument, and fills the step; the caret is then written into
    // that same step, so the merge below carries both.
    PlaceCaretAfter(document, InsertPlainText(document, text, at, step, &operation, flags), step);
  }
  MergeChangeInfo(document, change, step);
}

void InsertStream(TDocument& document, TEncodedText& text, uint8_t flags, TEditChangeInfo& change,
                  TOperation& operation) {
  // This test has to come before the insertion point is taken: with nothing to insert, a selection
  // must not be deleted.
  if (text.Stream.Size == 0) return;
  const TDocPos at = TakeInsertionPoint(document, change, operation);
  TEditChangeInfo step;
  const TDocPos end = InsertFormattedText(document, text, at, step, &operation, flags, document.GetTextPart(at.Paragraph));
  MergeChangeInfo(document, change, step);
  PlaceCaretAfter(document, end, change);
}

// A scratch document's content at the caret: typed when it is plain text.
void InsertScratch(TDocument& document, TDocument& scratch, uint8_t flags, TEditChangeInfo& change,
                   TOperation& operation) {
  TDocumentInsertion inserted;
  TEditChangeInfo step;
  // The index of the last main text paragraph: 2 for three paragraphs, and 0 rather than -1 when
  // the part is empty.
  InsertDocument(document, scratch, std::max(0, scratch.PartSize(tpMain) - 1), step, &operation, inserted);
  MergeChangeInfo(document, change, step);
  if (inserted.PlainText)
    TypeText(document, inserted.Text, flags, change, operation);
  else
    InsertStream(document, inserted.Encoded, flags, change, operation);
}

void PastePicture(TDocument& document, TEditClipboard& manager, TEditChangeInfo& change, TOperation& operation) {
  TPasteResult result;
  std::unique_ptr<TDocObject> picture = manager.LoadPastePicture(document, result);
  TEncodedText text;
  // The document's object table takes over the picture, and the stream carries just its handle.
  // The object must therefore be added before the item that names it is written.
  TDocObject& held = document.Objects().AddObject(std::move(picture));
  text.Stream.AppendItem(rkPicture, static_cast<int32_t>(held.Handle()));
  // No smart spacing around a picture.
  InsertStream(document, text, 0, change, operation);
}

void PasteHyperlink(TDocument& document, const std::string& target, TEditChangeInfo& change, TOperation& operation) {
  TEditWorker link = EditWorker(eoInsertHyperlink);
  // Without a registered link worker or without a target, the document and the change record stay
  // as they are.
  if (!link || target.empty()) return;
  TEditArgs args;
  args.Text1 = BuildHyperlinkFieldCode(target, "");
  args.Text2 = target;
  TEditChangeInfo step;
  link(document, args, step, operation);
  MergeChangeInfo(document, change, step);
}


// One block line (a paragraph of the block document) inserted at a
// position; the end of what it inserted.
TDocPos InsertBlockLine(TDocument& document, TDocument& block, int32_t line, bool plain, const TDocPos& at,
                        TEditChangeInfo& change, TOperation& operation) {
  const TParagraph& source = block.Paragraph(line);
  // The length includes the closing mark, so 1 means an empty line. Returning the position
  // unchanged makes the caller count no inserted characters, yet the block line is still used up.
  if (source.TextLength() <= 1) return at;
  TDocRange range;
  range.Start.Paragraph = range.End.Paragraph = line;
  // Leaves out the paragraph mark, which would otherwise split the target line. For \"Hello\" the
  // length is 6 and the range ends at offset 5.
  range.End.Offset = source.TextLength() - 1;
  const int32_t format = plain ? dfAnsiText : dfRtf;
  // The line passes through memory to become a document of its own, since InsertDocument takes a
  // whole document as its source. Saving and loading must use the same format.
  std::unique_ptr<TDocument> one = LoadClipDocument(SaveRangeToMemory(block, range, format), format);
  if (!one) throw EAbort();
  TDocumentInsertion content;
  TEditChangeInfo step;
  InsertDocument(document, *one, std::max(0, one->PartSize(tpMain) - 1), step, &operation, content);
  MergeChangeInfo(document, change, step);
  TDocPos end = at;
  if (content.PlainText) {
    TSwitchGuard clipboardLanguage(document, TDocSwitch::TypingLanguageFromClipboard, TSwitchGuard::TValue::On);
    end = InsertPlainText(document, content.Text, at, step, &operation, 0);
  } else if (content.Encoded.Stream.Size > 0) {
    end = InsertFormattedText(document, content.Encoded, at, step, &operation, 0, document.GetTextPart(at.Paragraph));
  }
  MergeChangeInfo(document, change, step);
  return end;
}

// The block's lines, one per block paragraph, each at the boundary nearest
// the caret's x in one document line: the caret's line and those below it,
// then the lines of the following paragraphs; paragraphs are added at the
// end of the text for the lines left over.
void PasteColumns(TDocument& document, TDocument& block, bool plain, TEditChangeInfo& change,
                  TOperation& operation) {
  // The empty paragraph the paste leaves at the end is no block line.
  int32_t lines = block.PartSize(tpMain);
  if (lines > 1 && block.Paragraph(lines - 1).TextLength() <= 1) --lines;
  document.CancelSelection();
  const int32_t caretParagraph = document.Caret.Paragraph;
  const uint8_t part = document.GetTextPart(caretParagraph);
  const TParagraph& first = LaidOutParagraph(document, caretParagraph);
  int32_t fromLine = std::max(0, first.FindLineOfOffset(document.Caret.Offset, document.Caret.LineHint, 0));
  const TParLine* caretLine = fromLine < first.GetLineCount() ? first.Lines[static_cast<size_t>(fromLine)].get() : nullptr;
  // Measured once and used for every block line, which keeps the column straight. With the caret
  // at offset 25 in a line that starts at 20, it is the x of character 5; without a line it is 0.
  const int32_t x = caretLine ? caretLine->GetCharX(document.Caret.Offset - caretLine->FirstChar) : 0;

  int32_t next = 0;
  // Only the caret's paragraph starts at a line other than 0. With four block lines and the caret
  // in the second of three lines, that paragraph takes two and the next one continues from its
  // first line. The inner loop advances the block line.
  for (int32_t p = caretParagraph; next < lines; ++p, fromLine = 0) {
    if (p > document.GetPartEnd(part)) {
      // A paragraph break at the end of the text, in the look there.
      const int32_t last = document.GetPartEnd(part);
      // Just before the closing mark of the last paragraph, so the new break adds an empty
      // paragraph after it, which becomes the next target.
      const TDocPos end{last, document.Paragraph(last).TextLength() - 1};
      TCaretPos at;
      at.Paragraph = end.Paragraph;
      at.Offset = end.Offset;
      document.UpdateTypingFormat(at, 0);
      TMemory mark;
      mark.AppendByte('\r');
      TEditChangeInfo step;
      InsertPlainText(document, mark, end, step, &operation, 0);
      MergeChangeInfo(document, change, step);
      p = last + 1;
    }
    // Every offset of the paragraph first, then the insertions from its start on.
    const TParagraph& paragraph = LaidOutParagraph(document, p);
    // These offsets refer to the layout before any insertion; inserting moves the text, so lines
    // looked up later would no longer match them.
    std::vector<int32_t> offsets;
    // The second condition stops at the lines still to be placed: with one of three done, at most
    // two offsets are gathered.
    for (int32_t l = fromLine; l < paragraph.GetLineCount() && next + static_cast<int32_t>(offsets.size()) < lines; ++l) {
      const TParLine& line = *paragraph.Lines[static_cast<size_t>(l)];
      offsets.push_back(line.FirstChar + line.FindCharAtX(x));
    }
    // A paragraph that yields no offset still takes one block line, at its start, so each pass
    // makes progress and the outer loop ends.
    if (offsets.empty()) offsets.push_back(0);
    int32_t inserted = 0;
    for (int32_t offset : offsets) {
      // Earlier insertions in this paragraph shift the later offsets: for offsets 4 and 20, three
      // characters inserted at 4 move the second position to 23. The limit keeps the position in
      // front of the closing mark.
      const TDocPos at{p, std::min(offset + inserted, document.Paragraph(p).TextLength() - 1)};
      const TDocPos end = InsertBlockLine(document, block, next++, plain, at, change, operation);
      inserted += end.Offset - at.Offset;
      PlaceCaretAfter(document, end, change);
    }
  }
}

}  // namespace

std::string InternetShortcutTarget(const std::string& bytes) {
  std::string text;
  // An address starts with an ASCII character, so a zero second byte means two-byte units, low
  // byte first; the mark FF FE means the same.
  const bool wide = bytes.size() >= 2 && (bytes[1] == '\0' || (bytes[0] == '\xFF' && bytes[1] == '\xFE'));
  if (wide) {
    size_t i = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE' ? 2 : 0;
    for (; i + 1 < bytes.size(); i += 2) {
      // Low byte first: 68 00 becomes 0x0068, the letter h. The casts to unsigned keep a byte
      // above 0x7F from spreading its sign into the high byte. An odd byte at the end is ignored
      // by the loop's condition.
      const auto unit = static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
      if (unit == '\n' || unit == '\r' || unit == 0) break;
      // Addresses are ASCII; anything else cannot be part of one here.
      if (unit >= 0x80) return {};
      text += static_cast<char>(unit);
    }
  } else {
    // When no line break is found, the search gives npos and the whole text is kept; the cut at a
    // zero byte below works the same way.
    text = bytes.substr(0, bytes.find_first_of("\r\n", 0));
    text = text.substr(0, text.find('\0'));
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void PasteFromClipboard(TDocument& document, bool asText, int32_t choice, TEditChangeInfo& change,
                        TOperation& operation) {
  change = TEditChangeInfo{};
  // Remembered so that the handler at the end can tell whether this paste had already recorded
  // something when it failed.
  const int32_t recordsBefore = operation.RecordCount();
  TEditClipboard& manager = EditClipboard();
  TOpenClipboard open(manager);
  if (!open.IsOpen()) return;
  // An entry chosen from the clipboard history decides by its own format alone; asText and choice
  // count only without one.
  bool plain;
  if (const std::optional<int32_t> history = manager.HistoryPasteFormat())
    plain = IsPlainFormat(*history);
  else
    plain = (asText && (manager.HasFormat(cf::kText) || manager.HasFormat(cf::kUnicodeText))) ||
            (choice == 0 && manager.HasText()) || IsPlainFormat(choice);
  // A link dragged from a browser offers its address as text too: the link wins.
  const bool shortcut = !asText && !manager.HistoryPasteFormat() && (choice == 0 || choice == cf::kInternetShortcut) &&
                        manager.HasFormat(cf::kInternetShortcut);
  if (shortcut) plain = false;
  // A link is let through even when the manager sees nothing it can paste, because its data is
  // read directly further down.
  if (!manager.CanPaste() && !shortcut) return;

  if (!document.HeaderFooterField() && manager.HasFormat(cf::kRectangularSelection) && !manager.HistoryPasteFormat()) {
    int32_t charset = kNoCharset;
    TPasteResult result;
    std::unique_ptr<TDocument> block = manager.LoadPasteDocument(plain, choice, charset, result);
    PasteColumns(document, *block, IsPlainFormat(result.Format), change, operation);
    return;
  }

  try {
    const bool picture = !plain && !shortcut && manager.GetPasteKind() == pkPicture &&
                         (choice == 0 || TEditClipboard::IsDirectPictureFormat(choice)) &&
                         !manager.HistoryPasteFormat();
    if (shortcut) {
      const std::optional<std::string> data = manager.GetData(cf::kInternetShortcut);
      const std::string target = data ? InternetShortcutTarget(*data) : std::string();
      if (target.empty()) throw EAbort();
      PasteHyperlink(document, target, change, operation);
      return;
    }
    if (picture) {
      PastePicture(document, manager, change, operation);
      return;
    }
    int32_t charset = kNoCharset;
    TPasteResult result;
    std::unique_ptr<TDocument> scratch = manager.LoadPasteDocument(plain, choice, charset, result);
    // Brings the typing format up to date at the caret before its font is read and perhaps
    // replaced by the variant for the clipboard's charset.
    document.UpdateTypingFormat(document.Caret, 1);
    // Declared out here so that the guard outlives the block below and still holds during
    // InsertScratch, which may refresh the typing format and lose the substituted font.
    std::unique_ptr<TSwitchGuard> frozen;
    if (charset != kNoCharset && document.TypingFormat[csFont] != kMixed) {
      try {
        document.TypingFormat[csFont] = FontManager().GetCharsetVariant(document.TypingFormat[csFont], charset);
        frozen = std::make_unique<TSwitchGuard>(document, TDocSwitch::KeepTypingFormat, TSwitchGuard::TValue::On);
      } catch (const EError&) {
        // No font manager: the typing font stays.
      }
    }
    const TOptions* options = ProgramOptions();
    const bool wiseCut = options ? options->Edit.WiseCutPaste : true;
    // Without program options smart spacing counts as switched on. It is left off when the copied
    // text did not consist of whole words, and for picture formats.
    const bool smart = wiseCut && !manager.HasFormat(cf::kNotWholeWordsSelection) &&
                       !TEditClipboard::IsDirectPictureFormat(result.Format);
    InsertScratch(document, *scratch, smart ? kInsertSmartSpacing : 0, change, operation);
  } catch (const std::exception&) {
    ShowError(kPasteErrorMessage);
    // A failure before anything was recorded ends with the message. With 4 records before and 6
    // now, the exception goes on, so the caller learns that the operation is only partly done.
    if (operation.RecordCount() > recordsBefore) throw;
  }
}

namespace {

void PasteWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  PasteFromClipboard(document, args.Byte1 != 0, args.Int1, change, operation);
}

}  // namespace

void RegisterPasteWorker() { RegisterEditWorker(eoPaste, PasteWorker); }

}  // namespace tavelmir
