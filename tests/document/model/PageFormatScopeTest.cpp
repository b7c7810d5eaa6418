#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/PageFormatScope.h"
#include "document/model/Paragraph.h"

namespace tavelmir {
namespace {

// Main text of n paragraphs "text"; section breaks after the given paragraphs.
void Build(TDocument& doc, int n, std::vector<int> breaksAfter) {
  doc.PrepareForFilling();
  for (int i = 1; i < n; ++i) doc.AppendParagraph(tpMain);
  int inserted = 0;
  for (int i = 0; i < n; ++i) {
    TParagraph& p = doc.Paragraph(i);
    p.AppendText("text");
    if (std::find(breaksAfter.begin(), breaksAfter.end(), i) != breaksAfter.end())
      p.AppendSectionBreak(doc.InsertSection(inserted++));
    else
      p.AppendCode(tcParagraphEnd);
  }
  doc.UpdateSectionBounds();
}

std::vector<int32_t> Kinds(const TDocument& doc, int32_t& choice) {
  std::vector<TScopeItem> list;
  FillPageFormatScopeList(doc, list, choice);
  std::vector<int32_t> kinds;
  for (const TScopeItem& item : list) kinds.push_back(item.Kind);
  return kinds;
}

TCaretPos At(int32_t paragraph, int32_t offset) {
  TCaretPos p;
  p.Paragraph = paragraph;
  p.Offset = offset;
  return p;
}

TEST(PageFormatScopeList, OffersTheScopesOfCaretAndSelection) {
  TDocument one;
  Build(one, 3, {});
  int32_t choice = kNoScopeChosen;
  one.Caret = At(1, 2);
  EXPECT_EQ(Kinds(one, choice), (std::vector<int32_t>{psWholeDocument, psThisPointForward}));
  EXPECT_EQ(choice, psWholeDocument);
  one.Caret = At(0, 0);  // at the start of the text nothing lies before
  EXPECT_EQ(Kinds(one, choice), (std::vector<int32_t>{psWholeDocument}));
  one.Caret = At(2, 4);  // on the last paragraph mark
  EXPECT_EQ(Kinds(one, choice), (std::vector<int32_t>{psWholeDocument}));
  one.SetSelection(0, 1, 1, 2);
  choice = psWholeDocument;
  EXPECT_EQ(Kinds(one, choice), (std::vector<int32_t>{psSelectedText, psWholeDocument}));
  EXPECT_EQ(choice, psSelectedText);  // "Whole document" gives way to the narrower scope
  one.SetSelection(0, 0, 2, 5);  // all of the main text
  EXPECT_EQ(Kinds(one, choice), (std::vector<int32_t>{psWholeDocument}));

  TDocument three;
  Build(three, 6, {1, 3});
  three.SetSelection(2, 1, 3, 2);  // inside the second section
  choice = psThisPointForward;
  EXPECT_EQ(Kinds(three, choice), (std::vector<int32_t>{psSelectedText, psThisSection, psWholeDocument}));
  EXPECT_EQ(choice, psThisPointForward);  // a choice made is kept
  three.SetSelection(1, 1, 4, 2);  // across sections
  EXPECT_EQ(Kinds(three, choice), (std::vector<int32_t>{psSelectedSections, psSelectedText, psWholeDocument}));
  three.CancelSelection();
  three.Caret = At(2, 0);
  EXPECT_EQ(Kinds(three, choice), (std::vector<int32_t>{psThisSection, psWholeDocument, psThisPointForward}));
}

TEST(PageFormatScope, SectionRunsFollowContinuousBreaks) {
  TDocument doc;
  Build(doc, 8, {1, 3, 5});  // sections 0-1, 2-3, 4-5, 6-7
  doc.Section(1).Params.BreakKind = bkContinuous;
  doc.Section(2).Params.BreakKind = bkContinuous;
  TDocRange run;
  GetSectionRunRange(doc, {At(3, 2), At(4, 1)}, run);
  EXPECT_EQ(run.Start.Paragraph, 2);
  EXPECT_EQ(run.Start.Offset, 2);
  EXPECT_EQ(run.End.Paragraph, 7);  // 4-5 is joined to 6-7
  EXPECT_EQ(run.End.Offset, 1);
  GetSectionRunRange(doc, {At(0, 0), At(0, 0)}, run);
  EXPECT_EQ(run.End.Paragraph, 1);
}

TEST(PageFormatScope, ThisPointForwardAtASectionStartInsertsNoBreak) {
  TDocument doc;
  Build(doc, 6, {1, 3});
  doc.Caret = At(2, 0);
  const TScopePlan plan = PlanPageFormatScope(doc, psThisPointForward, false);
  EXPECT_TRUE(plan.Breaks.empty());
  EXPECT_TRUE(SamePos(plan.Range.Start, At(2, 0)));
  EXPECT_EQ(plan.Range.End.Paragraph, 5);
  // Inside a paragraph: a break there, the scope from the next paragraph.
  doc.Caret = At(3, 2);
  const TScopePlan split = PlanPageFormatScope(doc, psThisPointForward, false);
  ASSERT_EQ(split.Breaks.size(), 1u);
  EXPECT_TRUE(SamePos(split.Breaks[0], At(3, 2)));
  EXPECT_TRUE(SamePos(split.Range.Start, At(4, 0)));
}

TEST(PageFormatScope, SelectedTextStartingMidParagraphSplitsIt) {
  TDocument doc;
  Build(doc, 4, {});
  doc.SetSelection(1, 2, 1, 4);  // "xt" of the second paragraph
  const TScopePlan plan = PlanPageFormatScope(doc, psSelectedText, false);
  // Last first: the end's break, then the start's.
  ASSERT_EQ(plan.Breaks.size(), 2u);
  EXPECT_TRUE(SamePos(plan.Breaks[0], At(1, 4)));
  EXPECT_TRUE(SamePos(plan.Breaks[1], At(1, 2)));
  // The selected end stays on the same character once the paragraph is split.
  EXPECT_TRUE(SamePos(plan.Range.Start, At(2, 0)));
  EXPECT_TRUE(SamePos(plan.Range.End, At(2, 2)));
  EXPECT_EQ(plan.UndoName, 1);
  EXPECT_EQ(PlanPageFormatScope(doc, psSelectedText, true).UndoName, 45);
}

TEST(PageFormatScope, MiddleContinuousSectionGetsNewPageBreaksOnBothSides) {
  TDocument doc;
  Build(doc, 6, {1, 3});
  doc.Section(0).Params.BreakKind = bkContinuous;
  doc.Section(1).Params.BreakKind = bkContinuous;
  doc.Caret = At(2, 1);
  const TScopePlan plan = PlanPageFormatScope(doc, psThisSection, false);
  EXPECT_TRUE(plan.Breaks.empty());
  EXPECT_EQ(plan.NewPageBreaks, (std::vector<int32_t>{0, 1}));
  // Section settings leave the breaks alone; the last section has no break to change.
  EXPECT_TRUE(PlanPageFormatScope(doc, psThisSection, true).NewPageBreaks.empty());
  doc.Caret = At(5, 1);
  EXPECT_EQ(PlanPageFormatScope(doc, psThisSection, false).NewPageBreaks, (std::vector<int32_t>{1}));
}

TEST(PageFormatScope, ApplyingWaitsForTheEditEntry) {
  TDocument doc;
  Build(doc, 2, {});
  TPageParams page;
  SetDefaultPageParams(page);
  EXPECT_FALSE(ApplyPageParamsToScope(doc, psWholeDocument, &page, nullptr));
}

}  // namespace
}  // namespace tavelmir
