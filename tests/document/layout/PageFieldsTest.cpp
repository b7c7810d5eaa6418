/*
 * Checks when page fields cause a new pagination, how header and footer editing follows the pages,
 * and how section break and same-as-previous changes are recorded for undo. A recording service
 * stands in for field evaluation, statistics and story copying, so the tests can see what the
 * document asks for and with which page. Documents are built from one-line paragraphs, ten to a
 * page, with stories added after the main text. Page identity is compared by pointer: a page
 * object that is still the same was not rebuilt.
 */
#include <gtest/gtest.h>

#include <climits>

#include "document/layout/PageFieldServices.h"
#include "document/model/SectionBreaks.h"
#include "foundation/Errors.h"
#include "foundation/services/ServiceRegistry.h"
#include "tests/document/PaginationFakes.h"

namespace tavelmir {
namespace {

// Counts what page fields ask of the later subsystems.
class TRecordingServices : public TNullPageFieldServices {
 public:
  // Notes the page being evaluated and leaves the story's text alone, so the layout does not
  // change between runs.
  void UpdateStoryPageFields(TDocument& doc, TField&) override { Pages.push_back(doc.FieldUpdatePage); }
  // Fixed values that do not match the test text, so a result of 7 or 30 can only have come
  // through this call.
  bool CollectStatistics(TDocument&, int32_t& words, int32_t& characters) override {
    words = 7;
    characters = 30;
    return true;
  }
  // Records the request without deleting anything; the story and its paragraph stay usable when a
  // test undoes the step.
  void DeleteStoryText(TDocument&, TField& story, TEditChangeInfo&, TSubOperationSink*) override {
    Deleted.push_back(&story);
  }
  // The copy is a new field owned by the document but covers the same paragraph as its source.
  // That is enough to tell the two apart by pointer.
  TField* CopyStory(TDocument& doc, const TField& source, TEditChangeInfo&, TSubOperationSink*) override {
    TField& copy = doc.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
    copy.Range = source.Range;
    return &copy;
  }
  std::vector<int32_t> Pages;
  std::vector<TField*> Deleted;
};

// Takes ownership of the steps and keeps them in the order they were made, so a test can undo them
// from the back.
class TSteps : public TSubOperationSink {
 public:
  void Append(std::unique_ptr<TSubOperation> step) override { Steps.push_back(std::move(step)); }
  std::vector<std::unique_ptr<TSubOperation>> Steps;
};

class PageFields : public ::testing::Test, public test::TPaginationDoc {
 protected:
  static void SetUpTestSuite() { InitFormatDefaults(); }
  void SetUp() override { SetPageFieldServices(&services); }
  void TearDown() override { ResetAllServices(); }

  // The fake layout gives one line to a character, so the text length sets the story's height. The
  // field starts and ends in the paragraph just appended.
  TField& Story(int32_t lines) {
    TParagraph& p = Doc.AppendParagraph(tpHeadersFooters);
    p.AppendText(std::string(static_cast<size_t>(lines), 'h'));
    p.AppendCode(tcParagraphEnd);
    TField& field = Doc.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
    field.Range.Start.Paragraph = field.Range.End.Paragraph = Doc.ParagraphCount() - 1;
    return field;
  }
  // A PAGE field inside the last header/footer paragraph.
  void PageField(int32_t type = fieldtype::kPage) {
    TField& field = Doc.AddField(std::make_unique<TField>(TFieldKind::Field, static_cast<uint8_t>(type)));
    field.Range.Start.Paragraph = field.Range.End.Paragraph = Doc.ParagraphCount() - 1;
  }

  TRecordingServices services;
};

TEST_F(PageFields, WithoutPageFieldsOnlyTheSwitchIsCleared) {
  for (int i = 0; i < 25; ++i) End(Par(1));
  Doc.Section(0).SetHeaderFooter(hfHeader, &Story(1));
  Paginate();
  // Kept as an address to compare with later; it shows whether pagination replaced the page.
  const TPage* first = Doc.Pages[0].get();
  ASSERT_TRUE(Doc.Switch(TDocSwitch::PagesChanged));
  Doc.UpdatePageFields();
  EXPECT_FALSE(Doc.Switch(TDocSwitch::PagesChanged));
  EXPECT_EQ(Doc.Pages[0].get(), first);  // not paginated again
  Doc.UpdatePageFields();                // nothing while the switch is clear
  EXPECT_EQ(Doc.Pages[0].get(), first);
}

TEST_F(PageFields, PageFieldsGetCountsAndAFullPaginationOnce) {
  for (int i = 0; i < 12; ++i) End(Par(1));
  TParagraph& last = Par(1);
  EndSection(last, bkNextPage);
  for (int i = 0; i < 15; ++i) End(Par(1));
  // Section 1 gets no header of its own, yet pages 3 and 4 are expected to evaluate this one: an
  // empty slot takes the story of the section before.
  Doc.Section(0).SetHeaderFooter(hfHeader, &Story(1));
  PageField();
  PageField(fieldtype::kNumWords);
  Paginate();
  ASSERT_EQ(Doc.PageCount(), 4);
  // Discards what the first pagination recorded, leaving just the evaluations made by
  // UpdatePageFields.
  services.Pages.clear();
  const TPage* first = Doc.Pages[0].get();
  Doc.UpdatePageFields();
  EXPECT_NE(Doc.Pages[0].get(), first);  // paginated again from page 0
  EXPECT_EQ(Doc.PageCountResult, 4);
  EXPECT_EQ(Doc.WordCountResult, 7);
  EXPECT_EQ(Doc.CharCountResult, 30);
  // 12 lines plus a text line and a break line make 14, so two pages; the 15 lines of the second
  // section make two more.
  EXPECT_EQ(Doc.Section(0).PageCount, 2);
  EXPECT_EQ(Doc.Section(1).PageCount, 2);
  // Each page's header was evaluated for that page.
  EXPECT_EQ(services.Pages, (std::vector<int32_t>{1, 2, 3, 4}));
  // Pagination for the fields leaves nothing to update: the idle timer stops here.
  EXPECT_FALSE(Doc.Switch(TDocSwitch::PagesChanged));
}

TEST_F(PageFields, EditingAFooterOnAPageThatGoesAwayEndsIt) {
  for (int i = 0; i < 25; ++i) End(Par(1));
  TField& footer = Story(2);
  Doc.Section(0).SetHeaderFooter(hfFooter, &footer);
  // 720 twips are half an inch, the 48 pixels by which the footer's last line must end above the
  // page bottom.
  Doc.Section(0).Page.FooterDistance = 720;
  Paginate();
  // The page argument is an index from 0: 25 lines fill pages 0 and 1 and leave five on page 2.
  Doc.EditHeaderFooter(&footer, 2);
  EXPECT_EQ(Doc.HeaderFooterField(), &footer);
  const TPage& page = *Doc.Pages[2];
  ASSERT_EQ(page.Paragraphs.size(), 6u);  // five main-text lines and the footer
  const TParagraph& story = Doc.Paragraph(Doc.ParagraphCount() - 1);
  const int32_t pageHeight = Doc.TwipsToScreenPixels(Doc.Section(0).Page.PageHeight);
  EXPECT_EQ(story.Lines.back()->Top + story.Lines.back()->Height, pageHeight - 48);
  EXPECT_EQ(story.Lines.back()->Page, &page);
  EXPECT_EQ(Doc.Caret.Paragraph, Doc.ParagraphCount() - 1);

  // Still on its page after pagination: placed there again.
  Doc.Paginate(0, INT_MAX, Doc.PageCount());
  Doc.RefreshHeaderFooterEditing();
  EXPECT_EQ(Doc.HeaderFooterField(), &footer);
  // Compared with the page read afresh from Doc, since pagination may have replaced the object
  // that page refers to.
  EXPECT_EQ(story.Lines.back()->Page, Doc.Pages[2].get());

  // An edit removes page 2: editing ends and the caret returns to the main text.
  Doc.DeleteParagraphs(10, 15);
  Paginate();
  // Must follow pagination, because whether editing can go on depends on the pages that now exist.
  Doc.RefreshHeaderFooterEditing();
  EXPECT_EQ(Doc.HeaderFooterField(), nullptr);
  EXPECT_EQ(Doc.GetTextPart(Doc.Caret.Paragraph), tpMain);
}

TEST_F(PageFields, ChangingASectionBreakToItsKindRecordsNothing) {
  TParagraph& p = Par(3);
  TSection& section = EndSection(p, bkNextPage);
  End(Par(1));
  TSteps steps;
  TEditChangeInfo change;
  // An unchanged kind is returned as it is, with no step and no refresh; a real change returns 0.
  EXPECT_EQ(Doc.ChangeSectionBreak(0, bkNextPage, change, &steps), bkNextPage);
  EXPECT_TRUE(steps.Steps.empty());
  EXPECT_FALSE(change.FullRefresh);

  EXPECT_EQ(Doc.ChangeSectionBreak(0, bkOddPage, change, &steps), 0);
  ASSERT_EQ(steps.Steps.size(), 1u);
  EXPECT_EQ(section.Params.BreakKind, bkOddPage);
  EXPECT_TRUE(change.FullRefresh);
  EXPECT_EQ(change.CaretLineHint, kMixed);
  // A separate change record keeps the results of undo and redo apart from those of the edit. The
  // same step object goes both ways, so it has to keep both kinds.
  TEditChangeInfo undo;
  steps.Steps[0]->Undo(undo);
  EXPECT_EQ(section.Params.BreakKind, bkNextPage);
  steps.Steps[0]->Redo(undo);
  EXPECT_EQ(section.Params.BreakKind, bkOddPage);

  EXPECT_THROW(Doc.ChangeSectionBreak(0, 9, change, &steps), EError);
  EXPECT_THROW(Doc.ChangeSectionBreak(-1, 0, change, &steps), EError);
}

TEST_F(PageFields, SameAsPreviousLinksAndUnlinks) {
  TParagraph& p = Par(3);
  TSection& first = EndSection(p, bkNextPage);
  End(Par(3));
  TSection& second = Doc.Section(1);
  TField& earlier = Story(1);
  TField& own = Story(1);
  first.SetHeaderFooter(hfHeader, &earlier);
  second.SetHeaderFooter(hfHeader, &own);
  Paginate();
  ASSERT_EQ(Doc.PageCount(), 2);
  // Page index 1 belongs to the second section, so the toggle acts on that section's header slot.
  Doc.EditHeaderFooter(&own, 1);

  // Linking: the section's own text goes, the earlier one is edited.
  TSteps steps;
  TEditChangeInfo change;
  Doc.ToggleSameAsPrevious(&steps, change);
  EXPECT_EQ(second.HeaderFooter(hfHeader), nullptr);
  EXPECT_EQ(services.Deleted, (std::vector<TField*>{&own}));
  EXPECT_EQ(Doc.HeaderFooterField(), &earlier);
  ASSERT_EQ(steps.Steps.size(), 1u);

  // Unlinking: a copy fills the slot.
  Doc.ToggleSameAsPrevious(&steps, change);
  TField* copy = second.HeaderFooter(hfHeader);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &earlier);
  EXPECT_EQ(Doc.HeaderFooterField(), copy);
  EXPECT_EQ(first.HeaderFooter(hfHeader), &earlier);

  // Undo of the first step puts the own story back.
  TEditChangeInfo undo;
  // Steps are undone newest first: the copy has to leave the slot before the first step can put
  // the own story back.
  steps.Steps[1]->Undo(undo);
  steps.Steps[0]->Undo(undo);
  EXPECT_EQ(second.HeaderFooter(hfHeader), &own);
}

}  // namespace
}  // namespace tavelmir
