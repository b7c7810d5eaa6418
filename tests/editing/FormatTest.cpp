// Character and paragraph formatting: the format records, the formatting
// workers and applying styles, each undone and redone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../document/ViewFakes.h"
#include "EditFixture.h"
#include "document/layout/LineBreaker.h"
#include "document/view/ViewGeometry.h"
#include "editing/formatting/CharacterFormatRecords.h"
#include "editing/formatting/FormatOperations.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/formatting/StyleOperations.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/SharedManagers.h"
#include "platform/fake/FakeFixedFont.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir::test {
namespace {

// Fills the format defaults and registers the paragraph, character and style workers. A test that
// runs edits through ExecuteEdit constructs one first.
struct TWorkers {
  TWorkers() {
    InitFormatDefaults();
    RegisterParagraphFormatWorker();
    RegisterFormatWorkers();
    RegisterStyleWorkers();
  }
};

// A paragraph built from pieces: text, or {slot, value} records.
struct TPiece {
  std::string Text;
  // Zero or above makes the piece a record, and Text is then ignored; the default of -1 makes it
  // text.
  int Slot = -1;
  int32_t Value = 0;
};
TPiece T(const char* text) { return {text}; }
TPiece S(int slot, int32_t value) { return {"", slot, value}; }

// Replaces the paragraph's whole content. A record holds for the text after it until another
// record of the same slot, so a case ends a font with a second font record. The runs are
// normalized last, after the end mark, so a byte snapshot taken afterwards starts from normalized
// runs.
void Fill(TParagraph& p, std::initializer_list<TPiece> pieces) {
  p.ClearContent();
  for (const TPiece& piece : pieces) {
    if (piece.Slot >= 0)
      p.AppendSlot(piece.Slot, piece.Value);
    else
      p.AppendText(piece.Text);
  }
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
}

// Takes the start paragraph and offset, then the end paragraph and offset. The end is exclusive:
// Range(0, 1, 0, 5) covers characters 1 to 4.
constexpr auto Range = MakeDocRange;

// A slot left mixed means "leave as it is", so an edit with this format changes one attribute and
// keeps the others of each run.
TCharFormat Only(int slot, int32_t value) {
  TCharFormat f = MixedCharFormat();
  f[slot] = value;
  return f;
}

// The arguments hold only the format's address, so it must live until ExecuteEdit returns. A
// temporary from Only() does, as it lasts to the end of the calling statement.
void FormatEdit(TEditDocument& d, const TDocRange& range, const TCharFormat& format) {
  TEditArgs args;
  args.Range = range;
  args.CharFormat = &format;
  ExecuteEdit(d.Doc, eoFormatText, args);
}

// Records the texts of the messages shown.
class TMessageRecorder : public IMessageDialog {
 public:
  // Installs the recorder for its own lifetime. The destructor sets null and not an earlier
  // dialog, so two recorders must not overlap.
  TMessageRecorder() { CurrentMessageBoxes().SetDialog(this); }
  ~TMessageRecorder() override { CurrentMessageBoxes().SetDialog(nullptr); }
  // Gives back a default answer at once, so an edit that shows a message runs on without a user.
  TMessageDialogAnswer Run(const TMessageDialogRequest& request) override {
    Texts.push_back(request.Text);
    return {};
  }
  void ShowPlain(const std::string&, const std::string& text, bool) override { Texts.push_back(text); }
  std::vector<std::string> Texts;
};

TEST(FormatTextRecord, BoldAndItsUndoGiveTheRunStreamBackByteForByte) {
  TWorkers workers;
  struct Case {
    const char* what;
    TDocRange range;
    int32_t firstBold, endBold;  // in paragraph 0
  } cases[] = {
      {"inside a word with another font", Range(0, 1, 0, 5), 1, 5},
      {"over the font change's edges", Range(0, 3, 0, 7), 3, 7},
      {"the whole paragraph", Range(0, 0, 0, 8), 0, 8},
      {"into the next paragraph", Range(0, 4, 1, 2), 4, 8},
  };
  for (const Case& c : cases) {
    TEditDocument d({"", "second"});
    // Eight characters with font changes at 2 and 6. The range 1 to 5 crosses the first change, 3
    // to 7 the second, and each has to split a run at its own ends as well.
    Fill(d.Doc.Paragraph(0), {T("wo"), S(csFont, 3), S(csItalic, 1), T("rdsx"), S(csFont, 0), S(csItalic, 0),
                              T("yz")});
    // Taken after Fill, so the bytes are those of the normalized stream that undo must give back.
    const std::string original = RunBytes(d.Doc);
    FormatEdit(d, c.range, Only(csBold, 1));
    std::vector<int32_t> bold = SlotValues(d.Doc, 0, csBold);
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(bold[i], i >= c.firstBold && i < c.endBold) << c.what << " " << i;
    // The font inside the word stays.
    EXPECT_EQ(SlotValues(d.Doc, 0, csFont), (std::vector<int32_t>{0, 0, 3, 3, 3, 3, 0, 0})) << c.what;
    const std::string edited = RunBytes(d.Doc);
    // Comparing bytes also catches a redundant record left in the stream, which the slot values
    // would not show. Repeating the pair shows whether such leftovers build up from one round to
    // the next.
    for (int cycle = 0; cycle < 10; ++cycle) {
      d.Manager().Undo();
      ASSERT_EQ(RunBytes(d.Doc), original) << c.what << " cycle " << cycle;
      d.Manager().Redo();
      ASSERT_EQ(RunBytes(d.Doc), edited) << c.what << " cycle " << cycle;
    }
  }
}

TEST(FormatTextRecord, AFontOverMixedScriptsKeepsEachRunInItsCharacterSet) {
  ResetSharedManagersForTests();
  fake::TFakeFontSystem system;
  class THooks : public TSharedManagerHooks {
   public:
    explicit THooks(IFontSystem& s) : s_(s) {}
    // Builds the manager over the fake font system for whichever character set is asked for, so
    // the fonts registered below do not depend on those installed.
    std::unique_ptr<TFontManager> CreateFontManager(int32_t charset) override {
      return std::make_unique<TFontManager>(s_, charset);
    }
    IFontSystem& s_;
  } hooks(system);
  CreateSharedManagers(&hooks);
  {
    // The inner block destroys the documents and workers before the shared managers are reset
    // below.
    TWorkers workers;
    TFontManager& fonts = FontManager();
    const int32_t arial = fonts.RegisterFont("Arial", fcAnsi, 0, false);
    // RegisterFont gives an index into RegisteredFonts, while GetCharsetVariant wants the Id of
    // that entry. The index is what the font slot stores.
    const int32_t arialCyrillic = fonts.GetCharsetVariant(fonts.RegisteredFonts[arial].Id, fcRussian);
    const int32_t times = fonts.RegisterFont("Times New Roman", fcAnsi, 0, false);
    const int32_t timesCyrillic = fonts.GetCharsetVariant(fonts.RegisteredFonts[times].Id, fcRussian);
    // If both were the same font, the expected lists could not tell a kept character set from a
    // lost one.
    ASSERT_NE(arial, arialCyrillic);
    struct Case {
      // Either variant may be applied. Times and its Cyrillic variant give the same result: Times
      // on characters 0, 1 and 4, the Cyrillic variant on 2 and 3.
      int32_t applied;
      std::vector<int32_t> fonts;
    } cases[] = {
        {times, {times, times, timesCyrillic, timesCyrillic, times}},
        {timesCyrillic, {times, times, timesCyrillic, timesCyrillic, times}},
        {arial, {arial, arial, arialCyrillic, arialCyrillic, arial}},
    };
    for (const Case& c : cases) {
      TEditDocument d({""});
      Fill(d.Doc.Paragraph(0), {S(csFont, arial), T("ab"), S(csFont, arialCyrillic), T("\xE2\xE3"), S(csFont, arial),
                                T("c")});
      const std::string original = RunBytes(d.Doc);
      FormatEdit(d, Range(0, 0, 0, 5), Only(csFont, c.applied));
      EXPECT_EQ(SlotValues(d.Doc, 0, csFont), c.fonts) << c.applied;
      d.Manager().Undo();
      EXPECT_EQ(RunBytes(d.Doc), original);
    }
  }
  // The font manager refers to the local fake system, so it has to go before this function
  // returns.
  ResetSharedManagersForTests();
}

TEST(FormatTextWorker, WithoutASelectionFormatsTheWordOrOnlyTheTypingFormat) {
  TWorkers workers;
  InitializeCharacterTables(1033);
  struct Case {
    int32_t caret;
    // True when the text itself is formatted, which leaves an operation to undo. Otherwise the
    // request reaches only the typing format.
    bool recorded;
    std::vector<int32_t> bold;
  } cases[] = {
      {1, true, {1, 1, 1, 0, 0, 0, 0}},   // inside "one"
      {5, true, {0, 0, 0, 0, 1, 1, 1}},   // inside "two"
      {0, false, {0, 0, 0, 0, 0, 0, 0}},  // before a word
      {3, false, {0, 0, 0, 0, 0, 0, 0}},  // at a word's end
      {7, false, {0, 0, 0, 0, 0, 0, 0}},  // at the paragraph's end
  };
  for (const Case& c : cases) {
    TEditDocument d({"one two"});
    d.Doc.Caret.Offset = c.caret;
    // Starts from the defaults, where bold is off, so a bold typing format can only come from the
    // edit.
    d.Doc.TypingFormat = FormatDefaults().Char;
    // An empty range at the caret stands for having no selection.
    FormatEdit(d, Range(0, c.caret, 0, c.caret), Only(csBold, 1));
    EXPECT_EQ(d.Manager().CanUndo(), c.recorded) << c.caret;
    EXPECT_EQ(SlotValues(d.Doc, 0, csBold), c.bold) << c.caret;
    if (!c.recorded) {
      EXPECT_EQ(d.Doc.TypingFormat[csBold], 1) << c.caret;
    }
  }
}

TEST(StepCharAttribute, SizesWalkTheStandardListPerRun) {
  TWorkers workers;
  struct Case {
    // The size of the number selects the kind of step. A small one is added, so 2 takes 20 to 22;
    // 2000 and -2000 move one entry along the standard list; 2150 scales by 150 per cent, so 24
    // becomes 36.
    int32_t step;
    std::vector<int32_t> before, after;  // half-points of the runs "ab", "cd"
  } cases[] = {
      {2000, {20, 24}, {22, 28}},    // 10 and 12 pt give 11 and 14
      {2000, {144, 144}, {144, 144}},  // 72 pt stays
      {2000, {144, 20}, {144, 22}},
      {-2000, {20, 24}, {18, 22}},
      {-2000, {12, 13}, {12, 12}},   // nothing below 6 pt
      {2, {20, 24}, {22, 26}},
      {2150, {20, 24}, {30, 36}},    // 150 per cent
      {-1, {2, 3}, {2, 2}},          // never below one point
  };
  for (const Case& c : cases) {
    TEditDocument d({""});
    // Two runs of different size under one range, so the step has to be worked out for each run
    // and not once for the selection.
    Fill(d.Doc.Paragraph(0), {S(csSize, c.before[0]), T("ab"), S(csSize, c.before[1]), T("cd")});
    const std::string original = RunBytes(d.Doc);
    TEditArgs args;
    args.Range = Range(0, 0, 0, 4);
    args.Int1 = csSize;
    args.Int2 = c.step;
    ExecuteEdit(d.Doc, eoStepCharAttribute, args);
    EXPECT_EQ(SlotValues(d.Doc, 0, csSize), (std::vector<int32_t>{c.after[0], c.after[0], c.after[1], c.after[1]}))
        << c.step << " " << c.before[0] << "/" << c.before[1];
    // UndoAll does not depend on how many operations were recorded, which matters for the cases
    // where no size changes.
    d.Manager().UndoAll();
    EXPECT_EQ(RunBytes(d.Doc), original);
  }
}

TEST(StepCharAttribute, ValuesAndLimits) {
  struct Case {
    int slot;
    // Stepping comes first and the limit second. Spacing 37 plus 20 is 57 and is rounded to 60;
    // -19990 less 100 stops at -20000; offset 999 plus 5 stops at 1000. Size 1990 is past the
    // standard list's end, so a list step leaves it alone.
    int32_t value, step, expected;
  } cases[] = {
      {csSpacing, 37, 20, 60},  {csSpacing, -19990, -100, -20000}, {csOffset, 999, 5, 1000},
      {csSize, 1990, 2000, 1990}, {csSize, 1999, 10, 2000}, {csScale, 100, 10, 110},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClampCharAttribute(c.slot, StepAttributeValue(c.slot, c.value, c.step)), c.expected)
        << c.slot << " " << c.value << " " << c.step;
}

TEST(FormatBrush, NeverCopiesTheHighlight) {
  TWorkers workers;
  TEditDocument d({"paint me"});
  // The edit gets no range in its arguments and works on the document's selection, here the first
  // five of eight characters.
  d.Doc.Selection = Range(0, 0, 0, 5);
  TCharFormat picked = FormatDefaults().Char;
  picked[csBold] = 1;
  picked[csHighlight] = 7;
  // Only the alignment is given; the mixed slots leave the rest of the paragraph format as it was.
  TParFormat par = MixedParFormat();
  par[psAlignment] = paCenter;
  TEditArgs args;
  args.CharFormat = &picked;
  args.ParFormat = &par;
  ExecuteEdit(d.Doc, eoApplyFormatBrush, args);
  EXPECT_EQ(SlotValues(d.Doc, 0, csBold), (std::vector<int32_t>{1, 1, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(SlotValues(d.Doc, 0, csHighlight), std::vector<int32_t>(8, 0));
  EXPECT_EQ(d.Doc.Paragraph(0).Format[psAlignment], paCenter);
  // Takes back both halves of the brush, the character format and the paragraph format.
  d.Manager().UndoAll();
  EXPECT_EQ(SlotValues(d.Doc, 0, csBold), std::vector<int32_t>(8, 0));
  EXPECT_EQ(d.Doc.Paragraph(0).Format[psAlignment], paLeft);
}

TEST(FormatParagraphs, TheFirstLineAndLeftIndentsKeepTheLeftEdge) {
  TWorkers workers;
  struct Case {
    int32_t first, left;        // before
    // kMixed marks an indent that is not given. The left edge is the left indent plus the first
    // indent if that is negative. Given only a left indent of 1440 over a first line of -360, the
    // left becomes 1440 + 360 = 1800. Given only a first indent of -720 over -360 and 1080, the
    // edge 1080 - 360 = 720 is kept, so the left becomes 720 + 720 = 1440.
    int32_t givenFirst, givenLeft;
    int32_t newFirst, newLeft;
  } cases[] = {
      {-360, 0, kMixed, 1440, -360, 1800},   // left 1 in over a -0.25 in hanging line: 1.25 in
      {0, 720, kMixed, 1440, 0, 1440},
      {360, 720, kMixed, 1440, 360, 1440},   // an indented first line does not count
      {-360, 1080, -720, kMixed, -720, 1440},  // the edge at 0.5 in stays
      {0, 720, 360, kMixed, 360, 720},
      {0, 720, -360, 1000, -360, 1000},      // both given: as given
  };
  for (const Case& c : cases) {
    TEditDocument d({"text"});
    d.Doc.Paragraph(0).Format[psFirstIndent] = c.first;
    d.Doc.Paragraph(0).Format[psLeftIndent] = c.left;
    TParFormat f = MixedParFormat();
    f[psFirstIndent] = c.givenFirst;
    f[psLeftIndent] = c.givenLeft;
    TEditArgs args;
    args.ParFormat = &f;
    ExecuteEdit(d.Doc, eoFormatParagraphs, args);
    EXPECT_EQ(d.Doc.Paragraph(0).Format[psFirstIndent], c.newFirst) << c.first << " " << c.left;
    EXPECT_EQ(d.Doc.Paragraph(0).Format[psLeftIndent], c.newLeft) << c.first << " " << c.left;
  }
}

TEST(StepIndent, ModesAndLimits) {
  TWorkers workers;
  struct Case {
    // Mode 0 moves the left indent; 1 moves it and takes the same amount off the first indent; 2
    // and 3 turn the bullet on and off; 4 and 5 set the space before to 0 and 90. For mode 2, -360
    // and 720 fold into 0 and 360, then the bullet's hanging 270 makes them -270 and 630. Mode 3
    // takes that 270 back and leaves 0 and 360, not the indents from before the bullet.
    int mode;
    int32_t step;
    int32_t first, left, bullet, before;
    int32_t newFirst, newLeft, newBullet, newBefore;
  } cases[] = {
      {0, 720, 0, 0, 0, 0, 0, 720, 0, 0},
      {0, -720, -360, 360, 0, 0, 0, 0, 0, 0},    // never left of 0: the hanging line shortens
      {1, 720, 0, 720, 0, 0, -720, 1440, 0, 0},  // the first line stays where it is
      {2, 0, -360, 720, 0, 0, -270, 630, 1, 0},  // bullet on: the hanging line folded in first
      {3, 0, -270, 630, 1, 0, 0, 360, 0, 0},
      {4, 0, 0, 0, 0, 30, 0, 0, 0, 0},
      {5, 0, 0, 0, 0, 30, 0, 0, 0, 90},
  };
  for (const Case& c : cases) {
    TEditDocument d({"text"});
    TParFormat& f = d.Doc.Paragraph(0).Format;
    f[psFirstIndent] = c.first;
    f[psLeftIndent] = c.left;
    f[psBullet] = c.bullet;
    f[psSpaceBefore] = c.before;
    TEditArgs args;
    args.Byte1 = static_cast<uint8_t>(c.mode);
    args.Int1 = c.step;
    ExecuteEdit(d.Doc, eoStepIndent, args);
    // Fetched again after the edit, so the checks do not rely on the reference taken before it.
    const TParFormat& g = d.Doc.Paragraph(0).Format;
    EXPECT_EQ(g[psFirstIndent], c.newFirst) << c.mode;
    EXPECT_EQ(g[psLeftIndent], c.newLeft) << c.mode;
    EXPECT_EQ(g[psBullet], c.newBullet) << c.mode;
    EXPECT_EQ(g[psSpaceBefore], c.newBefore) << c.mode;
  }
}

TEST(StepIndent, AppliesPerSectionWithEachSectionsLimits) {
  TWorkers workers;
  TEditDocument d({"a", "", "c", "d"});
  // Paragraphs 0 and 1 now form the first section, 2 and 3 the second.
  EndWithSectionBreak(d, 1, "b");
  ASSERT_EQ(d.Doc.SectionCount(), 2);
  // Narrower than the step of 720, so the first section's paragraphs stop at 500 while the
  // second's take the full step.
  d.Doc.Section(0).Page.TextWidth = 500;
  d.Doc.Section(1).Page.TextWidth = 9000;
  TEditArgs args;
  args.Range = Range(0, 0, 3, 1);
  args.Byte1 = 0;
  args.Int1 = 720;
  ExecuteEdit(d.Doc, eoStepIndent, args);
  const int32_t expected[] = {500, 500, 720, 720};
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(d.Doc.Paragraph(k).Format[psLeftIndent], expected[k]) << k;
  // A single undo has to restore both sections, although each was stepped with its own limit.
  d.Manager().Undo();
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(d.Doc.Paragraph(k).Format[psLeftIndent], 0) << k;
}

// A windowed document laid out with the fixed-width fake font over several pages.
class LaidOut : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layouter keeps a pointer to fonts, and it must be in place before Paginate asks for
    // lines.
    doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, nullptr, nullptr));
    InstallPageGrid(doc);
    doc.Paragraph(0).ClearContent();
    for (int i = 0; i < count; ++i) {
      // A new document already has its first paragraph, which is cleared and reused; the others
      // are appended.
      TParagraph& p = i == 0 ? doc.Paragraph(0) : doc.AppendParagraph(tpMain);
      p.AppendSlot(csSize, size);
      p.AppendText("words on a line " + std::to_string(i));
      p.EnsureParagraphMark();
      p.NormalizeRuns();
      // The default breakAt of -1 matches no paragraph, so there is no forced break unless a
      // derived fixture sets one.
      if (breakAt == i) p.Format[psPageBreakBefore] = 1;
    }
    // The pages are freed and built anew once the metrics are set, and the page grid is laid out
    // last, over the finished pages.
    doc.UpdateSectionPixelMetrics();
    doc.UpdatePageMetrics();
    doc.FreePages();
    doc.Paginate(0, INT32_MAX, 0);
    doc.ViewLayout().LayoutPageGrid(doc);
  }
  // The first character speaks for its paragraph, since SetUp gives each paragraph a single size.
  std::string Sizes() {
    std::string out;
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) out += std::to_string(SlotValues(doc, p, csSize)[0]) + " ";
    return out;
  }

  // Declared before the document, so the format defaults and workers exist when it is constructed.
  TWorkers workers;
  // SetUp reads size, count and breakAt, so a derived fixture must change them before it calls the
  // base SetUp. The size is in half-points: 24 is 12 pt.
  int32_t size = 24;
  int count = 80;
  int breakAt = -1;
  // The order of these members matters: fonts refers to fontSystem and doc to host. Destruction
  // runs in reverse, so the document and its layouter go before the fonts they use.
  fake::TFakeFontSystem fontSystem;
  TFontManager fonts{fontSystem, fcAnsi};
  TWindowHost host;
  TDocument doc{TDocumentKind::Windowed, host};
};

TEST_F(LaidOut, ALeftIndentReformatsOneParagraphPageBreakBeforeLaysOutFromIt) {
  ASSERT_GE(doc.PageCount(), 2);
  struct Case {
    int slot;
    int32_t value;
    bool inPlace;  // the paragraph keeps its place on the page
  } cases[] = {{psLeftIndent, 100, true}, {psAlignment, paCenter, true}, {psPageBreakBefore, 1, false},
               {psKeepNext, 1, false}};
  for (const Case& c : cases) {
    TParFormat f = MixedParFormat();
    f[c.slot] = c.value;
    TEditChangeInfo change;
    // Called directly and not through ExecuteEdit, so that the change info it fills in can be
    // inspected.
    FormatParagraphs(doc, 5, 5, f, change, nullptr);
    // The next paragraph keeps its lines in each case, even when the pages have to be built again.
    EXPECT_TRUE(doc.Paragraph(6).GetLaidOut()) << c.slot;
    if (c.inPlace) {
      // kMixed here means that no paragraph was named to lay out from, so the pages stand as they
      // are.
      EXPECT_EQ(change.FirstParagraph, kMixed) << c.slot;
      EXPECT_TRUE(doc.Paragraph(5).IsOnPage()) << c.slot;
    } else {
      EXPECT_LE(change.FirstParagraph, 5) << c.slot;
      // The upper bound alone might also be met by the kMixed marker, so that is ruled out
      // separately.
      EXPECT_NE(change.FirstParagraph, kMixed) << c.slot;
      EXPECT_FALSE(doc.Paragraph(5).GetLaidOut()) << c.slot;
    }
    // The formats of earlier cases stay on paragraph 5; only the layout is rebuilt, so that the
    // next case starts with complete pages.
    doc.FreePages();
    doc.ClearParagraphLayouts();
    doc.Paginate(0, INT32_MAX, 0);
  }
}

TEST_F(LaidOut, ShrinkingStepsSizesDownUntilThePageCountChanges) {
  TMessageRecorder messages;
  const int32_t pages = doc.PageCount();
  ASSERT_GE(pages, 2);
  const std::string before = Sizes();
  ExecuteEdit(doc, eoShrinkPageCount);
  // A message would mean that the edit gave up instead of shrinking.
  EXPECT_EQ(messages.Texts, std::vector<std::string>{});
  EXPECT_LT(doc.PageCount(), pages);
  EXPECT_LT(SlotValues(doc, 0, csSize)[0], 24);
  // Goes back through whatever number of size steps the shrinking needed.
  OperationManagerOf(doc)->UndoAll();
  EXPECT_EQ(Sizes(), before);
}

class TinyText : public LaidOut {
 protected:
  void SetUp() override {
    // 2 half-points is one point, the lowest size a step can reach, so no run can shrink. The
    // forced break before paragraph 40 ensures a second page, without which the edit would stop at
    // its one-page message.
    size = 2;
    breakAt = 40;
    LaidOut::SetUp();
  }
};

TEST_F(TinyText, ShrinkingAnAllOnePointDocumentShowsItsMessageAndChangesNothing) {
  TMessageRecorder messages;
  ASSERT_GE(doc.PageCount(), 2);
  const std::string before = RunBytes(doc);
  ExecuteEdit(doc, eoShrinkPageCount);
  EXPECT_EQ(messages.Texts, std::vector<std::string>{kCannotShrinkMessage});
  EXPECT_EQ(RunBytes(doc), before);
  // The refused edit must not leave an empty operation for the user to undo.
  EXPECT_FALSE(OperationManagerOf(doc)->CanUndo());
}

TEST(ShrinkPageCount, OnePageShowsItsMessage) {
  TWorkers workers;
  TMessageRecorder messages;
  TEditDocument d({"short"});
  ExecuteEdit(d.Doc, eoShrinkPageCount);
  // A different message from the one for text that is already too small to shrink.
  EXPECT_EQ(messages.Texts, std::vector<std::string>{kOnlyOnePageMessage});
  EXPECT_FALSE(d.Manager().CanUndo());
}

// Adds a style that sets at most one character slot and leaves the rest mixed; a negative slot
// sets none. It is based on style 0, or on nothing (-1) if it is the first in the list. The list
// takes ownership, and the index it gives back is the value for psStyle.
int32_t AddStyle(TDocument& doc, const char* name, int slot, int32_t value) {
  auto style = std::make_unique<TStyle>(&doc.StyleList());
  style->Name = style->DisplayName = name;
  style->CharFormat = MixedCharFormat();
  style->ParFormat = MixedParFormat();
  if (slot >= 0) style->CharFormat[slot] = value;
  style->BasedOn = doc.StyleList().Count() > 0 ? 0 : -1;
  return doc.StyleList().Add(std::move(style));
}

TEST(ApplyStyle, KeepsDirectFormattingApartFromThePredominantFormat) {
  TWorkers workers;
  struct Case {
    const char* what;
    std::initializer_list<TPiece> text;
    int slot;
    // The predominant value gives way to the style and only the differences survive. In "aabcc"
    // four of five characters are bold, so bold gives way and the odd plain letter turns bold.
    // Fonts and colours are not inverted this way: the minority keeps its own value.
    std::vector<int32_t> expected;
  } cases[] = {
      // Bold but for one plain word: the paragraph goes plain, the word bold.
      {"bold but one word", {S(csBold, 1), T("aa"), S(csBold, 0), T("b"), S(csBold, 1), T("cc")}, csBold,
       {0, 0, 1, 0, 0}},
      // Two letters in another font keep it.
      {"two letters in another font", {T("a"), S(csFont, 5), T("bc"), S(csFont, 0), T("de")}, csFont,
       {0, 5, 5, 0, 0}},
      // Half red, half blue: the colour seen first wins the tie and takes the style's.
      {"a tie of colours", {S(csColor, 6), T("ab"), S(csColor, 2), T("cd")}, csColor, {0, 0, 2, 2}},
  };
  for (const Case& c : cases) {
    TEditDocument d({""});
    Fill(d.Doc.Paragraph(0), c.text);
    const int32_t style = AddStyle(d.Doc, "Plain", -1, 0);
    const std::string original = RunBytes(d.Doc);
    TEditArgs args;
    // An empty range inside the paragraph; the style still applies to the paragraph as a whole.
    args.Range = Range(0, 1, 0, 1);
    d.Doc.Caret.Offset = 1;
    args.Int1 = style;
    args.Byte1 = 1;
    ExecuteEdit(d.Doc, eoApplyStyle, args);
    EXPECT_EQ(SlotValues(d.Doc, 0, c.slot), c.expected) << c.what;
    EXPECT_EQ(d.Doc.Paragraph(0).Format[psStyle], style) << c.what;
    d.Manager().UndoAll();
    EXPECT_EQ(RunBytes(d.Doc), original) << c.what;
    EXPECT_EQ(d.Doc.Paragraph(0).Format[psStyle], 0) << c.what;
  }
}

TEST(StyleList, DeletedStylesMapByNameThenBaseThenNormalAndUndoBringsTheListBack) {
  TWorkers workers;
  TEditDocument d({"a", "b", "c"});
  TStyleList& list = d.Doc.StyleList();
  // AddStyle bases later styles on style 0, so that style has to exist first.
  if (list.Count() == 0) AddStyle(d.Doc, "Normal", -1, 0);
  const int32_t base = AddStyle(d.Doc, "Base", csItalic, 1);
  const int32_t child = AddStyle(d.Doc, "Child", csBold, 1);
  list.SetBasedOn(child, base);
  const int32_t lone = AddStyle(d.Doc, "Lone", -1, 0);
  // Written straight into the paragraphs, so these assignments are not recorded and the undo below
  // takes back only the change of list.
  d.Doc.Paragraph(0).Format[psStyle] = child;
  d.Doc.Paragraph(1).Format[psStyle] = lone;
  d.Doc.Paragraph(2).Format[psStyle] = base;
  const int32_t count = list.Count();
  // The new list loses "Child" (its paragraphs take its base) and "Lone" (style 0).
  auto info = std::make_unique<TFormatStyleListInfo>();
  info->NewStyleList = std::make_unique<TStyleList>(&d.Doc, &d.Doc.TabManager());
  // The deletions are made in a copy; the document's own list stays as it is until the edit runs.
  info->NewStyleList->Assign(list);
  // The higher index goes first. Deleting "Child" first would shift "Lone" down and make its index
  // wrong.
  info->NewStyleList->Delete(lone);
  info->NewStyleList->Delete(child);
  // These are indices in the old list, which is what the paragraphs still hold when the edit maps
  // them.
  info->DeletedStyles = {child, lone};
  TEditArgs args;
  // A plain pointer, while info keeps ownership and so must outlive the call.
  args.Record = info.get();
  args.Byte1 = 1;
  ExecuteEdit(d.Doc, eoChangeStyleList, args);
  EXPECT_EQ(d.Doc.StyleList().Count(), count - 2);
  // "Child" is gone by name, so its base takes over. "Base" lies below both deleted entries and
  // keeps its index.
  EXPECT_EQ(d.Doc.Paragraph(0).Format[psStyle], base);
  EXPECT_EQ(d.Doc.Paragraph(1).Format[psStyle], 0);
  EXPECT_EQ(d.Doc.Paragraph(2).Format[psStyle], base);
  d.Manager().Undo();
  EXPECT_EQ(d.Doc.StyleList().Count(), count);
  // Undo must restore the paragraphs' style numbers together with the list, since each number only
  // makes sense in its own list.
  EXPECT_EQ(d.Doc.Paragraph(0).Format[psStyle], child);
  EXPECT_EQ(d.Doc.Paragraph(1).Format[psStyle], lone);
  d.Manager().Redo();
  EXPECT_EQ(d.Doc.Paragraph(0).Format[psStyle], base);
}

TEST(UpdateStyle, MixedStylesShowTheMessageAndNothingChangedRecordsNothing) {
  TWorkers workers;
  TMessageRecorder messages;
  TEditDocument d({"a", "b"});
  if (d.Doc.StyleList().Count() == 0) AddStyle(d.Doc, "Normal", -1, 0);
  const int32_t other = AddStyle(d.Doc, "Other", -1, 0);
  d.Doc.Paragraph(1).Format[psStyle] = other;
  // Covers a paragraph of style 0 and one of "Other", so there is no single style to update.
  d.Doc.Selection = Range(0, 0, 1, 1);
  ExecuteEdit(d.Doc, eoUpdateStyle);
  ASSERT_EQ(messages.Texts.size(), 1u);
  EXPECT_NE(messages.Texts[0].find("\"update style\" operation"), std::string::npos);
  EXPECT_FALSE(d.Manager().CanUndo());
}

}  // namespace
// The record itself asks for the full repaint when the line breaks stay.
TEST(FormatTextRecord, RepaintSlotsAskForAFullRefreshOthersDoNot) {
  // Enough without the workers, because the record is built and run directly and not through
  // ExecuteEdit.
  InitFormatDefaults();
  struct {
    int Slot;
    bool Full;
  } cases[] = {{csUnderline, true}, {csUnderlineColor, true}, {csShadow, true}, {csOutline, true},
               {csEmboss, true},    {csEngrave, true},        {csBold, false},  {csItalic, false}};
  for (const auto& c : cases) {
    TEditDocument d({"some words here"});
    TCharFormat format = MixedCharFormat();
    format[c.Slot] = 1;
    auto record = std::make_unique<TFormatTextOperation>(d.Doc);
    record->StartParagraph = record->EndParagraph = 0;
    record->StartOffset = 0;
    record->EndOffset = 4;
    record->Format = format;
    TEditChangeInfo change;
    // Redo also serves as the first application of a record that has never run.
    record->Redo(change);
    EXPECT_EQ(change.FullRefresh, c.Full) << c.Slot;
    // The same change info is passed on, so in the cases without a full refresh neither call may
    // set the flag.
    record->Undo(change);
    EXPECT_EQ(change.FullRefresh, c.Full) << c.Slot;
  }
}

}  // namespace tavelmir::test
