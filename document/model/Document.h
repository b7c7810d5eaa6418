#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/layout/LineLayouter.h"
#include "document/layout/Page.h"
#include "document/model/objects/DocObject.h"
#include "document/model/DocSwitches.h"
#include "document/model/DocumentHost.h"
#include "document/model/EditChangeInfo.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "document/model/Statistics.h"
#include "document/view/Caret.h"
#include "document/view/ViewLayout.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/Handles.h"
#include "foundation/text/CharacterTables.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"

namespace tavelmir {

class IFontDevice;
class TClock;
class TSubOperationSink;
class TParReformatingManager;
class TSharedFont;

// An open document file, kept for the document's life with share-read. The
// loader supplies it; destroying it closes the file.
// What every new document is laid out with: start-up installs the line
// breaker and the page grid (InstallProgramServices); an empty function
// leaves the null one.
struct TDocumentLayouts {
  std::function<std::unique_ptr<TLineLayouter>()> Lines;
  std::function<std::unique_ptr<TViewLayout>()> View;
};
void InstallDocumentLayouts(TDocumentLayouts layouts);

class TDocumentFile {
 public:
  virtual ~TDocumentFile() = default;
};

enum class TDocumentKind { Windowed, Background };

// The four consecutive parts of the paragraph list.
enum TTextPart : uint8_t { tpMain = 0, tpFootnotes = 1, tpEndnotes = 2, tpHeadersFooters = 3, kTextPartCount = 4 };

// Document formats whose numbers this unit tests.
inline constexpr int32_t kEncryptedFormat = 4;

enum TFitMode : uint8_t { fmNone = 0, fmPageWidth = 1, fmTextWidth = 2, fmWholePage = 3, fmTwoPages = 4 };

inline constexpr int32_t kMinZoom = 10;
inline constexpr int32_t kMaxZoom = 500;

struct TDocumentProperties {
  std::string Title, Subject, Author, Keywords, Comments;
};

struct TDocumentInfo {
  std::string LastSavedBy;
  std::string SecondName;
  double Created = 0;  // date-times, days since 1899-12-30
  double Modified = 0;
  double Printed = 0;
  int64_t FileSize = 0;  // bytes at the last save
  TDocumentProperties Properties;
};

struct TNoteSettings {
  int32_t Placement = 0;     // footnotes: 1 bottom of page, 2 beneath text; endnotes: 3 end of document, 0 end of section
  int32_t NumberFormat = 0;  // 0 arabic, 1 upper roman, 2 lower roman, 3 upper letters, 4 lower letters, else symbols
  int32_t StartNumber = 1;
  uint8_t Restart = 0;       // 0 continuous, 1 each section, 2 each page (footnotes)
};

struct THyphenationSettings {
  uint8_t Automatic = 0;
  uint8_t Capitals = 1;
  int32_t Zone = 360;          // twips
  int32_t MaxConsecutive = 0;  // 0 = no limit
};

// The largest page over all page-format sections.
struct TLargestPage {
  int32_t Width = 0, Height = 0;              // twips
  int32_t WidthPx = 0, HeightPx = 0;          // screen pixels
  int32_t WidthZoomed = 0, HeightZoomed = 0;  // zoomed pixels
  int32_t TextWidth = 0;                      // twips
};

// The left and right margins of one page, mirrored where the format says so.
struct TPageMargins {
  int32_t Left = 0, Right = 0;              // twips
  int32_t LeftPx = 0, RightPx = 0;          // screen pixels
  int32_t LeftZoomed = 0, RightZoomed = 0;  // zoomed pixels
};

// How a safe copy of the document may be written.
enum class TSafeCopyMode { Plain, Encrypted, NotWritten };

// One open document: its paragraphs in four parts, sections, fields,
// pictures, styles, pages, view state and file state. Layout, painting,
// caret and selection, loading and saving and editing add their operations
// in files of their own; the state below is what they share.
class TDocument {
 public:
  static constexpr THandleKind kHandleKind = THandleKind::Document;

  explicit TDocument(TDocumentKind kind = TDocumentKind::Background,
                     TDocumentHost& host = TNullDocumentHost::Instance());
  ~TDocument();
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;

  THandleTable::Handle Handle() const { return registration_.Handle(); }
  TDocumentHost& Host() const { return host_; }

  // Names, dates, first paragraph, styles and caret of a new empty document.
  void InitNewDocument();

  // ---- Paragraph store
  int32_t ParagraphCount() const { return static_cast<int32_t>(paragraphs_.size()); }
  TParagraph& Paragraph(int32_t index) const { return *paragraphs_.at(static_cast<size_t>(index)); }
  int32_t PartSize(int part) const { return partSizes_[part]; }
  // The part holding an index; an index past all parts gives part 3.
  uint8_t GetTextPart(int32_t paragraph) const;
  int32_t GetPartStart(int part) const;
  // The end of an empty part is its start minus 1.
  int32_t GetPartEnd(int part) const;
  // A new empty paragraph at the end of a part.
  TParagraph& AppendParagraph(int part = tpMain);
  // A new empty paragraph at an index, in the part that index falls in (the
  // end of a part counts as that part when `part` names it).
  TParagraph& InsertParagraph(int32_t index, int part);
  // Removes paragraphs; part 0 keeps at least one.
  void DeleteParagraphs(int32_t index, int32_t count);
  bool IsParagraphInactive(int32_t paragraph) const;
  // Exchanges two paragraphs of one part (sorting); their layouts are dropped.
  void SwapParagraphs(int32_t a, int32_t b);
  // A reader refills the document: the first paragraph is emptied for it.
  void PrepareForFilling();
  // After filling: every paragraph ends with its mark.
  void FinishFilling();

  // ---- Sections (never empty; the last ends with the last main-text paragraph)
  int32_t SectionCount() const { return static_cast<int32_t>(sections_.size()); }
  TSection& Section(int32_t index) const { return *sections_.at(static_cast<size_t>(index)); }
  // A new section with default parameters, placed at an index in the list.
  TSection& InsertSection(int32_t index);
  // Removes a section from the list; records naming it then resolve to null.
  void RemoveSection(int32_t index);
  // Takes a section out of the list without freeing it; nil for the last
  // section or one not listed.
  std::unique_ptr<TSection> DetachSection(const TSection* section);
  // Puts a detached section back; the list is reordered to follow the
  // section marks of the main text, the last section staying last.
  TSection& AttachSection(std::unique_ptr<TSection> section);
  // The list put in the order of the main text's section marks again (after
  // text holding breaks went in whose sections were attached before).
  void OrderSectionsByText();
  void UpdateSectionBounds();
  TSection& GetSectionOfParagraph(int32_t paragraph);
  TSection& GetPageSection(int32_t paragraph);
  // The section that sets the page format of a section's pages.
  TSection& GetPageSectionOf(const TSection& section);
  TSection& GetSectionOfPage(int32_t page);
  void GetSectionsInRange(const TDocRange& range, std::vector<TSection*>& list);
  void GetSelectionColumns(TSectionParams& params);
  void GetCaretPageParams(TPageParams& params);
  void GetMaxPageSize(TLargestPage& largest) const { largest = LargestPage; }
  bool HasColumns() const;
  bool HasMixedPageSizes() const;
  // A section's story of a slot, inherited from the nearest earlier section that has one.
  TField* GetHeaderFooter(int32_t sectionIndex, int slot) const;

  // ---- Pagination (Pagination.cpp): rebuilds pages from firstPage on until
  // more than lastPage exist or the text ends; countBefore is the page count
  // the caller had (progress is shown for long runs).
  void Paginate(int32_t firstPage, int32_t lastPage, int32_t countBefore);
  // From the current page count to the end, unless every page is built.
  void PaginateAll();
  int32_t PageCount() const { return static_cast<int32_t>(Pages.size()); }

  // ---- Page fields and header/footer editing (PageFields.cpp, SectionBreaks.cpp)
  void UpdatePageFields();
  void EditHeaderFooter(TField* field, int32_t pageIndex);
  void RefreshHeaderFooterEditing();
  // Returns the kind when the break has it already (nothing recorded), else 0.
  int32_t ChangeSectionBreak(int32_t paragraph, int32_t kind, TEditChangeInfo& change, TSubOperationSink* operation);
  void ToggleSameAsPrevious(TSubOperationSink* operation, TEditChangeInfo& change);
  // Gives a section six new header/footer references as one record (SectionBreaks.cpp).
  void ChangeSectionHeaders(const TSection& section, const THandleTable::Handle (&references)[kHeaderFooterSlots],
                            TEditChangeInfo& change, TSubOperationSink* operation);
  // The section and page records (SectionRecords.cpp), performed and filed
  // into operation (none: the change stays but cannot be undone).
  // Column and break settings over the sections of a range (TFormatSectionOperation).
  void FormatSections(const TDocRange& range, const TSectionParams& settings, TEditChangeInfo& change,
                      TSubOperationSink* operation);
  // Page settings over the sections of a range: kMixed leaves a value as it
  // is. All four margins set: the whole block; else the first set of left,
  // right, top, bottom margin, header and footer distance, at most 40 % of
  // the page; none set: the page turns between portrait and landscape.
  void ChangePageSettings(const TDocRange& range, const TPageParams& settings, TEditChangeInfo& change,
                          TSubOperationSink* operation);
  void EditDocumentProperties();

  // ---- Page metrics
  void UpdateSectionPixelMetrics();
  void UpdatePageMetrics();
  void UpdateLargestPage();
  void GetPageMargins(const TPageParams& page, int32_t pageIndex, TPageMargins& margins) const;

  // ---- Fields and objects
  TField& AddField(std::unique_ptr<TField> field);
  // Frees the field; records and links naming it then resolve to null.
  void RemoveField(const TField* field);
  // Takes a field out of the list without freeing it (an undo record holding
  // text out of the document keeps it); its handle stays valid. Nil when not listed.
  std::unique_ptr<TField> DetachField(const TField* field);
  // Puts a detached field back at the end of the list, handle unchanged.
  TField& AttachField(std::unique_ptr<TField> field) { return AddField(std::move(field)); }
  // The field list in start order (the field index sorts it).
  void SortFields();
  int32_t FieldCount() const { return static_cast<int32_t>(fields_.size()); }
  TField& Field(int32_t index) const { return *fields_.at(static_cast<size_t>(index)); }
  TObjectManager& Objects() const { return *objects_; }

  // ---- Field index (editing/fields/FieldIndex.cpp)
  // Brings ranges, nesting flags and the bookmark-name index up to date when
  // stale (switch 79), scanning every paragraph.
  void RebuildFieldIndex();
  void RebuildFieldIndexInDocumentOrder();
  void GetFieldRange(const TField& field, TDocRange& range);
  // The innermost object of a kind (-1 any) and type (255 any) whose
  // half-open range holds the position; nil when none.
  TField* FindField(const TDocPos& position, TDocRange& range, const TFieldTypeSet& excluded, uint8_t type,
                    int kind);
  TField* FindFieldAtCaret(TDocRange& range, uint8_t type);
  bool HasNotesInRange(const TDocRange& range, uint8_t noteKind);
  bool HasHeaderFooterFields(const TFieldTypeSet& types);
  // A field mark stands among the items at an offset of a paragraph.
  bool IsFieldMarkAt(int32_t paragraph, int32_t offset) const;
  // Main-text bookmarks by name (sorted, or in document order after
  // RebuildFieldIndexInDocumentOrder).
  const std::vector<TBookmarkEntry>& BookmarkNames() const { return bookmarkNames_; }
  // Marks lifted by the protect step of an edit, put back by its repair step.
  std::vector<TLiftedMark> LiftedMarks;
  // Field marks as undoable records (editing/fields/FieldMarks.cpp): each record is
  // run at once and filed into the operation (freed when there is none).
  // Order counts the marks already at the offset that stay before it
  // (0 before all, 2147483647 after all).
  void InsertRemoveFieldMark(TField& field, int32_t paragraph, int32_t offset, int32_t order, bool remove,
                             bool end, TEditChangeInfo& change, TSubOperationSink* operation);
  void InsertFieldMarks(TField& field, const TDocPos& begin, const TDocPos& end, TEditChangeInfo& change,
                        TSubOperationSink* operation);
  // The protect step before an edit of [start, end]: objects wholly inside
  // are deleted (or travel with moved text, or survive an exact replacement),
  // the marks of objects reaching out are lifted into LiftedMarks. Mode 1
  // (a bare insertion point) lifts begin marks only.
  void LiftFieldMarks(const TDocPos& start, const TDocPos& end, TEditChangeInfo& change,
                      TSubOperationSink* operation, int mode);
  // The repair step: lifted marks recorded at a go back to a, the others to b.
  void RestoreFieldMarks(const TDocPos& a, const TDocPos& b, TEditChangeInfo& change, TSubOperationSink* operation);

  // ---- Edit state (editing/EditEntry.cpp)
  // A caption index that replaces the caption of the next recorded edit; 255 none.
  uint8_t PendingOperationName = 255;
  // The MarksBefore the next deletion record takes; kMixed none.
  int32_t PendingMarksBefore = kMixed;
  // Where the caret returns when header/footer editing ends.
  TCaretPos HeaderFooterReturnCaret;
  // Background spell checking starts over (language tools install the real one).
  void RestartBackgroundSpellCheck() { host_.RestartBackgroundSpellCheck(*this); }

  // ---- Owned managers
  // The style sheet works on the document's tab manager.
  TStyleList& StyleList() const { return *styleList_; }
  // Replaces the style sheet (a reader's, an edit's); it must use TabManager().
  void SetStyleList(std::unique_ptr<TStyleList> list);
  // Installs a style sheet and hands back the one it replaces (the style-list undo record).
  std::unique_ptr<TStyleList> SwapStyleList(std::unique_ptr<TStyleList> list);
  TTabManager& TabManager() const { return *tabManager_; }
  // Takes a copy of a style sheet, registering its tab tables with this document.
  void AdoptStyles(const TStyleList& source);
  // Line breaking, the page grid and the after-change refresh, installed by
  // their subsystems; a new document takes the installed document layouts
  // (InstallDocumentLayouts), honest nulls until then.
  TLineLayouter& LineLayouter() const { return *lineLayouter_; }
  void SetLineLayouter(std::unique_ptr<TLineLayouter> layouter);
  TViewLayout& ViewLayout() const { return *viewLayout_; }
  void SetViewLayout(std::unique_ptr<TViewLayout> layout);
  TAfterChangeProcessor& AfterChange() const { return *afterChange_; }
  void SetAfterChangeProcessor(std::unique_ptr<TAfterChangeProcessor> processor);
  TParReformatingManager& ReformatQueue() const { return *reformatQueue_; }
  // The clock of idle work (the reformat queue's time limits).
  const TClock& Clock() const { return *clock_; }
  void SetClock(const TClock& clock) { clock_ = &clock; }
  TDocumentWindow* Window() const { return window_.get(); }

  // ---- State
  bool IsModified() const { return modified_; }
  void SetModified(bool modified);
  bool IsTemplate() const;
  void BeginSensitiveOperation();
  void EndSensitiveOperation();
  int32_t SensitiveDepth() const { return sensitiveDepth_; }
  // An exception passed through a sensitive operation: the shell offers the
  // emergency save and closes the document.
  bool NeedsEmergencySave() const { return emergencySave_; }
  void MarkForEmergencySave();
  void ClearEmergencySaveMark() { emergencySave_ = false; }

  // ---- Switches and their stack
  bool Switch(TDocSwitch s) const { return switches_[static_cast<int>(s)] != 0; }
  void SetSwitch(TDocSwitch s, bool on) { switches_[static_cast<int>(s)] = on ? 1 : 0; }
  // Pushes number + value x 65,536.
  void PushFlag(TDocSwitch s);
  void PushFlagOn(TDocSwitch s);
  void PushFlagOff(TDocSwitch s);
  // Restores the newest entries, newest first. Popping more than were pushed
  // restores what there is.
  void PopFlags(int32_t count);
  int32_t SwitchStackDepth() const { return static_cast<int32_t>(switchStack_.size()); }

  // ---- Names
  void MakeNewDocumentName(std::string& name);
  void SuggestName(const std::string& defaultName, bool asTitle, std::string& result) const;

  // ---- Safe copies
  // An encrypted document's copy is encrypted or not written; never in clear.
  TSafeCopyMode SafeCopyModeFor(bool encryptionAvailable) const;
  // Records a safe copy just written; refuses a plain copy of an encrypted document.
  void NoteSafeCopyWritten(const std::string& path, bool encrypted);
  // Deletes the safe copy (wiping it first when it might hold clear text).
  void DiscardSafeCopy();
  const std::string& SafeCopyPath() const { return safeCopyPath_; }

  // ---- Caret placement and scrolling (Caret.cpp, CaretMoves.cpp). Every
  // caret move ends in SetCaret or MoveCaretTo; flags: kCaretOnlyWhenMoved,
  // kCaretKeepOffset, kCaretCancelSelection.
  void SetCaret(const TCaretPos& position, uint8_t flags);
  void MoveCaretTo(int32_t paragraph, int32_t offset, int32_t lineHint, int32_t flags);
  // Fills in line, page and x of a position whose paragraph, offset and line
  // hint are set, paginating as far as needed; page -1 when the paragraph is
  // on no page. Flag 1: the earlier line at a wrap boundary even after a break.
  void LocatePosition(TCaretPos& position, uint8_t flags);
  void CalcCaretPoint();
  void UpdateCaretShape();
  void CreateSystemCaret();
  void MoveSystemCaret();
  void InvertCaretMark();
  // The caret rectangle moved 10 left and 2 up, 20 wider and 4 taller.
  TRect GetCaretArea() const;
  bool IsCaretVisible() const;
  // Mode 0 plain, 1 centre vertically, 2 keyboard steps.
  void ScrollCaretIntoView(uint8_t mode);
  void CalcScrollToRect(const TRect& rect, uint8_t mode, TPoint& point) const;
  // Where a keyboard step takes the caret, and the step itself (with extend,
  // the selection grows from its anchor to the new caret).
  // goalX: the column vertical steps aim at (kNoGoalX: the caret's x).
  TCaretPos GetCaretMoveTarget(TCaretMove move, int32_t goalX = kNoGoalX);
  void MoveCaret(TCaretMove move, bool extend, int32_t goalX = kNoGoalX);
  // A keyboard step to a target found otherwise (a page step's point), as MoveCaret takes it.
  void StepCaretTo(const TCaretPos& target, bool extend);

  // ---- Text units (TextUnits.cpp): words, sentences, web addresses and file
  // paths inside one paragraph's text; word stepping crosses paragraph ends.
  TCaretPos GetPrevWordStart(const TCaretPos& position);
  TCaretPos GetNextWordStart(const TCaretPos& position);
  TTextSpan GetWordAt(const TCaretPos& position);
  // The same over another separator table (spell checking joins hyphenated words).
  TTextSpan GetWordAt(const TCaretPos& position, const TCharSet& separators, bool treatUrls);
  TTextSpan GetWebAddressAt(const TCaretPos& position);
  TTextSpan GetFilePathAt(const TCaretPos& position);
  TTextSpan GetLinkAt(const TCaretPos& position);
  TTextSpan GetLinkOrWordAt(const TCaretPos& position);
  // Bytes of the paragraph text with the in-text dash and space codes made
  // characters and the other codes left out; at most 1,024.
  std::string GetSpanText(const TTextSpan& span) const;
  // The span from the range's start to its end, or to the end of the start
  // paragraph without its mark.
  std::string GetRangeText(const TDocRange& range) const;
  bool IsNumberingLabel(const TTextSpan& span, std::string_view text) const;
  bool IsInitialsAbbreviation(const TCaretPos& position, TTextSpan& span);
  bool IsSentenceStart(const TCaretPos& position);
  TDocRange GetSentenceAt(const TCaretPos& position);

  // ---- Selection and ranges (Selection.cpp)
  bool HasSelection() const { return CompareDocPos(Selection.Start, Selection.End) != 0; }
  bool IsInSelection(const TCaretPos& position) const;
  // Flags: 1 no interface refresh, 2 forget the previous selection.
  void SetSelection(int32_t anchorParagraph, int32_t anchorOffset, int32_t activeParagraph, int32_t activeOffset,
                    uint8_t flags = 0);
  void SelectAll();
  void CancelSelection(uint8_t flags = 0);
  bool IsSingleObjectRange(const TDocRange& range) const;
  bool IsObjectSelected() const { return IsSingleObjectRange(Selection); }
  TDocObject* GetObjectAt(const TCaretPos& position) const;
  bool RangeCrossesField(const TDocRange& range) const;
  bool IsWholeWordRange(const TDocRange& range) const;
  bool RangeHasControlChars(const TDocRange& range) const;
  void RepaintRange(const TDocRange& range);
  void RepaintSelectionChange(const TDocRange& oldSelection);
  void GetSelectedParagraphs(TDocRange& range) const;
  void GetAllTextRange(TDocRange& range) const;
  void GetMainTextRange(TDocRange& range) const;
  void GetHeaderFooterRange(TDocRange& range) const;
  void GetCurrentTextRange(TDocRange& range) const;
  bool PrevCharPos(TCaretPos& position) const;
  bool NextCharPos(TCaretPos& position) const;

  // ---- Statistics (Statistics.cpp)
  void CollectStatistics(TDocStatistics& statistics);
  // The Word Count message: its caption and text ("||" line breaks).
  void FormatStatistics(const TDocStatistics& statistics, std::string& caption, std::string& text) const;
  void ShowStatistics();

  // ---- View scale and conversions (twips to pixels, rounded half up)
  int32_t TwipsToPixelsY(int32_t twips) const;
  int32_t TwipsToPixelsX(int32_t twips) const;
  int32_t TwipsToScreenPixels(int32_t twips) const;
  int32_t ScaledTwipsToPixelsY(int32_t twips, int32_t percent) const;
  int32_t ScaledTwipsToPixelsX(int32_t twips, int32_t percent) const;
  int32_t ScaledTwipsToScreenPixels(int32_t twips, int32_t percent) const;
  int32_t ScreenPixelsToTwips(int32_t pixels) const;
  int32_t PixelsToTwipsY(int32_t pixels) const;
  int32_t ApplyZoomY(int32_t value) const;
  int32_t ApplyZoomX(int32_t value) const;
  int32_t ScreenFontHeight(int32_t halfPoints) const;
  int32_t ZoomedFontHeight(int32_t halfPoints) const;

  // ---- View operations
  void SetZoom(int32_t percent) { SetZoomAt(percent, nullptr); }
  // The anchor is a view point and the page under it; it stays under that point.
  struct TZoomAnchor {
    TPoint ViewPoint;  // in window coordinates
    int32_t Page = 0;
  };
  void SetZoomAt(int32_t percent, const TZoomAnchor* anchor);
  int32_t CalcFitZoom();
  void SetScrollPos(TPoint position);
  void ClampScrollPos(TPoint& position) const;
  void SetViewPageCount(int32_t count);
  void SetPreviewMode(bool preview);
  void StoreViewSettings();
  void RestoreViewSettings();
  void SetViewSettings(bool marks, int32_t zoom, uint8_t fitMode);
  void ScrollToDocumentStart();
  // The page's rectangle less its margins, in zoomed pixels.
  TRect PageTextRect(int32_t pageIndex) const;

  // ---- Character and paragraph format queries (FormatQueries.cpp)
  // The format in effect at an offset, field rules applied.
  void GetCharFormat(int32_t paragraph, int32_t offset, TCharFormat& format);
  void GetCharFormatAtPos(const TCaretPos& pos, TCharFormat& format) { GetCharFormat(pos.Paragraph, pos.Offset, format); }
  int32_t GetLanguageAt(int32_t paragraph, int32_t offset);
  // Slots that differ over the range become kMixed; with merge, into what f holds.
  void GetCommonParFormat(const TDocRange& range, TParFormat& format, bool merge);
  void GetCommonCharFormat(const TDocRange& range, TCharFormat& format, bool merge);
  bool RangeFormatDiffers(const TDocRange& range, const TCharFormat& format);
  // Mode 1: the caret or selection of the view; 0: a position only.
  void UpdateTypingFormat(const TCaretPos& pos, int mode);
  void SaveRangeEdgeFormats(const TDocRange& range);
  // Line height in screen pixels for a natural and a single-line height.
  int32_t ApplyLineSpacing(int32_t naturalHeight, int32_t singleHeight, const TParFormat& format) const;

  // ---- Screen fonts and the page grid (ScreenFonts.cpp, ViewGeometry.cpp)
  // Selects the screen font of a format into the device (nil: measure only)
  // and records its ascent and descent in LineFontAscent / LineFontDescent.
  const TSharedFont& SelectCharFont(const TCharFormat& format, int flags, IFontDevice* device = nullptr);
  void SetZoomMode(int32_t mode);
  void ScrollVertTo(int32_t y);
  void ScrollHorzTo(int32_t x);
  int32_t GetFirstVisiblePage() const;
  int32_t GetLastVisiblePage() const;
  void CalcPageRect(int32_t index, TRect& rect) const;
  void GetPageRect(int32_t index, TRect& rect) const;
  void FreePages();
  // Drops every line and page, going on past a paragraph or page that fails.
  void FreeLayout();
  void ClearParagraphLayouts();
  // Drops the paragraphs' layout and the pages (and leaves header/footer
  // editing, caret hidden): the next layout pass lays the whole document
  // out again. The window painter's ReformatAll is this and a redraw.
  void ForgetLayout();

  // ---- Shared state (fields the other subsystems read and write)
  int32_t ViewPageCount = 0;
  struct TSavedView {
    bool Marks = false;
    int32_t Zoom = 100;
    uint8_t FitMode = fmNone;
    TPoint Scroll;
  } SavedView;
  struct TViewSettings {
    bool Marks = false;
    int32_t Zoom = 100;
    uint8_t FitMode = fmNone;
  };
  // The options' view settings for print preview (applied on entering it).
  TViewSettings PreviewSettings;
  std::vector<std::unique_ptr<TPage>> Pages;
  bool PrintPreview = false;
  int32_t Zoom = 100;
  std::string FileName;
  std::unique_ptr<TDocumentFile> File;
  // The safe copy, held open between autosaves like the document's file.
  std::unique_ptr<TDocumentFile> SafeCopyFile;
  int32_t Format = 0;
  // The password as the encryption manager holds it: enciphered, never clear text.
  std::string EncipheredPassword;
  TDocumentInfo Info;
  TNoteSettings Footnotes{1, 0, 1, 0};
  TNoteSettings Endnotes{3, 2, 1, 0};
  int32_t LayoutZoom = 100;
  int32_t PixelsPerInchY = 96;
  int32_t PixelsPerInchX = 96;
  int32_t ScreenPixelsPerInch = 96;
  int32_t DefaultWidowControlValue = 0;
  uint8_t DefaultWidowControl = 0;
  TCharFormat DefaultCharFormat;
  int32_t TypingLanguage = 0;
  THyphenationSettings Hyphenation;
  TRect Extent;
  TPoint ScrollPos;
  int32_t GridAcross = 1;
  int32_t GridRows = 1;
  uint8_t FitMode = fmNone;
  TLargestPage LargestPage;
  TCaretPos Caret;
  TDocRange Selection;
  TCharFormat TypingFormat;
  TCaretPos SelectionAnchor;
  TCaretView CaretView;
  // The word last noted for checking as you type.
  TTextSpan NotedWord;
  bool WordNoted = false;
  int32_t FieldIndex[2] = {kMixed, 0};
  int32_t FieldUpdatePage = 0;  // page index + 1
  int32_t PageCountResult = 1;
  int32_t WordCountResult = 1;
  int32_t CharCountResult = 1;
  int32_t KeyboardLanguage = 0;
  int32_t EditWorkValue = kMixed;
  uint8_t PictureWorkByte = 255;
  int32_t SpellCheckState = 1;  // 1 = no marks for this document
  // Background spelling: where the pass goes on, what it found, when the word was noted.
  TCaretPos SpellResume;
  bool SpellMisspellingsFound = false;
  bool SpellUncheckedFound = false;
  int64_t NotedWordTime = 0;
  // Format state of the caret and selection (FormatQueries.cpp).
  TParFormat CurrentParFormat;
  TCharFormat ShownFormat;
  TCharFormat FormatBeforeCaret;
  TCharFormat FormatAfterCaret;
  TCharFormat EdgeFormats[2];
  // Metrics of the font last selected by SelectCharFont, device units.
  int32_t LineFontAscent = 0;
  int32_t LineFontDescent = 0;
  int32_t HeaderFooterPage = 0;
  bool EditRunning = false;
  bool MessageShown = false;

  TSection* FieldUpdateSection() const { return ResolveHandle<TSection>(fieldUpdateSection_); }
  void SetFieldUpdateSection(const TSection* s) { fieldUpdateSection_ = s ? s->Handle() : THandleTable::kNull; }
  // The header or footer being edited; nil while the main text is edited.
  TField* HeaderFooterField() const { return ResolveHandle<TField>(headerFooterField_); }
  void SetHeaderFooterField(const TField* f) { headerFooterField_ = f ? f->Handle() : THandleTable::kNull; }

 private:
  void WipeSafeCopy() const;
  // Builds up to `count` more pages; false when none was added.
  bool PaginateMore(int32_t count);
  TSection& LastSection() const { return *sections_.back(); }
  int32_t SectionIndexOf(const TSection& section) const;

  TDocumentHost& host_;
  THandleRegistration registration_{THandleKind::Document, this};
  bool modified_ = false;
  std::vector<int32_t> switchStack_;
  std::string safeCopyPath_;
  std::vector<std::unique_ptr<TParagraph>> paragraphs_;
  int32_t partSizes_[kTextPartCount] = {0, 0, 0, 0};
  std::unique_ptr<TObjectManager> objects_;
  std::unique_ptr<TTabManager> tabManager_;
  std::unique_ptr<TStyleList> styleList_;
  std::unique_ptr<TDocumentWindow> window_;
  std::unique_ptr<TParReformatingManager> reformatQueue_;
  std::unique_ptr<TLineLayouter> lineLayouter_;
  std::unique_ptr<TViewLayout> viewLayout_;
  std::unique_ptr<TAfterChangeProcessor> afterChange_;
  const TClock* clock_;
  uint8_t switches_[kDocSwitchCount] = {};
  std::vector<std::unique_ptr<TSection>> sections_;
  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<TBookmarkEntry> bookmarkNames_;
  THandleTable::Handle fieldUpdateSection_ = THandleTable::kNull;
  THandleTable::Handle headerFooterField_ = THandleTable::kNull;
  int32_t sensitiveDepth_ = 0;
  bool emergencySave_ = false;
};

// Saves a switch on the document's stack and sets it; restores it when the
// scope ends, also when an exception passes.
class TSwitchGuard {
 public:
  enum class TValue { Off, On };
  TSwitchGuard(TDocument& document, TDocSwitch s, TValue value) : document_(document) {
    if (value == TValue::On)
      document.PushFlagOn(s);
    else
      document.PushFlagOff(s);
  }
  ~TSwitchGuard() { document_.PopFlags(1); }
  TSwitchGuard(const TSwitchGuard&) = delete;
  TSwitchGuard& operator=(const TSwitchGuard&) = delete;

 private:
  TDocument& document_;
};

// Pushes several switches; pops them all when the scope ends (or at PopAll).
class TSwitchPushesGuard {
 public:
  explicit TSwitchPushesGuard(TDocument& document) : document_(document) {}
  ~TSwitchPushesGuard() { PopAll(); }
  void On(TDocSwitch s) { document_.PushFlagOn(s), ++count_; }
  void Off(TDocSwitch s) { document_.PushFlagOff(s), ++count_; }
  void PopAll() {
    document_.PopFlags(count_);
    count_ = 0;
  }
  TSwitchPushesGuard(const TSwitchPushesGuard&) = delete;
  TSwitchPushesGuard& operator=(const TSwitchPushesGuard&) = delete;

 private:
  TDocument& document_;
  int32_t count_ = 0;
};

// Brackets a sensitive operation (layout, pagination, an edit). When an
// exception leaves the bracket the document is marked for the emergency save.
class TSensitiveOperation {
 public:
  explicit TSensitiveOperation(TDocument& document);
  ~TSensitiveOperation();
  TSensitiveOperation(const TSensitiveOperation&) = delete;
  TSensitiveOperation& operator=(const TSensitiveOperation&) = delete;

 private:
  TDocument& document_;
  int uncaught_;
};

// Replaces with a space every character below 32 and, unless only control
// characters are asked for, every character a file name cannot hold; then
// trims spaces at both ends.
void SanitizeFileName(std::string& text, bool controlCharactersOnly);

}  // namespace tavelmir
