// The keys of a document window: every press passes the hot key manager
// once; what it leaves moves the caret, and typed characters go through the
// edit entry as bytes of the input language's code page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "commandbars/core/HotKeyManager.h"
#include "document/view/Caret.h"

namespace tavelmir {

class TDocument;

struct TKeyPress {
  uint8_t Shift = 0;  // bit 0 Shift, bit 1 Alt, bit 2 Ctrl
  uint8_t Key = 0;    // virtual key
  bool AltGr = false;
  bool NumLock = false;
  bool AutoRepeat = false;
};

// The typing sets of the program's single-byte code page.
bool IsWordDelimiter(uint8_t c);
bool IsNonLetter(uint8_t c);

class TDocumentKeys {
 public:
  TDocumentKeys(TDocument& document, THotKeyManager& hotKeys) : document_(document), hotKeys_(hotKeys) {}

  // One press; true when it was consumed (a hot key or a caret key), so
  // the characters it carries are not typed.
  bool KeyDown(const TKeyPress& key);
  // Characters typed by the press that KeyDown left, or committed by an
  // input method. A character the input language's code page cannot hold
  // is not typed; the status bar says so.
  void TypeText(const std::u32string& text);

  // The window takes input (no modal state, a document to edit).
  std::function<bool()> CanProcessInput = [] { return true; };
  // Commands the keys run (page steps of Ctrl+PgUp/PgDn and the page views).
  std::function<void(int32_t command)> RunCommand;
  std::function<void(const std::string&)> ShowStatus;
  // Checking as you type after a typed character: around the caret when it ends a word.
  std::function<void(bool endsWord)> SpellingStep;
  // The code page typed characters are converted to; 0: the active keyboard layout's.
  int32_t InputCodePage = 0;
  // 0 percentage, 3 whole page, 4 two pages: PgUp/PgDn step pages in the page views.
  std::function<int()> ZoomFitMode = [] { return 0; };

  // The clip-name pop-up takes Enter and its list keys while it shows; a
  // typed character refreshes it, caret keys and Esc hide it.
  struct TClipPopupHooks {
    std::function<bool()> Shown;
    std::function<void()> Enter;
    std::function<void(uint8_t key)> MoveHighlight;
    std::function<void()> Hide;
    std::function<void()> Refresh;
  };
  TClipPopupHooks ClipPopup;

  int32_t GoalX = kNoGoalX;
  bool CapsLockPressed = false;
  bool NumLockPressed = false;

 private:
  bool CaretKey(const TKeyPress& key);
  void PageStep(bool up, bool extending);
  int32_t CodePage() const;

  TDocument& document_;
  THotKeyManager& hotKeys_;
  uint8_t lastKey_ = 0;
};

}  // namespace tavelmir
