/*
 * Routes a key press to the clip pop-up, the hot keys or the caret, and turns typed characters
 * into edits. KeyDown tries these in that order, and a false result leaves the press's characters
 * to TypeText. CaretKey moves the caret and extends or collapses the selection, leaving PgUp and
 * PgDn without Ctrl to PageStep. TypeText sends one byte at a time through ExecuteEdit, then lets
 * AutoCorrect, the spelling step and the pop-up look at the result. Both paths share GoalX, which
 * vertical steps keep and typing clears.
 */
#include "shell/core/window/DocumentKeys.h"

#include <algorithm>
#include <optional>

#include "document/model/DocSwitches.h"
#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "foundation/Memory.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "language/AutoCorrectAtCaret.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "platform/CodePages.h"
#include "platform/KeyboardLayouts.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/window/DocumentHitTest.h"

namespace tavelmir {
namespace {

bool IsNavigationKey(uint8_t key) { return key >= vk::kPrior && key <= vk::kDown; }
bool IsBackwardKey(uint8_t key) { return key == vk::kPrior || key == vk::kHome || key == vk::kLeft || key == vk::kUp; }
// LineHint is ignored, so the end of a wrapped line and the start of the next count as the same
// place.
bool SamePlace(const TCaretPos& a, const TCaretPos& b) { return a.Paragraph == b.Paragraph && a.Offset == b.Offset; }

// Without program options AutoCorrect counts as switched on.
bool AutoCorrectAsYouType() { return !ProgramOptions() || ProgramOptions()->AutoCorrect.AsYouType; }

// AutoCorrect behind a typed character (13: Enter) at the caret after it.
void AutoCorrectTyped(TDocument& document, uint8_t typed, const TCaretPos& position) {
  TEditArgs args;
  args.Byte1 = typed;
  args.Start = {position.Paragraph, position.Offset};
  ExecuteEdit(document, eoAutoCorrectAtCaret, args);
  // The event is sent only when the correction was recorded as an edit, not for each look at a
  // word.
  if (document.Switch(TDocSwitch::EditRecorded)) NotifyEvent(ProgramEvent::AutoCorrect);
}

std::string Utf8Of(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

}  // namespace

// Digits and the apostrophe (39) are left out, so they do not end a word here; TypeText tests the
// apostrophe separately for AutoCorrect.
bool IsWordDelimiter(uint8_t c) {
  if ((c >= 2 && c <= 13) || c == 15 || c == 32) return true;
  if ((c >= 33 && c <= 38) || (c >= 40 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 95) ||
      (c >= 123 && c <= 126))
    return true;
  return c == 128 || c == 132 || c == 133 || c == 147 || c == 148 || c == 171 || c == 187;
}

// Wider than IsWordDelimiter in the ASCII range: 32 to 64 takes in the digits and the apostrophe,
// so a 7 is a non-letter without being a delimiter.
bool IsNonLetter(uint8_t c) {
  if (c >= 32 && c <= 64) return true;
  if ((c >= 91 && c <= 96) || (c >= 123 && c <= 127)) return true;
  return c == 132 || c == 145 || c == 146 || c == 147 || c == 148 || c == 171 || c == 187;
}

bool TDocumentKeys::KeyDown(const TKeyPress& key) {
  lastKey_ = key.Key;
  const bool popup = ClipPopup.Shown && ClipPopup.Shown();
  if (popup && key.Key == vk::kReturn && key.Shift == 0) {
    if (ClipPopup.Enter) ClipPopup.Enter();
    return true;
  }
  // Only unshifted list keys move the highlight. Left and Right are missing here on purpose of the
  // flow below: they hide the pop-up and then still move the caret.
  if (popup && key.Shift == 0 && CanProcessInput() &&
      (key.Key == vk::kPrior || key.Key == vk::kNext || key.Key == vk::kHome || key.Key == vk::kEnd ||
       key.Key == vk::kUp || key.Key == vk::kDown)) {
    if (ClipPopup.MoveHighlight) ClipPopup.MoveHighlight(key.Key);
    return true;
  }
  // There is no return here: after hiding, Esc or the caret key goes on to the hot keys and the
  // caret.
  if (popup && (key.Key == vk::kEscape || IsNavigationKey(key.Key)) && ClipPopup.Hide) ClipPopup.Hide();
  // Alt keys (not AltGr) are shortcuts or nothing: they never move the
  // caret nor type. The character a keypad caret key composes with Alt
  // belongs to this press, so the mark ends with it and the next typed
  // character is never lost.
  if ((key.Shift & hotkey::kAlt) && !key.AltGr) {
    hotKeys_.SysKeyDown(key.Shift, key.Key, key.AltGr, key.NumLock);
    hotKeys_.KeypadMark = false;
    return true;
  }
  // Enter corrects the text before the paragraph break it inserts.
  const bool correctAtEnter = key.Key == vk::kReturn && key.Shift == 0 && CanProcessInput() &&
                              !document_.HasSelection() && AutoCorrectAsYouType();
  // Copied before the hot keys run, because Enter's command moves the caret away from the word to
  // be corrected.
  const TCaretPos before = document_.Caret;
  if (hotKeys_.ProcessKey(key.Shift, key.Key, key.AltGr)) {
    // The break is already in the text at this point, so the old position is used, once its
    // paragraph index is known to be still in range.
    if (correctAtEnter && before.Paragraph < document_.ParagraphCount()) AutoCorrectTyped(document_, 13, before);
    return true;
  }
  if (!CanProcessInput()) return false;
  return CaretKey(key);
}

// Returns true only for keys it has used up. KeyDown consumes plain Alt presses earlier, so alt is
// set here only together with AltGr.
bool TDocumentKeys::CaretKey(const TKeyPress& key) {
  TDocument& doc = document_;
  const uint8_t k = key.Key;
  const bool alt = key.Shift & hotkey::kAlt, ctrl = key.Shift & hotkey::kCtrl, shift = key.Shift & hotkey::kShift;
  const bool navigation = IsNavigationKey(k);
  const bool extending = shift && navigation && !alt;
  // The goal column lives over consecutive vertical steps.
  const bool vertical = k == vk::kPrior || k == vk::kNext || k == vk::kUp || k == vk::kDown;
  // Pressing Shift or Ctrl alone must not end a vertical run. The first step stores the caret's X:
  // starting at 300, a Down into a line ending at 120 still aims the next Down at 300.
  if (!vk::IsModifier(k)) {
    if (alt || !vertical) GoalX = kNoGoalX;
    else if (GoalX == kNoGoalX) GoalX = doc.Caret.X;
  }
  if (k == vk::kCapital || k == vk::kNumLock) {
    // Auto-repeat is ignored so that holding the key counts as one press; the flag stays set until
    // TypeText types a character.
    if (!key.AutoRepeat) (k == vk::kCapital ? CapsLockPressed : NumLockPressed) = true;
    return false;
  }
  // The four arrows are the last navigation codes, so with AltGr they are left unused while the
  // paging, Home and End keys go on.
  if (!navigation || (alt && k >= vk::kLeft)) return false;

  // A selection collapses towards the key's direction, or continues from its active end.
  if (doc.HasSelection() && !alt) {
    // The active end is the one that is not the anchor: for a selection from 5 to 9 anchored at 5,
    // Start equals the anchor and extending goes on from 9; anchored at 9, it goes on from 5.
    const TCaretPos start = extending ? (CompareDocPos(doc.Selection.Start, doc.SelectionAnchor) != 0 ? doc.Selection.Start
                                                                                                     : doc.Selection.End)
                                      : (IsBackwardKey(k) ? doc.Selection.Start : doc.Selection.End);
    if (!extending) {
      // The stored column belongs to the caret before the collapse; a vertical key takes a new one
      // below, after the caret has reached the chosen end.
      GoalX = vertical ? kNoGoalX : GoalX;
      const bool collapseOnly = (k == vk::kLeft || k == vk::kRight) && !ctrl;
      TSwitchGuard keep(doc, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
      doc.CancelSelection(1);
      if (!SamePlace(start, doc.Caret)) doc.MoveCaretTo(start.Paragraph, start.Offset, start.LineHint, kCaretKeepOffset);
      // Plain Left or Right ends here: with 5 to 9 selected, Left lands on 5 and not on 4.
      if (collapseOnly) return true;
      if (vertical) GoalX = doc.Caret.X;
    } else if (!SamePlace(start, doc.Caret)) {
      TSwitchGuard keep(doc, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
      doc.MoveCaretTo(start.Paragraph, start.Offset, start.LineHint, kCaretKeepOffset);
    }
  }

  const auto move = [&](TCaretMove m) { doc.MoveCaret(m, extending, GoalX); };
  switch (k) {
    case vk::kPrior:
    case vk::kNext:
      if (ctrl) {
        if (RunCommand) RunCommand(k == vk::kPrior ? cmd::SCROLLPAGEUP : cmd::SCROLLPAGEDOWN);
      } else {
        PageStep(k == vk::kPrior, extending);
      }
      return true;
    case vk::kHome:
      move(ctrl ? TCaretMove::TextStart : TCaretMove::LineStart);
      return true;
    case vk::kEnd:
      move(ctrl ? TCaretMove::TextEnd : TCaretMove::LineEnd);
      return true;
    case vk::kLeft:
      move(ctrl ? TCaretMove::WordLeft : TCaretMove::CharLeft);
      return true;
    case vk::kRight:
      move(ctrl ? TCaretMove::WordRight : TCaretMove::CharRight);
      return true;
    case vk::kUp:
    case vk::kDown: {
      const bool up = k == vk::kUp;
      if (ctrl) {
        move(up ? TCaretMove::ParagraphUp : TCaretMove::ParagraphDown);
        return true;
      }
      // The target is compared before moving, so an unchanged place shows that there is no further
      // line in that direction.
      const TCaretPos target = doc.GetCaretMoveTarget(up ? TCaretMove::LineUp : TCaretMove::LineDown, GoalX);
      // At the first (last) line, extending runs to the start (end) of the text part.
      if (SamePlace(target, doc.Caret) && extending) move(up ? TCaretMove::TextStart : TCaretMove::TextEnd);
      else move(up ? TCaretMove::LineUp : TCaretMove::LineDown);
      return true;
    }
    default:
      return false;
  }
}

// Moves the caret first and scrolls afterwards by the same distance, both limited to what the view
// can still scroll.
void TDocumentKeys::PageStep(bool up, bool extending) {
  TDocument& doc = document_;
  const int fit = ZoomFitMode();
  if (fit == 3 || fit == 4) {
    if (RunCommand) RunCommand(up ? cmd::SCROLLPAGEUP : cmd::SCROLLPAGEDOWN);
    return;
  }
  const int32_t height = doc.Window() ? doc.Window()->ClientHeight() : 0;
  // A document shorter than the window gives 0, so it counts as being at top and bottom at once.
  const int32_t bottom = std::max(0, doc.Extent.Height() - height);
  // At the top (bottom) of the view the caret goes to the start (end) of
  // the text part and the view stays.
  if (up ? doc.ScrollPos.Y <= 0 : doc.ScrollPos.Y >= bottom) {
    TSwitchGuard keep(doc, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
    doc.MoveCaret(up ? TCaretMove::TextStart : TCaretMove::TextEnd, extending);
    return;
  }
  // Nine tenths of the window, or what is left: with a height of 600, an extent of 2000 and the
  // view at 1000, bottom is 1400 and a step down is 400 instead of 540.
  const int32_t distance = std::min(height * 9 / 10, up ? doc.ScrollPos.Y : bottom - doc.ScrollPos.Y);
  {
    // The guard ends with this block, before SetScrollPos moves the view on purpose.
    TSwitchGuard keep(doc, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
    // The caret keeps its height in the window: it goes to the text the
    // distance above (below) its centre, which the view then scrolls to.
    doc.CalcCaretPoint();
    const TCaretView& caret = doc.CaretView;
    int32_t y = caret.Point.Y + caret.Height / 2;
    // A caret scrolled out of sight has no height in the window to keep, so a spot 10 pixels
    // inside the edge it moves towards stands in.
    if (y < doc.ScrollPos.Y || y >= doc.ScrollPos.Y + height)
      y = doc.ScrollPos.Y + (up ? 10 : height - caret.Height - 10);
    // While a header or footer is edited, the empty result keeps its haOutsidePages area, which
    // leads to the plain page move below.
    const THitTestResult hit =
        doc.HeaderFooterField() ? THitTestResult{} : HitTestDocument(doc, {caret.Point.X, y + (up ? -distance : distance)});
    if (hit.Area != haOutsidePages && hit.Area != haHeader && hit.Area != haFooter) {
      doc.StepCaretTo(hit.Position, extending);
    } else {
      doc.MoveCaret(up ? TCaretMove::PageUp : TCaretMove::PageDown, extending, GoalX);
    }
  }
  doc.SetScrollPos({doc.ScrollPos.X, doc.ScrollPos.Y + (up ? -distance : distance)});
}

int32_t TDocumentKeys::CodePage() const {
  return InputCodePage != 0 ? InputCodePage : ActiveInputCodePage();
}

void TDocumentKeys::TypeText(const std::u32string& text) {
  for (char32_t c : text) {
    // Control characters such as the 13 of Enter are dropped, as those keys act through KeyDown.
    // Input is checked for each character because handling the previous one may have changed it.
    if (c < 32 || c == 0x7F || !CanProcessInput()) continue;
    const std::optional<uint8_t> byte = CodePageTableOrDefault(CodePage()).FromUnicode(c);
    if (!byte) {
      if (ShowStatus)
        ShowStatus("\"" + Utf8Of(c) + "\" cannot be typed: the input language's code page " +
                   std::to_string(CodePage()) + " has no such character.");
      continue;
    }
    CapsLockPressed = NumLockPressed = false;
    TSwitchGuard typing(document_, TDocSwitch::TypedTextInserting, TSwitchGuard::TValue::On);
    TSwitchGuard keyboard(document_, TDocSwitch::CaretMovedByKeyboard, TSwitchGuard::TValue::On);
    // Punctuation and digits keep the language of the text they are typed into.
    std::optional<TSwitchGuard> language;
    // Held in an optional so that it can end before the other two guards.
    if (IsNonLetter(*byte)) language.emplace(document_, TDocSwitch::KeepTypingLanguage, TSwitchGuard::TValue::On);
    TMemory typed;
    typed.AppendByte(*byte);
    TEditArgs args;
    // The arguments only point at the local buffer, which has to outlive the ExecuteEdit call.
    args.Stream = &typed;
    ExecuteEdit(document_, eoTypeText, args);
    GoalX = kNoGoalX;
    // A separator or an apostrophe ends a word: AutoCorrect looks at it.
    if ((IsWordDelimiter(*byte) || *byte == '\'') && AutoCorrectAsYouType() && document_.Switch(TDocSwitch::EditRecorded)) {
      // The language rule is for the typed byte alone, so it is lifted before AutoCorrect makes
      // its own edit.
      language.reset();
      AutoCorrectTyped(document_, *byte, document_.Caret);
    }
    // Runs after AutoCorrect, so it checks the corrected text. An apostrophe reaches AutoCorrect
    // but is passed on here as not ending a word.
    if (SpellingStep && document_.Switch(TDocSwitch::EditRecorded)) SpellingStep(IsWordDelimiter(*byte));
    // Last, over what AutoCorrect left: the clips matching the word typed.
    if (ClipPopup.Refresh) ClipPopup.Refresh();
  }
  lastKey_ = 0;
}

}  // namespace tavelmir
