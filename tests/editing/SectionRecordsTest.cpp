/*
 * Runs section edits on small documents and checks the resulting sections and, where an edit is
 * recorded, its undo and redo. TSectionDocument gives each main-text paragraph its own section, so
 * a paragraph index is also a section index; Stories and Margins flatten the state into strings
 * for comparison. The worker tests fill TEditArgs and go through ExecuteEdit, while others call
 * the document or an operation class directly. Workers must be registered first: the constructor
 * does so for sections, the deletion tests for their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "EditFixture.h"
#include "document/model/SectionBreaks.h"
#include "document/model/SectionRecords.h"
#include "editing/formatting/SectionWorkers.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"

namespace tavelmir::test {
namespace {

// Paragraphs "S0", "S1", ... each ending a section but the last.
class TSectionDocument : public TEditDocument {
 public:
  // stories: per header/footer text, its section and slot.
  struct TStory {
    int section, slot;
    const char* text;
  };
  // The base class supplies the first paragraph, which is emptied and refilled; the others are
  // appended. Header and footer stories come after the main text, so they do not shift the
  // paragraph indexes the tests use.
  explicit TSectionDocument(int sections, std::initializer_list<TStory> stories = {}) : TEditDocument({"S0"}) {
    RegisterSectionWorkers();
    Doc.PrepareForFilling();
    for (int i = 0; i < sections; ++i) {
      TParagraph& p = i == 0 ? Doc.Paragraph(0) : Doc.AppendParagraph(tpMain);
      p.ClearContent();
      p.AppendText(("S" + std::to_string(i)).c_str());
      if (i + 1 < sections) {
        // The new section goes in before the last one and copies its settings. With three sections
        // the count grows 1, 2, 3: the first two paragraphs get breaks for sections 0 and 1, and
        // the section that was there from the start stays last, with no break of its own.
        TSection& section = Doc.InsertSection(Doc.SectionCount() - 1);
        section.Assign(Doc.Section(Doc.SectionCount() - 1));
        p.AppendSectionBreak(section);
      } else {
        p.AppendCode(tcParagraphEnd);
      }
    }
    for (const TStory& story : stories) {
      TParagraph& p = Doc.AppendParagraph(tpHeadersFooters);
      TField& field = Doc.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
      p.AppendFieldBegin(field);
      p.AppendText(story.text);
      p.AppendFieldEnd(field);
      p.AppendCode(tcParagraphEnd);
      Doc.Section(story.section).SetHeaderFooter(story.slot, &field);
    }
    Doc.SetSwitch(TDocSwitch::SectionBoundsStale, true);
    Doc.FinishFilling();
    for (int32_t i = 0; i < Doc.ParagraphCount(); ++i) Doc.Paragraph(i).NormalizeRuns();
    Doc.UpdateSectionBounds();
  }
  // Per section, its own header and footer texts.
  std::string Stories() {
    // A header in slot 1 and a footer in slot 3 give "[1:HeadA 3:FootA ]", a section with neither
    // gives "[]". The text is read from a single paragraph, which holds for stories built by the
    // constructor.
    std::string out;
    for (int32_t i = 0; i < Doc.SectionCount(); ++i) {
      out += "[";
      for (int slot = 0; slot < kHeaderFooterSlots; ++slot) {
        TField* f = Doc.Section(i).HeaderFooter(slot);
        if (!f) continue;
        TDocRange r;
        Doc.GetFieldRange(*f, r);
        const TParagraph& p = Doc.Paragraph(r.Start.Paragraph);
        out += std::to_string(slot) + ":";
        for (int32_t k = r.Start.Offset; k < r.End.Offset; ++k) out += static_cast<char>(p.TextAt(k));
        out += " ";
      }
      out += "]";
    }
    return out;
  }
  TDocRange All() const {
    TDocRange r;
    r.End.Paragraph = Doc.ParagraphCount() - 1;
    return r;
  }
  void PageSettings(const TPageParams& page, const TDocRange& range) {
    TEditArgs args;
    args.Range = range;
    // A bare pointer to the caller's page, which must therefore outlive the ExecuteEdit call.
    args.Record = &page;
    ExecuteEdit(Doc, eoChangePageSettings, args);
  }
  std::string Margins() const {
    std::string s;
    for (int32_t i = 0; i < Doc.SectionCount(); ++i) s += std::to_string(Doc.Section(i).Page.LeftMargin) + " ";
    return s;
  }
};

TEST(PageSettingsWorker, OneMarginPerSectionLimitedToFortyPercentAndUndoneEach) {
  TSectionDocument d(3);
  // Three different margins, so that undo is seen to restore each section's own value and not a
  // shared one.
  d.Doc.Section(0).Page.LeftMargin = 1000;
  d.Doc.Section(1).Page.LeftMargin = 1100;
  d.Doc.Section(2).Page.LeftMargin = 1200;
  const int32_t right = d.Doc.Section(1).Page.RightMargin;
  struct Case {
    int32_t value;
    std::string after;
  } cases[] = {{1440, "1440 1440 1440 "}, {7344, "4896 4896 4896 "}, {-5, "0 0 0 "}};
  for (const Case& c : cases) {
    // Fields still unset do not touch the section, which is why the right margin must come out
    // unchanged. On the left, 7,344 becomes 12,240 x 40 % = 4,896, -5 becomes 0 and 1,440 passes
    // as it is.
    TPageParams page = UnsetPageParams();
    page.LeftMargin = c.value;  // a 60 % margin of 12,240 twips is kept to 40 %
    d.PageSettings(page, d.All());
    EXPECT_EQ(d.Margins(), c.after) << c.value;
    EXPECT_EQ(d.Doc.Section(1).Page.RightMargin, right);
    EXPECT_EQ(d.Doc.Section(1).Page.TextWidth, 12240 - d.Doc.Section(1).Page.LeftMargin - right);
    d.Manager().UndoAll();
    EXPECT_EQ(d.Margins(), "1000 1100 1200 ");
    d.Manager().RedoAll();
    EXPECT_EQ(d.Margins(), c.after);
    d.Manager().UndoAll();
  }
  // Only the sections of the range change.
  TPageParams page = UnsetPageParams();
  page.LeftMargin = 500;
  TDocRange middle;
  middle.Start.Paragraph = middle.End.Paragraph = 1;
  d.PageSettings(page, middle);
  EXPECT_EQ(d.Margins(), "1000 500 1200 ");
}

TEST(PageSettingsWorker, PortraitToLandscapeAndBack) {
  TSectionDocument d(1);
  TPageParams& page = d.Doc.Section(0).Page;
  const TPageParams before = page;
  ASSERT_LT(page.PageWidth, page.PageHeight);
  // A block straight from UnsetPageParams is the request to flip the orientation: width and height
  // trade places, and a second call turns them back.
  d.PageSettings(UnsetPageParams(), d.All());
  EXPECT_EQ(page.Orientation, 1);
  EXPECT_EQ(page.PageWidth, before.PageHeight);
  EXPECT_EQ(page.PageHeight, before.PageWidth);
  d.PageSettings(UnsetPageParams(), d.All());
  EXPECT_EQ(page.Orientation, 0);
  EXPECT_EQ(page.PageWidth, before.PageWidth);
  d.Manager().Undo();
  EXPECT_EQ(page.Orientation, 1);
  EXPECT_EQ(page.PageWidth, before.PageHeight);
  d.Manager().Undo();
  EXPECT_EQ(page.Orientation, 0);
  EXPECT_EQ(page.PageWidth, before.PageWidth);
  EXPECT_EQ(page.PageHeight, before.PageHeight);
  EXPECT_EQ(page.LeftMargin, before.LeftMargin);
  d.Manager().Redo();
  EXPECT_EQ(page.Orientation, 1);
  EXPECT_EQ(page.PageWidth, before.PageHeight);
}

TEST(PageSettingsWorker, AWholePageBlockChangesMirrorAndFacingInEverySection) {
  TSectionDocument d(3);
  TPageParams page = d.Doc.Section(0).Page;
  page.LeftMargin = 2000;
  page.MirrorMargins = 1;
  page.DifferentOddEven = 1;
  // A default range stays in the first paragraph. The margin thus reaches section 0 alone, whereas
  // mirrored margins and different odd and even pages spread to the sections outside the range as
  // well.
  TDocRange first;
  d.PageSettings(page, first);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(d.Doc.Section(i).Page.MirrorMargins, 1) << i;
    EXPECT_EQ(d.Doc.Section(i).Page.DifferentOddEven, 1) << i;
  }
  EXPECT_EQ(d.Margins(), "2000 1800 1800 ");
  d.Manager().UndoAll();
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(d.Doc.Section(i).Page.MirrorMargins, 0) << i;
    EXPECT_EQ(d.Doc.Section(i).Page.DifferentOddEven, 0) << i;
  }
  EXPECT_EQ(d.Margins(), "1800 1800 1800 ");
}

TEST(FormatSectionsWorker, EqualWidthMinusOneOnThreeEqualColumnsAndOnOne) {
  struct Case {
    int32_t count;
    int32_t equalAfter;
  } cases[] = {{3, 1}, {1, 0}};
  for (const Case& c : cases) {
    TSectionDocument d(1);
    TSectionParams& own = d.Doc.Section(0).Params;
    own.ColumnCount = c.count;
    const TSectionParams before = own;
    TSectionParams settings = UnsetSectionParams();
    settings.ColumnCount = c.count;
    settings.ColumnSpacing = 720;
    // -1 leaves the choice to the worker: with three columns the section ends with EqualWidth 1,
    // with one column it ends with 0.
    settings.EqualWidth = -1;
    settings.LineBetween = 1;
    TEditArgs args;
    args.Range = d.All();
    args.Record = &settings;
    ExecuteEdit(d.Doc, eoFormatSections, args);
    EXPECT_EQ(own.EqualWidth, c.equalAfter) << c.count;
    EXPECT_EQ(own.LineBetween, 1);
    EXPECT_EQ(own.BreakKind, before.BreakKind);
    d.Manager().UndoAll();
    EXPECT_EQ(own.EqualWidth, before.EqualWidth);
    EXPECT_EQ(own.LineBetween, before.LineBetween);
  }
}

TEST(FormatSectionsWorker, SwitchingEqualWidthOffFillsInTheWidthsOfEqualColumns) {
  TSectionDocument d(2);
  TSectionParams& own = d.Doc.Section(1).Params;
  own.ColumnCount = 3;
  // Only EqualWidth is set. The column count must stay 3, and the widths have to be worked out,
  // because the Columns entries hold 0 while the section uses equal widths.
  TSectionParams settings = UnsetSectionParams();
  settings.EqualWidth = 0;
  TEditArgs args;
  args.Range.Start.Paragraph = args.Range.End.Paragraph = 1;
  args.Record = &settings;
  ExecuteEdit(d.Doc, eoFormatSections, args);
  EXPECT_EQ(own.EqualWidth, 0);
  EXPECT_EQ(own.ColumnCount, 3);
  // 8,640 twips of text: three columns of 2,400 with 720 between.
  for (int k = 0; k < 3; ++k) {
    // Two gaps of 720 leave 8,640 - 1,440 = 7,200 twips, a third of which is 2,400. The last
    // column gets the spacing too, though no column follows it.
    EXPECT_EQ(own.Columns[k].Width, 2400) << k;
    EXPECT_EQ(own.Columns[k].Spacing, 720) << k;
  }
  EXPECT_EQ(d.Doc.Section(0).Params.EqualWidth, 1);  // outside the range
  d.Manager().UndoAll();
  EXPECT_EQ(own.EqualWidth, 1);
  EXPECT_EQ(own.Columns[0].Width, 0);
}

TEST(SetEqualColumnWidths, FillsEntriesOfTwoOrMoreColumnsOnly) {
  TPageParams page;
  SetDefaultPageParams(page);
  TSectionParams columns;
  // Called straight on a record, without a document. One gap of 1,440 leaves 7,200 twips, 3,600
  // for each column, and EqualWidth stays 0 as the caller set it.
  columns.EqualWidth = 0;
  columns.ColumnCount = 2;
  columns.ColumnSpacing = 1440;
  SetEqualColumnWidths(columns, page);
  EXPECT_EQ(columns.EqualWidth, 0);
  EXPECT_EQ(columns.Columns[0].Width, (8640 - 1440) / 2);
  EXPECT_EQ(columns.Columns[1].Width, (8640 - 1440) / 2);
  EXPECT_EQ(columns.Columns[0].Spacing, 1440);
  columns = TSectionParams{};
  SetEqualColumnWidths(columns, page);
  EXPECT_EQ(columns.Columns[0].Width, 0);
}

TEST(SectionRecords, BreakKindAndHeaderReferencesSwapBackOnUndo) {
  TSectionDocument d(2);
  TEditChangeInfo change;
  // Without an operation the change is applied but not recorded, so the odd-page kind is the state
  // the later Undo returns to.
  d.Doc.ChangeSectionBreak(0, bkOddPage, change, nullptr);
  EXPECT_EQ(d.Doc.Section(0).Params.BreakKind, bkOddPage);
  auto record = std::make_unique<TChangeSectionBreakOperation>(d.Doc, bkContinuous, 0);
  d.Record(std::move(record));
  EXPECT_EQ(d.Doc.Section(0).Params.BreakKind, bkContinuous);
  d.Manager().Undo();
  EXPECT_EQ(d.Doc.Section(0).Params.BreakKind, bkOddPage);

  TField& header = d.Doc.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
  THandleTable::Handle refs[kHeaderFooterSlots]{};
  refs[hfHeader] = header.Handle();
  // This operation never goes to the undo manager; it collects what ChangeSectionHeaders replaces,
  // and calling its Undo directly empties the header slot again.
  TOperation op(d.Doc, 0);
  d.Doc.ChangeSectionHeaders(d.Doc.Section(1), refs, change, &op);
  EXPECT_EQ(d.Doc.Section(1).HeaderFooter(hfHeader), &header);
  EXPECT_TRUE(change.FullRefresh);
  op.Undo(change);
  EXPECT_EQ(d.Doc.Section(1).HeaderFooter(hfHeader), nullptr);
}

TEST(SectionRecords, PageNumberingSwapsPerSection) {
  TSectionDocument d(2);
  // The -1 in the new numbering is written like any other start: it replaces this 5, and undo has
  // to bring the 5 back for section 1.
  d.Doc.Section(1).FirstPageNumber = 5;
  TDocRange all = d.All();
  auto record = std::make_unique<TFormatPageNumberOperation>(d.Doc, TPageNumbering{pnUpperRoman, -1}, all);
  d.Record(std::move(record));
  EXPECT_EQ(d.Doc.Section(0).PageNumberFormat, pnUpperRoman);
  EXPECT_EQ(d.Doc.Section(1).FirstPageNumber, -1);
  d.Manager().Undo();
  EXPECT_EQ(d.Doc.Section(0).PageNumberFormat, pnArabic);
  EXPECT_EQ(d.Doc.Section(1).FirstPageNumber, 5);
}

TEST(DeleteWorker, AcrossASectionBreakTheSurvivorGainsTheHeadersItLackedAndUndoBringsAllBack) {
  TSectionDocument d(2, {{0, hfHeader, "HeadA"}, {0, hfFooter, "FootA"}, {1, hfHeader, "HeadB"}});
  RegisterDeleteWorkers();
  RegisterTypingWorkers();
  const std::string original = RunBytes(d.Doc);
  const std::string stories = d.Stories();
  ASSERT_EQ(stories, "[1:HeadA 3:FootA ][1:HeadB ]");
  TEditArgs args;
  // The cut runs from after the S of S0 to after the S of S1 and takes the first break with it, so
  // S and 1 join to S1. The surviving section keeps its own header HeadB and takes over the
  // footer.
  args.Start.Paragraph = 0;
  args.Start.Offset = 1;
  args.End.Paragraph = 1;
  args.End.Offset = 1;
  ExecuteEdit(d.Doc, eoDelete, args);
  ASSERT_EQ(d.Doc.SectionCount(), 1);
  EXPECT_EQ(Plain(d.Doc).substr(0, 3), "S1|");
  // The footer moved over; the vanished section's own header text went.
  EXPECT_EQ(d.Stories(), "[1:HeadB 3:FootA ]");
  EXPECT_EQ(Plain(d.Doc).find("HeadA"), std::string::npos);
  d.Manager().UndoAll();
  // Stories reads through the section slots, so it also catches a field that came back into the
  // text but not into its section.
  EXPECT_EQ(d.Stories(), stories);
  EXPECT_EQ(RunBytes(d.Doc), original);
  d.Manager().RedoAll();
  EXPECT_EQ(d.Stories(), "[1:HeadB 3:FootA ]");
}

}  // namespace
}  // namespace tavelmir::test

namespace tavelmir::test {
namespace {

TEST(DeleteWorker, DeletingToTheEndFromTheFirstSectionLeavesTheFirstSectionsLook) {
  RegisterDeleteWorkers();
  struct Case {
    const char* name;
    // Paragraph and offset of the two ends. S2 and its paragraph end fill offsets 0 to 3, so 2, 3
    // lies behind the last paragraph end and 2, 1 stops inside the text. The last section takes
    // the first one's look only when the deletion starts in the first section and goes past that
    // final end.
    int32_t p1, o1, p2, o2;
    bool takesFirst;
  } cases[] = {
      {"everything", 0, 0, 2, 3, true},
      {"from inside the first section", 0, 1, 2, 3, true},
      {"from the second section", 1, 0, 2, 3, false},
      {"not to the end", 0, 0, 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSectionDocument d(3);
    // Used again after undo, where Section(0) must be this same object and not an equal copy.
    TSection& first = d.Doc.Section(0);
    first.Page.Orientation = 1;
    std::swap(first.Page.PageWidth, first.Page.PageHeight);
    first.Params.ColumnCount = 2;
    const TSectionParams lastParams = d.Doc.Section(2).Params;
    const TPageParams lastPage = d.Doc.Section(2).Page;
    const std::string original = RunBytes(d.Doc);
    TEditArgs args;
    args.Start = At(c.p1, c.o1);
    args.End = At(c.p2, c.o2);
    ExecuteEdit(d.Doc, eoDelete, args);
    // Looked up by count because the cases leave different numbers of sections: deleting from the
    // second section keeps the first break, deleting everything removes both.
    const TSection& last = d.Doc.Section(d.Doc.SectionCount() - 1);
    EXPECT_EQ(last.Page.Orientation, c.takesFirst ? 1 : 0);
    EXPECT_EQ(last.Params.ColumnCount, c.takesFirst ? 2 : 1);
    d.Manager().UndoAll();
    EXPECT_EQ(RunBytes(d.Doc), original);
    ASSERT_EQ(d.Doc.SectionCount(), 3);
    EXPECT_EQ(d.Doc.Section(2).Page.Orientation, lastPage.Orientation);
    EXPECT_EQ(d.Doc.Section(2).Page.PageWidth, lastPage.PageWidth);
    EXPECT_EQ(d.Doc.Section(2).Params.ColumnCount, lastParams.ColumnCount);
    // The sections come back in the order of their breaks.
    EXPECT_EQ(&d.Doc.Section(0), &first);
    EXPECT_EQ(d.Doc.Section(0).Params.ColumnCount, 2);
  }
}

}  // namespace
}  // namespace tavelmir::test

namespace tavelmir::test {
namespace {

TEST(SectionWorkers, SectionBreakKindIsOneUndoStepAndBadInputRecordsNothing) {
  struct Case {
    const char* name;
    int32_t paragraph;
    int kind;
    bool records;
  } cases[] = {
      {"first section to odd page", 0, bkOddPage, true},
      {"last section to continuous", 2, bkContinuous, true},
      {"the kind it has", 0, bkNextPage, false},
      {"no such kind", 0, 9, false},
      {"no such paragraph", 7, bkEvenPage, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSectionDocument d(3);
    // Makes the third case a kind that is really unchanged, whatever the default is.
    for (int32_t i = 0; i < 3; ++i) d.Doc.Section(i).Params.BreakKind = bkNextPage;
    TEditArgs args;
    args.Int1 = c.paragraph;
    args.Byte1 = static_cast<uint8_t>(c.kind);
    ExecuteEdit(d.Doc, eoChangeSectionBreak, args);
    // EditRecorded tells whether ExecuteEdit recorded an undo step; an unchanged or unknown kind
    // and a paragraph beyond the end must leave it off.
    EXPECT_EQ(d.Doc.Switch(TDocSwitch::EditRecorded), c.records);
    if (!c.records) continue;
    EXPECT_EQ(d.Manager().LastOperation()->NameIndex, 53);
    EXPECT_EQ(d.Doc.GetSectionOfParagraph(c.paragraph).Params.BreakKind, c.kind);
    d.Manager().Undo();
    EXPECT_FALSE(d.Manager().CanUndo());
    EXPECT_EQ(d.Doc.GetSectionOfParagraph(c.paragraph).Params.BreakKind, bkNextPage);
    d.Manager().Redo();
    EXPECT_EQ(d.Doc.GetSectionOfParagraph(c.paragraph).Params.BreakKind, c.kind);
  }
}

// The expected styles hold one digit per section, its PageNumberFormat value: 040 means that only
// the middle section became upper Roman (4) and the others stayed Arabic (0). In the last case the
// caret stands in section 2, yet the selection over sections 0 and 1 decides.
TEST(SectionWorkers, PageNumbersFormatTheSelectedSectionsElseTheCaretsSection) {
  struct Case {
    const char* name;
    int32_t selFrom, selTo;  // paragraphs; -1 no selection
    int32_t caret;
    std::string styles;  // per section, after
  } cases[] = {
      {"caret in the middle section", -1, -1, 1, "040"},
      {"caret in the last section", -1, -1, 2, "004"},
      {"selection over the first two", 0, 1, 2, "440"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSectionDocument d(3);
    d.Doc.Caret.Paragraph = c.caret;
    if (c.selFrom >= 0) d.Doc.SetSelection(c.selFrom, 0, c.selTo, 1, 1);
    const TPageNumbering numbering{pnUpperRoman, 7};
    TEditArgs args;
    args.Record = &numbering;
    ExecuteEdit(d.Doc, eoFormatPageNumbers, args);
    ASSERT_TRUE(d.Doc.Switch(TDocSwitch::EditRecorded));
    std::string styles;
    for (int32_t i = 0; i < 3; ++i) {
      styles += static_cast<char>('0' + d.Doc.Section(i).PageNumberFormat);
      EXPECT_EQ(d.Doc.Section(i).FirstPageNumber, c.styles[static_cast<size_t>(i)] == '4' ? 7 : -1);
    }
    EXPECT_EQ(styles, c.styles);
    d.Manager().Undo();
    EXPECT_FALSE(d.Manager().CanUndo());
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(d.Doc.Section(i).PageNumberFormat, pnArabic);
      EXPECT_EQ(d.Doc.Section(i).FirstPageNumber, -1);
    }
  }
}

}  // namespace
}  // namespace tavelmir::test
