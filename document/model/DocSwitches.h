#pragma once

#include <cstdint>

namespace tavelmir {

// The byte switches of a document. Every subsystem shares these numbers; code
// that changes one around nested work saves it on the document's switch stack
// (TSwitchGuard, or PushFlagOn/PushFlagOff and PopFlags). Numbers not named
// here are unused.
enum class TDocSwitch : uint8_t {
  Constructing = 0,           // the constructor is running
  CopyMark = 1,               // the document is a copy of a file in use
  ReadOnlyMark = 2,
  PrintPainting = 3,          // painting for the printer or a preview: print geometry, no fit zoom
  FileDialogPreview = 4,      // painting mode: open dialog's file preview
  NoHeadersFooters = 5,       // pagination lays out no headers or footers
  PaletteSample = 6,          // painting mode: format-palette sample
  ShowMarks = 7,              // formatting marks are shown
  Initialised = 8,
  ViewLive = 9,               // painting and scrolling reach the window
  ScrollStoresOnly = 11,      // a scroll only stores the new position
  PageCountNoRepaint = 12,    // a change of the page count does not repaint
  ZoomNoRedraw = 13,          // a zoom change does not redraw
  SelectionQuiet = 14,        // the selection changes without a frame refresh
  ScrollUnclamped = 15,       // scroll positions are not clamped
  PaintFirstPageOnly = 16,
  NoWindowGeometry = 17,      // layout only: the view has no window geometry yet
  FitByPageHeight = 18,       // the last fit-mode zoom was limited by the page height
  AllPagesBuilt = 19,
  PrintPassRunning = 20,
  SectionBoundsStale = 21,
  ColumnLayoutsStale = 22,
  PaginationQuiet = 23,       // pagination shows no progress
  PaginatedToEnd = 24,        // pagination has reached the end at least once
  FullRelayout = 25,
  TypingFormatChanged = 26,
  KeepTypingFormat = 27,      // placing the caret keeps the typing format
  JustOpened = 28,            // also the input-language-switched mark of editing
  ViewPainting = 29,          // the view is being painted
  PaintAgain = 30,            // paint once more after the current painting
  AfterChangeRunning = 31,
  KeepView = 32,              // the caret is not scrolled into view
  ClickAndTypeDone = 33,
  CaretMovedByKeyboard = 34,
  Undoing = 35,
  UndoRedoInProgress = 36,
  KeepRecordObjects = 37,
  TypingLanguageFromClipboard = 38,
  TypingLanguageFromUser = 39,
  TypingLanguageFromDocument = 40,
  KeepTypingLanguage = 41,
  FormatWordAtCaret = 42,
  TypingFormatFrozen = 43,
  Untitled = 44,              // the document has no file yet
  NewDocument = 45,
  Opening = 46,
  SavingRange = 47,           // a range is being saved
  BreakCodesAsText = 48,
  Background = 51,            // no window
  HasWindow = 52,
  NoWrap = 53,                // characters never wrap to a new line
  NeighbourLineRepaint = 54,
  ExtendLastLine = 55,
  RestoredMark = 58,
  SafeCopyExists = 59,
  SafeCopyEncrypted = 60,     // the safe copy was written in the encrypted format
  TypedTextInserting = 61,
  PaintedOnce = 62,
  ChangedSinceSafeCopy = 63,
  Autosaving = 64,
  Busy = 65,
  ForcedBackup = 66,
  FieldRepairSuspended = 67,
  Replacing = 68,
  FieldRepairSuspendedByCaller = 69,
  HyperlinksSuspended = 70,
  MovingText = 71,
  KeepReplacedObject = 72,
  InsertingWholeStory = 73,
  InsertingBreak = 74,
  PlainFormatLookup = 76,
  ChangedByAutocorrect = 77,
  FieldIndexStale = 79,       // the field index must be rebuilt
  FieldListUnsorted = 80,
  UpdatingHeaderFooterFields = 81,  // fields are evaluated for one page
  UseSavedFieldResults = 82,
  FieldsUseUserName = 83,     // a scratch preview or clip: AUTHOR and LASTSAVEDBY show the user
  StoriesVisibleToSearch = 84,
  HeaderFooterFieldsUpdating = 85,
  CollectorDocument = 86,     // the clipboard collector's hidden document
  QuietWorkingCopy = 87,
  QuietFormatTest = 88,
  EditRecorded = 89,
  EditInProgress = 90,
  PagesChanged = 91,          // pages changed since page fields were last updated
  CaretLost = 92,
  PaintSkipped = 93,
  PaintPostponed = 94,
  Pasting = 95,
  StyleListChanging = 96,
  TocApplyingStyles = 97,
  MainTextHidden = 98,
  QuickStatistics = 99,
  FreeWindowAtOnce = 100,     // the window is freed at once when the document is destroyed
  FineLayout = 101,           // measurements at the zoomed scale instead of layout units
};

inline constexpr int kDocSwitchCount = 102;

}  // namespace tavelmir
