/*
 * Builds the pages of a document from a given page index on by placing laid-out lines into column
 * pages, merging the columns of each page and appending the result to the document. Control runs
 * from page to section part, column, paragraph and line, and result codes travel back up to decide
 * whether a new column, part or page comes next. The paginator's members carry the position in the
 * text, the note counters and an open run of keep-with-next paragraphs between these levels; they
 * are saved and put back when placed text has to be taken off again. Placed lines must stay a
 * prefix of the text, as the next line to place is found from the page pointer in each line. The
 * free functions at the end number the note references and start the paginator.
 */
#include "document/layout/Pagination.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

#include "document/layout/LineBreaker.h"
#include "document/layout/PageFieldServices.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "foundation/Rounding.h"
#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {

TServiceSlot<TPaginationProgress>& ProgressSlot() {
  static TServiceSlot<TPaginationProgress> slot("pagination-progress");
  return slot;
}
// The comma expression calls ProgressSlot() while static objects are initialised, so the slot is
// built then and not at its first use.
[[maybe_unused]] const bool registered = (ProgressSlot(), true);

// Results of placing a paragraph's lines.
enum TLinesResult { lrNone = 0, lrPart = 1, lrAll = 2, lrBlankPage = 3 };

// Results of placing a column and a section part.
enum TColumnResult {
  // The numeric order matters. PlaceColumns stops at any result from crPageFull up, so only crFull
  // and crColumnBreak lead on to the next column, and PlaceColumn drops the open chain for
  // crColumnBreak to crSectionPage. A new value must fit both comparisons.
  crFull = 0,         // the column is full
  crColumnBreak = 1,
  crPageFull = 2,     // page break, or the page is full
  crContinuous = 3,   // the section ended with a continuous break
  crSectionPage = 4,  // the section ended with a break that starts a page
  crEmpty = 5,        // nothing could be placed in the column
  crEndOfText = 6,
};

// kMixed is treated like 0, so only a definite nonzero setting counts. The three tests after this
// one follow the same rule.
bool KeepsWithNext(const TParagraph& p) { return p.Format[psKeepNext] != 0 && p.Format[psKeepNext] != kMixed; }
bool KeepsTogether(const TParagraph& p) {
  return p.Format[psKeepTogether] != 0 && p.Format[psKeepTogether] != kMixed;
}
bool BreaksPageBefore(const TParagraph& p) {
  return p.Format[psPageBreakBefore] != 0 && p.Format[psPageBreakBefore] != kMixed;
}
bool HasWidowControl(const TParagraph& p) {
  return p.Format[psWidowControl] != 0 && p.Format[psWidowControl] != kMixed;
}

// A line whose paragraph has no section mark gives bkNextPage, so a break without parameters
// starts a new page instead of continuing on the same one.
int32_t BreakKindOfLine(const TParLine& line) {
  const TSection* section = line.Paragraph ? line.Paragraph->GetSectionMark() : nullptr;
  return section ? section->Params.BreakKind : bkNextPage;
}

// The first line not yet on a page: placed lines are always a prefix.
int32_t FirstUnplacedLine(const TParagraph& p, int32_t from = 0) {
  // Lines are placed from the first on: a placed line before `from` means
  // every line before it is placed too, so a long paragraph is not walked
  // from its start for each of its pages.
  int32_t i = from > 0 && from <= p.GetLineCount() && p.Lines[from - 1]->Page != nullptr ? from : 0;
  while (i < p.GetLineCount() && p.Lines[i]->Page != nullptr) ++i;
  // Equals the line count when every line is placed, which PlaceLines answers with lrAll.
  return i;
}

// An explicit text width wins; otherwise it is what the margins leave, and not below 0. A page
// width of 12000 with margins of 1000 and 1500 gives 9500.
int32_t TextWidthOf(const TPageParams& page) {
  return page.TextWidth > 0 ? page.TextWidth : std::max(0, page.PageWidth - page.LeftMargin - page.RightMargin);
}

// Takes every paragraph from firstParagraph on off a page, last first.
void RemoveParagraphsFrom(TPage& page, int32_t firstParagraph) {
  // Paragraphs stand on a page in index order, so the loop can stop at the first one below
  // firstParagraph. Going from the back keeps the remaining positions valid.
  while (!page.Paragraphs.empty() && page.Paragraphs.back().Paragraph->Index >= firstParagraph)
    page.RemoveParagraph(static_cast<int32_t>(page.Paragraphs.size()) - 1);
  // The page has room again. A flag left set would make PlaceColumn report a full page and refuse
  // to pull a later chain off it.
  page.Full = 0;
}

bool IsNoteReference(const TField* field) { return field && field->Kind == TFieldKind::NoteReference; }
// A reference without a linked note counts as a footnote here, and so in every counter and format
// choice that follows.
bool IsEndnoteReference(const TField& reference) {
  const TField* note = reference.LinkedNote();
  return note && note->Endnote != 0;
}

// Calls visit(field) for each note reference that begins within a line.
template <typename F>
void ForEachNoteReference(const TParLine& line, F&& visit) {
  const TMemory& runs = line.Paragraph->Runs;
  // Both ends are clamped to the run buffer, so a line range that reaches past it is cut short:
  // start 90 and length 20 in a buffer of 100 visit 90 to 100.
  const int32_t start = std::clamp(line.RunStart, 0, runs.Size);
  const int32_t end = std::clamp(line.RunStart + line.RunLength, start, runs.Size);
  TRunWalker walker(runs.Data + start, end - start);
  TRunItem item;
  while (walker.Next(item)) {
    // Only the begin record counts, so a reference that wraps onto a second line is visited once,
    // for the line where it starts.
    if (!item.IsRecord || item.Kind != rkFieldBegin) continue;
    // The record holds a handle, not a pointer. It may resolve to null, which IsNoteReference
    // turns down.
    TField* field = ResolveHandle<TField>(static_cast<THandleTable::Handle>(item.Value));
    if (IsNoteReference(field)) visit(*field);
  }
}

// PlaceLines calls this for lines that are really placed, so the counters hold the number of the
// next reference to come. References with AutoNumbered off use up no number.
void AdvanceCounters(const TParLine& line, TNoteCounters& counters) {
  ForEachNoteReference(line, [&counters](TField& reference) {
    if (!reference.AutoNumbered) return;
    if (IsEndnoteReference(reference))
      ++counters.Endnotes;
    else
      ++counters.Footnotes;
  });
}

class TPaginator {
 public:
  // lastPage is an index: Run may stop once the page with that index exists. countBefore serves
  // the progress text alone.
  TPaginator(TDocument& document, int32_t lastPage, int32_t countBefore)
      : doc_(document), lastPage_(lastPage), countBefore_(countBefore) {}
  void Run(int32_t firstPage);

 private:
  // A run of keep-with-next paragraphs whose follower is not settled yet. First is the paragraph
  // it begins with, Page the column page or finished page that paragraph begins on, and Saved the
  // counters before it, so that moving the run can also rewind the note numbers. Page is not owned
  // and has to be redirected or cleared when its page goes away.
  struct TChain {
    bool Open = false;
    int32_t First = 0;
    TPage* Page = nullptr;
    TNoteCounters Saved;
  };

  int32_t StartParagraph(int32_t firstPage) const;
  void FindNotes();
  TNoteCounters CountersBefore(int32_t firstPage, int32_t beforeParagraph) const;
  void ReopenChain(int32_t firstPage);
  void NewPage();
  void ChooseHeaderFooter();
  int32_t LayoutStory(TField* story, const TSection& section);
  int PlaceSectionPart(int32_t available, int32_t& height);
  int PlaceColumns(int32_t available);
  int PlaceColumn(int32_t column, int32_t width, int32_t available);
  int ColumnResultFromLastLine(const TPage& page) const;
  int PlaceLines(TParagraph& p, int32_t firstLine, TPage& column, int32_t width, int32_t available);
  int32_t DroppedSpaceBefore(const TParagraph& p, const TParLine& line, const TPage& column) const;
  bool NothingOnPageBefore(const TPage& column) const;
  bool ChainAtTop() const;
  bool ChainMovable(const TPage& column) const;
  void MoveChain(TPage& column);
  void UndoPart(size_t firstColumn, int32_t paragraph, const TNoteCounters& counters, const TChain& chain);
  void FinishPage();

  TDocument& doc_;
  int32_t lastPage_;
  int32_t countBefore_;
  // Index of the last main-text paragraph, inclusive; para_ > lastMain_ means that all text is
  // placed.
  int32_t lastMain_ = 0;
  // The paragraph to place next. It moves on only when the last line of the paragraph is placed,
  // so a split paragraph is met again in the next column.
  int32_t para_ = 0;
  // The first unplaced line of paragraph hintParagraph_ when it was last placed.
  int32_t hintParagraph_ = -1, hintLine_ = 0;
  TSection* pageSection_ = nullptr;
  int32_t textHeight_ = 0;
  int32_t topMargin_ = 0;
  TField* header_ = nullptr;
  TField* footer_ = nullptr;
  // Screen pixels by which the header, and below it the footer, reaches past its margin into the
  // text area.
  int32_t headerIntrusion_ = 0;
  int32_t footerIntrusion_ = 0;
  int32_t partsHeight_ = 0;  // height of the earlier section parts on the page
  // Held by pointer so that the address of a page stays the same when the vector grows;
  // chain_.Page and the reference in PlaceColumn depend on that.
  std::vector<std::unique_ptr<TPage>> columns_;
  size_t partStart_ = 0;     // first column page of the current section part
  // Index of the column being filled, or -1 where the text is not set in columns.
  int32_t column_ = -1;
  TNoteCounters counters_;
  TChain chain_;
  bool footnotes_ = false;
  bool endnotes_ = false;
  bool progress_ = false;
  bool blankPage_ = false;
  // Set when a chain was pulled off a page that is not part of the current section part. UndoPart
  // cannot put such text back, so the columns are then not balanced by trial.
  bool movedOutsidePart_ = false;
};

// Searches backwards for the last main-text paragraph on the pages that stay. If its last line is
// there, the next paragraph starts the run, otherwise the same one is continued: paragraph 7 with
// five lines gives 8 when LastLine is 4, and 7 when LastLine is 2.
int32_t TPaginator::StartParagraph(int32_t firstPage) const {
  for (int32_t pg = firstPage - 1; pg >= 0; --pg) {
    const TPage& page = *doc_.Pages[pg];
    for (auto it = page.Paragraphs.rbegin(); it != page.Paragraphs.rend(); ++it) {
      const int32_t index = it->Paragraph->Index;
      if (doc_.GetTextPart(index) != tpMain) continue;
      return it->LastLine >= it->Paragraph->GetLineCount() - 1 ? index + 1 : index;
    }
  }
  // No earlier page holds main text, so the run starts at the beginning.
  return 0;
}

// Both flags let later steps skip all note work in a document that has no reference of that kind.
void TPaginator::FindNotes() {
  footnotes_ = endnotes_ = false;
  for (int32_t i = 0; i < doc_.FieldCount(); ++i) {
    const TField& field = doc_.Field(i);
    if (field.Kind != TFieldKind::NoteReference) continue;
    if (IsEndnoteReference(field))
      endnotes_ = true;
    else
      footnotes_ = true;
  }
}

// The counters in force before a paragraph: from the latest references on
// the built pages before firstPage.
TNoteCounters TPaginator::CountersBefore(int32_t firstPage, int32_t beforeParagraph) const {
  TNoteCounters counters;
  if (!footnotes_ && !endnotes_) return counters;
  const TField* lastFootnote = nullptr;
  const TField* lastEndnote = nullptr;
  TPage* footnotePage = nullptr;
  // beforeParagraph can be one past the end of the text, hence the limit before the section is
  // looked up.
  const int32_t startSection = doc_.GetSectionOfParagraph(std::min(beforeParagraph, lastMain_)).Number;
  int32_t footnoteSection = -1, endnoteSection = -1;
  for (int32_t pg = std::min(firstPage, doc_.PageCount()) - 1; pg >= 0; --pg) {
    TPage& page = *doc_.Pages[pg];
    for (auto it = page.Lines.rbegin(); it != page.Lines.rend(); ++it) {
      const TParLine* line = *it;
      if (!line || !line->Paragraph || line->Paragraph->Index >= beforeParagraph) continue;
      if (doc_.GetTextPart(line->Paragraph->Index) != tpMain) continue;
      const TField* foot = nullptr;
      const TField* end = nullptr;
      // The references of a line come in reading order and later ones overwrite earlier ones, so
      // foot and end finish as the last of each kind, as a backward search needs.
      ForEachNoteReference(*line, [&](TField& reference) {
        if (!reference.AutoNumbered) return;
        (IsEndnoteReference(reference) ? end : foot) = &reference;
      });
      if (foot && !lastFootnote) {
        lastFootnote = foot;
        footnotePage = &page;
        footnoteSection = doc_.GetSectionOfParagraph(line->Paragraph->Index).Number;
      }
      if (end && !lastEndnote) {
        lastEndnote = end;
        endnoteSection = doc_.GetSectionOfParagraph(line->Paragraph->Index).Number;
      }
      if ((!footnotes_ || lastFootnote) && (!endnotes_ || lastEndnote)) break;
    }
    if ((!footnotes_ || lastFootnote) && (!endnotes_ || lastEndnote)) break;
  }
  if ((footnotes_ && !lastFootnote) || (endnotes_ && !lastEndnote)) return counters;
  (void)footnotePage;
  // Restart 0 numbers straight through, 1 continues only within the section where the run starts,
  // and any other value begins afresh.
  auto continues = [&](const TNoteSettings& settings, int32_t section) {
    if (settings.Restart == 0) return true;
    if (settings.Restart == 1) return section == startSection;
    return false;  // numbered per page: a run always starts a new page
  };
  // NoteNumber is the counter before the start number is added. A last footnote with NoteNumber 4
  // therefore makes the next counter 5.
  if (lastFootnote && continues(doc_.Footnotes, footnoteSection)) counters.Footnotes = lastFootnote->NoteNumber + 1;
  if (lastEndnote && continues(doc_.Endnotes, endnoteSection)) counters.Endnotes = lastEndnote->NoteNumber + 1;
  return counters;
}

// Picks up the chain that FinishPage recorded on the page before the first rebuilt one. Because of
// it, a run that starts at page N can still take paragraphs off page N - 1.
void TPaginator::ReopenChain(int32_t firstPage) {
  chain_ = TChain{};
  if (firstPage <= 0) return;
  TPage& page = *doc_.Pages[firstPage - 1];
  // The chain stays closed when none was recorded or when its first paragraph is not on that page.
  if (page.OpenChain < 0 || page.IndexOfParagraph(page.OpenChain) < 0) return;
  chain_.Open = true;
  chain_.First = page.OpenChain;
  chain_.Page = &page;
  chain_.Saved = CountersBefore(firstPage, page.OpenChain);
}

void TPaginator::Run(int32_t firstPage) {
  TSensitiveOperation sensitive(doc_);
  // firstPage may equal the page count; nothing is erased then and the run only appends.
  firstPage = std::clamp(firstPage, 0, doc_.PageCount());
  // From here on PageCount() is the index of the page being built, which the left and right page
  // choice, the blank page test and the status text rely on.
  doc_.Pages.erase(doc_.Pages.begin() + firstPage, doc_.Pages.end());
  // The section bounds must be current before the steps below look up sections by paragraph index.
  doc_.UpdateSectionBounds();
  doc_.UpdateSectionPixelMetrics();
  lastMain_ = doc_.GetPartEnd(tpMain);
  para_ = StartParagraph(firstPage);
  // Progress is meant for runs that may add ten pages or more. The difference is taken in 64 bits
  // because lastPage_ can be INT_MAX.
  progress_ = !doc_.Switch(TDocSwitch::PaginationQuiet) &&
              static_cast<int64_t>(lastPage_) - countBefore_ >= 10;
  // Has to come before CountersBefore, which reads the two flags, and ReopenChain calls that
  // function as well.
  FindNotes();
  counters_ = CountersBefore(firstPage, para_);
  ReopenChain(firstPage);

  // Every page places at least one line unless it is a deliberate blank
  // page, so two pages in a row without lines mean no progress: stop.
  int emptyPages = 0;
  while (true) {
    NewPage();
    int result;
    int32_t height = 0;
    while (true) {
      // Each continuous section gets the height that the earlier parts left. With a text height of
      // 900, a header intrusion of 20 and an earlier part of 300, the next part may use 580.
      result = PlaceSectionPart(textHeight_ - headerIntrusion_ - footerIntrusion_ - partsHeight_, height);
      if (result != crContinuous) break;
      partsHeight_ += height;
      height = 0;
    }
    // The part that ended the page counts too, as FinishPage stores this sum as the used height of
    // the page.
    partsHeight_ += height;
    const bool blank = blankPage_;
    FinishPage();
    const TPage& built = *doc_.Pages.back();
    if (result == crEndOfText || para_ > lastMain_) break;
    if (built.Lines.empty() && !blank) {
      if (++emptyPages >= 2) break;
    } else {
      emptyPages = 0;
    }
    // An open chain delays the stop: the paragraph after it may still pull the chain off the page
    // just built, so that page is not final yet.
    if (doc_.PageCount() > lastPage_ && !chain_.Open && !built.Lines.empty()) break;
  }

  // The last page can end up without paragraphs, for instance when the run started past the end of
  // the text. It is dropped, but one page always stays.
  if (doc_.PageCount() > 1 && doc_.Pages.back()->Paragraphs.empty()) doc_.Pages.pop_back();

  const bool allBuilt = para_ > lastMain_;
  if (allBuilt) {
    doc_.SetSwitch(TDocSwitch::AllPagesBuilt, true);
    doc_.SetSwitch(TDocSwitch::PaginatedToEnd, true);
    doc_.SetSwitch(TDocSwitch::FullRelayout, false);
    doc_.PageCountResult = doc_.PageCount();
    doc_.SetSwitch(TDocSwitch::PagesChanged, true);
  } else {
    doc_.SetSwitch(TDocSwitch::AllPagesBuilt, false);
  }
  doc_.ViewLayout().LayoutAddedPages(doc_);
  if (doc_.Switch(TDocSwitch::ViewLive)) doc_.Host().RequestInterfaceUpdate();
  // A partial run only raises the shown page count, while a complete one sets it exactly and may
  // lower it.
  if (allBuilt || doc_.ViewPageCount < doc_.PageCount()) doc_.SetViewPageCount(doc_.PageCount());
}

void TPaginator::NewPage() {
  columns_.clear();
  partStart_ = 0;
  partsHeight_ = 0;
  blankPage_ = false;
  // para_ is one past the end when there is nothing left to place, and a page still needs a
  // section.
  const int32_t at = std::min(para_, lastMain_);
  pageSection_ = &doc_.GetPageSection(at);
  const TPageParams& page = pageSection_->Page;
  textHeight_ = doc_.TwipsToScreenPixels(page.PageHeight - page.TopMargin - page.BottomMargin);
  topMargin_ = doc_.TwipsToScreenPixels(page.TopMargin);
  // Numbering per page restarts here, after any counters taken over from the earlier pages.
  if (doc_.Footnotes.Restart == 2) counters_.Footnotes = 0;
  // Last, because it uses pageSection_ and topMargin_ set above.
  ChooseHeaderFooter();
}

void TPaginator::ChooseHeaderFooter() {
  header_ = footer_ = nullptr;
  headerIntrusion_ = footerIntrusion_ = 0;
  if (doc_.Switch(TDocSwitch::NoHeadersFooters)) return;
  const int32_t at = std::min(para_, lastMain_);
  TSection& section = doc_.GetSectionOfParagraph(at);
  const TPageParams& page = pageSection_->Page;
  int headerSlot = hfHeader, footerSlot = hfFooter;
  // The first-page stories apply only where the section really begins: its first paragraph is next
  // and none of its lines is on a page yet.
  if (page.DifferentFirstPage && para_ == section.FirstParagraph && para_ <= lastMain_ &&
      FirstUnplacedLine(doc_.Paragraph(para_)) == 0) {
    headerSlot = hfFirstHeader;
    footerSlot = hfFirstFooter;
  } else if (page.DifferentOddEven && doc_.PageCount() % 2 == 1) {
    // PageCount() is the zero-based index of this page, so index 1 is the second page and takes
    // the even stories.
    headerSlot = hfEvenHeader;
    footerSlot = hfEvenFooter;
  }
  header_ = doc_.GetHeaderFooter(section.Number, headerSlot);
  footer_ = doc_.GetHeaderFooter(section.Number, footerSlot);
  const int32_t headerHeight = LayoutStory(header_, section);
  const int32_t footerHeight = LayoutStory(footer_, section);
  // With a header distance of 40, a header height of 50 and a top margin of 72 the text starts 18
  // pixels lower; a header height of 20 gives -12, which becomes 0.
  headerIntrusion_ = std::max(0, doc_.TwipsToScreenPixels(page.HeaderDistance) + headerHeight - topMargin_);
  footerIntrusion_ = std::max(0, doc_.TwipsToScreenPixels(page.FooterDistance) + footerHeight -
                                     doc_.TwipsToScreenPixels(page.BottomMargin));
}

// Lays a story out for the page being built and gives its height. The story
// being edited keeps the layout it has on its page.
int32_t TPaginator::LayoutStory(TField* story, const TSection& section) {
  if (!story) return 0;
  int32_t first = 0, last = -1;
  if (!GetStoryParagraphs(doc_, *story, first, last)) return 0;
  const bool edited = story == doc_.HeaderFooterField();
  std::vector<TSavedLayout> saved;
  // Laying the story out for this page would replace the lines of the story being edited, so they
  // are set aside here and put back at the end.
  if (edited) {
    saved.resize(static_cast<size_t>(last - first + 1));
    for (int32_t i = first; i <= last; ++i) doc_.Paragraph(i).TakeLayout(saved[static_cast<size_t>(i - first)]);
  }
  int32_t height = 0;
  {
    TSwitchGuard updating(doc_, TDocSwitch::UpdatingHeaderFooterFields, TSwitchGuard::TValue::On);
    const int32_t savedPage = doc_.FieldUpdatePage;
    TSection* savedSection = doc_.FieldUpdateSection();
    const TCaretPos caret = doc_.Caret;
    // Page fields need the number of the page being built, which is one more than its index. The
    // page, the section and the caret are put back after the update so that the caller's state
    // does not change.
    doc_.FieldUpdatePage = doc_.PageCount() + 1;
    doc_.SetFieldUpdateSection(&section);
    PageFieldServices().UpdateStoryPageFields(doc_, *story);
    doc_.Caret = caret;
    doc_.FieldUpdatePage = savedPage;
    doc_.SetFieldUpdateSection(savedSection);
    height = LayoutStoryForPage(doc_, story, pageSection_->Page, 0);
  }
  if (edited)
    for (int32_t i = first; i <= last; ++i) doc_.Paragraph(i).RestoreLayout(saved[static_cast<size_t>(i - first)]);
  return height;
}

// Fills the columns of one section on the current page and gives the height of the tallest. If the
// section ends with a continuous break, its columns are then evened out by placing them again
// under lower height limits.
int TPaginator::PlaceSectionPart(int32_t available, int32_t& height) {
  height = 0;
  if (para_ > lastMain_) return crEndOfText;
  const size_t firstColumn = columns_.size();
  const int32_t startParagraph = para_;
  // Counters and chain are copied before anything is placed, so that each trial below starts from
  // the same state.
  const TNoteCounters startCounters = counters_;
  const TChain startChain = chain_;
  movedOutsidePart_ = false;
  partStart_ = firstColumn;

  auto tallest = [this, firstColumn]() {
    int32_t h = 0;
    for (size_t k = firstColumn; k < columns_.size(); ++k) h = std::max(h, columns_[k]->UsedHeight);
    return h;
  };
  // A column break in the text fixes where the columns divide, so such a part is left as it is.
  auto anyColumnBreak = [this, firstColumn]() {
    for (size_t k = firstColumn; k < columns_.size(); ++k) {
      const TPage& page = *columns_[k];
      if (!page.Lines.empty() && page.Lines.back() && page.Lines.back()->LastChar() == tcColumnBreak) return true;
    }
    return false;
  };

  int result = PlaceColumns(available);
  const TSection& section = doc_.GetSectionOfParagraph(std::min(startParagraph, lastMain_));
  // Balancing undoes and repeats the part, so it is tried only when everything it touched lies
  // within the part. A chain open from before could be pulled in from an earlier page, which
  // UndoPart does not reverse.
  if (result == crContinuous && section.Params.ColumnCount > 1 && section.Params.ColumnCount <= kMaxColumns &&
      !startChain.Open && !movedOutsidePart_ && !anyColumnBreak() && columns_.size() > firstColumn &&
      columns_[firstColumn]->Paragraphs.size() > 1) {
    int32_t best = available;
    int32_t bestHeight = tallest();
    // The start value is read once, before the first undo destroys that column. The limit falls by
    // 5 pixels until the section no longer ends within its columns. For columns of 300 and 100 the
    // trials are 295, 290 and so on, and the limit with the lowest tallest column is kept.
    for (int32_t trial = columns_[firstColumn]->UsedHeight - 5; trial > 0; trial -= 5) {
      UndoPart(firstColumn, startParagraph, startCounters, startChain);
      if (PlaceColumns(trial) != crContinuous || movedOutsidePart_) break;
      const int32_t h = tallest();
      if (h < bestHeight) {
        bestHeight = h;
        best = trial;
      }
    }
    // The columns now hold the last trial, which need not be the best one, so the part is placed
    // once more. If no trial was lower, best is still the full available height.
    UndoPart(firstColumn, startParagraph, startCounters, startChain);
    result = PlaceColumns(best);
  }
  height = tallest();
  // Numbering per section restarts after every section break, also one that starts a page.
  if (result == crContinuous || result == crSectionPage) {
    if (doc_.Footnotes.Restart == 1) counters_.Footnotes = 0;
    if (doc_.Endnotes.Restart == 1) counters_.Endnotes = 0;
  }
  return result;
}

void TPaginator::UndoPart(size_t firstColumn, int32_t paragraph, const TNoteCounters& counters,
                          const TChain& chain) {
  // Lines are taken off before their column page is destroyed, since they point to it. The hint in
  // hintLine_ may be out of date afterwards; FirstUnplacedLine checks the line before it and
  // starts at 0 if that one is not placed.
  while (columns_.size() > firstColumn) {
    TPage& page = *columns_.back();
    while (!page.Paragraphs.empty()) page.RemoveParagraph(static_cast<int32_t>(page.Paragraphs.size()) - 1);
    columns_.pop_back();
  }
  para_ = paragraph;
  counters_ = counters;
  chain_ = chain;
}

int TPaginator::PlaceColumns(int32_t available) {
  const TSection& section = doc_.GetSectionOfParagraph(std::min(para_, lastMain_));
  const int32_t count = section.Params.ColumnCount;
  // A count outside 2 to kMaxColumns is set as a single column over the full text width.
  if (count <= 1 || count > kMaxColumns)
    return PlaceColumn(-1, TextWidthOf(pageSection_->Page), available);
  TPageParams page = pageSection_->Page;
  // The copy gets a resolved text width, so the column geometry does not depend on the page giving
  // one explicitly.
  page.TextWidth = TextWidthOf(page);
  int result = crFull;
  for (int32_t index = 0; index < count; ++index) {
    TColumnInfo info;
    GetColumnGeometry(section.Params, page, index, info);
    result = PlaceColumn(index, info.Width, available);
    // A full column or a column break goes on to the next column; everything from crPageFull up
    // ends the part.
    if (result >= crPageFull) break;
  }
  return result;
}

// Full alone does not tell which break closed the page, so the last real line decides by its final
// character. Null entries at the end are passed over.
int TPaginator::ColumnResultFromLastLine(const TPage& page) const {
  const TParLine* last = nullptr;
  for (auto it = page.Lines.rbegin(); it != page.Lines.rend() && !last; ++it) last = *it;
  if (!last) return page.Full ? crPageFull : crFull;
  switch (last->LastChar()) {
    case tcSectionBreak:
      return BreakKindOfLine(*last) == bkContinuous ? crContinuous : crSectionPage;
    case tcColumnBreak:
      return crColumnBreak;
    case tcPageBreak:
      return crPageFull;
    default:
      return page.Full ? crPageFull : crFull;
  }
}

// Earlier parts and earlier columns both count, but a column without paragraphs does not.
// PlaceLines uses this to accept a line that is too tall for the page.
bool TPaginator::NothingOnPageBefore(const TPage& column) const {
  if (partsHeight_ > 0) return false;
  for (const auto& page : columns_) {
    if (page.get() == &column) break;
    if (!page->Paragraphs.empty()) return false;
  }
  return true;
}

// Moving a chain that already starts its page would empty that page and meet the same lack of room
// on the next one, so callers check this before they move it.
bool TPaginator::ChainAtTop() const { return chain_.Page && chain_.Page->IndexOfParagraph(chain_.First) == 0; }

// A chain can move only from the column page directly before this one: the
// last built page when this is the first column page of its page, or the
// previous column of this page.
bool TPaginator::ChainMovable(const TPage& column) const {
  if (!chain_.Page || chain_.Page == &column) return false;
  for (size_t k = 0; k < columns_.size(); ++k) {
    if (columns_[k].get() != &column) continue;
    if (k == 0) return !doc_.Pages.empty() && doc_.Pages.back().get() == chain_.Page && partsHeight_ == 0;
    return columns_[k - 1].get() == chain_.Page;
  }
  return false;
}

// Takes the chain off its old page and rewinds para_ and counters_ to its start, so that the
// caller places it again. The old page may already be in the document. The values are read before
// chain_ is cleared in the last step.
void TPaginator::MoveChain(TPage& column) {
  if (chain_.Page != &column) {
    RemoveParagraphsFrom(*chain_.Page, chain_.First);
    bool inPart = false;
    for (size_t k = partStart_; k < columns_.size(); ++k) inPart = inPart || columns_[k].get() == chain_.Page;
    if (!inPart) movedOutsidePart_ = true;
  }
  // The follower, and any chain paragraph already placed in this column, must come off too, or it
  // would stand before the chain.
  RemoveParagraphsFrom(column, chain_.First);
  para_ = chain_.First;
  counters_ = chain_.Saved;
  chain_ = TChain{};
}

// Places paragraphs until the column is full, a break ends it or the text runs out. It also keeps
// the chain: a paragraph that keeps with the next opens it, a paragraph placed on the same page
// without that setting closes it, and one that lands on a later column page pulls the chain after
// it if possible.
int TPaginator::PlaceColumn(int32_t column, int32_t width, int32_t available) {
  column_ = column;
  columns_.push_back(std::make_unique<TPage>(&doc_, doc_.PageCount()));
  TPage& page = *columns_.back();
  page.Column = column;
  int result = crEndOfText;
  while (para_ <= lastMain_) {
    TParagraph& p = doc_.Paragraph(para_);
    p.Index = para_;
    // Paragraphs are not held together across a section break.
    if (chain_.Open && para_ > 0 && doc_.Paragraph(para_ - 1).EndsWithSectionBreak()) chain_ = TChain{};
    if (!p.GetLaidOut()) p.BuildLines(width);
    // Taken before the paragraph is placed, as a chain opened by it must rewind to this state.
    const TNoteCounters before = counters_;
    const size_t linesBefore = page.Lines.size();
    const int32_t firstLine = FirstUnplacedLine(p, hintParagraph_ == para_ ? hintLine_ : 0);
    const int r = PlaceLines(p, firstLine, page, width, available);
    hintParagraph_ = para_;
    hintLine_ = firstLine + static_cast<int32_t>(page.Lines.size() - linesBefore);
    // para_ stays where it is, so the same paragraph is tried again on the page after the blank
    // one.
    if (r == lrBlankPage) {
      page.Full = 1;
      blankPage_ = true;
      result = crPageFull;
      break;
    }
    if (r != lrNone && page.Lines.size() > linesBefore) {
      if (!chain_.Open) {
        if (KeepsWithNext(p)) chain_ = TChain{true, para_, &page, before};
      } else if (para_ > chain_.First) {
        if (chain_.Page != &page) {
          // The chain is left behind if a break closed its page, if this paragraph asks for a new
          // page anyway, if the chain starts its page, or if its page is not directly before this
          // one. This paragraph may then open a new chain.
          if (chain_.Page->Full || BreaksPageBefore(p) || ChainAtTop() || !ChainMovable(page)) {
            chain_ = TChain{};
            if (KeepsWithNext(p)) chain_ = TChain{true, para_, &page, before};
          } else {
            // If heading 4 ends a page and paragraph 5 lands here, both come off, para_ goes back
            // to 4 and the loop places 4 and 5 in this column.
            MoveChain(page);
            continue;
          }
        } else if (!KeepsWithNext(p)) {
          chain_ = TChain{};
        }
      }
    }
    if (r == lrNone) {
      // A forced page break separates the paragraph from the chain in any case, so the chain stays
      // where it is.
      if (chain_.Open && chain_.Page == &page && BreaksPageBefore(p)) chain_ = TChain{};
      // Nothing of the paragraph fits, so the chain before it leaves this column as well. It stays
      // if it already starts the page, since the next page would offer no more room.
      if (chain_.Open && chain_.Page == &page && (!ChainAtTop() || !NothingOnPageBefore(page))) {
        MoveChain(page);
        result = page.Paragraphs.empty() ? crEmpty : crFull;
        break;
      }
      if (page.Full)
        result = crPageFull;
      else
        result = page.Paragraphs.empty() ? crEmpty : crFull;
      break;
    }
    // The rest of the paragraph belongs to the next column, so para_ is not advanced.
    if (r == lrPart) {
      result = ColumnResultFromLastLine(page);
      break;
    }
    ++para_;
    if (p.EndsWithSectionBreak()) {
      const TSection* mark = p.GetSectionMark();
      result = mark && mark->Params.BreakKind == bkContinuous ? crContinuous : crSectionPage;
      break;
    }
    if (page.Full) {
      result = ColumnResultFromLastLine(page);
      break;
    }
    result = crEndOfText;
  }
  if (para_ > lastMain_ && result == crFull && !page.Full) result = crEndOfText;
  // A forced break settles the chain; text after it must not pull paragraphs back across the
  // break.
  if (result >= crColumnBreak && result <= crSectionPage) chain_ = TChain{};
  // An empty column page stays only as the first of its page.
  if (page.Paragraphs.empty() && columns_.size() > 1) {
    // The column page is about to be destroyed, and the chain must not keep a pointer to it.
    if (chain_.Page == &page) chain_ = TChain{};
    columns_.pop_back();
  }
  return result;
}

// Gives the part of a paragraph's space before that is left out, in pixels. At the top of a column
// it can be the whole space; below another paragraph it is the overlap with that paragraph's space
// after.
int32_t TPaginator::DroppedSpaceBefore(const TParagraph& p, const TParLine& line, const TPage& column) const {
  const int32_t space = line.GetSpaceBefore();
  if (space <= 0) return 0;
  const int32_t index = p.Index;
  if (column.Paragraphs.empty()) {
    // The space is kept for the first paragraph of the document and after a page break set in the
    // paragraph format.
    if (BreaksPageBefore(p) || index == 0) return 0;
    const bool startsPage = partsHeight_ == 0 && NothingOnPageBefore(column) && doc_.PageCount() > 0;
    const bool furtherColumn = column_ > 0;
    // At the top of a later section part in the first column, other text stands above, so the
    // space stays.
    if (!startsPage && !furtherColumn) return 0;
    const TParagraph& previous = doc_.Paragraph(index - 1);
    if (previous.GetLineCount() > 0 && previous.Lines.back()->EndsPage()) return 0;
    return space;
  }
  if (doc_.Format == 1 || index == 0) return 0;
  const TParagraph& previous = doc_.Paragraph(index - 1);
  if (previous.EndsWithSectionBreak() || previous.GetLineCount() == 0) return 0;
  // Only a previous paragraph that ended in this same column has a space after that can overlap.
  if (previous.Lines.back()->Page != &column) return 0;
  const int32_t after = previous.Format[psSpaceAfter] == kMixed
                            ? 0
                            : doc_.TwipsToScreenPixels(std::max(0, previous.Format[psSpaceAfter]));
  // The gap comes to the larger of the two spaces. With 12 after and 20 before, 12 is dropped and
  // 20 remains; with 20 after and 12 before, the whole 12 is dropped.
  return std::min(after, space);
}

// Brings the remaining lines up to date, counts how many fit, lowers that count for the keep and
// widow rules, and only then writes to the lines. Returning lrNone leaves the column without new
// lines.
int TPaginator::PlaceLines(TParagraph& p, int32_t firstLine, TPage& column, int32_t width, int32_t available) {
  const bool nothingBefore = column.Paragraphs.empty() && NothingOnPageBefore(column);

  // A page left blank so that the next section starts on an even or odd page.
  if (firstLine == 0 && nothingBefore && !doc_.Pages.empty()) {
    const TPage& previous = *doc_.Pages.back();
    // The blank page itself has no lines, so this test fails on the page after it and a second
    // blank page cannot follow.
    const TParLine* last = previous.Lines.empty() ? nullptr : previous.Lines.back();
    if (last && last->LastChar() == tcSectionBreak) {
      const int32_t kind = BreakKindOfLine(*last);
      const int32_t index = doc_.PageCount();
      // index is zero-based, so an even index is an odd page number. For bkEvenPage at index 2,
      // the third page, that page stays blank and the section starts at index 3, the fourth.
      if ((kind == bkEvenPage && index % 2 == 0) || (kind == bkOddPage && index % 2 == 1)) return lrBlankPage;
    }
  }
  if (firstLine == 0 && BreaksPageBefore(p) && !nothingBefore) {
    // Marks the page as full, so that PlaceColumn reports crPageFull and the paragraph does not go
    // into the next column of the same page.
    column.Full = 1;
    return lrNone;
  }

  const int32_t lineWidth = width - (p.Format[psRightIndent] == kMixed ? 0 : p.Format[psRightIndent]);
  // A changed note number changes the text of the line and may move the breaks, so the lines are
  // laid out again from here. Otherwise only their width is checked.
  if ((footnotes_ || endnotes_) && firstLine < p.GetLineCount() &&
      UpdateNoteNumbers(doc_, p.Index, firstLine, counters_)) {
    doc_.LineLayouter().LayoutLines(p, firstLine, lineWidth);
  } else {
    const int32_t units = TwipsToLineUnits(lineWidth);
    // Only the lines this column can take need the width now; the rest are
    // checked when their column comes, so a long paragraph is not walked
    // to its end for each of its pages.
    int64_t height = 0;
    for (int32_t i = firstLine; i < p.GetLineCount() && height <= available; ++i) {
      // A line counts for at least 1 pixel, so lines without height also bring this loop to its
      // end.
      height += std::max(p.Lines[i]->GetNaturalHeight(), 1);
      if (p.Lines[i]->AvailableWidth == units) continue;
      doc_.LineLayouter().LayoutLines(p, i, lineWidth);
      break;
    }
  }
  // Read only now, because laying out again can change the number of lines.
  const int32_t count = p.GetLineCount();
  if (firstLine >= count) return lrAll;

  struct TPlacement {
    int32_t Top, Dropped;
  };
  // Collected first, because the rules below may still give lines back, and a line that is not
  // placed must keep its old position.
  std::vector<TPlacement> placements;
  int32_t used = column.UsedHeight;
  const int32_t base = topMargin_ + headerIntrusion_ + partsHeight_;
  bool endsPage = false;
  for (int32_t i = firstLine; i < count; ++i) {
    TParLine& line = *p.Lines[i];
    const int32_t dropped = (i == firstLine && placements.empty() && firstLine <= 1) ? DroppedSpaceBefore(p, line, column)
                                                                                     : 0;
    // The first line on an empty page is taken even if it is too tall; otherwise it would fit
    // nowhere and no page would move on.
    const bool fits = used + line.GetNaturalHeight() - dropped <= available || (nothingBefore && placements.empty());
    // A line that holds nothing but a break is taken past the bottom edge, so it does not need a
    // page of its own.
    if (!fits && !line.IsBreakOnly()) break;
    placements.push_back({base + used - dropped, dropped});
    used += line.Height - dropped;
    if (line.EndsPage()) {
      endsPage = true;
      break;
    }
  }
  int32_t placed = static_cast<int32_t>(placements.size());
  const int32_t remaining = count - firstLine - placed;

  // The rules apply only where lack of room splits the paragraph, not where a break in its text
  // does.
  if (placed > 0 && remaining > 0 && !endsPage) {
    // On an empty page the paragraph is split after all, since no later page would offer more
    // room.
    if (KeepsTogether(p) && firstLine == 0 && !nothingBefore) placed = 0;
    if (placed > 0 && HasWidowControl(p)) {
      const bool othersHere = !column.Paragraphs.empty();
      // A single first line is not left at the bottom below other text; the whole paragraph moves
      // on.
      if (firstLine == 0 && placed == 1 && othersHere) {
        placed = 0;
      } else if (remaining == 1) {
        // One line left over would stand alone in the next column. Of five lines with four
        // fitting, three stay and two move on; of three with two fitting, all move on if other
        // text stands here.
        if (firstLine == 0 && placed == 2 && othersHere)
          placed = 0;
        else if (placed >= 3)
          --placed;
      }
    }
  }
  if (placed == 0) return lrNone;

  for (int32_t k = 0; k < placed; ++k) {
    TParLine& line = *p.Lines[firstLine + k];
    line.Column = column_;
    line.Top = placements[static_cast<size_t>(k)].Top;
    line.SuppressedSpace = placements[static_cast<size_t>(k)].Dropped;
    // Counted only for the lines that stay, so the next call numbers the rest of the text from the
    // right value.
    if (footnotes_ || endnotes_) AdvanceCounters(line, counters_);
  }
  const int32_t lastPlaced = firstLine + placed - 1;
  column.AddParagraphLines(p, firstLine, lastPlaced);
  if (endsPage && placed == static_cast<int32_t>(placements.size())) column.Full = 1;
  return lastPlaced == count - 1 ? lrAll : lrPart;
}

// Joins the column pages into the first one, completes it and hands it to the document. Lines and
// the chain must point to the joined page before the others are destroyed.
void TPaginator::FinishPage() {
  // No column was opened if all text was already placed, and Run still expects a page.
  if (columns_.empty()) columns_.push_back(std::make_unique<TPage>(&doc_, doc_.PageCount()));
  std::unique_ptr<TPage> page = std::move(columns_.front());
  for (size_t k = 1; k < columns_.size(); ++k) {
    TPage& other = *columns_[k];
    for (const TParagraphOnPageInfo& info : other.Paragraphs) {
      if (!page->Paragraphs.empty()) {
        TParagraphOnPageInfo& last = page->Paragraphs.back();
        if (last.Paragraph == info.Paragraph && last.LastLine + 1 == info.FirstLine) {
          last.LastLine = info.LastLine;
          last.Height += info.Height;
          continue;
        }
      }
      page->Paragraphs.push_back(info);
    }
    page->Lines.insert(page->Lines.end(), other.Lines.begin(), other.Lines.end());
    other.Paragraphs.clear();
    other.Lines.clear();
    if (chain_.Page == &other) chain_.Page = page.get();
  }
  columns_.clear();
  page->Column = -1;
  // The height of the stacked parts, not that of the first column, which may not be the tallest.
  page->UsedHeight = partsHeight_;
  page->PageIndex = doc_.PageCount();
  page->SetHeader(header_);
  page->SetFooter(footer_);
  page->HeaderIntrusion = headerIntrusion_;
  page->FooterIntrusion = footerIntrusion_;
  for (size_t k = 0; k < page->Lines.size(); ++k) {
    if (!page->Lines[k]) continue;
    page->Lines[k]->Page = page.get();
    page->Lines[k]->PageLineIndex = static_cast<int32_t>(k);
  }
  // Stored so that a later run from the next page can reopen the chain in ReopenChain.
  page->OpenChain = chain_.Open && chain_.Page == page.get() ? chain_.First : -1;
  doc_.Pages.push_back(std::move(page));
  TPaginationProgress* shown = ProgressSlot().Installed();
  // The text first appears with the eleventh page beyond countBefore_: for 20 that is page 31.
  if (progress_ && doc_.PageCount() > countBefore_ + 10 && shown) {
    char text[64];
    std::snprintf(text, sizeof text, "Creating pages: %d", doc_.PageCount());
    shown->ShowStatus(text);
  }
}

}  // namespace

void SetPaginationProgress(TPaginationProgress* progress) { ProgressSlot().Install(progress); }

std::string FormatNoteNumber(int32_t counter, int32_t startNumber, int32_t numberFormat) {
  // The counter starts at 0, so counter 0 with start number 1 gives 1. The sum is taken in 64 bits
  // and then limited to 0 to 1000000, so it cannot overflow.
  const int64_t n64 = static_cast<int64_t>(counter) + startNumber;
  const int32_t n = static_cast<int32_t>(std::clamp<int64_t>(n64, 0, 1000000));
  auto roman = [](int32_t value, bool upper) {
    static const struct {
      int32_t Value;
      const char* Text;
    } table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                 {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    // Takes the largest value that still fits, so 14 becomes x and then iv. Zero gives an empty
    // string, and the loop ends once 64 characters are reached.
    std::string s;
    for (const auto& e : table)
      while (value >= e.Value && s.size() < 64) {
        s += e.Text;
        value -= e.Value;
      }
    if (upper)
      for (char& c : s) c = static_cast<char>(c - 'a' + 'A');
    return s;
  };
  auto letters = [](int32_t value, char base) {
    if (value <= 0) return std::string();
    // a, b, ..., z, aa, bb, ...: the letter repeated once per round.
    const int32_t round = (value - 1) / 26 + 1;
    // For 28 the round is 2 and the letter index 27 % 26 = 1, which gives bb. The length stops at
    // 64.
    return std::string(static_cast<size_t>(std::min(round, 64)), static_cast<char>(base + (value - 1) % 26));
  };
  switch (numberFormat) {
    case 0:
      return std::to_string(n);
    case 1:
      return roman(n, true);
    case 2:
      return roman(n, false);
    case 3:
      return letters(n, 'A');
    case 4:
      return letters(n, 'a');
    default: {
      static const char symbols[] = {'*', '\x86', '\x87', '\xA7'};  // asterisk, daggers, section sign
      if (n <= 0) return std::string();
      // The four signs repeat in rounds like the letters: 5 gives two asterisks.
      return std::string(static_cast<size_t>(std::min((n - 1) / 4 + 1, 64)), symbols[(n - 1) % 4]);
    }
  }
}

// Renumbers the references from firstLine to the end of the paragraph and returns true if one
// changed, which tells PlaceLines to lay the lines out again. counters is a copy: the caller's own
// move on only in AdvanceCounters, for lines really placed.
bool UpdateNoteNumbers(TDocument& document, int32_t paragraph, int32_t firstLine, TNoteCounters counters) {
  if (paragraph < 0 || paragraph >= document.ParagraphCount()) return false;
  const TParagraph& p = document.Paragraph(paragraph);
  bool changed = false;
  for (int32_t i = std::max(firstLine, 0); i < p.GetLineCount(); ++i) {
    ForEachNoteReference(*p.Lines[i], [&](TField& reference) {
      if (!reference.AutoNumbered) return;
      const bool endnote = IsEndnoteReference(reference);
      int32_t& counter = endnote ? counters.Endnotes : counters.Footnotes;
      const TNoteSettings& settings = endnote ? document.Endnotes : document.Footnotes;
      const std::string text = FormatNoteNumber(counter, settings.StartNumber, settings.NumberFormat);
      // The text is compared as well, because a new start number or format changes it while the
      // counter stays the same.
      if (reference.NoteNumber != counter || reference.Result != text) {
        reference.NoteNumber = counter;
        reference.Result = text;
        changed = true;
      }
      ++counter;
    });
  }
  return changed;
}

void TDocument::Paginate(int32_t firstPage, int32_t lastPage, int32_t countBefore) {
  TPaginator paginator(*this, lastPage, countBefore);
  paginator.Run(firstPage);
}

void TDocument::PaginateAll() {
  // The switch alone is not enough: a document without pages is paginated in any case.
  if (Switch(TDocSwitch::AllPagesBuilt) && !Pages.empty()) return;
  // Starting at the page count keeps the existing pages and appends the rest, with no upper limit.
  Paginate(PageCount(), INT_MAX, PageCount());
}

}  // namespace tavelmir
