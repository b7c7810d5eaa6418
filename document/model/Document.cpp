/*
 * Keeps a document's content and state: paragraphs, sections, fields, styles, page measurements,
 * switches and the safe copy. Paragraphs of all text parts stand in one list, and only partSizes_
 * tells where a part begins, so list and sizes must change together. Edits to paragraphs or
 * sections merely set a stale switch, and UpdateSectionBounds recomputes numbers and ranges at the
 * next lookup. Line layout, view layout and after-change work go through replaceable objects, with
 * null versions standing in when none is given. Construction and destruction follow the
 * dependencies between these pieces, so their order matters.
 */
#include "document/model/Document.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "document/layout/ReformatQueue.h"
#include "document/model/Clock.h"
#include "foundation/Errors.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/SharedManagers.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// A static inside a function is built at its first use, so other files can install layouts during
// their own static initialisation whatever the order.
TServiceValue<TDocumentLayouts>& LayoutsSlot() {
  static TServiceValue<TDocumentLayouts> slot(
      "document-layouts", TServiceDefault::StandIn, nullptr,
      [](const TDocumentLayouts& layouts) { return !layouts.Lines && !layouts.View; });
  return slot;
}
// Forces the slot into existence at program start even if nobody installs or asks for layouts.
[[maybe_unused]] const bool registered = (LayoutsSlot(), true);

const TDocumentLayouts& InstalledLayouts() { return LayoutsSlot().Get(); }

}  // namespace

void InstallDocumentLayouts(TDocumentLayouts layouts) { LayoutsSlot().Install(std::move(layouts)); }

TDocument::TDocument(TDocumentKind kind, TDocumentHost& host)
    : host_(host),
      lineLayouter_(std::make_unique<TNullLineLayouter>()),
      viewLayout_(std::make_unique<TNullViewLayout>()),
      afterChange_(std::make_unique<TNullAfterChangeProcessor>()),
      clock_(&TSteadyClock::Instance()) {
  SetSwitch(TDocSwitch::Constructing, true);
  // The two factories are optional independently; a missing one leaves the null version from the
  // initialiser list in place.
  if (const TDocumentLayouts& layouts = InstalledLayouts(); layouts.Lines) SetLineLayouter(layouts.Lines());
  if (const TDocumentLayouts& layouts = InstalledLayouts(); layouts.View) SetViewLayout(layouts.View());
  objects_ = std::make_unique<TObjectManager>(this);
  tabManager_ = std::make_unique<TTabManager>(this);
  // Takes the tab manager's pointer, so the tab manager has to be created first.
  styleList_ = std::make_unique<TStyleList>(this, tabManager_.get());
  Zoom = 100;

  DefaultCharFormat = FormatDefaults().Char;
  TypingFormat = DefaultCharFormat;

  // The first paragraph is valid from the start, so layout and painting of a
  // document that is neither loaded nor initialised see a paragraph mark.
  TParagraph& first = AppendParagraph(tpMain);
  first.EnsureParagraphMark();

  // There is at least one section from here on: lookups fall back to the last one, and
  // RemoveSection and DetachSection refuse to take the final one away.
  auto section = std::make_unique<TSection>(this);
  section->SetDefaults();
  sections_.push_back(std::move(section));

  // On while the zoom is set, because no window exists yet; the branch for windowed documents
  // turns it off once there is one.
  SetSwitch(TDocSwitch::NoWindowGeometry, true);
  SetZoom(100);

  if (kind == TDocumentKind::Background) {
    SetSwitch(TDocSwitch::Background, true);
  } else {
    window_ = host_.CreateWindow(*this);
    SetSwitch(TDocSwitch::NoWindowGeometry, false);
    ViewPageCount = 100;
    SetSwitch(TDocSwitch::HasWindow, true);
  }

  reformatQueue_ = std::make_unique<TParReformatingManager>(*this);
  // Marked stale so that the first lookup computes them instead of trusting the initial values.
  SetSwitch(TDocSwitch::SectionBoundsStale, true);
  SetSwitch(TDocSwitch::ColumnLayoutsStale, true);
  SetSwitch(TDocSwitch::FieldIndexStale, true);
  SetSwitch(TDocSwitch::Constructing, false);
}

TDocument::~TDocument() {
  File.reset();
  DiscardSafeCopy();
  // Paragraphs go before the pages: a line still placed on a page clears its entry in that page's
  // list when it is destroyed.
  paragraphs_.clear();
  reformatQueue_.reset();
  if (window_) {
    if (Switch(TDocSwitch::FreeWindowAtOnce) || host_.IsTerminating()) {
      window_.reset();
    } else {
      // The window outlives the document here, so it must let go of it before the host takes over
      // ownership and frees it later.
      window_->DetachDocument();
      host_.ReleaseWindowLater(std::move(window_));
    }
  }
  afterChange_.reset();
  styleList_.reset();
  Pages.clear();
  tabManager_.reset();
  objects_.reset();
  fields_.clear();
  sections_.clear();
}

void TDocument::InitNewDocument() {
  Info.Properties.Author = host_.UserName();
  Info.LastSavedBy = Info.Properties.Author;
  Info.Created = host_.Now();
  Info.Modified = Info.Created;

  SetSwitch(TDocSwitch::ViewLive, false);
  SetSwitch(TDocSwitch::AllPagesBuilt, false);
  // Keeps scrolling, zooming and page count changes from repainting while the document is half set
  // up. The same list is walked at the end to turn them off.
  const TDocSwitch quiet[] = {TDocSwitch::ScrollStoresOnly, TDocSwitch::PageCountNoRepaint, TDocSwitch::ZoomNoRedraw,
                              TDocSwitch::NoWindowGeometry, TDocSwitch::KeepView};
  for (TDocSwitch s : quiet) SetSwitch(s, true);

  Paragraph(0).EnsureParagraphMark();
  UpdatePageMetrics();
  // A blank document starts from the default styles; one filled from a
  // template keeps the template's and only gains a Normal style it lacks.
  if (TStyleManager* styles = StyleManagerIfCreated()) {
    if (styleList_->Count() == 0)
      AdoptStyles(styles->DefaultList());
    else
      styles->ImportDefaultStyle(*styleList_);
  }
  viewLayout_->LayoutPageGrid(*this);
  Caret = TCaretPos{};
  Selection = TDocRange{};
  SelectionAnchor = TCaretPos{};
  // The caret at the start types in the format there, that of the paragraph mark:
  // text typed into the new document and its mark have one format.
  if (!Switch(TDocSwitch::KeepTypingFormat)) GetCharFormat(0, 0, TypingFormat);

  SetSwitch(TDocSwitch::ViewLive, true);
  SetSwitch(TDocSwitch::JustOpened, true);
  SetSwitch(TDocSwitch::Initialised, true);
  SetSwitch(TDocSwitch::Untitled, true);
  SetSwitch(TDocSwitch::NewDocument, true);
  for (TDocSwitch s : quiet) SetSwitch(s, false);
}

// ---- Paragraph store

uint8_t TDocument::GetTextPart(int32_t paragraph) const {
  // Adds up the part sizes until the index falls below the running end. With sizes 10 and 2 first,
  // paragraph 11 is not below 10 but is below 12, so it lies in part 1.
  int32_t end = 0;
  for (uint8_t part = 0; part < kTextPartCount; ++part) {
    end += partSizes_[part];
    if (paragraph < end) return part;
  }
  // An index past the last paragraph also ends here, so a caller that needs the difference must
  // check the range itself.
  return tpHeadersFooters;
}

int32_t TDocument::GetPartStart(int part) const {
  int32_t start = 0;
  for (int p = 0; p < part && p < kTextPartCount; ++p) start += partSizes_[p];
  return start;
}

// The end is inclusive, so an empty part ends one before its start: after a part of 10 paragraphs
// an empty one runs from 10 to 9. AppendParagraph relies on this when it adds 1.
int32_t TDocument::GetPartEnd(int part) const { return GetPartStart(part) + partSizes_[part] - 1; }

TParagraph& TDocument::AppendParagraph(int part) { return InsertParagraph(GetPartEnd(part) + 1, part); }

TParagraph& TDocument::InsertParagraph(int32_t index, int part) {
  if (part < 0 || part >= kTextPartCount) throw EError("Text part " + std::to_string(part) + " does not exist");
  // Pulls the index into the given part. At a border the part decides: with 10 main paragraphs,
  // index 10 appends to the main text or comes first in the next part.
  index = std::clamp(index, GetPartStart(part), GetPartEnd(part) + 1);
  auto paragraph = std::make_unique<TParagraph>(this);
  paragraph->Index = index;
  // The list holds pointers, so this reference stays valid when later insertions shift the
  // entries.
  TParagraph& result = *paragraph;
  paragraphs_.insert(paragraphs_.begin() + index, std::move(paragraph));
  ++partSizes_[part];
  SetSwitch(TDocSwitch::SectionBoundsStale, true);
  return result;
}

void TDocument::DeleteParagraphs(int32_t index, int32_t count) {
  const int32_t total = ParagraphCount();
  if (index < 0 || count <= 0 || index >= total) return;
  count = std::min(count, total - index);
  // Counted for each part before any size changes, because GetTextPart works from the sizes. With
  // sizes 3 and 2, deleting two paragraphs from index 2 takes one from each.
  int32_t removed[kTextPartCount] = {0, 0, 0, 0};
  for (int32_t i = index; i < index + count; ++i) ++removed[GetTextPart(i)];
  for (int part = 0; part < kTextPartCount; ++part) partSizes_[part] -= removed[part];
  paragraphs_.erase(paragraphs_.begin() + index, paragraphs_.begin() + index + count);
  // The main text must keep at least one paragraph, so one holding just its mark replaces the last
  // one deleted.
  if (partSizes_[tpMain] == 0) {
    auto paragraph = std::make_unique<TParagraph>(this);
    paragraph->EnsureParagraphMark();
    paragraphs_.insert(paragraphs_.begin(), std::move(paragraph));
    partSizes_[tpMain] = 1;
  }
  SetSwitch(TDocSwitch::SectionBoundsStale, true);
}

// Exactly one side is inactive on screen: the stories while the main text is edited, the main text
// while a header or footer is open. In print painting and print preview neither is.
bool TDocument::IsParagraphInactive(int32_t paragraph) const {
  if (Switch(TDocSwitch::PrintPainting) || PrintPreview) return false;
  const bool isStory = GetTextPart(paragraph) == tpHeadersFooters;
  if (HeaderFooterField() == nullptr) return isStory;
  return !isStory;
}

// The caller must finish with FinishFilling, which makes sure that each paragraph has its mark
// again.
void TDocument::PrepareForFilling() { Paragraph(0).ClearContent(); }

void TDocument::FinishFilling() {
  for (auto& paragraph : paragraphs_) paragraph->EnsureParagraphMark();
  SetSwitch(TDocSwitch::SectionBoundsStale, true);
}

// ---- Sections

void TDocument::SwapParagraphs(int32_t a, int32_t b) {
  if (a == b) return;
  // Indexes outside the list throw through at(). Both paragraphs lose their lines, since these
  // were laid out for the old positions.
  std::swap(paragraphs_.at(static_cast<size_t>(a)), paragraphs_.at(static_cast<size_t>(b)));
  for (int32_t i : {a, b}) {
    TParagraph& p = *paragraphs_[static_cast<size_t>(i)];
    p.Index = i;
    p.FreeLines();
    p.SetLaidOut(false);
  }
  SetSwitch(TDocSwitch::SectionBoundsStale, true);
  SetSwitch(TDocSwitch::FieldIndexStale, true);
}

TSection& TDocument::InsertSection(int32_t index) {
  index = std::clamp(index, 0, SectionCount());
  auto section = std::make_unique<TSection>(this);
  section->SetDefaults();
  TSection& result = *section;
  sections_.insert(sections_.begin() + index, std::move(section));
  SetSwitch(TDocSwitch::SectionBoundsStale, true);
  return result;
}

void TDocument::RemoveSection(int32_t index) {
  // Refuses to remove the only section, on which LastSection and the page lookups depend.
  if (index < 0 || index >= SectionCount() || SectionCount() == 1) return;
  sections_.erase(sections_.begin() + index);
  SetSwitch(TDocSwitch::SectionBoundsStale, true);
}

std::unique_ptr<TSection> TDocument::DetachSection(const TSection* section) {
  auto it = std::find_if(sections_.begin(), sections_.end(),
                         [section](const std::unique_ptr<TSection>& s) { return s.get() == section; });
  // The last section is refused as well as an unknown one, because it covers the text after the
  // last break. On success the caller owns the result.
  if (it == sections_.end() || it + 1 == sections_.end()) return nullptr;
  std::unique_ptr<TSection> result = std::move(*it);
  sections_.erase(it);
  SetSwitch(TDocSwitch::SectionBoundsStale, true);
  return result;
}

TSection& TDocument::AttachSection(std::unique_ptr<TSection> section) {
  TSection& result = *section;
  // Inserted at the front so that the last section stays last; the sort then moves it to the place
  // of the break that names it.
  sections_.insert(sections_.begin(), std::move(section));
  OrderSectionsByText();
  return result;
}

void TDocument::OrderSectionsByText() {
  // Section order is text order: the sections named by breaks of the main
  // text first, in their order, then the others, the last one last.
  std::vector<std::unique_ptr<TSection>> ordered;
  ordered.reserve(sections_.size());
  // Taken out first so that no break can move it. With sections A, B, C and breaks naming B and
  // then A, the result is B, A, C.
  std::unique_ptr<TSection> last = std::move(sections_.back());
  sections_.pop_back();
  const int32_t lastMain = GetPartEnd(tpMain);
  for (int32_t p = 0; p < lastMain; ++p) {
    if (!paragraphs_[p]->EndsWithSectionBreak()) continue;
    TSection* mark = paragraphs_[p]->GetSectionMark();
    // Sections already moved leave nil entries behind, so a second break that names the same
    // section finds nothing and adds nothing.
    auto it = std::find_if(sections_.begin(), sections_.end(),
                           [mark](const std::unique_ptr<TSection>& s) { return s && s.get() == mark; });
    if (it != sections_.end()) ordered.push_back(std::move(*it));
  }
  for (auto& s : sections_)
    if (s) ordered.push_back(std::move(s));
  ordered.push_back(std::move(last));
  sections_ = std::move(ordered);
  SetSwitch(TDocSwitch::SectionBoundsStale, true);
}

int32_t TDocument::SectionIndexOf(const TSection& section) const {
  for (int32_t i = 0; i < SectionCount(); ++i)
    if (sections_[i].get() == &section) return i;
  // A section not in this document is treated as the last one, so the result can be used as an
  // index without a check.
  return SectionCount() - 1;
}

void TDocument::UpdateSectionBounds() {
  if (!Switch(TDocSwitch::SectionBoundsStale)) return;
  SetSwitch(TDocSwitch::SectionBoundsStale, false);
  // Gives each section a number by list order first; the loop below overwrites it for sections
  // that a break names.
  for (int32_t i = 0; i < SectionCount(); ++i) sections_[i]->Number = i;
  int32_t first = 0;
  int32_t count = 0;
  const int32_t lastMain = GetPartEnd(tpMain);
  if (SectionCount() >= 2) {
    // With breaks at paragraphs 3 and 7 and the main text ending at 9, the ranges become 0..3,
    // 4..7 and, for the last section, 8..9.
    for (int32_t p = 0; p < lastMain; ++p) {
      if (!paragraphs_[p]->EndsWithSectionBreak()) continue;
      TSection* section = paragraphs_[p]->GetSectionMark();
      // A break whose section is gone still ends a section of the text; the
      // numbering follows the text, so the break's place is kept.
      if (section && section != &LastSection()) {
        section->Number = count;
        section->FirstParagraph = first;
        section->LastParagraph = p;
      }
      ++count;
      first = p + 1;
    }
  }
  TSection& last = LastSection();
  last.Number = count;
  last.FirstParagraph = std::min(first, lastMain);
  last.LastParagraph = lastMain;
  UpdateLargestPage();
}

TSection& TDocument::GetSectionOfParagraph(int32_t paragraph) {
  UpdateSectionBounds();
  // Text outside the main part has no section of its own. A story open for editing takes the
  // section of the page it is edited on; everything else takes the last section.
  if (GetTextPart(paragraph) != tpMain) {
    TField* story = HeaderFooterField();
    if (story && GetTextPart(paragraph) == tpHeadersFooters && story->Range.Start.Paragraph <= paragraph &&
        paragraph <= story->Range.End.Paragraph && HeaderFooterPage >= 0 &&
        HeaderFooterPage < static_cast<int32_t>(Pages.size()))
      return GetSectionOfPage(HeaderFooterPage);
    return LastSection();
  }
  for (auto& section : sections_)
    if (section->FirstParagraph <= paragraph && paragraph <= section->LastParagraph) return *section;
  return LastSection();
}

// BreakKind tells how a section ends, so a continuous break joins the next section to this one's
// page format. If section 0 ends with a page break and section 1 continuously, section 2 takes its
// page from section 1.
TSection& TDocument::GetPageSectionOf(const TSection& section) {
  int32_t index = SectionIndexOf(section);
  while (index > 0 && sections_[index - 1]->Params.BreakKind == bkContinuous) --index;
  return *sections_[index];
}

TSection& TDocument::GetPageSection(int32_t paragraph) { return GetPageSectionOf(GetSectionOfParagraph(paragraph)); }

TSection& TDocument::GetSectionOfPage(int32_t page) {
  // A page number past the end is cut to the last page. A page without lines takes the section of
  // the nearest earlier page that has some, and without any the first paragraph decides.
  for (int32_t p = std::min<int32_t>(page, static_cast<int32_t>(Pages.size()) - 1); p >= 0; --p) {
    for (const TParLine* line : Pages[p]->Lines)
      if (line && line->Paragraph) return GetPageSection(line->Paragraph->Index);
  }
  return GetPageSection(0);
}

void TDocument::GetSectionsInRange(const TDocRange& range, std::vector<TSection*>& list) {
  list.clear();
  UpdateSectionBounds();
  TDocRange r = range;
  NormalizeRange(r);
  for (auto& section : sections_) {
    // Relies on sections standing in text order: those before the range are skipped and the first
    // one behind it ends the search.
    if (section->LastParagraph < r.Start.Paragraph) continue;
    if (section->FirstParagraph > r.End.Paragraph) break;
    list.push_back(section.get());
  }
  // Nothing matches when the range lies outside the main text, so the list is filled with one
  // section and callers may use front() unchecked.
  if (list.empty()) list.push_back(&GetSectionOfParagraph(r.Start.Paragraph));
}

void TDocument::GetSelectionColumns(TSectionParams& params) {
  if (IsRangeEmpty(Selection)) {
    params = GetSectionOfParagraph(Caret.Paragraph).Params;
    return;
  }
  std::vector<TSection*> list;
  GetSectionsInRange(Selection, list);
  params = list.front()->Params;
  // Starts from the first section's values and turns a setting into kMixed as soon as another
  // selected section differs from the first.
  for (size_t i = 1; i < list.size(); ++i) {
    const TSectionParams& other = list[i]->Params;
    if (!SameColumns(list.front()->Params, other)) params.ColumnCount = kMixed;
    if (other.EqualWidth != list.front()->Params.EqualWidth) params.EqualWidth = kMixed;
    if (other.LineBetween != list.front()->Params.LineBetween) params.LineBetween = kMixed;
  }
}

void TDocument::GetCaretPageParams(TPageParams& params) { params = GetPageSection(Caret.Paragraph).Page; }

bool TDocument::HasColumns() const {
  return std::any_of(sections_.begin(), sections_.end(),
                     [](const std::unique_ptr<TSection>& s) { return s->Params.ColumnCount != 1; });
}

bool TDocument::HasMixedPageSizes() const {
  const TPageParams& first = sections_.front()->Page;
  return std::any_of(sections_.begin(), sections_.end(), [&first](const std::unique_ptr<TSection>& s) {
    return s->Page.PageWidth != first.PageWidth || s->Page.PageHeight != first.PageHeight;
  });
}

// A section without its own story in this slot inherits the nearest earlier one: if only section 1
// has it, section 3 shows that of section 1. Nil when no section up to this one has it.
TField* TDocument::GetHeaderFooter(int32_t sectionIndex, int slot) const {
  for (int32_t i = std::min(sectionIndex, SectionCount() - 1); i >= 0; --i)
    if (TField* story = sections_[i]->HeaderFooter(slot)) return story;
  return nullptr;
}

// ---- Page metrics

void TDocument::UpdateSectionPixelMetrics() {
  for (auto& section : sections_) {
    TPageParams& p = section->Page;
    p.PageWidthPx = TwipsToScreenPixels(p.PageWidth);
    p.PageHeightPx = TwipsToScreenPixels(p.PageHeight);
    p.LeftMarginPx = TwipsToScreenPixels(p.LeftMargin);
    p.RightMarginPx = TwipsToScreenPixels(p.RightMargin);
    p.TopMarginPx = TwipsToScreenPixels(p.TopMargin);
    p.BottomMarginPx = TwipsToScreenPixels(p.BottomMargin);
    p.PageWidthZoomed = TwipsToPixelsX(p.PageWidth);
    p.PageHeightZoomed = TwipsToPixelsY(p.PageHeight);
    p.PageHeightZoomedPlus15 = p.PageHeightZoomed + 15;
    // Zoomed margins are computed from the pixel values set above, so those must be assigned
    // first; zoomed page sizes come straight from the twips.
    p.LeftMarginZoomed = ApplyZoomX(p.LeftMarginPx);
    p.RightMarginZoomed = ApplyZoomX(p.RightMarginPx);
    p.TopMarginZoomed = ApplyZoomY(p.TopMarginPx);
    p.BottomMarginZoomed = ApplyZoomY(p.BottomMarginPx);
  }
  LargestPage.WidthPx = TwipsToScreenPixels(LargestPage.Width);
  LargestPage.HeightPx = TwipsToScreenPixels(LargestPage.Height);
  LargestPage.WidthZoomed = TwipsToPixelsX(LargestPage.Width);
  LargestPage.HeightZoomed = TwipsToPixelsY(LargestPage.Height);
}

// To be called after a page format or margin changes. It drops all pages, so pagination has to
// build them again.
void TDocument::UpdatePageMetrics() {
  UpdateSectionPixelMetrics();
  for (auto& section : sections_) {
    TPageParams& p = section->Page;
    // Subtracts in twips and converts once, so the rounding of three pixel values does not add up.
    // In width, 12240 less two margins of 1800 leaves 8640.
    p.TextHeightPx = TwipsToScreenPixels(p.PageHeight - p.TopMargin - p.BottomMargin);
    p.TextWidth = p.PageWidth - p.LeftMargin - p.RightMargin;
  }
  UpdateLargestPage();
  Pages.clear();
  SetSwitch(TDocSwitch::AllPagesBuilt, false);
}

void TDocument::UpdateLargestPage() {
  TLargestPage largest;
  // Only page-format sections set a page: walk back from the last, stepping
  // over chains of continuous breaks to the section that starts each page run.
  for (int32_t i = SectionCount() - 1; i >= 0; --i) {
    const TSection& pageSection = GetPageSectionOf(*sections_[i]);
    const TPageParams& p = pageSection.Page;
    largest.Width = std::max(largest.Width, p.PageWidth);
    largest.Height = std::max(largest.Height, p.PageHeight);
    largest.TextWidth = std::max(largest.TextWidth, p.TextWidth);
    // Jumps to the start of the run so that the loop goes on before it. If sections 1 and 2 end
    // continuously, section 3 leads to 1, and 0 comes next.
    i = SectionIndexOf(pageSection);
  }
  largest.WidthPx = TwipsToScreenPixels(largest.Width);
  largest.HeightPx = TwipsToScreenPixels(largest.Height);
  largest.WidthZoomed = TwipsToPixelsX(largest.Width);
  largest.HeightZoomed = TwipsToPixelsY(largest.Height);
  LargestPage = largest;
}

void TDocument::GetPageMargins(const TPageParams& page, int32_t pageIndex, TPageMargins& m) const {
  m.Left = page.LeftMargin;
  m.Right = page.RightMargin;
  m.LeftPx = page.LeftMarginPx;
  m.RightPx = page.RightMarginPx;
  m.LeftZoomed = page.LeftMarginZoomed;
  m.RightZoomed = page.RightMarginZoomed;
  // Page indexes count from 0, so mirroring exchanges the margins on the second, fourth and later
  // even pages. The twip, pixel and zoomed values must be swapped together to stay consistent.
  if (page.MirrorMargins != 0 && (pageIndex & 1) != 0) {
    std::swap(m.Left, m.Right);
    std::swap(m.LeftPx, m.RightPx);
    std::swap(m.LeftZoomed, m.RightZoomed);
  }
}

// ---- Fields and managers

TField& TDocument::AddField(std::unique_ptr<TField> field) {
  fields_.push_back(std::move(field));
  SetSwitch(TDocSwitch::FieldIndexStale, true);
  // The reference is to the field object itself, so sorting or growing the list does not
  // invalidate it.
  return *fields_.back();
}

void TDocument::RemoveField(const TField* field) {
  // Matches by address without reading through the pointer; a field that is not in the list is
  // ignored.
  auto it = std::find_if(fields_.begin(), fields_.end(),
                         [field](const std::unique_ptr<TField>& f) { return f.get() == field; });
  if (it == fields_.end()) return;
  fields_.erase(it);
  SetSwitch(TDocSwitch::FieldIndexStale, true);
}

// Unlike RemoveField this keeps the field alive and hands it to the caller, so that it can be put
// back with AddField.
std::unique_ptr<TField> TDocument::DetachField(const TField* field) {
  auto it = std::find_if(fields_.begin(), fields_.end(),
                         [field](const std::unique_ptr<TField>& f) { return f.get() == field; });
  if (it == fields_.end()) return nullptr;
  std::unique_ptr<TField> result = std::move(*it);
  fields_.erase(it);
  SetSwitch(TDocSwitch::FieldIndexStale, true);
  return result;
}

void TDocument::SortFields() {
  // Stable, so fields whose positions compare equal keep their present order.
  std::stable_sort(fields_.begin(), fields_.end(), [](const std::unique_ptr<TField>& a, const std::unique_ptr<TField>& b) {
    return CompareFieldPositions(*a, *b) < 0;
  });
}

void TDocument::SetStyleList(std::unique_ptr<TStyleList> list) {
  // Both checks stand before the assignment, so a refused list leaves the current style sheet in
  // use.
  if (!list) throw EError("A document cannot be without its style sheet");
  if (list->TabManager != tabManager_.get()) throw EError("A style sheet must use its document's tab tables");
  styleList_ = std::move(list);
}

std::unique_ptr<TStyleList> TDocument::SwapStyleList(std::unique_ptr<TStyleList> list) {
  // The document has no style sheet until SetStyleList succeeds, so a refusal has to put the old
  // one back before the exception goes on.
  std::unique_ptr<TStyleList> old = std::move(styleList_);
  try {
    SetStyleList(std::move(list));
  } catch (...) {
    styleList_ = std::move(old);
    throw;
  }
  return old;
}

void TDocument::AdoptStyles(const TStyleList& source) {
  styleList_->Assign(source);
  // Tab table indexes name tables of the source's manager: register each
  // table with this document's manager and point the style at it.
  for (int32_t i = 0; i < styleList_->Count(); ++i) {
    int32_t& tabs = styleList_->Item(i).ParFormat[psTabTable];
    // A negative index names no table and is kept as it is.
    if (tabs < 0) continue;
    // If the source's table 5 is registered here as 2, the style gets 2. An index the source
    // cannot resolve becomes -1 rather than pointing at an unrelated table.
    tabs = (source.TabManager && source.TabManager->IsValidIndex(tabs))
               ? tabManager_->RegisterTable(source.TabManager->Table(tabs))
               : -1;
  }
}

void TDocument::SetLineLayouter(std::unique_ptr<TLineLayouter> layouter) {
  // Nil installs the null version, here and in the next two setters, so callers can use the object
  // without testing it.
  lineLayouter_ = layouter ? std::move(layouter) : std::make_unique<TNullLineLayouter>();
}

void TDocument::SetViewLayout(std::unique_ptr<TViewLayout> layout) {
  viewLayout_ = layout ? std::move(layout) : std::make_unique<TNullViewLayout>();
}

void TDocument::SetAfterChangeProcessor(std::unique_ptr<TAfterChangeProcessor> processor) {
  afterChange_ = processor ? std::move(processor) : std::make_unique<TNullAfterChangeProcessor>();
}

// ---- State

void TDocument::SetModified(bool modified) {
  // The interface is refreshed only when the state really changes, not at each edit of an already
  // modified document.
  if (modified_ == modified) return;
  modified_ = modified;
  host_.RequestInterfaceUpdate();
}

bool TDocument::IsTemplate() const {
  return !Switch(TDocSwitch::Untitled) && host_.IsTemplateFile(FileName);
}

void TDocument::BeginSensitiveOperation() {
  ++sensitiveDepth_;
  host_.BeginSensitiveOperation(*this);
}

void TDocument::EndSensitiveOperation() {
  // An end without a matching begin is ignored and not passed on, so the host's begin and end
  // calls stay balanced.
  if (sensitiveDepth_ == 0) return;
  --sensitiveDepth_;
  host_.EndSensitiveOperation(*this);
}

void TDocument::MarkForEmergencySave() {
  // One failure can unwind several nested operations; the flag lets only the first of them notify
  // the host.
  if (emergencySave_) return;
  emergencySave_ = true;
  host_.SensitiveOperationFailed(*this);
}

TSensitiveOperation::TSensitiveOperation(TDocument& document)
    : document_(document), uncaught_(std::uncaught_exceptions()) {
  document_.BeginSensitiveOperation();
}

TSensitiveOperation::~TSensitiveOperation() {
  // Compares with the count at construction, not with 0, so an operation started during another
  // exception's unwinding is not taken as failed. The mark is set before the end is reported,
  // while the operation is still open.
  if (std::uncaught_exceptions() > uncaught_) document_.MarkForEmergencySave();
  document_.EndSensitiveOperation();
}

// ---- Switch stack

void TDocument::PushFlag(TDocSwitch s) {
  const int number = static_cast<int>(s);
  // Packs the number and the old state into one entry: switch 19 is stored as 19 when off and as
  // 65555 when on.
  switchStack_.push_back(number + (switches_[number] != 0 ? 65536 : 0));
}

void TDocument::PushFlagOn(TDocSwitch s) {
  PushFlag(s);
  SetSwitch(s, true);
}

void TDocument::PushFlagOff(TDocSwitch s) {
  PushFlag(s);
  SetSwitch(s, false);
}

void TDocument::PopFlags(int32_t count) {
  // Restores the latest entry first, so a switch pushed twice ends with its oldest state. Asking
  // for more entries than there are just empties the stack.
  while (count-- > 0 && !switchStack_.empty()) {
    const int32_t entry = switchStack_.back();
    switchStack_.pop_back();
    // The low seven bits give the number and bit 16 the state: 65555 yields switch 19, on.
    const int number = entry & 127;
    if (number < kDocSwitchCount) switches_[number] = (entry >> 16) & 1;
  }
}

// ---- Safe copies

TSafeCopyMode TDocument::SafeCopyModeFor(bool encryptionAvailable) const {
  if (Format != kEncryptedFormat) return TSafeCopyMode::Plain;
  // Without encryption an encrypted document gets no safe copy at all, since a plain one would put
  // its text on disk in the clear.
  return encryptionAvailable ? TSafeCopyMode::Encrypted : TSafeCopyMode::NotWritten;
}

void TDocument::NoteSafeCopyWritten(const std::string& path, bool encrypted) {
  // Checked before anything is stored, so a refused copy does not replace the path and state of an
  // earlier one.
  if (Format == kEncryptedFormat && !encrypted)
    throw EError("The safe copy of an encrypted document must be written encrypted");
  safeCopyPath_ = path;
  SetSwitch(TDocSwitch::SafeCopyExists, true);
  SetSwitch(TDocSwitch::SafeCopyEncrypted, encrypted);
}

void TDocument::WipeSafeCopy() const {
  TFileSystem& fs = FileSystem();
  // Never follow a link: only the regular file we wrote is overwritten.
  const std::optional<TFileInfo> info = fs.Stat(safeCopyPath_);
  if (!info || !info->IsRegular) return;
  try {
    const std::unique_ptr<TFile> out = fs.OpenExisting(safeCopyPath_, TFileAccess::ReadWrite, TFileShare::ShareNone);
    static const char zeros[16384] = {};
    // Overwrites exactly the file's length: 40000 bytes go out as 16384, 16384 and 7232.
    for (int64_t done = 0; done < info->Size;) {
      const auto block = static_cast<int32_t>(std::min<int64_t>(sizeof zeros, info->Size - done));
      out->Write(zeros, block);
      done += block;
    }
    // Forces the zeros out before the caller deletes the file; otherwise they might be dropped
    // from the cache unwritten.
    out->Sync();
  } catch (const EFileError&) {
    // What could not be wiped is still deleted.
  }
}

void TDocument::DiscardSafeCopy() {
  // Closes the document's own handle first, because the wipe opens the file without sharing.
  SafeCopyFile.reset();
  if (!Switch(TDocSwitch::SafeCopyExists)) return;
  // A copy that is not known to be encrypted may hold clear text of an
  // encrypted document (one left by an older run): wipe it before deleting.
  if (Format == kEncryptedFormat && !Switch(TDocSwitch::SafeCopyEncrypted)) WipeSafeCopy();
  // The destructor calls this, so a file error must not escape. The path and switches are cleared
  // even if the file could not be removed.
  try {
    FileSystem().Remove(safeCopyPath_);
  } catch (const EFileError&) {
  }
  safeCopyPath_.clear();
  SetSwitch(TDocSwitch::SafeCopyExists, false);
  SetSwitch(TDocSwitch::SafeCopyEncrypted, false);
}

// ---- Names

void TDocument::MakeNewDocumentName(std::string& name) {
  std::string folder = host_.NewDocumentsFolder();
  if (folder.empty()) folder = host_.CurrentFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string extension = host_.DefaultExtension(Format);
  // The counter runs from 1 to 99 and wraps, so 99 attempts try each number once. Counter 7 gives
  // a name starting with Doc07 and leaves 8 for the next document.
  for (int attempt = 0; attempt < 99; ++attempt) {
    int32_t counter = host_.NewDocumentCounter();
    if (counter < 1 || counter > 99) counter = 1;
    host_.SetNewDocumentCounter(counter == 99 ? 1 : counter + 1);
    // Room for two digits and the terminator, which holds only because the counter was limited to
    // 99 above.
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(counter));
    name = folder + "Doc" + digits + "." + extension;
    if (!host_.IsDocumentOpen(name)) return;
  }
  throw EError("No free name for a new document");
}

void SanitizeFileName(std::string& text, bool controlCharactersOnly) {
  static const std::string kNotInFileNames = "/\\:*?\"<>|";
  for (char& ch : text) {
    // Compared as unsigned, so that bytes from 128 up are kept and not mistaken for control
    // characters.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || (!controlCharactersOnly && kNotInFileNames.find(ch) != std::string::npos)) ch = ' ';
  }
  // Forbidden characters became spaces and those at the ends are cut, so " a/b:" ends as "a b".
  // Text with nothing but spaces becomes empty.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
}

namespace {

bool IsSentenceEnder(uint8_t c) { return c == '!' || c == '.' || c == '?'; }
bool IsSentencePunctuation(uint8_t c) {
  return IsSentenceEnder(c) || c == ',' || c == ';' || c == ':' || c == ' ';
}

// The plain text of the sentence that starts a paragraph: up to and with its
// enders, codes mapped as the text of a range maps them.
std::string FirstSentenceText(const TParagraph& paragraph) {
  std::string text;
  bool ended = false;
  for (int32_t i = 0; i < paragraph.TextLength() && text.size() < 1024; ++i) {
    const uint8_t c = paragraph.TextAt(i);
    // Stops at the first other character after an ender, so a run of enders is kept whole:
    // "Really?! Yes" gives "Really?!".
    if (ended && !IsSentenceEnder(c)) break;
    switch (c) {
      case tcNonBreakingSpace: text += ' '; continue;
      case tcNonBreakingHyphen: text += '-'; continue;
      // 151 and 150 are the em and en dash in the Windows-1252 code page. The continue belongs to
      // the loop, so these bytes skip the tests below.
      case tcEmDash: text += static_cast<char>(151); continue;
      case tcEnDash: text += static_cast<char>(150); continue;
      default: break;
    }
    // Other control codes, the paragraph mark among them, are left out without ending the
    // sentence.
    if (c < 32) continue;
    text += static_cast<char>(c);
    if (IsSentenceEnder(c)) ended = true;
  }
  return text;
}

}  // namespace

void TDocument::SuggestName(const std::string& defaultName, bool asTitle, std::string& result) const {
  std::string text;
  // Tries the main paragraphs in turn until one yields text; a sentence made only of punctuation
  // is stripped to nothing and the search goes on.
  for (int32_t p = 0; p <= GetPartEnd(tpMain) && text.empty(); ++p) {
    const TParagraph& paragraph = *paragraphs_[p];
    // A length of 1 is just the paragraph mark.
    if (paragraph.TextLength() <= 1) continue;
    std::string sentence = FirstSentenceText(paragraph);
    while (!sentence.empty() && IsSentencePunctuation(static_cast<uint8_t>(sentence.back()))) sentence.pop_back();
    text = sentence;
  }
  // A title loses only control characters and may keep a slash or colon; a file name loses those
  // as well.
  SanitizeFileName(text, asTitle);
  if (text.empty()) {
    result = defaultName;
    return;
  }
  if (asTitle) {
    result = text;
    return;
  }
  if (text.size() > 100) text.resize(100);
  // Trimmed again because the cut at 100 bytes may leave a space at the end.
  SanitizeFileName(text, false);
  const size_t dot = defaultName.rfind('.');
  const size_t slash = defaultName.rfind('/');
  // A dot counts only after the last slash, so a folder such as "v1.2" is not taken for an
  // extension. The folder of the default name is not carried over to the result.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  result = text + (hasExtension ? defaultName.substr(dot) : std::string());
}

}  // namespace tavelmir
