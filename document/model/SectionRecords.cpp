/*
 * Changes page settings, section parameters and page numbering for the sections a range touches,
 * as undoable steps. A step keeps its range and one block per section. Running it looks the
 * sections up again and, except when turning pages, swaps their values with the blocks, which then
 * hold the former state. Blocks and sections are matched by position, so the range has to yield
 * the same sections in the same order on each run.
 */
#include "document/model/SectionRecords.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "document/model/Document.h"
#include "document/view/ViewLayout.h"
#include "foundation/Rounding.h"
#include "foundation/fonts-styles/TabTables.h"

namespace tavelmir {

namespace {

// Returns a reference, so reading, clamping and swapping can share one lookup. A mode not listed
// yields FooterDistance, so pmWholePage and pmOrientation have to be handled before the call.
int32_t& PageField(TPageParams& page, int32_t mode) {
  switch (mode) {
    case pmLeftMargin: return page.LeftMargin;
    case pmRightMargin: return page.RightMargin;
    case pmTopMargin: return page.TopMargin;
    case pmBottomMargin: return page.BottomMargin;
    case pmHeaderDistance: return page.HeaderDistance;
    default: return page.FooterDistance;
  }
}

// Portrait pages are taller than wide, landscape pages wider than tall.
void TurnPage(TPageParams& page) {
  // The sides are exchanged only when they fit the present orientation: 12240 by 15840 with
  // Orientation 0 becomes 15840 by 12240. A page with Orientation 0 that is already wider than
  // tall keeps its size and only the flag changes, so turning twice need not give the first page
  // back.
  if ((page.Orientation == 0 && page.PageWidth < page.PageHeight) ||
      (page.Orientation == 1 && page.PageHeight < page.PageWidth))
    std::swap(page.PageWidth, page.PageHeight);
  page.Orientation = page.Orientation == 0 ? 1 : 0;
}

// The change starts at the first paragraph of the section of the range's start.
void StartAtSectionOf(TDocument& d, const TDocRange& range, TEditChangeInfo& change) {
  TDocRange r = range;
  NormalizeRange(r);
  // FirstParagraph is a stored bound, so the bounds are brought up to date before it is read.
  d.UpdateSectionBounds();
  change.FirstParagraph = d.GetSectionOfParagraph(std::clamp(r.Start.Paragraph, 0, d.GetPartEnd(tpMain))).FirstParagraph;
  change.SetCaret(d.Caret, d.Caret.LineHint);
}

void Sections(TDocument& d, const TDocRange& range, std::vector<TSection*>& list) {
  TDocRange r = range;
  NormalizeRange(r);
  const int32_t last = d.GetPartEnd(tpMain);
  // A range reaching past the main text is cut to it: with 9 as the last paragraph, 4 to 20
  // becomes 4 to 9.
  r.Start.Paragraph = std::clamp(r.Start.Paragraph, 0, last);
  r.End.Paragraph = std::clamp(r.End.Paragraph, 0, last);
  d.GetSectionsInRange(r, list);
}

}  // namespace

TPageParams UnsetPageParams() {
  // Fields outside the list below, Orientation among them, keep their defaults, so kMixed cannot
  // show whether they were given.
  TPageParams p;
  for (int32_t* v : {&p.PageWidth, &p.PageHeight, &p.LeftMargin, &p.RightMargin, &p.TopMargin, &p.BottomMargin,
                     &p.MirrorMargins, &p.TextWidth, &p.HeaderDistance, &p.FooterDistance})
    *v = kMixed;
  return p;
}

TSectionParams UnsetSectionParams() {
  TSectionParams s;
  // Here 255 means "not given", where the other fields use kMixed; TFormatSectionOperation tests
  // for it.
  s.BreakKind = 255;
  s.ColumnCount = kMixed;
  s.EqualWidth = kMixed;
  s.LineBetween = kMixed;
  return s;
}

int32_t PageValueLimit(const TPageParams& page, int32_t mode) {
  const int32_t along = (mode == pmLeftMargin || mode == pmRightMargin) ? page.PageWidth : page.PageHeight;
  // 40 percent of the page side the value lies along: 4896 for a left margin on a width of 12240.
  return MulDiv(along, 40, 100);
}

void TChangePageParamsOperation::Undo(TEditChangeInfo& change) {
  TDocument& d = Document();
  change = TEditChangeInfo{};
  if (Blocks.empty()) return;
  // Taken before the loop, whose swap leaves the section's former page in the first block.
  const int32_t mirror = Blocks.front().MirrorMargins;
  const uint8_t facing = Blocks.front().DifferentOddEven;
  std::vector<TSection*> sections;
  Sections(d, Range, sections);
  {
    TSwitchPushesGuard quiet(d);
    quiet.Off(TDocSwitch::ViewLive);
    quiet.On(TDocSwitch::ScrollStoresOnly);
    quiet.On(TDocSwitch::ZoomNoRedraw);
    quiet.On(TDocSwitch::NoWindowGeometry);
    const bool undoing = d.Switch(TDocSwitch::Undoing);
    for (size_t i = std::min(sections.size(), Blocks.size()); i-- > 0;) {
      TPageParams& page = sections[i]->Page;
      switch (Mode) {
        case pmWholePage:
          std::swap(page, Blocks[i]);
          break;
        case pmOrientation:
          if (undoing) {
            // Undo puts the stored page back whole, since turning it a second time would not
            // always restore it.
            page = Blocks[i];
          } else {
            Blocks[i] = page;
            TurnPage(page);
          }
          break;
        default:
          std::swap(PageField(page, Mode), PageField(Blocks[i], Mode));
          break;
      }
    }
    if (Mode == pmWholePage) {
      // Mirrored margins and different odd and even pages are set alike in the whole document, so
      // sections outside the range take them too.
      for (int32_t s = 0; s < d.SectionCount(); ++s) {
        d.Section(s).Page.MirrorMargins = mirror;
        d.Section(s).Page.DifferentOddEven = facing;
      }
    }
    d.UpdatePageMetrics();
    d.TabManager().InvalidateWorkTable();
    d.SetZoomMode(d.FitMode);
    d.ViewLayout().LayoutPageGrid(d);
  }
  d.SetSwitch(TDocSwitch::SectionBoundsStale, true);
  d.SetSwitch(TDocSwitch::ColumnLayoutsStale, true);
  change.FullRefresh = true;
  change.SetCaret(d.Caret, d.Caret.LineHint);
}

TFormatSectionOperation::TFormatSectionOperation(TDocument& d, const TSectionParams& n, const TDocRange& range)
    : TSubOperation(d), Range(range) {
  std::vector<TSection*> sections;
  Sections(d, range, sections);
  for (TSection* s : sections) {
    const TSectionParams& own = s->Params;
    const bool keepColumns = n.ColumnCount == kMixed;
    // The block starts from whichever side supplies the columns. Equal width, line and break kind
    // that were not given are then filled from the section, so their unset marks never reach it in
    // the swap.
    TSectionParams b = keepColumns ? own : n;
    bool recompute = false;
    if (n.EqualWidth == kMixed) {
      b.EqualWidth = own.EqualWidth;
    } else if (n.EqualWidth == -1) {
      // With -1, equal widths stay only where there are several columns and the section already
      // has them equal. Three columns with own EqualWidth 0 give 0, and the widths are computed
      // anew.
      const bool equalColumns = b.ColumnCount > 1 && own.EqualWidth == 1;
      b.EqualWidth = equalColumns ? 1 : 0;
      recompute = !equalColumns;
    } else {
      b.EqualWidth = n.EqualWidth;
      recompute = keepColumns && n.EqualWidth == 0 && own.EqualWidth == 1;
    }
    if (recompute) SetEqualColumnWidths(b, d.GetPageSectionOf(*s).Page);
    b.LineBetween = n.LineBetween == kMixed ? own.LineBetween : n.LineBetween;
    b.BreakKind = n.BreakKind == 255 ? own.BreakKind : n.BreakKind;
    Blocks.push_back(b);
  }
}

void TFormatSectionOperation::Undo(TEditChangeInfo& change) {
  TDocument& d = Document();
  change = TEditChangeInfo{};
  StartAtSectionOf(d, Range, change);
  std::vector<TSection*> sections;
  Sections(d, Range, sections);
  // Stops at the shorter list, so a section without a block keeps its parameters.
  for (size_t i = 0; i < sections.size() && i < Blocks.size(); ++i) std::swap(sections[i]->Params, Blocks[i]);
  // Break kinds decide which section sets each page's format.
  d.UpdateLargestPage();
  d.SetSwitch(TDocSwitch::SectionBoundsStale, true);
  d.SetSwitch(TDocSwitch::ColumnLayoutsStale, true);
}

TFormatPageNumberOperation::TFormatPageNumberOperation(TDocument& d, const TPageNumbering& numbering,
                                                       const TDocRange& range)
    : TSubOperation(d), Range(range) {
  std::vector<TSection*> sections;
  Sections(d, range, sections);
  // One copy per section, because after a run the entries hold the sections' former numbering,
  // which may differ from one to the next.
  Formats.assign(sections.size(), numbering);
}

void TFormatPageNumberOperation::Undo(TEditChangeInfo& change) {
  TDocument& d = Document();
  change = TEditChangeInfo{};
  StartAtSectionOf(d, Range, change);
  std::vector<TSection*> sections;
  Sections(d, Range, sections);
  for (size_t i = 0; i < sections.size() && i < Formats.size(); ++i) {
    TSection& s = *sections[i];
    const TPageNumbering was{s.PageNumberFormat, s.FirstPageNumber};
    s.PageNumberFormat = static_cast<uint8_t>(Formats[i].Style);
    s.FirstPageNumber = Formats[i].Start;
    Formats[i] = was;
  }
}

void TDocument::FormatSections(const TDocRange& range, const TSectionParams& settings, TEditChangeInfo& change,
                               TSubOperationSink* operation) {
  auto record = std::make_unique<TFormatSectionOperation>(*this, settings, range);
  change = TEditChangeInfo{};
  record->Redo(change);
  FileRecord(operation, std::move(record));
  change.SetCaret(Caret, kMixed);
  change.SetSelection(Selection);
}

void TDocument::ChangePageSettings(const TDocRange& range, const TPageParams& settings, TEditChangeInfo& change,
                                   TSubOperationSink* operation) {
  auto record = std::make_unique<TChangePageParamsOperation>(*this);
  record->Range = range;
  std::vector<TSection*> sections;
  Sections(*this, range, sections);
  const bool allMargins = settings.LeftMargin != kMixed && settings.RightMargin != kMixed &&
                          settings.TopMargin != kMixed && settings.BottomMargin != kMixed;
  // All four margins together mean a whole page. Otherwise the first given value in mode order is
  // the only one applied, and if there is none the page is turned, whatever settings.Orientation
  // holds.
  int32_t mode = pmOrientation;
  if (allMargins) {
    mode = pmWholePage;
  } else {
    TPageParams given = settings;
    for (int32_t m = pmLeftMargin; m <= pmFooterDistance && mode == pmOrientation; ++m)
      if (PageField(given, m) != kMixed) mode = m;
  }
  record->Mode = mode;
  for (TSection* s : sections) {
    TPageParams block = s->Page;
    if (mode == pmWholePage) {
      block = settings;
      ValidatePageParams(block);
    } else if (mode != pmOrientation) {
      TPageParams given = settings;
      // The limit comes from the section that sets the page, not always this one. On a width of
      // 12240 a left margin of 6000 becomes 4896, and a negative one 0.
      const int32_t limit = PageValueLimit(GetPageSectionOf(*s).Page, mode);
      PageField(block, mode) = std::clamp(PageField(given, mode), 0, limit);
    }
    record->Blocks.push_back(block);
  }
  change = TEditChangeInfo{};
  // Run before filing, since FileRecord takes over the step and it should then already hold the
  // former pages.
  record->Redo(change);
  FileRecord(operation, std::move(record));
  change.SetCaret(Caret, Caret.LineHint);
}

}  // namespace tavelmir
