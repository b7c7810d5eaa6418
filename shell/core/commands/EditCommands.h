// The commands of the Edit menu that act on the text: special characters
// and breaks, deleting by character, word and line, the clipboard, duplicate,
// copying and pasting all formatting, the insert/overwrite mode, selecting by
// unit, undo and redo, the paragraph and case tools and scrolling. Every
// change goes through the edit entry, so each is one undoable operation.
#pragma once

#include <cstdint>
#include <string>

#include "shell/core/commands/CommandManager.h"

namespace tavelmir {

class TDocument;

// What the edit commands need beyond the document: the options, the frame's
// overwrite flag, background spelling and the file dialogs of saving parts.
class TEditCommandServices {
 public:
  virtual ~TEditCommandServices() = default;
  virtual bool SmartCutAndPaste() const { return true; }  // WiseCut&Paste
  virtual bool TypingSounds() const { return false; }
  virtual void ToggleOverwrite() {}
  // Background spelling: queue the word at the caret; recheck around it
  // (two words may have become one).
  virtual void NoteWordAtCaret(TDocument&) {}
  virtual void RecheckAroundCaret(TDocument&) {}
  virtual void SaveSelectionAs(TDocument&) {}
  virtual void SavePictureToFile(TDocument&) {}
  virtual void ShowInsertFunctionList(TDocument&) {}
  virtual void ShowBookmarks(TDocument&) {}
  virtual void UpdateInterface() {}
};

class TEditCommands final : public TCommandGroupHandler {
 public:
  TEditCommands(TCommandManager& manager, TEditCommandServices& services);
  void Execute(int32_t command) override;
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }
  static bool Handles(int32_t command);

 private:
  void TypeSpecialCharacter(TDocument& document, int32_t command);
  void TypeSectionBreak(TDocument& document, int32_t command);
  void DeleteSelection(TDocument& document);
  void DeleteCharacter(TDocument& document, bool backward);
  void DeleteWord(TDocument& document, bool forward);
  void DeleteLine(TDocument& document, int32_t command);
  bool CopySelection(TDocument& document);
  void Cut(TDocument& document);
  void Paste(TDocument& document, bool plain, int32_t format);
  void Duplicate(TDocument& document);
  void PasteAllFormatting(TDocument& document);
  void SelectUnit(TDocument& document, int32_t command);
  void Scroll(TDocument& document, int32_t command);

  TCommandManager& manager_;
  TEditCommandServices& services_;
};

// The byte a special-character command (3000-3022) types; 0 for none.
uint8_t SpecialCharacterOfCommand(int32_t command);
// The caption of the operation Undo would take back and Redo would repeat;
// "" when there is none.
std::string UndoOperationName(TDocument& document);
std::string RedoOperationName(TDocument& document);

}  // namespace tavelmir
