/*
 * Carries out the editing, selection, clipboard, undo and scrolling commands on the target
 * document. Handles tells which numbers belong here; Execute finds the document and hands it to
 * the method or service for the command. Text changes are packed into a TEditArgs and run through
 * ExecuteEdit, and some methods then look at the operation manager to rename or link what was
 * added. Selection, caret, scroll position and switches live in the document and change during an
 * edit, so methods that need the old selection or caret copy it first. Program events are sent
 * after the work they report.
 */
#include "shell/core/commands/EditCommands.h"

#include <algorithm>
#include <array>

#include "commandbars/core/ClipboardManager.h"
#include "document/layout/Page.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "editing/fields/CalculationWorkers.h"
#include "editing/EditEntry.h"
#include "editing/fields/FieldOperations.h"
#include "editing/OperationManager.h"
#include "foundation/Errors.h"
#include "foundation/Memory.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/text/UiTexts.h"
#include "foundation/text/CharacterTables.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/ShellDialogs.h"

namespace tavelmir {

namespace {

// The special character commands must be numbered without gaps between these two, as the distance
// from the first is the index into kSpecialCharacters.
constexpr int32_t kFirstSpecial = cmd::INSERTPARAGRAPHENDMARK, kLastSpecial = cmd::INSERTCOLUMNBREAK;
// These are bits that are combined in the Byte1 argument of an edit.
constexpr uint8_t kDeleteWholeParagraphs = 0x40, kDeleteSmartSpacing = 0x20;
constexpr uint8_t kCopySelectCopy = 0x02;
// Both are indexes into OperationNames, used to give an operation the name of the whole command.
constexpr uint8_t kCaptionPasteAllFormatting = 14, kCaptionDuplicate = 24;
constexpr int32_t kScrollStep = 10;
constexpr int32_t kClipboardWaitMs = 10000;

// The characters of 3000-3022 in code page 1252 (3013 has no command).
constexpr std::array<uint8_t, 23> kSpecialCharacters = {13,  11,  12,  9,   169, 174, 153, 160, 16,  31,  133, 151,
                                                        150, 39,  145, 146, 147, 148, 171, 187, 132, 147, 15};

bool IsBreakCommand(int32_t command) {
  return command == cmd::INSERTPARAGRAPHENDMARK || command == cmd::INSERTLINEBREAK ||
         command == cmd::INSERTPAGEBREAK || command == cmd::INSERTCOLUMNBREAK;
}

TDocPos PosOf(const TCaretPos& p) { return {p.Paragraph, p.Offset}; }
TDocPos PosOf(int32_t paragraph, int32_t offset) { return {paragraph, offset}; }

using TOnOff = TSwitchGuard::TValue;
TOnOff OnOff(bool on) { return on ? TOnOff::On : TOnOff::Off; }

// Control codes and the program's word separators.
bool IsSeparator(uint8_t c) { return c < 32 || CharacterTables().WordSeparatorChars[c]; }

// A selection of nothing but spaces inside one paragraph.
bool OnlySpaces(const TDocument& document, const TDocRange& range) {
  // A range over several paragraphs contains at least one paragraph mark, so it never counts as
  // only spaces.
  if (range.Start.Paragraph != range.End.Paragraph) return false;
  const TParagraph& par = document.Paragraph(range.Start.Paragraph);
  for (int32_t i = range.Start.Offset; i < range.End.Offset && i < par.TextLength(); ++i)
    if (par.TextAt(i) != ' ') return false;
  return true;
}

void Delete(TDocument& document, TDocPos start, TDocPos end, uint8_t flags) {
  TEditArgs args;
  args.Start = start;
  args.End = end;
  args.Byte1 = flags;
  ExecuteEdit(document, eoDelete, args);
}

// The laid-out line holding the offset: its first offset, its length and
// whether it is the paragraph's last or ends with a break. A paragraph not
// laid out is one line.
struct TLineSpan {
  int32_t First = 0, Length = 0;
  bool KeepsLastCharacter = true;
};
// Finds the line through the layout. A paragraph without lines keeps the defaults, so it starts at
// 0 and its last character is treated as the paragraph mark. The returned values are copies and
// stay usable after the edit changes the layout.
TLineSpan LineOf(const TDocument& document, int32_t paragraph, int32_t offset) {
  const TParagraph& par = document.Paragraph(paragraph);
  TLineSpan span;
  if (par.GetLineCount() == 0) {
    span.Length = par.TextLength();
    return span;
  }
  // The clamp keeps the index inside Lines whatever the search returns for an offset outside the
  // laid-out text.
  const int32_t index = std::clamp(par.FindLineOfOffset(offset, TCaretPos::kLaterLine, 0), 0, par.GetLineCount() - 1);
  const TParLine& line = *par.Lines[static_cast<size_t>(index)];
  span.First = line.FirstChar;
  span.Length = line.CharCount;
  span.KeepsLastCharacter = index == par.GetLineCount() - 1 || line.EndsWithBreak();
  return span;
}

// The result may be null, and callers test it before use.
TOperationManager* Undo(TDocument& document) { return OperationManagerOf(document); }

}  // namespace

// 0 means that the command types no special character, and Handles and Execute both rely on that.
// The first command gives index 0 and so character 13; 3013 lies inside the range but is refused,
// so its table entry only keeps the later ones in place.
uint8_t SpecialCharacterOfCommand(int32_t command) {
  if (command < kFirstSpecial || command > kLastSpecial || command == 3013) return 0;
  return kSpecialCharacters[static_cast<size_t>(command - kFirstSpecial)];
}

// Current is the index of the operation that undo would take back. The text is empty when there is
// nothing to undo or when the name index lies beyond OperationNames.
std::string UndoOperationName(TDocument& document) {
  TOperationManager* operations = Undo(document);
  if (!operations || !operations->CanUndo()) return {};
  const uint8_t name = operations->Operation(operations->Current()).NameIndex;
  return name < OperationNames.size() ? OperationNames[name] : std::string();
}

std::string RedoOperationName(TDocument& document) {
  TOperationManager* operations = Undo(document);
  if (!operations || !operations->CanRedo()) return {};
  // The operation to redo is the one after the current one; CanRedo has to be true before that
  // index is read.
  const uint8_t name = operations->Operation(operations->Current() + 1).NameIndex;
  return name < OperationNames.size() ? OperationNames[name] : std::string();
}

TEditCommands::TEditCommands(TCommandManager& manager, TEditCommandServices& services)
    : manager_(manager), services_(services) {}

// This list and the switch in Execute must be kept in step: a number listed only here would be
// accepted and then do nothing, because Execute ignores numbers it has no case for.
bool TEditCommands::Handles(int32_t command) {
  if (SpecialCharacterOfCommand(command) != 0) return true;
  switch (command) {
    case cmd::INSERTSECTIONBREAKCONTINUOUS:
    case cmd::INSERTSECTIONBREAKNEWPAGE:
    case cmd::INSERTSECTIONBREAKEVENPAGE:
    case cmd::INSERTSECTIONBREAKODDPAGE:
    case cmd::DELETE:
    case cmd::DELETEBACKSPACE:
    case cmd::DELETEPREVIOUSWORD:
    case cmd::DELETENEXTWORD:
    case cmd::DELETECURRENTLINE:
    case cmd::DELETETOBEGINNINGOFLINE:
    case cmd::DELETETOENDOFLINE:
    case cmd::COPY:
    case cmd::PASTE:
    case cmd::PASTEASPLAINTEXT:
    case cmd::PASTESPECIAL:
    case cmd::CUT:
    case cmd::DUPLICATESELECTION:
    case cmd::COPYALLFORMATTING:
    case cmd::PASTEALLFORMATTING:
    case cmd::SAVESELECTION:
    case cmd::SAVEPICTURE:
    case cmd::BOOKMARKS:
    case cmd::TOGGLEINSERTOVERWRITE:
    case cmd::SELECTALL:
    case cmd::SELECTCURRENTWORD:
    case cmd::SELECTCURRENTLINE:
    case cmd::SELECTCURRENTSENTENCE:
    case cmd::SELECTCURRENTPARAGRAPH:
    case cmd::SELECTCURRENTPAGE:
    case cmd::SELECTCURRENTSECTION:
    case cmd::GOTOLASTMODIFICATION:
    case cmd::UNDO:
    case cmd::REDO:
    case cmd::UNDOALL:
    case cmd::REDOALL:
    case cmd::JOINPARS:
    case cmd::SPLITPARS:
    case cmd::SORT_AZ:
    case cmd::SORT_ZA:
    case cmd::QUICKKEYLAYOUT:
    case cmd::KEYLAYOUT:
    case cmd::CAPS:
    case cmd::SMALL:
    case cmd::INVERTCAPITALS:
    case cmd::CHANGETEXTCASESENTENCES:
    case cmd::CHANGETEXTCASEHEADINGS:
    case cmd::CHANGETEXTCODEPAGE:
    case cmd::RIDCALCIDENTLIST:
    case cmd::CALCULATE:
    case cmd::SCROLLDOCUMENTLEFT:
    case cmd::SCROLLDOCUMENTRIGHT:
    case cmd::SCROLLDOCUMENTUP:
    case cmd::SCROLLDOCUMENTDOWN:
    case cmd::CENTERDOCUMENTHORIZONTALLY:
    case cmd::SCROLLPAGEUP:
    case cmd::SCROLLPAGEDOWN:
    case cmd::PREVIOUSBOOKMARK:
    case cmd::NEXTBOOKMARK: return true;
    default: return false;
  }
}

void TEditCommands::Execute(int32_t command) {
  TCommandDocument* target = manager_.GetTargetDocument();
  TDocument* found = target ? target->Model() : nullptr;
  // No target document, or one without a text model, makes the command do nothing.
  if (found == nullptr) return;
  TDocument& document = *found;
  if (SpecialCharacterOfCommand(command) != 0) {
    TypeSpecialCharacter(document, command);
    return;
  }
  TOperationManager* operations = Undo(document);
  switch (command) {
    case cmd::INSERTSECTIONBREAKCONTINUOUS:
    case cmd::INSERTSECTIONBREAKNEWPAGE:
    case cmd::INSERTSECTIONBREAKEVENPAGE:
    case cmd::INSERTSECTIONBREAKODDPAGE: TypeSectionBreak(document, command); break;
    case cmd::DELETE: DeleteCharacter(document, false); break;
    case cmd::DELETEBACKSPACE: DeleteCharacter(document, true); break;
    case cmd::DELETEPREVIOUSWORD: DeleteWord(document, false); break;
    case cmd::DELETENEXTWORD: DeleteWord(document, true); break;
    case cmd::DELETECURRENTLINE:
    case cmd::DELETETOBEGINNINGOFLINE:
    case cmd::DELETETOENDOFLINE: DeleteLine(document, command); break;
    case cmd::COPY:
      // The Copy event is sent only when the copy succeeded and the clipboard manager is not
      // collecting; the interface is refreshed in either case.
      if (CopySelection(document) && !ClipboardManager().Collecting()) NotifyEvent(ProgramEvent::Copy);
      services_.UpdateInterface();
      break;
    case cmd::CUT: Cut(document); break;
    case cmd::PASTE: Paste(document, false, 0); break;
    case cmd::PASTEASPLAINTEXT: Paste(document, true, 0); break;
    case cmd::PASTESPECIAL: {
      int32_t format = 0;
      // The dialog supplies the format; if it returns false nothing is pasted.
      if (ShellDialogs().ShowPasteSpecialDialog(format)) Paste(document, false, format);
      break;
    }
    case cmd::DUPLICATESELECTION: Duplicate(document); break;
    case cmd::COPYALLFORMATTING:
      // The work goes back through the command manager, so the two single commands run just as if
      // they had been called on their own.
      manager_.Execute(cmd::COPYPARFORMAT);
      manager_.Execute(cmd::COPYFONTFORMAT);
      break;
    case cmd::PASTEALLFORMATTING: PasteAllFormatting(document); break;
    case cmd::SAVESELECTION: services_.SaveSelectionAs(document); break;
    case cmd::SAVEPICTURE: services_.SavePictureToFile(document); break;
    case cmd::BOOKMARKS: services_.ShowBookmarks(document); break;
    case cmd::TOGGLEINSERTOVERWRITE:
      services_.ToggleOverwrite();
      services_.UpdateInterface();
      NotifyEvent(ProgramEvent::Ins);
      break;
    case cmd::SELECTALL: document.SelectAll(); break;
    case cmd::SELECTCURRENTWORD:
    case cmd::SELECTCURRENTLINE:
    case cmd::SELECTCURRENTSENTENCE:
    case cmd::SELECTCURRENTPARAGRAPH:
    case cmd::SELECTCURRENTPAGE:
    case cmd::SELECTCURRENTSECTION: SelectUnit(document, command); break;
    case cmd::GOTOLASTMODIFICATION: GoToLastEdit(document); break;
    case cmd::UNDO:
    case cmd::REDO:
    case cmd::UNDOALL:
    case cmd::REDOALL: {
      const bool undo = command == cmd::UNDO || command == cmd::UNDOALL;
      // The test matches the direction of the command, and a document without an operation manager
      // leaves here too, so the four calls below need no checks and no event is sent for an empty
      // history.
      if (!operations || !(undo ? operations->CanUndo() : operations->CanRedo())) break;
      if (command == cmd::UNDO) operations->Undo();
      if (command == cmd::REDO) operations->Redo();
      if (command == cmd::UNDOALL) operations->UndoAll();
      if (command == cmd::REDOALL) operations->RedoAll();
      NotifyEvent(undo ? ProgramEvent::Undo : ProgramEvent::Redo);
      break;
    }
    case cmd::JOINPARS:
    case cmd::SPLITPARS:
    case cmd::SORT_AZ:
    case cmd::SORT_ZA: {
      TEditArgs args;
      const bool selection = document.HasSelection();
      // These edits work on whole paragraphs, so only the paragraph indexes are passed. A
      // selection from paragraph 3 to 5 gives 3 and 5; a caret in paragraph 7 gives 7 twice.
      args.Int1 = selection ? document.Selection.Start.Paragraph : document.Caret.Paragraph;
      args.Int2 = selection ? document.Selection.End.Paragraph : document.Caret.Paragraph;
      args.Byte1 = command == cmd::SORT_ZA ? 1 : 0;
      const TEditOperationKind kind = command == cmd::JOINPARS   ? eoJoinParagraphs
                                      : command == cmd::SPLITPARS ? eoSplitParagraphs
                                                                  : eoSortParagraphs;
      ExecuteEdit(document, kind, args);
      break;
    }
    case cmd::QUICKKEYLAYOUT:
    case cmd::KEYLAYOUT:
    case cmd::CAPS:
    case cmd::SMALL:
    case cmd::INVERTCAPITALS:
    case cmd::CHANGETEXTCASESENTENCES:
    case cmd::CHANGETEXTCASEHEADINGS:
    case cmd::CHANGETEXTCODEPAGE: {
      TEditArgs args;
      args.Range = document.Selection;
      // Byte1 selects the kind of change, from 0 to 6, and Byte2 a variant of it. The outer case
      // lets eight commands in and seven are named here, so the default is reached only by the
      // code page command.
      switch (command) {
        case cmd::QUICKKEYLAYOUT: args.Byte1 = 0, args.Byte2 = 0; break;
        case cmd::KEYLAYOUT: args.Byte1 = 0, args.Byte2 = 1; break;
        case cmd::CAPS: args.Byte1 = 1; break;
        case cmd::SMALL: args.Byte1 = 2; break;
        case cmd::INVERTCAPITALS: args.Byte1 = 3; break;
        case cmd::CHANGETEXTCASESENTENCES: args.Byte1 = 4; break;
        case cmd::CHANGETEXTCASEHEADINGS: args.Byte1 = 5; break;
        default: args.Byte1 = 6, args.Byte2 = 0; break;  // language 0: ask the user
      }
      ExecuteEdit(document, eoChangeCase, args);
      break;
    }
    case cmd::RIDCALCIDENTLIST: services_.ShowInsertFunctionList(document); break;
    case cmd::CALCULATE: {
      TEditArgs args;
      args.Range = document.Selection;
      ExecuteEdit(document, eoCalculateExpression, args);
      break;
    }
    case cmd::SCROLLDOCUMENTLEFT:
    case cmd::SCROLLDOCUMENTRIGHT:
    case cmd::SCROLLDOCUMENTUP:
    case cmd::SCROLLDOCUMENTDOWN:
    case cmd::CENTERDOCUMENTHORIZONTALLY:
    case cmd::SCROLLPAGEUP:
    case cmd::SCROLLPAGEDOWN: Scroll(document, command); break;
    case cmd::PREVIOUSBOOKMARK: GoToPreviousBookmark(document); break;
    case cmd::NEXTBOOKMARK: GoToNextBookmark(document); break;
    default: break;
  }
}

// Types the character through the same edit as ordinary text, so a selection's start, not the
// caret, decides where a break lands. Duplicate also calls this to get its extra paragraph.
void TEditCommands::TypeSpecialCharacter(TDocument& document, int32_t command) {
  TMemory text;
  if (command == cmd::INSERTPAGEBREAK || command == cmd::INSERTCOLUMNBREAK) {
    // The break starts a paragraph of its own.
    const int32_t offset = document.HasSelection() ? document.Selection.Start.Offset : document.Caret.Offset;
    // In the middle of a paragraph a column break is sent as the bytes 13 and 15; at offset 0 the
    // paragraph already begins there and 15 goes alone.
    if (offset > 0) text.AppendByte(13);
  }
  text.AppendByte(SpecialCharacterOfCommand(command));
  const bool isBreak = IsBreakCommand(command);
  {
    // For a character that is no break, the switch keeps the value it had, so typing one does not
    // end a break insertion already under way.
    TSwitchGuard breaking(document, TDocSwitch::InsertingBreak, OnOff(isBreak || document.Switch(TDocSwitch::InsertingBreak)));
    TSwitchGuard language(document, TDocSwitch::KeepTypingLanguage, TOnOff::On);
    TEditArgs args;
    args.Stream = &text;
    ExecuteEdit(document, eoTypeText, args);
  }
  if (isBreak && services_.TypingSounds()) NotifyEvent(ProgramEvent::TypeBreak);
  // Comes after the guarded block, so that the switch is off after a break even if it was on
  // before the call.
  if (isBreak) document.SetSwitch(TDocSwitch::InsertingBreak, false);
}

void TEditCommands::TypeSectionBreak(TDocument& document, int32_t command) {
  TMemory text;
  text.AppendByte(12);
  text.AppendByte(0);
  // The kind is the distance from the continuous command, which gives 0, so the section break
  // commands have to keep their numbers relative to it.
  text.AppendByte(static_cast<uint8_t>(command - cmd::INSERTSECTIONBREAKCONTINUOUS));
  {
    TSwitchGuard breaking(document, TDocSwitch::InsertingBreak, TOnOff::On);
    TSwitchGuard language(document, TDocSwitch::KeepTypingLanguage, TOnOff::On);
    TEditArgs args;
    args.Stream = &text;
    ExecuteEdit(document, eoTypeText, args);
  }
  if (services_.TypingSounds()) NotifyEvent(ProgramEvent::TypeBreak);
  document.SetSwitch(TDocSwitch::InsertingBreak, false);
}

// Copies the range first, since the edit changes the selection. Smart spacing is added only if the
// setting is on, the range holds whole words and it is not made of spaces alone. Callers must make
// sure that there is a selection.
void TEditCommands::DeleteSelection(TDocument& document) {
  const TDocRange range = document.Selection;
  uint8_t flags = kDeleteWholeParagraphs;
  if (services_.SmartCutAndPaste() && document.IsWholeWordRange(range) && !OnlySpaces(document, range))
    flags |= kDeleteSmartSpacing;
  Delete(document, PosOf(range.Start), PosOf(range.End), flags);
  NotifyEvent(ProgramEvent::Delete);
}

// A selection is deleted as a whole, whatever the direction. Otherwise one character goes: with
// the caret at 5, forward removes the range 5 to 6 and backward 4 to 5.
void TEditCommands::DeleteCharacter(TDocument& document, bool backward) {
  if (document.HasSelection()) {
    DeleteSelection(document);
    return;
  }
  const TCaretPos caret = document.Caret;
  TDocPos start = PosOf(caret), end = PosOf(caret);
  // Tells whether the character to be removed belongs to a word. It has to be worked out before
  // the deletion, because afterwards the character can no longer be read.
  bool wordCharacter = false;
  if (!backward) {
    end.Offset = caret.Offset + 1;
    const TParagraph& par = document.Paragraph(caret.Paragraph);
    wordCharacter = caret.Offset < par.TextLength() && !IsSeparator(par.TextAt(caret.Offset));
  } else {
    TDocRange part;
    document.GetCurrentTextRange(part);
    // This also protects the step to the previous paragraph below, which would otherwise reach
    // before the first paragraph of the text.
    if (CompareDocPos(caret, part.Start) <= 0) return;  // nothing before the start of the text
    if (caret.Offset > 0) {
      start.Offset = caret.Offset - 1;
      wordCharacter = !IsSeparator(document.Paragraph(caret.Paragraph).TextAt(start.Offset));
    } else {
      // At the start of a paragraph the character before the caret is the mark of the previous
      // one, at its text length less 1. The range from there to offset 0 of this paragraph removes
      // just that mark and so joins the two.
      start.Paragraph = caret.Paragraph - 1;
      start.Offset = document.Paragraph(start.Paragraph).TextLength() - 1;
    }
  }
  {
    TSwitchGuard typed(document, TDocSwitch::TypedTextInserting, OnOff(wordCharacter));
    Delete(document, start, end, backward ? 0 : kDeleteWholeParagraphs);
  }
  // A change inside a word only notes that word, whereas a removed separator or mark can join or
  // alter the words on both sides, so the surroundings are checked again.
  if (wordCharacter)
    services_.NoteWordAtCaret(document);
  else
    services_.RecheckAroundCaret(document);
  NotifyEvent(ProgramEvent::Delete);
}

// With a selection the word is measured from its start, and the selection is dropped, not deleted.
// If no other word start is found, the method returns before it touches the selection.
void TEditCommands::DeleteWord(TDocument& document, bool forward) {
  const TCaretPos from = document.HasSelection() ? document.Selection.Start : document.Caret;
  const TCaretPos other = forward ? document.GetNextWordStart(from) : document.GetPrevWordStart(from);
  if (CompareDocPos(from, other) == 0) return;
  document.CancelSelection();
  uint8_t flags = services_.SmartCutAndPaste() ? kDeleteSmartSpacing : 0;
  if (forward) flags |= kDeleteWholeParagraphs;
  // The edit takes its range in text order, and going backward the found position lies before the
  // starting one, so the two are swapped.
  const bool ordered = CompareDocPos(from, other) < 0;
  Delete(document, PosOf(ordered ? from : other), PosOf(ordered ? other : from), flags);
  NotifyEvent(ProgramEvent::Delete);
}

// Starts from the whole line and then moves one end. For a line from 20 to 50 with the caret at
// 35, deleting to the beginning removes 20 to 35, and to the end 35 to 50, or 35 to 49 if the last
// character has to stay.
void TEditCommands::DeleteLine(TDocument& document, int32_t command) {
  const TCaretPos from = document.HasSelection() ? document.Selection.Start : document.Caret;
  const TLineSpan line = LineOf(document, from.Paragraph, from.Offset);
  document.CancelSelection();
  TDocPos start = PosOf(from.Paragraph, line.First), end = PosOf(from.Paragraph, line.First + line.Length);
  if (command == cmd::DELETETOBEGINNINGOFLINE) end.Offset = from.Offset;
  if (command == cmd::DELETETOENDOFLINE) {
    start.Offset = from.Offset;
    // The paragraph mark or the break that ends the line stays.
    if (line.KeepsLastCharacter) --end.Offset;
  }
  // Nothing is left to delete, for example at the beginning of the line or just before its
  // paragraph mark. The selection has been cancelled by then.
  if (end.Offset <= start.Offset) return;
  Delete(document, start, end, kDeleteWholeParagraphs | (services_.SmartCutAndPaste() ? kDeleteSmartSpacing : 0));
  // Deleting to the end starts at the old position, so only the other two commands need the caret
  // moved to the start of the range.
  if (command != cmd::DELETETOENDOFLINE) document.MoveCaretTo(start.Paragraph, start.Offset, TCaretPos::kLaterLine, 0);
  NotifyEvent(ProgramEvent::Delete);
}

// Returns whether the text reached the clipboard, and Cut depends on that answer. The user has
// already been told of a failure when false comes back, so callers need not report it.
bool TEditCommands::CopySelection(TDocument& document) {
  TClipboardManager& clipboard = ClipboardManager();
  struct TCloser {
    TClipboardManager& Clipboard;
    // The destructor closes the clipboard on each way out of the method, also after a failed
    // opening.
    ~TCloser() { Clipboard.Close(); }
  } closer{clipboard};
  try {
    if (!clipboard.Open(kClipboardWaitMs)) throw EError("the clipboard cannot be opened");
    clipboard.CopySelection(document, document.Selection,
                            document.IsWholeWordRange(document.Selection) ? 0 : kCopyNotWholeWords);
    return true;
  } catch (const std::exception&) {
    ShowError("Error copying data to the clipboard. This error might be caused by lack of system resources.");
    return false;
  }
}

void TEditCommands::Cut(TDocument& document) {
  // The text goes only once it is on the clipboard.
  if (!CopySelection(document)) return;
  DeleteSelection(document);
  NotifyEvent(ProgramEvent::Cut);
}

// The plain flag and the format are independent arguments; the ordinary paste and the plain one
// pass format 0, and only the special paste passes the format picked in the dialog.
void TEditCommands::Paste(TDocument& document, bool plain, int32_t format) {
  TEditArgs args;
  args.Byte1 = plain ? 1 : 0;
  args.Int1 = format;
  ExecuteEdit(document, eoPaste, args);
  NotifyEvent(ProgramEvent::Paste);
}

void TEditCommands::Duplicate(TDocument& document) {
  if (!document.HasSelection()) {
    ShowInformation(std::string("The \"") + OperationNames[kCaptionDuplicate] +
                    "\" operation can only be applied to a selection of text.||Make a selection and try again.");
    return;
  }
  // This copy is needed to the end of the method: moving the caret and typing below cancel the
  // selection.
  const TDocRange before = document.Selection;
  uint8_t flags = kCopySelectCopy;
  if (services_.SmartCutAndPaste() && document.IsWholeWordRange(before)) flags |= kDeleteSmartSpacing;
  TDocRange text;
  document.GetCurrentTextRange(text);
  TOperationManager* operations = Undo(document);
  bool added = false;
  TDocPos end = PosOf(before.End);
  // The end is compared with the current text range, not with the last paragraph of the document.
  if (end.Paragraph == text.End.Paragraph && end.Offset >= document.Paragraph(end.Paragraph).TextLength()) {
    // Nothing follows the selection: a new paragraph takes the copy.
    const int32_t count = operations ? operations->Count() : 0;
    // The selection has to be cancelled before typing, or the paragraph mark would go in at the
    // selection and not after it.
    document.MoveCaretTo(end.Paragraph, end.Offset, 0, kCaretCancelSelection);
    TypeSpecialCharacter(document, cmd::INSERTPARAGRAPHENDMARK);
    // A higher count proves that typing recorded an operation; without this test the name of an
    // older, unrelated one would be changed.
    if (operations && operations->Count() > count) {
      TOperation& paragraph = *operations->LastOperation();
      paragraph.NameIndex = kCaptionDuplicate;
      paragraph.SelectionBefore = before;
    }
    added = true;
  }
  TDocPos target = end;
  // A copy cannot go behind a paragraph mark within the same paragraph. With a text length of 11
  // the mark is at 10, so an end of 10 or 11 moves the target to offset 0 of the next paragraph,
  // if there is one.
  if (target.Offset >= document.Paragraph(target.Paragraph).TextLength() - 1 &&
      target.Paragraph + 1 < document.ParagraphCount())
    target = PosOf(target.Paragraph + 1, 0);
  if (added) --end.Offset;  // the new paragraph mark is not copied
  const int32_t count = operations ? operations->Count() : 0;
  TEditArgs args;
  args.Start = PosOf(before.Start);
  args.End = end;
  args.Target = target;
  args.Byte1 = flags;
  ExecuteEdit(document, eoCopyText, args);
  // The copy is linked only when the extra paragraph was typed, as only then did one command
  // record two operations.
  if (added && operations && operations->Count() > count) {
    TOperation& copy = *operations->LastOperation();
    copy.Linked = true;
    copy.SelectionAfter.End.Offset += 1;
    document.SetSelection(before.Start.Paragraph, before.Start.Offset, copy.SelectionAfter.End.Paragraph,
                          copy.SelectionAfter.End.Offset);
  }
}

// Runs the two single paste commands and then makes their operations appear under one name.
// Counting before and after shows what they added, since either may change nothing.
void TEditCommands::PasteAllFormatting(TDocument& document) {
  TOperationManager* operations = Undo(document);
  const int32_t count = operations ? operations->Count() : 0;
  manager_.Execute(cmd::PASTEPARFORMAT);
  manager_.Execute(cmd::PASTEFONTFORMAT);
  if (!operations) return;
  const int32_t added = operations->Count() - count;
  // Without a new operation the newest one belongs to earlier work and must keep its name.
  if (added <= 0) return;
  TOperation& newest = *operations->LastOperation();
  newest.NameIndex = kCaptionPasteAllFormatting;
  // With 8 operations before and 10 after, the new ones have indexes 8 and 9; the later is linked
  // and the earlier gets the same name. A single new operation needs no link.
  if (added == 2) {
    newest.Linked = true;
    operations->Operation(operations->Count() - 2).NameIndex = kCaptionPasteAllFormatting;
  }
}

// Works out a range around the start of the selection, or around the caret, and selects it at the
// end in one place. Cases that find nothing to select return early and leave the selection as it
// was.
void TEditCommands::SelectUnit(TDocument& document, int32_t command) {
  TCaretPos at = document.HasSelection() ? document.Selection.Start : document.Caret;
  const TParagraph& par = document.Paragraph(at.Paragraph);
  const int32_t markOffset = par.TextLength() - 1;
  TDocPos start = PosOf(at), end = PosOf(at);
  switch (command) {
    case cmd::SELECTCURRENTWORD: {
      // The paragraph mark is no part of a word, so from there the search steps back one
      // character. The test for 0 keeps an empty paragraph from giving offset -1.
      if (at.Offset >= markOffset && at.Offset > 0) --at.Offset;
      TTextSpan word = document.GetWordAt(at);
      // A second step back covers a space before the mark. With "one two " the mark is at 8: the
      // first step goes to 7, and if no word is found there, the next tries 6, inside "two".
      if (word.Length == 0 && at.Offset >= markOffset - 1 && at.Offset > 0) {
        --at.Offset;
        word = document.GetWordAt(at);
      }
      start = PosOf(word.Start);
      end = PosOf(word.Start.Paragraph, word.Start.Offset + word.Length);
      break;
    }
    case cmd::SELECTCURRENTLINE: {
      const TLineSpan line = LineOf(document, at.Paragraph, at.Offset);
      start.Offset = line.First;
      end.Offset = line.First + line.Length;
      break;
    }
    case cmd::SELECTCURRENTSENTENCE: {
      const TDocRange sentence = document.GetSentenceAt(at);
      start = PosOf(sentence.Start);
      end = PosOf(sentence.End);
      break;
    }
    case cmd::SELECTCURRENTPARAGRAPH:
      start.Offset = 0;
      end.Offset = par.TextLength();
      break;
    case cmd::SELECTCURRENTPAGE: {
      document.LocatePosition(at, 0);
      // The page number is read only after LocatePosition, and it can still lie outside the
      // laid-out pages, so it is checked before Pages is indexed.
      if (at.Page < 0 || at.Page >= document.PageCount()) return;
      const TPage& page = *document.Pages[static_cast<size_t>(at.Page)];
      if (page.Lines.empty()) return;
      const TParLine& first = *page.Lines.front();
      const TParLine& last = *page.Lines.back();
      // The range runs from the first character of the first line to the end of the last line, so
      // it may begin and end in the middle of a paragraph.
      start = PosOf(first.Paragraph->Index, first.FirstChar);
      end = PosOf(last.Paragraph->Index, last.FirstChar + last.CharCount);
      break;
    }
    case cmd::SELECTCURRENTSECTION: {
      const TSection& section = document.GetSectionOfParagraph(at.Paragraph);
      start = PosOf(section.FirstParagraph, 0);
      // The end is the full text length of the last paragraph, so its closing mark is selected
      // too.
      end = PosOf(section.LastParagraph, document.Paragraph(section.LastParagraph).TextLength());
      break;
    }
    default: return;
  }
  document.SetSelection(start.Paragraph, start.Offset, end.Paragraph, end.Offset);
  // Comes after SetSelection and passes 0 instead of kCaretCancelSelection, so that the caret goes
  // to the start without a request to drop the new selection.
  document.MoveCaretTo(start.Paragraph, start.Offset, TCaretPos::kLaterLine, 0);
}

// Computes a new position from the present one and hands it to SetScrollPos without limiting it
// here, so the value can be negative.
void TEditCommands::Scroll(TDocument& document, int32_t command) {
  TPoint position = document.ScrollPos;
  TLargestPage largest;
  document.GetMaxPageSize(largest);
  switch (command) {
    case cmd::SCROLLDOCUMENTLEFT: position.X -= kScrollStep; break;
    case cmd::SCROLLDOCUMENTRIGHT: position.X += kScrollStep; break;
    case cmd::SCROLLDOCUMENTUP: position.Y -= kScrollStep; break;
    case cmd::SCROLLDOCUMENTDOWN: position.Y += kScrollStep; break;
    case cmd::CENTERDOCUMENTHORIZONTALLY: {
      const int32_t window = document.Window() ? document.Window()->ClientWidth() : 0;
      // Half the difference puts the widest page in the middle: a page of 1200 in a window of 1000
      // gives 100, and one of 800 gives -100. Without a window the width counts as 0.
      position.X = (largest.WidthZoomed - window) / 2;
      break;
    }
    // A page step is the height of the largest page plus one scroll step, so a height of 1100
    // moves by 1110, whatever the size of the page in view.
    case cmd::SCROLLPAGEUP: position.Y -= largest.HeightZoomed + kScrollStep; break;
    case cmd::SCROLLPAGEDOWN: position.Y += largest.HeightZoomed + kScrollStep; break;
    default: return;
  }
  document.SetScrollPos(position);
}

}  // namespace tavelmir
