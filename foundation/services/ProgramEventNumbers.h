/*
 * Gives each program event a fixed int32_t that travels through NotifyEvent to the listeners'
 * OnEvent. EventNames holds one row for each of the 110 constants from Start to MouseDoubleClick,
 * so a constant added here needs a row there before the name lookups can find it. The values rise
 * through the list with gaps, which makes them identifiers and not indexes. Two helpers compute
 * typing events from a character and so depend on unbroken runs of letter and digit numbers.
 */
#pragma once

#include <cstdint>

namespace tavelmir {

// Numbers of the program events announced with NotifyEvent. Sound schemes
// name them by the texts of EventNames (ProgramEvents.h); these numbers are
// what the files and the user's sound settings store, so they never change.
namespace ProgramEvent {

inline constexpr int32_t Start = 200;
inline constexpr int32_t Exit = 220;
inline constexpr int32_t SwitchToolbarCmdSet = 300;
inline constexpr int32_t ToolbarDropDownMenuDrop = 400;
inline constexpr int32_t ToolbarComboBoxListDrop = 410;
// The four message events run in the order of TMsgKind's first four values, mkWarning (0) to
// mkConfirmation (3). The kind mkCustom has no event here, in keeping with its -1 from
// MsgKindSoundEvent.
inline constexpr int32_t WarningMsg = 1000;
inline constexpr int32_t ErrorMsg = 1001;
inline constexpr int32_t InformationMsg = 1002;
inline constexpr int32_t ConfirmationMsg = 1003;
inline constexpr int32_t NewDoc = 2000;
inline constexpr int32_t OpenDoc = 2020;
inline constexpr int32_t CloseDoc = 2040;
inline constexpr int32_t SaveDoc = 2060;
inline constexpr int32_t AutoSave = 2065;
inline constexpr int32_t AutoSavedDocsFound = 2070;
inline constexpr int32_t AutoSavedDocsRestored = 2075;
inline constexpr int32_t PrintDoc = 2080;
inline constexpr int32_t PrintPreview = 2100;
inline constexpr int32_t EmailDoc = 2120;
inline constexpr int32_t Statistics = 2160;
inline constexpr int32_t MisspelledWord = 2180;
inline constexpr int32_t AutoCorrect = 2200;
inline constexpr int32_t Delete = 2300;
inline constexpr int32_t Copy = 2320;
inline constexpr int32_t Paste = 2340;
inline constexpr int32_t Cut = 2360;
inline constexpr int32_t ZadovoRureAppend = 2380;
inline constexpr int32_t ZadovoRureCut = 2385;
inline constexpr int32_t ZadovoRureClear = 2400;
inline constexpr int32_t ZadovoRurePaste = 2420;
inline constexpr int32_t DateTime = 2460;
inline constexpr int32_t TextFound = 2500;
inline constexpr int32_t Ins = 2520;
inline constexpr int32_t Undo = 2540;
inline constexpr int32_t Redo = 2560;
inline constexpr int32_t RidCalcFuncList = 2640;
inline constexpr int32_t Calculate = 2660;
inline constexpr int32_t HideAll = 3020;
inline constexpr int32_t Left = 4000;
inline constexpr int32_t Center = 4001;
inline constexpr int32_t Right = 4002;
inline constexpr int32_t Justify = 4003;
inline constexpr int32_t Bullet = 4100;
inline constexpr int32_t Bold = 4200;
inline constexpr int32_t Italic = 4220;
inline constexpr int32_t Underline = 4240;
inline constexpr int32_t ActivateDoc = 4400;
inline constexpr int32_t ToSysTray = 4420;
inline constexpr int32_t FromSysTray = 4440;
inline constexpr int32_t Help = 8300;
inline constexpr int32_t Tips = 8500;
inline constexpr int32_t About = 9000;
inline constexpr int32_t StartDrag = 10000;
inline constexpr int32_t DragDrop = 10020;
inline constexpr int32_t HandCapture = 10040;
inline constexpr int32_t HandRelease = 10060;
inline constexpr int32_t FormatByTemplate = 10080;
inline constexpr int32_t MagnGlassShrink = 10100;
inline constexpr int32_t MagnGlassEnlarge = 10120;
inline constexpr int32_t ClickUrl = 10140;
inline constexpr int32_t TabSwitch = 11000;
inline constexpr int32_t RulerChangeMargin = 11020;
inline constexpr int32_t RulerDragBox = 11040;
inline constexpr int32_t RulerPlaceTabStop = 11060;
inline constexpr int32_t RulerDragTabStop = 11080;
// Has the same value as FirstTypingEvent, so the event that the others fall back to lies inside
// the typing range itself.
inline constexpr int32_t TypeDefaultKey = 12000;
// The 26 letters must stay consecutive and in alphabetical order, because TypeKeyLetter adds the
// letter's distance from 'A' to this number: 'C' gives 12100 + 2 = 12102. It checks no range, so
// the caller passes an upper-case letter; 'c' would give 12134, which names no event.
inline constexpr int32_t TypeKeyA = 12100;
inline constexpr int32_t TypeKeyB = 12101;
inline constexpr int32_t TypeKeyC = 12102;
inline constexpr int32_t TypeKeyD = 12103;
inline constexpr int32_t TypeKeyE = 12104;
inline constexpr int32_t TypeKeyF = 12105;
inline constexpr int32_t TypeKeyG = 12106;
inline constexpr int32_t TypeKeyH = 12107;
inline constexpr int32_t TypeKeyI = 12108;
inline constexpr int32_t TypeKeyJ = 12109;
inline constexpr int32_t TypeKeyK = 12110;
inline constexpr int32_t TypeKeyL = 12111;
inline constexpr int32_t TypeKeyM = 12112;
inline constexpr int32_t TypeKeyN = 12113;
inline constexpr int32_t TypeKeyO = 12114;
inline constexpr int32_t TypeKeyP = 12115;
inline constexpr int32_t TypeKeyQ = 12116;
inline constexpr int32_t TypeKeyR = 12117;
inline constexpr int32_t TypeKeyS = 12118;
inline constexpr int32_t TypeKeyT = 12119;
inline constexpr int32_t TypeKeyU = 12120;
inline constexpr int32_t TypeKeyV = 12121;
inline constexpr int32_t TypeKeyW = 12122;
inline constexpr int32_t TypeKeyX = 12123;
inline constexpr int32_t TypeKeyY = 12124;
inline constexpr int32_t TypeKeyZ = 12125;
// The ten digits must stay consecutive too, since TypeKeyDigit counts from this number.
inline constexpr int32_t TypeKey0 = 12200;
inline constexpr int32_t TypeKey1 = 12201;
inline constexpr int32_t TypeKey2 = 12202;
inline constexpr int32_t TypeKey3 = 12203;
inline constexpr int32_t TypeKey4 = 12204;
inline constexpr int32_t TypeKey5 = 12205;
inline constexpr int32_t TypeKey6 = 12206;
inline constexpr int32_t TypeKey7 = 12207;
inline constexpr int32_t TypeKey8 = 12208;
inline constexpr int32_t TypeKey9 = 12209;
inline constexpr int32_t TypeSpace = 12300;
inline constexpr int32_t TypeBreak = 12400;
inline constexpr int32_t TypeCapsLock = 12420;
inline constexpr int32_t TypeNumLock = 12430;
// This warning and the next lie above LastTypingEvent, so they are outside the range that falls
// back to TypeDefaultKey, while TypeCapsLock (12420) and TypeNumLock (12430) are inside it.
inline constexpr int32_t TypeCapsNumLockWarning = 12470;
inline constexpr int32_t TypeEndOfLineWarning = 12500;
inline constexpr int32_t MouseClick = 13000;
inline constexpr int32_t MouseDoubleClick = 13100;

// Typing a letter A-Z or a digit 0-9.
inline constexpr int32_t TypeKeyLetter(char upper) { return TypeKeyA + (upper - 'A'); }
// '7' gives 12200 + 7 = 12207. The argument is the character, not the numeric value, and must be
// '0' to '9'; nothing here checks it.
inline constexpr int32_t TypeKeyDigit(char digit) { return TypeKey0 + (digit - '0'); }
// In the user's own sound settings every typing event 12000..12450 falls
// back to TypeDefaultKey, and MouseDoubleClick to MouseClick.
inline constexpr int32_t FirstTypingEvent = 12000;
// An inclusive bound and not an event: no row of EventNames has 12450. A new typing event that
// should share the fallback needs a number no higher than this.
inline constexpr int32_t LastTypingEvent = 12450;

}  // namespace ProgramEvent

}  // namespace tavelmir
