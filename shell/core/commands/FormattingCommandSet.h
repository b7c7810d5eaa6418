// Adds the handlers of the formatting, value, insert, field, hyperlink and
// clip library commands to the command manager, each for exactly its own
// commands, ahead of the group handlers.
#pragma once

namespace tavelmir {

class TCommandManager;
class TClipCommandHost;
class TClipLibrarySelection;
class TFormatCommandHost;
class TInsertCommandHost;
class TRangeAutoCorrector;
class TValueCommandHost;

// What the frame provides; a null member takes that part's null host.
// Every host outlives the manager's handlers.
struct TFormattingCommandHosts {
  TFormatCommandHost* Format = nullptr;
  TValueCommandHost* Values = nullptr;
  TInsertCommandHost* Insert = nullptr;
  TRangeAutoCorrector* AutoCorrect = nullptr;
  TClipLibrarySelection* ClipPanel = nullptr;
  TClipCommandHost* Clips = nullptr;
};

void InstallFormattingCommandSet(TCommandManager& manager, const TFormattingCommandHosts& hosts = {});

}  // namespace tavelmir
