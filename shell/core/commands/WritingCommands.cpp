/*
 * Carries out the writing commands on the target document and answers the command manager's
 * questions about a document. Execute fetches the document from the manager, then types one byte,
 * starts a delete or format edit through ExecuteEdit, or runs undo, redo, select all or Save. A
 * command it does not handle, or one that finds no document, goes on to notYet_. The second class
 * only reads the model, so its answers follow the current selection, caret and view state at each
 * call.
 */
#include "shell/core/commands/WritingCommands.h"

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "editing/EditEntry.h"
#include "editing/OperationManager.h"
#include "formats/files/FileLocks.h"
#include "formats/files/FormatTable.h"
#include "formats/files/SaveDocument.h"
#include "platform/Drives.h"
#include "foundation/Memory.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {
namespace {

// The range alone does not decide: a number between these two must still map to a byte in
// TypedByteOfCommand before Handles accepts it.
constexpr int32_t kFirstTypingCommand = cmd::INSERTPARAGRAPHENDMARK, kLastTypingCommand = cmd::INSERTCOLUMNBREAK;

TDocPos PosOf(const TCaretPos& p) { return {p.Paragraph, p.Offset}; }

// Special characters and breaks go in as a one-byte text stream through ExecuteEdit, like the
// other edits here. The arguments only borrow the stream, so it has to live until that call
// returns.
void TypeByte(TDocument& document, uint8_t byte) {
  TMemory text;
  text.AppendByte(byte);
  TEditArgs args;
  args.Stream = &text;
  ExecuteEdit(document, eoTypeText, args);
}

// Removes the selection when there is one, whatever the direction, otherwise the character beside
// the caret. Start is kept before End, so the caret ends the range going backward and starts it
// going forward: from offset 5, with neighbours one step away, backspace covers 4 to 5 and delete
// covers 5 to 6.
void Delete(TDocument& document, bool backward) {
  TEditArgs args;
  if (document.HasSelection()) {
    args.Start = PosOf(document.Selection.Start);
    args.End = PosOf(document.Selection.End);
  } else {
    TCaretPos other = document.Caret;
    const bool moved = backward ? document.PrevCharPos(other) : document.NextCharPos(other);
    if (!moved) return;  // nothing before the start or after the last mark
    args.Start = PosOf(backward ? other : document.Caret);
    args.End = PosOf(backward ? document.Caret : other);
  }
  ExecuteEdit(document, eoDelete, args);
}

}  // namespace

// Zero means that the command types nothing, so no command can be given byte 0 here: Handles and
// Execute would both pass it by. The values from 0x80 up are Windows-1252 positions. Two commands
// share 0x93, because the closing German quote is the same character as the opening English one,
// so a byte cannot be turned back into its command.
uint8_t TypedByteOfCommand(int32_t command) {
  switch (command) {
    case cmd::INSERTPARAGRAPHENDMARK: return '\r';
    case cmd::INSERTLINEBREAK: return 11;
    case cmd::INSERTPAGEBREAK: return 12;
    case cmd::INSERTTAB: return 9;
    case cmd::INSERTNONBREAKINGSPACE: return 160;
    case cmd::INSERTNONBREAKINGHYPHEN: return 16;
    case cmd::INSERTOPTIONALHYPHEN: return 31;
    case cmd::INSERTELLIPSIS: return 0x85;
    case cmd::INSERTLONGDASH: return 151;
    case cmd::INSERTSHORTDASH: return 150;
    case cmd::INSERTLEFTQUOTE: return 0x91;
    case cmd::INSERTRIGHTQUOTE: return 0x92;
    case cmd::INSERTLEFTDOUBLEQUOTE: return 0x93;
    case cmd::INSERTRIGHTDOUBLEQUOTE: return 0x94;
    case cmd::INSERTLEFTFRENCHQUOTE: return 0xAB;
    case cmd::INSERTRIGHTFRENCHQUOTE: return 0xBB;
    case cmd::INSERTLEFTGERMANQUOTE: return 0x84;
    case cmd::INSERTRIGHTGERMANQUOTE: return 0x93;
    case cmd::INSERTCOLUMNBREAK: return 15;
    default: return 0;
  }
}

bool TWritingCommands::Handles(int32_t command) {
  if (command >= kFirstTypingCommand && command <= kLastTypingCommand) return TypedByteOfCommand(command) != 0;
  switch (command) {
    case cmd::DELETE:
    case cmd::DELETEBACKSPACE:
    case cmd::SELECTALL:
    case cmd::UNDO:
    case cmd::REDO:
    case cmd::BOLD:
    case cmd::ITALIC:
    case cmd::UNDERLINE:
    case cmd::SAVEDOC:
    case cmd::SAVEDOCAS: return true;
    default: return false;
  }
}

// Needs a new name when asked for one, when the document has none or when its File is null;
// without a dialog callback that case returns false. An empty answer counts as cancel and leaves
// before the save target is assigned.
bool TWritingCommands::Save(TDocument& document, bool askName) {
  std::string name = document.FileName;
  if (askName || name.empty() || !document.File) {
    if (!askSaveName_) return false;
    name = askSaveName_(name);
    if (name.empty()) return false;  // cancelled
    AssignSaveTarget(document, name);
  }
  TDocSavingOptions options;
  options.Range = WholeDocumentRange(document);
  options.DocumentName = name;
  // A document whose own format cannot be written goes out as RTF.
  options.Format = IsFormatWritable(document.Format) ? document.Format : dfRtf;
  if (SaveTo(document, options) != kSaveDone) return false;
  document.FileName = name;
  return true;
}

void TWritingCommands::Execute(int32_t command) {
  TCommandDocument* target = manager_.GetTargetDocument();
  TDocument* document = target ? target->Model() : nullptr;
  if (!document || !Handles(command)) {
    notYet_.Execute(command);
    return;
  }
  // A nonzero byte settles the typing commands first, so the switch below lists only the other
  // commands that Handles accepts.
  if (const uint8_t byte = TypedByteOfCommand(command)) {
    TypeByte(*document, byte);
    return;
  }
  switch (command) {
    case cmd::DELETE: Delete(*document, false); break;
    case cmd::DELETEBACKSPACE: Delete(*document, true); break;
    case cmd::SELECTALL: document->SelectAll(); break;
    case cmd::UNDO:
      if (OperationManagerOf(*document)->CanUndo()) OperationManagerOf(*document)->Undo();
      break;
    case cmd::REDO:
      if (OperationManagerOf(*document)->CanRedo()) OperationManagerOf(*document)->Redo();
      break;
    case cmd::BOLD:
    case cmd::ITALIC:
    case cmd::UNDERLINE: {
      // The attribute flips from what the selection (or the caret) shows:
      // a mixed selection becomes all set.
      const int slot = command == cmd::BOLD ? csBold : command == cmd::ITALIC ? csItalic : csUnderline;
      const bool on = manager_.GetCheckState(command) == csChecked;
      TCharFormat format;
      // Filling the slots with kMixed first leaves one real value in the format: to turn bold on,
      // csBold holds 1 and the others stay kMixed.
      for (int s = 0; s < kCharSlotCount; ++s) format[s] = kMixed;
      format[slot] = on ? 0 : 1;
      TEditArgs args;
      args.Range = document->Selection;
      args.CharFormat = &format;
      ExecuteEdit(*document, eoFormatText, args);
      break;
    }
    case cmd::SAVEDOC: Save(*document, false); break;
    case cmd::SAVEDOCAS: Save(*document, true); break;
  }
}

}  // namespace tavelmir

namespace tavelmir {

bool TModelCommandDocument::HasSelection() const { return document_.HasSelection(); }

bool TModelCommandDocument::CanUndo() const {
  TOperationManager* operations = OperationManagerOf(document_);
  return operations && operations->CanUndo();
}

bool TModelCommandDocument::CanRedo() const {
  TOperationManager* operations = OperationManagerOf(document_);
  return operations && operations->CanRedo();
}

// Wider than IsModified: an unchanged, named document still answers true while it lies on a
// removable drive or has the Untitled switch.
bool TModelCommandDocument::NeedsSaving() const {
  // A file on a removable drive may have been changed or taken away meanwhile.
  return document_.IsModified() || document_.FileName.empty() || document_.Switch(TDocSwitch::Untitled) ||
         (!document_.FileName.empty() && DriveInfo().IsOnRemovableDrive(document_.FileName));
}

// Without a selection there is no text to compare, so the value comes from TypingFormat. An index
// outside the slots gives FormatSlotUnset instead of reading past the array.
int32_t TModelCommandDocument::CharFormatSlot(int slot) const {
  if (slot < 0 || slot >= kCharSlotCount) return FormatSlotUnset;
  if (!document_.HasSelection()) return document_.TypingFormat[slot];
  TCharFormat format;
  document_.GetCommonCharFormat(document_.Selection, format, false);
  return format[slot];
}

int32_t TModelCommandDocument::ParFormatSlot(int slot) const {
  if (slot < 0 || slot >= kParSlotCount) return FormatSlotUnset;
  TDocRange range;
  document_.GetSelectedParagraphs(range);
  TParFormat format;
  document_.GetCommonParFormat(range, format, false);
  return format[slot];
}

// The result is -1 when the caret is at no section break, so test for it before using the value as
// a break kind. In a paragraph of 8 characters ending in the break, caret offsets 7 and 8 both
// find it, because the offset is capped at 7. With no text the cap gives -1, which the next test
// turns away.
int TModelCommandDocument::SectionBreakAtCaret() const {
  const int32_t p = document_.Caret.Paragraph;
  if (p < 0 || p >= document_.ParagraphCount()) return -1;
  const TParagraph& paragraph = document_.Paragraph(p);
  // At the paragraph's end the caret stands after its last character.
  int32_t offset = std::min(document_.Caret.Offset, paragraph.TextLength() - 1);
  if (offset < 0 || paragraph.TextAt(offset) != tcSectionBreak) return -1;
  return document_.GetSectionOfParagraph(p).Params.BreakKind;
}

}  // namespace tavelmir

namespace tavelmir {

bool TModelCommandDocument::IsInPreview() const { return document_.PrintPreview; }
bool TModelCommandDocument::IsEditingHeaderFooter() const { return document_.HeaderFooterField() != nullptr; }
// Answers true outside a header or footer and for a page number out of range; that range test must
// come before GetSectionOfPage. Sections are compared by address, so only the very same section
// object counts, not one with equal settings.
bool TModelCommandDocument::IsInFirstSection() const {
  if (!IsEditingHeaderFooter()) return true;
  const int32_t page = document_.HeaderFooterPage;
  return page < 0 || page >= document_.PageCount() || &document_.GetSectionOfPage(page) == &document_.Section(0);
}
bool TModelCommandDocument::HidesMainText() const { return document_.Switch(TDocSwitch::MainTextHidden); }
bool TModelCommandDocument::ShowsSpecialSymbols() const { return document_.Switch(TDocSwitch::ShowMarks); }
int TModelCommandDocument::ZoomFitMode() const { return document_.FitMode; }
bool TModelCommandDocument::HyphenatesAutomatically() const { return document_.Hyphenation.Automatic != 0; }

}  // namespace tavelmir
