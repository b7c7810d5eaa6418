/*
 * Carries out what a hot key asks for: commands and time stamps go to the command manager, styles
 * to the active document as an edit, and entropy to the encryption manager.
 */
#include "shell/core/commands/HotKeyTarget.h"

#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "formats/encryption/EncryptionManager.h"
#include "foundation/fonts-styles/Styles.h"
#include "shell/core/commands/CommandManager.h"

namespace tavelmir {

void TProgramHotKeyTarget::ExecuteCommand(int32_t command) { manager_.Execute(command); }

bool TProgramHotKeyTarget::DocumentTakesInput() {
  TCommandDocument* document = manager_.Environment().ActiveDocument();
  if (!document || !document->Model()) return false;
  // An unset callback counts as a window that accepts input.
  return !WindowTakesInput || WindowTakesInput();
}

// Relies on an active document with a model, the condition DocumentTakesInput tests. A key no
// style owns gives false and changes nothing.
bool TProgramHotKeyTarget::ApplyStyleWithHotKey(uint32_t key) {
  TDocument* document = manager_.Environment().ActiveDocument()->Model();
  const int32_t style = document->StyleList().IndexOfHotKey(static_cast<int32_t>(key));
  if (style < 0) return false;
  TEditArgs args;
  args.Range = document->Selection;
  args.Int1 = style;
  args.Byte1 = 1;
  ExecuteEdit(*document, eoApplyStyle, args);
  return true;
}

void TProgramHotKeyTarget::StampCommandTime() { manager_.StampCommandTime(); }

void TProgramHotKeyTarget::AddEntropy(uint8_t value) { GetEncryptionManager().AddEntropy(value); }

}  // namespace tavelmir
