#include <gtest/gtest.h>

#include <climits>

#include "document/layout/Pagination.h"
#include "tests/document/PaginationFakes.h"

namespace tavelmir {
namespace {

using test::TPaginationDoc;

class Pagination : public ::testing::Test, public TPaginationDoc {
 protected:
  static void SetUpTestSuite() { InitFormatDefaults(); }
};

TEST_F(Pagination, FillsPagesLineByLineAndMarksTheEnd) {
  for (int i = 0; i < 25; ++i) End(Par(1));
  Paginate();
  EXPECT_EQ(LinesPerPage(), (std::vector<int32_t>{10, 10, 5}));
  EXPECT_TRUE(Doc.Switch(TDocSwitch::AllPagesBuilt));
  EXPECT_TRUE(Doc.Switch(TDocSwitch::PagesChanged));
  EXPECT_EQ(Doc.PageCountResult, 3);
  // Tops run down from the top margin (96 pixels).
  EXPECT_EQ(Doc.Pages[1]->Lines[0]->Top, 96);
  EXPECT_EQ(Doc.Pages[1]->Lines[9]->Top, 96 + 180);
  EXPECT_EQ(Doc.Pages[1]->UsedHeight, 200);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Doc.Pages[i]->PageIndex, i);
}

TEST_F(Pagination, StopsOnceTheRequestedPageExistsAndResumes) {
  for (int i = 0; i < 60; ++i) End(Par(1));
  Doc.Paginate(0, 1, 0);
  EXPECT_EQ(Doc.PageCount(), 2);
  EXPECT_FALSE(Doc.Switch(TDocSwitch::AllPagesBuilt));
  Doc.PaginateAll();
  EXPECT_EQ(Doc.PageCount(), 6);
  EXPECT_TRUE(Doc.Switch(TDocSwitch::AllPagesBuilt));
}

TEST_F(Pagination, BreaksInTheText) {
  TParagraph& a = Par(2);
  a.AppendCode(tcPageBreak);
  End(a);                        // x x | break | mark on the next page
  End(Par(1)).Format[psPageBreakBefore] = 0;
  TParagraph& c = End(Par(1));
  c.Format[psPageBreakBefore] = 1;  // page break before
  Paginate();
  ASSERT_EQ(Doc.PageCount(), 3);
  EXPECT_EQ(LinesPerPage(), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(PageOf(2), 2);
}

TEST_F(Pagination, KeepWithNextMovesAHeadingToTheNextPage) {
  for (int i = 0; i < 9; ++i) End(Par(1));
  End(Par(1, /*keepNext*/ 1));  // the heading, last line of page 0
  End(Par(3));
  Paginate();
  EXPECT_EQ(PageOf(9), 1);
  EXPECT_EQ(PageOf(10), 1);
  EXPECT_EQ(LinesPerPage(), (std::vector<int32_t>{9, 4}));
  EXPECT_EQ(Doc.Pages[1]->Lines[0]->Top, 96);
}

TEST_F(Pagination, AChainFillingAWholePageStays) {
  for (int i = 0; i < 14; ++i) End(Par(1, 1));
  End(Par(1));
  Paginate();
  EXPECT_EQ(LinesPerPage(), (std::vector<int32_t>{10, 5}));
}

TEST_F(Pagination, KeepTogetherMovesTheWholeParagraph) {
  for (int i = 0; i < 8; ++i) End(Par(1));
  End(Par(4, 0, /*keepTogether*/ 1));
  Paginate();
  EXPECT_EQ(LinesPerPage(), (std::vector<int32_t>{8, 4}));
  // On an empty page a paragraph that cannot be kept together is split.
  TPaginationDoc tall;
  tall.End(tall.Par(14, 0, 1));
  tall.Paginate();
  EXPECT_EQ(tall.LinesPerPage(), (std::vector<int32_t>{10, 4}));
}

TEST_F(Pagination, WidowAndOrphanControl) {
  struct TCase {
    const char* name;
    int32_t before, lines, widow;
    std::vector<int32_t> pages;
  } cases[] = {
      {"three lines, two fit: all move", 8, 3, 1, {8, 3}},
      {"three lines, two fit, no control", 8, 3, 0, {10, 1}},
      {"five lines, four fit: three stay", 6, 5, 1, {9, 2}},
      {"only the first line fits: it moves", 9, 4, 1, {9, 4}},
      {"one line left after six placed: two go", 4, 7, 1, {9, 2}},
  };
  for (const TCase& c : cases) {
    TPaginationDoc d;
    for (int i = 0; i < c.before; ++i) d.End(d.Par(1));
    d.End(d.Par(c.lines, 0, 0, c.widow));
    d.Paginate();
    EXPECT_EQ(d.LinesPerPage(), c.pages) << c.name;
  }
}

TEST_F(Pagination, SectionsWithTheirOwnPageSizesAndColumns) {
  TParagraph& a = Par(12);
  TSection& first = EndSection(a, bkNextPage);
  SetTextHeight(first, 300);  // 15 lines
  TSection& last = Doc.Section(1);
  last.Params.ColumnCount = 2;
  End(Par(25));
  Paginate();
  // 12 lines and the break; then two columns of 10 lines, then 5 lines.
  EXPECT_EQ(LinesPerPage(), (std::vector<int32_t>{13, 20, 5}));
  const TPage& columns = *Doc.Pages[1];
  EXPECT_EQ(columns.Lines[0]->Column, 0);
  EXPECT_EQ(columns.Lines[10]->Column, 1);
  EXPECT_EQ(columns.Lines[10]->Top, 96);
  EXPECT_EQ(columns.Paragraphs.size(), 1u);  // the two column pieces are one info
  EXPECT_EQ(columns.UsedHeight, 200);
}

TEST_F(Pagination, OddAndEvenPageBreaksLeaveABlankPage) {
  struct TCase {
    int32_t kind, firstLines;
    std::vector<int32_t> pages;
  } cases[] = {
      {bkOddPage, 3, {4, 0, 1}},        // ends on page 0: page 1 blank
      {bkEvenPage, 13, {10, 4, 0, 1}},  // ends on page 1: page 2 blank
      {bkEvenPage, 3, {4, 1}},          // ends on page 0: page 1 is even
      {bkNextPage, 3, {4, 1}},
  };
  for (const TCase& c : cases) {
    TPaginationDoc d;
    d.EndSection(d.Par(c.firstLines), c.kind);
    d.End(d.Par(1));
    d.Paginate();
    EXPECT_EQ(d.LinesPerPage(), c.pages) << c.kind << " " << c.firstLines;
  }
}

TEST_F(Pagination, AContinuousBreakBalancesColumnsAndContinuesBelow) {
  Par(1);
  TParagraph& p = Doc.AppendParagraph(tpMain);
  p.Format = FormatDefaults().Par;
  for (int i = 0; i < 5; ++i) {
    TParagraph& q = i == 0 ? p : Doc.AppendParagraph(tpMain);
    q.AppendText("x");
    if (i < 4) q.AppendCode(tcParagraphEnd);
  }
  // Paragraphs 1-5 are a two-column section ending with a continuous break.
  TSection& columns = EndSection(Doc.Paragraph(5), bkContinuous);
  columns.Params.ColumnCount = 2;
  EndSection(Doc.Paragraph(0), bkContinuous);  // paragraph 0 alone in its section
  End(Par(2));
  Paginate();
  ASSERT_EQ(Doc.PageCount(), 1);
  const TPage& page = *Doc.Pages[0];
  int32_t left = 0, right = 0;
  for (const TParLine* line : page.Lines) {
    if (line->Column == 0) ++left;
    if (line->Column == 1) ++right;
  }
  EXPECT_LE(std::abs(left - right), 1) << Signature();
  EXPECT_EQ(left + right, 6);  // five lines and the break
  // The last section continues below the tallest column.
  const TParLine& after = *Doc.Paragraph(6).Lines[0];
  EXPECT_EQ(after.Top, 96 + 40 + std::max(left, right) * 20);
}

TEST_F(Pagination, HeadersAndFootersTakeTheirRoom) {
  for (int i = 0; i < 12; ++i) End(Par(1));
  auto story = [this](int32_t lines, int32_t height) {
    TParagraph& p = Doc.AppendParagraph(tpHeadersFooters);
    p.AppendText(std::string(static_cast<size_t>(lines), 'h'));
    p.AppendCode(tcParagraphEnd);
    Layout->Heights[&p] = height;
    TField& field = Doc.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
    const int32_t index = Doc.ParagraphCount() - 1;
    field.Range.Start.Paragraph = field.Range.End.Paragraph = index;
    return &field;
  };
  TSection& section = Doc.Section(0);
  section.Page.HeaderDistance = 720;  // 48 pixels: a 60-pixel header reaches 12 into the text area
  section.Page.FooterDistance = 720;
  section.Page.DifferentFirstPage = 1;
  TField* header = story(3, 20);
  TField* first = story(1, 20);
  section.SetHeaderFooter(hfHeader, header);
  section.SetHeaderFooter(hfFirstHeader, first);
  Paginate();
  ASSERT_EQ(Doc.PageCount(), 2);
  EXPECT_EQ(Doc.Pages[0]->Header(), first);
  EXPECT_EQ(Doc.Pages[0]->HeaderIntrusion, 0);
  EXPECT_EQ(Doc.Pages[1]->Header(), header);
  EXPECT_EQ(Doc.Pages[1]->HeaderIntrusion, 12);
  EXPECT_EQ(Doc.Pages[1]->Lines[0]->Top, 96 + 12);

  // A header taller than 80 % of the page keeps only what fits in it.
  Layout->Heights[&Doc.Paragraph(Doc.ParagraphCount() - 2)] = 200;
  const int32_t pageHeight = Doc.TwipsToScreenPixels(section.Page.PageHeight);
  Paginate();
  const TParagraph& tall = Doc.Paragraph(Doc.ParagraphCount() - 2);
  int32_t sum = 0;
  for (const auto& line : tall.Lines) sum += line->Height;
  EXPECT_LE(sum, pageHeight * 80 / 100);
  EXPECT_EQ(tall.Lines.back()->Height, 0);

  // Switch 5: no headers or footers at all.
  Doc.SetSwitch(TDocSwitch::NoHeadersFooters, true);
  Paginate();
  EXPECT_EQ(Doc.Pages[1]->Header(), nullptr);
  EXPECT_EQ(Doc.Pages[1]->HeaderIntrusion, 0);
}

TEST_F(Pagination, FootnotesAreNumberedInTextOrderAndRestartPerSection) {
  auto note = [this](TParagraph& p) {
    TField& text = Doc.AddField(std::make_unique<TField>(TFieldKind::NoteText));
    TField& reference = Doc.AddField(std::make_unique<TField>(TFieldKind::NoteReference));
    reference.AutoNumbered = 1;
    reference.SetLinkedNote(&text);
    text.SetLinkedNote(&reference);
    p.AppendFieldBegin(reference);
    p.AppendCode(tcNoteNumber);
    p.AppendFieldEnd(reference);
    return &reference;
  };
  std::vector<TField*> refs;
  for (int i = 0; i < 14; ++i) {
    TParagraph& p = Par(1);
    refs.push_back(note(p));
    if (i == 11)
      EndSection(p, bkNextPage);
    else
      End(p);
  }
  Doc.Footnotes.NumberFormat = 2;  // lower-case roman
  Paginate();
  EXPECT_EQ(refs[0]->Result, "i");
  EXPECT_EQ(refs[3]->Result, "iv");
  EXPECT_EQ(refs[12]->Result, "xiii");

  Doc.Footnotes.Restart = 1;
  Doc.Footnotes.NumberFormat = 0;
  Paginate();
  EXPECT_EQ(refs[11]->Result, "12");
  EXPECT_EQ(refs[12]->Result, "1");
  EXPECT_EQ(refs[13]->Result, "2");
  Doc.Footnotes.Restart = 2;  // per page; each note takes two lines, five to a page
  Paginate();
  EXPECT_EQ(refs[4]->Result, "5");
  EXPECT_EQ(refs[5]->Result, "1");
  EXPECT_EQ(refs[10]->Result, "1");
  // Resumed from page 1 the numbers come out the same.
  Doc.Paginate(1, INT_MAX, Doc.PageCount());
  EXPECT_EQ(refs[10]->Result, "1");
  EXPECT_EQ(refs[12]->Result, "1");
}

TEST_F(Pagination, ResumingFromAnyPageGivesThePagesOfAFullRun) {
  // A mix of everything: chains, keep-together, widows, breaks, sections and columns.
  for (int i = 0; i < 120; ++i) {
    const int32_t lines = 1 + (i * 7) % 5;
    TParagraph& p = Par(lines, i % 6 == 0 || i % 6 == 1, i % 5 == 2, i % 3 == 0);
    if (i % 17 == 16) p.AppendCode(tcPageBreak);
    if (i % 13 == 12) p.Format[psPageBreakBefore] = 1;
    if (i == 40) {
      EndSection(p, bkOddPage);
    } else if (i == 80) {
      TSection& s = EndSection(p, bkContinuous);
      (void)s;
    } else {
      End(p);
    }
  }
  Doc.Section(1).Params.ColumnCount = 3;
  Paginate();
  const std::string full = Signature();
  const int32_t count = Doc.PageCount();
  ASSERT_GT(count, 20);
  for (int32_t from = 1; from < count; ++from) {
    Doc.Paginate(from, INT_MAX, from);
    ASSERT_EQ(Signature(), full) << "resumed from page " << from;
  }
  // And once more from the start: the same again.
  Paginate();
  EXPECT_EQ(Signature(), full);
}

TEST_F(Pagination, AlwaysAdvancesAndEnds) {
  // A line taller than the text area goes on a page of its own.
  for (int i = 0; i < 3; ++i) Layout->Heights[&End(Par(1))] = 500;
  Paginate();
  EXPECT_EQ(LinesPerPage(), (std::vector<int32_t>{1, 1, 1}));
  // A document laid out without lines gives one empty page and ends.
  TDocument empty;
  empty.Paginate(0, INT_MAX, 0);
  EXPECT_EQ(empty.PageCount(), 1);
  EXPECT_TRUE(empty.Switch(TDocSwitch::AllPagesBuilt));
}

TEST_F(Pagination, SpaceBeforeIsDroppedAtAnAutomaticPageStartAndBetweenParagraphs) {
  for (int i = 0; i < 10; ++i) End(Par(1));
  TParagraph& a = End(Par(1));
  a.Format[psSpaceBefore] = 240;  // 16 pixels
  TParagraph& b = Par(1);
  b.AppendCode(tcPageBreak);
  End(b);
  TParagraph& c = End(Par(1));
  c.Format[psSpaceBefore] = 240;
  TParagraph& d = End(Par(1));
  d.Format[psSpaceAfter] = 120;  // 8 pixels
  TParagraph& e = End(Par(1));
  e.Format[psSpaceBefore] = 240;
  Paginate();
  // Page 1 after automatic breaking: no space before.
  EXPECT_EQ(a.Lines[0]->Top, 96 - 16);
  EXPECT_EQ(a.Lines[0]->SuppressedSpace, 16);
  // After the manual break it is kept.
  EXPECT_EQ(c.Lines[0]->SuppressedSpace, 0);
  // 120 after and 240 before: 240 apart, the smaller is dropped.
  EXPECT_EQ(e.Lines[0]->SuppressedSpace, 8);
  EXPECT_EQ(e.Lines[0]->Top + 16, d.Lines[0]->Top + 20 + 16);
  // In a document of format 1 both apply.
  Doc.Format = 1;
  Paginate();
  EXPECT_EQ(e.Lines[0]->SuppressedSpace, 0);
}

}  // namespace
}  // namespace tavelmir
