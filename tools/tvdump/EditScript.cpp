/*
 * Runs a text script of edit commands against a document, one line at a time, until the end or the
 * first script error. A line is offered to the section and copy commands, then to the format
 * commands, and last to the chain in RunLine; all of them read their arguments from the same
 * string stream, in the order written. Edits reach the document in two ways: most commands fill a
 * TEditArgs, register workers and call ExecuteEdit, while insert, delete, move and sort build an
 * operation record that Perform carries out and hands to the operation manager for undo.
 */
#include "EditScript.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "document/model/Document.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/EditEntry.h"
#include "editing/fields/FieldOperations.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/formatting/FormatDialogs.h"
#include "editing/formatting/HeaderFooterEditing.h"
#include "editing/fields/TableOfContents.h"
#include "editing/formatting/FormatOperations.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "editing/TextRecords.h"
#include "editing/formatting/SectionWorkers.h"
#include "editing/TextCopy.h"
#include "document/model/SectionRecords.h"
#include "foundation/Errors.h"

namespace tavelmir {

namespace {

// RunEditScript catches this type and no other, so a mistake in the script is reported with its
// line number, while exceptions of other types pass through to the caller.
class TScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads into a long long so that a value above 0x7FFFFFFF is refused instead of wrapping; the
// result is 0 or more. Reading stops at the first character that is not a digit, which stays in
// the stream for the next read.
int32_t Number(std::istringstream& in, const char* what) {
  long long v;
  if (!(in >> v) || v < 0 || v > 0x7FFFFFFF) throw TScriptError(std::string("expected ") + what);
  return static_cast<int32_t>(v);
}

// A position inside the main text, before a paragraph's mark (or at it, when allowed).
TDocPos Position(const TDocument& d, std::istringstream& in, bool atMark) {
  const int32_t p = Number(in, "a paragraph number");
  const int32_t o = Number(in, "an offset");
  // The paragraph number must be checked before d.Paragraph(p) is asked for its length.
  if (p > d.GetPartEnd(tpMain)) throw TScriptError("paragraph " + std::to_string(p) + " is not in the main text");
  // With a TextLength of 6, offsets 0 to 5 pass when atMark is false and 0 to 6 when it is true.
  // Callers allow the mark for the end of a range that a worker edits, not for starts or targets.
  const int32_t limit = d.Paragraph(p).TextLength() - (atMark ? 0 : 1);
  if (o > limit) throw TScriptError("offset " + std::to_string(o) + " is past paragraph " + std::to_string(p));
  TDocPos pos;
  MakeDocPos(p, o, pos);
  return pos;
}

// ---- Format lines: char-format and par-format through their workers.

constexpr const char* kCharSlotNames[kCharSlotCount] = {
    "font", "size", "bold", "italic", "strike", "dstrike", "underline", "ucolor", "smallcaps", "allcaps", "shadow",
    "outline", "emboss", "engrave", "color", "highlight", "vertical", "scale", "spacing", "offset", "kerning",
    "language"};
// In both name tables the index of a name is the slot number ParseSlots writes to, so the order
// must stay that of the format record: "align" is found at index 5 and sets slot 5.
constexpr const char* kParSlotNames[kParSlotCount] = {
    "first", "left", "linespacing", "linemultiple", "right", "align", "keepnext", "keeptogether", "pagebreak",
    "widow", "nohyphen", "before", "after", "style", "tabs", "bullet"};

// NAME=VALUE pairs to the end of the line into the slots of a format record.
template <size_t N, typename Format>
void ParseSlots(std::istringstream& in, const char* const (&names)[N], Format& format) {
  std::string pair;
  int count = 0;
  while (in >> pair) {
    // Without a "=" the find gives npos and substr takes the whole word, so the message below can
    // still quote it.
    const size_t eq = pair.find('=');
    const std::string name = pair.substr(0, eq);
    size_t slot = 0;
    while (slot < N && name != names[slot]) ++slot;
    if (eq == std::string::npos || slot == N) throw TScriptError("unknown format slot \"" + name + "\"");
    long long v;
    std::istringstream value(pair.substr(eq + 1));
    // A number that reaches the end of the text sets eof, so "12x" is refused because reading
    // stopped at the x, and "bold=" because nothing could be read. The range is symmetric, which
    // leaves out the lowest int32_t.
    if (!(value >> v) || !value.eof() || v < -0x7FFFFFFF || v > 0x7FFFFFFF)
      throw TScriptError("bad value for \"" + name + "\"");
    // A slot named twice keeps the later value.
    format[static_cast<int>(slot)] = static_cast<int32_t>(v);
    ++count;
  }
  if (count == 0) throw TScriptError("no format slot given");
}

// False when the command is not a format line.
bool RunFormatCommand(TDocument& d, const std::string& command, std::istringstream& in) {
  if (command == "char-format") {
    // char-format P1 O1 P2 O2 NAME=VALUE...
    TEditArgs args;
    const TDocPos a = Position(d, in, false);
    const TDocPos b = Position(d, in, true);
    // Equal positions are refused too, so the worker is not called with an empty range.
    if (CompareDocPos(a, b) >= 0) throw TScriptError("the end is not after the start");
    args.Range.Start.Paragraph = a.Paragraph;
    args.Range.Start.Offset = a.Offset;
    args.Range.End.Paragraph = b.Paragraph;
    args.Range.End.Offset = b.Offset;
    // Slots the line does not name keep the value MixedCharFormat gives them. The record is a
    // local that args points to, so it has to live until ExecuteEdit returns.
    TCharFormat format = MixedCharFormat();
    ParseSlots(in, kCharSlotNames, format);
    args.CharFormat = &format;
    RegisterFormatWorkers();
    ExecuteEdit(d, eoFormatText, args);
    return true;
  }
  if (command == "par-format") {
    // par-format P1 P2 NAME=VALUE...
    const int32_t first = Number(in, "a paragraph number");
    const int32_t last = Number(in, "a paragraph number");
    if (first > last || last > d.GetPartEnd(tpMain)) throw TScriptError("no such paragraphs to format");
    TEditArgs args;
    args.Range.Start.Paragraph = first;
    args.Range.End.Paragraph = last;
    TParFormat format = MixedParFormat();
    ParseSlots(in, kParSlotNames, format);
    args.ParFormat = &format;
    RegisterParagraphFormatWorker();
    ExecuteEdit(d, eoFormatParagraphs, args);
    return true;
  }
  // Nothing has been read from the stream on this path, so RunLine can go on to parse the
  // arguments itself.
  return false;
}

// Carries out a finished record and files it for undo. Redo must run before the record is moved
// into the operation, since the pointer is null afterwards. The manager is told of the change
// before it receives the operation, and if Redo throws, nothing is added to the history.
void Perform(TDocument& d, std::unique_ptr<TSubOperation> record, uint8_t caption) {
  auto op = std::make_unique<TOperation>(d, caption);
  TEditChangeInfo change;
  record->Redo(change);
  op->Append(std::move(record));
  TOperationManager& m = *OperationManagerOf(d);
  m.UpdateAfterChange(change);
  m.AddOperation(std::move(op));
}

// The first and last main-text paragraph of a section range.
TDocRange ParagraphRange(const TDocument& d, std::istringstream& in) {
  const int32_t first = Number(in, "a paragraph number");
  const int32_t last = Number(in, "a paragraph number");
  if (first > last || last > d.GetPartEnd(tpMain)) throw TScriptError("no such paragraphs");
  TDocRange range;
  range.Start.Paragraph = first;
  range.End.Paragraph = last;
  return range;
}

// Lines of the copy, page settings and column workers, through the edit entry:
//   copy-text P1 O1 P2 O2 P3 O3        copies the text between to the third position
//   page-margin P1 P2 SIDE TWIPS       SIDE left, right, top, bottom, header or footer
//   page-turn P1 P2                    portrait to landscape and back
//   columns P1 P2 COUNT SPACING        equal columns; a section with several keeps them equal
//   section-break P KIND               the break ending P's section: 0 continuous, 1 next page, 2 even, 3 odd
//   page-numbers P1 P2 STYLE START     numbering of the sections of P1-P2; STYLE 0-4, START -1 continues
// False for other lines.
bool RunSectionAndCopyLine(TDocument& d, const std::string& command, std::istringstream& in) {
  // The settings records stand beside args at function level because args.Record points to one of
  // them until ExecuteEdit at the end; declared inside a branch, they would be gone by then.
  TEditArgs args;
  TEditOperationKind kind;
  TPageParams page = UnsetPageParams();
  TSectionParams columns = UnsetSectionParams();
  TPageNumbering numbering;
  if (command == "copy-text") {
    args.Start = Position(d, in, false);
    args.End = Position(d, in, true);
    args.Target = Position(d, in, false);
    if (CompareDocPos(args.Start, args.End) >= 0) throw TScriptError("the end is not after the start");
    RegisterCopyWorker();
    kind = eoCopyText;
  } else if (command == "page-margin" || command == "page-turn") {
    args.Range = ParagraphRange(d, in);
    if (command == "page-margin") {
      std::string side;
      in >> side;
      const int32_t twips = Number(in, "a margin in twips");
      int32_t* field = side == "left" ? &page.LeftMargin : side == "right" ? &page.RightMargin
                     : side == "top" ? &page.TopMargin : side == "bottom" ? &page.BottomMargin
                     : side == "header" ? &page.HeaderDistance : side == "footer" ? &page.FooterDistance : nullptr;
      if (field == nullptr) throw TScriptError("unknown page side \"" + side + "\"");
      *field = twips;
    }
    // page-turn shares this path but sets no field, so its record goes in just as UnsetPageParams
    // made it.
    args.Record = &page;
    kind = eoChangePageSettings;
  } else if (command == "columns") {
    args.Range = ParagraphRange(d, in);
    columns.ColumnCount = Number(in, "a column count");
    columns.ColumnSpacing = Number(in, "a spacing in twips");
    if (columns.ColumnCount < 1 || columns.ColumnCount > kMaxColumns) throw TScriptError("columns are 1 to 64");
    columns.EqualWidth = -1;
    args.Record = &columns;
    kind = eoFormatSections;
  } else if (command == "section-break") {
    args.Int1 = Number(in, "a paragraph number");
    const int32_t breakKind = Number(in, "a break kind");
    if (args.Int1 < 0 || args.Int1 > d.GetPartEnd(tpMain)) throw TScriptError("no such paragraph");
    // The check comes before the cast to a byte, so the cast cannot change the value.
    if (breakKind < bkContinuous || breakKind > bkOddPage) throw TScriptError("break kinds are 0 to 3");
    args.Byte1 = static_cast<uint8_t>(breakKind);
    kind = eoChangeSectionBreak;
  } else if (command == "page-numbers") {
    const TDocRange range = ParagraphRange(d, in);
    numbering.Style = Number(in, "a numbering style");
    numbering.Start = Number(in, "a start number");
    if (numbering.Style < pnArabic || numbering.Style > pnUpperRoman) throw TScriptError("styles are 0 to 4");
    if (numbering.Start < -1) throw TScriptError("start numbers are -1 or more");
    // This command passes its paragraphs through the document's selection and not through
    // args.Range, so it replaces the selection the document had.
    d.SetSelection(range.Start.Paragraph, 0, range.End.Paragraph, 0, 1);
    args.Record = &numbering;
    kind = eoFormatPageNumbers;
  } else {
    return false;
  }
  // Leftover words are refused before ExecuteEdit, so a line with one argument too many makes no
  // edit.
  std::string rest;
  if (in >> rest) throw TScriptError("unexpected \"" + rest + "\"");
  RegisterSectionWorkers();
  ExecuteEdit(d, kind, args);
  return true;
}

// Carries out one script line. The two helpers return false without reading past the command word,
// so the chain below finds the arguments still unread. A new command must keep to that rule if it
// is added to a helper.
void RunLine(TDocument& d, const std::string& line) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  if (RunSectionAndCopyLine(d, command, in)) return;
  TOperationManager& m = *OperationManagerOf(d);
  if (RunFormatCommand(d, command, in)) return;
  if (command == "insert") {
    const TDocPos at = Position(d, in, false);
    std::string text;
    // Skipping blanks first means the inserted text cannot begin with a space or tab; the rest of
    // the line is taken as it is, inner and trailing blanks included.
    std::getline(in >> std::ws, text);
    auto r = std::make_unique<TInsertDeleteOperation>(d, false);
    r->Start = at;
    r->TextPart = d.GetTextPart(at.Paragraph);
    for (size_t i = 0; i < text.size(); ++i) {
      auto c = static_cast<uint8_t>(text[i]);
      // Two escapes count here: "a\\nb" typed with a single backslash gives a, a paragraph end and
      // b, with ParagraphBreaks at 1, and a doubled backslash gives one. Before other characters
      // the backslash is ordinary text.
      if (c == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
        if (text[++i] == 'n') {
          // A paragraph end takes both an item and a byte in the stream, and the count of breaks
          // has to rise with them.
          r->Stream.AppendItem(rkSpecial, tcParagraphEnd);
          r->Stream.AppendByte(kStreamParagraphEnd);
          ++r->ParagraphBreaks;
          continue;
        }
        c = '\\';
      }
      if (c < 32) throw TScriptError("control characters cannot be inserted");
      r->Stream.AppendByte(c);
    }
    if (r->Stream.Size == 0) throw TScriptError("nothing to insert");
    Perform(d, std::move(r), 15);
  } else if (command == "type") {
    // Typing at the caret through the edit entry: "\\n" Enter, "\\t" a tab.
    const TDocPos at = Position(d, in, false);
    std::string text;
    std::getline(in >> std::ws, text);
    TMemory typed;
    for (size_t i = 0; i < text.size(); ++i) {
      auto c = static_cast<uint8_t>(text[i]);
      if (c == '\\' && i + 1 < text.size()) {
        const char e = text[++i];
        // Unlike insert, a backslash before another character drops out and leaves that character;
        // one at the very end of the line stays.
        c = e == 'n' ? 13 : e == 't' ? 9 : static_cast<uint8_t>(e);
      }
      typed.AppendByte(c);
    }
    if (typed.Size == 0) throw TScriptError("nothing to type");
    RegisterTypingWorkers();
    d.CancelSelection();
    // args carries just the text, so the place to type is given by the caret. It is reset as a
    // whole first, so that no other field keeps a value from an earlier line.
    d.Caret = TCaretPos{};
    d.Caret.Paragraph = at.Paragraph;
    d.Caret.Offset = at.Offset;
    TEditArgs args;
    args.Stream = &typed;
    ExecuteEdit(d, eoTypeText, args);
  } else if (command == "delete-text" || command == "move-text" || command == "replace") {
    // Through the workers, as the keyboard, drag and drop and find and replace edit.
    TEditArgs args;
    args.Start = Position(d, in, false);
    args.End = Position(d, in, true);
    if (CompareDocPos(args.Start, args.End) >= 0) throw TScriptError("the end is not after the start");
    // Declared outside the replace branch because args.Stream points to it until ExecuteEdit
    // returns.
    TMemory text;
    TEditOperationKind kind = eoDelete;
    if (command == "move-text") {
      args.Target = Position(d, in, false);
      kind = eoMoveText;
    } else if (command == "replace") {
      std::string typed;
      std::getline(in >> std::ws, typed);
      // The replacement is taken literally, without escapes, and may be empty.
      text.AppendBytes(typed.data(), static_cast<int32_t>(typed.size()));
      args.Stream = &text;
      kind = eoReplace;
    }
    RegisterDeleteWorkers();
    RegisterTypingWorkers();
    ExecuteEdit(d, kind, args);
  } else if (command == "delete") {
    const TDocPos a = Position(d, in, false);
    const TDocPos b = Position(d, in, false);
    if (CompareDocPos(a, b) >= 0) throw TScriptError("the end is not after the start");
    auto r = std::make_unique<TInsertDeleteOperation>(d, true);
    r->Start = a;
    r->End = b;
    // From paragraph 3 to paragraph 5 the range spans two paragraph ends, so 5 - 3 = 2.
    r->ParagraphBreaks = b.Paragraph - a.Paragraph;
    r->TextPart = d.GetTextPart(a.Paragraph);
    Perform(d, std::move(r), 20);
  } else if (command == "move") {
    const TDocPos a = Position(d, in, false);
    const TDocPos b = Position(d, in, false);
    const TDocPos t = Position(d, in, false);
    if (CompareDocPos(a, b) >= 0) throw TScriptError("the end is not after the start");
    // Both ends count as inside: for text from offset 3 to 8 of a paragraph, targets 3 to 8 in it
    // are refused and 9 is accepted.
    if (CompareDocPos(t, a) >= 0 && CompareDocPos(t, b) <= 0) throw TScriptError("the target lies in the text moved");
    auto r = std::make_unique<TMoveTextOperation>(d);
    r->SourceStart = a;
    r->SourceEnd = b;
    r->Target = t;
    Perform(d, std::move(r), 21);
  } else if (command == "sort") {
    const int32_t first = Number(in, "a paragraph number");
    const int32_t last = Number(in, "a paragraph number");
    std::string order;
    in >> order;
    // The main text's last paragraph keeps its place: it ends the last section.
    if (first > last || last >= d.GetPartEnd(tpMain)) throw TScriptError("no such paragraphs to sort");
    // The order word is optional: when it is missing the read fails, order stays empty and the
    // sort is not descending.
    if (!order.empty() && order != "desc") throw TScriptError("unknown sort order \"" + order + "\"");
    for (int32_t p = first; p <= last; ++p)
      if (d.Paragraph(p).EndsWithSectionBreak()) throw TScriptError("paragraphs ending sections are not sorted");
    Perform(d, std::make_unique<TSortParsOperation>(d, order == "desc", first, last), 27);
  } else if (command == "update-fields") {
    RegisterFieldUpdateWorker();
    TEditArgs args;
    args.Range.End.Paragraph = d.GetPartEnd(tpMain);
    // The range ends at the last main-text paragraph's full length; its start keeps the TEditArgs
    // default.
    args.Range.End.Offset = d.Paragraph(args.Range.End.Paragraph).TextLength();
    args.Record = &kUpdatableFieldTypes;
    ExecuteEdit(d, eoUpdateFields, args);
  } else if (command == "toc") {
    const TDocPos at = Position(d, in, false);
    TTocOptions options;
    options.Levels = Number(in, "the levels");
    if (options.Levels < 1 || options.Levels > 9) throw TScriptError("levels are 1 to 9");
    RegisterFieldEditWorkers();
    RegisterFieldUpdateWorker();
    RegisterDeleteWorkers();
    RegisterTableOfContentsWorker();
    d.CancelSelection();
    d.Caret.Paragraph = at.Paragraph;
    d.Caret.Offset = at.Offset;
    TEditArgs args;
    args.Record = &options;
    ExecuteEdit(d, eoInsertTableOfContents, args);
  } else if (command == "insert-page-numbers") {
    // Insert Page Numbers: position (0 header, 1 footer), alignment 0-4, number on the first page 0 or 1.
    TPageNumbersRecord choice;
    choice.Position = static_cast<uint8_t>(Number(in, "the position"));
    choice.Alignment = static_cast<uint8_t>(Number(in, "the alignment"));
    choice.ShowOnFirstPage = Number(in, "the first-page flag") != 0;
    if (choice.Position > 1 || choice.Alignment > 4) throw TScriptError("position 0-1 and alignment 0-4");
    RegisterFieldEditWorkers();
    RegisterDeleteWorkers();
    InsertPageNumbers(d, choice);
    // Tested after the insertion, because a toggle with no header or footer field open would
    // switch the mode the other way.
    if (d.HeaderFooterField()) ToggleHeaderFooterMode(d);
  } else if (command == "undo") {
    if (!m.CanUndo()) throw TScriptError("nothing to undo");
    m.Undo();
  } else if (command == "redo") {
    if (!m.CanRedo()) throw TScriptError("nothing to redo");
    m.Redo();
  } else if (command == "undo-all") {
    // Unlike undo, this has no CanUndo test, so an empty history is not a script error here.
    m.UndoAll();
  } else if (command == "redo-all") {
    m.RedoAll();
  } else {
    throw TScriptError("unknown command \"" + command + "\"");
  }
  std::string rest;
  // The three commands named here take the rest of their line as text, so they have no surplus
  // words to look for.
  if (command != "insert" && command != "type" && command != "replace" && (in >> rest)) throw TScriptError("unexpected \"" + rest + "\"");
}

}  // namespace

// Returns true once the whole script has run, and false when it cannot be read or a line is
// refused. Edits made by the lines before a refused one stay in the document.
bool RunEditScript(TDocument& document, const std::string& scriptPath) {
  std::ifstream script(scriptPath);
  if (!script) {
    std::cerr << "tvdump: cannot read the edit script \"" << scriptPath << "\"\n";
    return false;
  }
  std::string line;
  // Blank and comment lines are counted as well, so the number in a message matches the one a text
  // editor shows.
  for (int number = 1; std::getline(script, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    // A # starts a comment only as the first character that is not a blank; further on it belongs
    // to the command's text.
    if (first == std::string::npos || line[first] == '#') continue;
    try {
      RunLine(document, line);
    } catch (const TScriptError& e) {
      std::cerr << "tvdump: " << scriptPath << ":" << number << ": " << e.what() << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace tavelmir
