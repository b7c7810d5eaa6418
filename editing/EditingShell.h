// What the edits need of the rooms above them (the clipboard tools, the
// command manager, the shell's spelling switches), as narrow interfaces:
// editing never includes commandbars/ or shell/. Each owner above hands
// its part in when it is installed or made; a part left null answers as
// its null object.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "document/model/EditChangeInfo.h"

namespace tavelmir {

class TDocument;
class TDocObject;

// What a paste would bring in.
enum TPasteKind : uint8_t { pkNothing = 0, pkText = 1, pkRichText = 2, pkPicture = 3 };

// Copy flags: the markers put beside the copied data.
inline constexpr uint8_t kCopyRectangular = 1;
inline constexpr uint8_t kCopyNotWholeWords = 2;
// The command that copies a hyperlink's address runs: the text is the target
// of the hyperlink at the range's start even when the range is not exactly it.
inline constexpr uint8_t kCopyLinkAddress = 4;

// What a paste read, for the paste worker.
struct TPasteResult {
  int32_t ParagraphCount = 0;  // paragraphs of the scratch document; 0 for a picture
  int32_t Format = 0;          // the clipboard format read
};

// The clipboard as the paste worker and the copying tools see it; the
// clipboard manager (commandbars/core/ClipboardManager.h) is the real one.
class TEditClipboard {
 public:
  virtual ~TEditClipboard() = default;
  // Takes a snapshot of what the clipboard offers; false when it cannot be read.
  virtual bool Open(int32_t timeoutMs) = 0;
  virtual void Close() = 0;
  virtual uint8_t GetPasteKind() const = 0;
  bool CanPaste() const { return GetPasteKind() != pkNothing; }
  bool HasText() const { return GetPasteKind() == pkText; }
  virtual bool HasFormat(int32_t format) const = 0;
  virtual std::optional<std::string> GetData(int32_t format) = 0;
  // The format of the clip-history item being pasted; none while the
  // clipboard's own contents are pasted.
  virtual std::optional<int32_t> HistoryPasteFormat() const = 0;
  virtual void CopySelection(TDocument& document, const TDocRange& range, uint8_t flags) = 0;
  virtual void CopyText(const std::string& text, uint8_t flags = 0) = 0;
  virtual std::unique_ptr<TDocument> LoadPasteDocument(bool textOnly, int32_t requestedFormat, int32_t& charset,
                                                       TPasteResult& result) = 0;
  virtual std::unique_ptr<TDocObject> LoadPastePicture(TDocument& target, TPasteResult& result) = 0;

  // The picture formats a paste turns into a picture object as they are.
  static bool IsDirectPictureFormat(int32_t format);
};

// Runs numbered commands for the edits that hand over to one (leaving print
// preview) and names their hot keys in messages. The command manager is the
// real one.
class TCommandRunner {
 public:
  virtual ~TCommandRunner() = default;
  // False when the command could not be run.
  virtual bool RunCommand(int32_t command) = 0;
  // "" when the command has no hot key.
  virtual std::string CommandKeyText(int32_t command) = 0;
};

// Checking as you type, which a pass that changes many words turns off while
// it runs. The shell's state keeps the real switch.
class TSpellingSwitch {
 public:
  virtual ~TSpellingSwitch() = default;
  virtual bool SpellAsYouType() const = 0;
  virtual void SetSpellAsYouType(bool on) = 0;
};

// The command manager fills Commands while it lives, the shell's state
// fills Spelling when it is made. The clipboard is a service slot
// ("edit-clipboard") that the clipboard manager's install point fills, so
// the tests' one reset takes it back with the manager.
struct TEditingShell {
  TCommandRunner* Commands = nullptr;
  TSpellingSwitch* Spelling = nullptr;
};
TEditingShell& EditingShell();

// The parts, or their null objects: a clipboard that holds nothing and
// takes nothing, a runner that runs nothing and knows no keys, a switch that
// stays off.
TEditClipboard& EditClipboard();
void InstallEditClipboard(TEditClipboard* clipboard);
TCommandRunner& CommandRunner();
TSpellingSwitch& SpellingSwitch();

}  // namespace tavelmir
