/*
 * Checks the way from a typed page range to the order in which page slots reach the printer.
 * Ranges become zero-based page lists, a grid and a margin scale place pages on a sheet, booklet
 * slots reorder them, and a pass plan turns the result into jobs and prompts. The pass cases write
 * each event to a string, so one comparison covers order, job limits, blanks and prompts together.
 * The remaining cases cover the stored printer settings that steer two-sided printing, and the
 * encoded printer setup record.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/printing/PrintLayout.h"
#include "document/printing/PrintPageList.h"
#include "document/printing/PrintPasses.h"
#include "document/printing/TwoSidedSettings.h"

namespace tavelmir {
namespace {

constexpr int32_t kLetterW = 12240, kLetterH = 15840;

// Joins parsing and expansion: nullopt means the text was refused, and accepted pages come back
// zero-based, so "2-3,5" gives 1, 2, 4.
std::optional<std::vector<int32_t>> Pages(const std::string& text, int32_t count) {
  auto spans = ParsePageRanges(text, count);
  if (!spans) return std::nullopt;
  return ExpandPageList(*spans, TPrintSubset::AllPages, false);
}

TEST(PrintPageList, RangesOnSixPages) {
  struct {
    const char* Text;
    std::optional<std::vector<int32_t>> Want;
  } const cases[] = {
      {"2-3,5", std::vector<int32_t>{1, 2, 4}},
      {" 2 - 3 ; 5 ", std::vector<int32_t>{1, 2, 4}},
      {"", std::vector<int32_t>{0, 1, 2, 3, 4, 5}},
      {"6", std::vector<int32_t>{5}},
      {"3-2", std::nullopt},
      {"7", std::nullopt},
      {"0", std::nullopt},
      {"2,x", std::nullopt},
      {"2-", std::nullopt},
      {"2,,3", std::nullopt},
      {"1-2-3", std::nullopt},
      {"99999999999", std::nullopt},
  };
  // Empty text selects the whole document, while one bad part refuses the whole text. A page
  // beyond the count is refused too, not clipped.
  for (const auto& c : cases) EXPECT_EQ(Pages(c.Text, 6), c.Want) << '"' << c.Text << '"';
}

TEST(PrintPageList, SubsetWithReverseOrder) {
  // Both ends of a span are included, so this is pages 1 to 5. Even page numbers have odd indices,
  // hence 1 and 3 below.
  const std::vector<TPageSpan> all{{0, 4}};
  EXPECT_EQ(ExpandPageList(all, TPrintSubset::EvenPages, false), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(ExpandPageList(all, TPrintSubset::EvenPages, true), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(ExpandPageList(all, TPrintSubset::OddPages, true), (std::vector<int32_t>{4, 2, 0}));
  // The subset goes by page number, not by position in the list.
  EXPECT_EQ(ExpandPageList({{1, 2}, {4, 4}}, TPrintSubset::OddPages, false), (std::vector<int32_t>{2, 4}));
}

TEST(PrintLayout, GridsForLetterPagesOnLetterPaper) {
  struct {
    int32_t PerSheet, Cols, Rows;
    bool Landscape;
    double Scale;
  } const cases[] = {
      {1, 1, 1, false, 1.0}, {2, 2, 1, true, 0.647}, {4, 2, 2, false, 0.5},
      {6, 3, 2, true, 0.386}, {8, 4, 2, true, 0.324}, {16, 4, 4, false, 0.25},
  };
  for (const auto& c : cases) {
    // The tighter direction sets the scale. Six a sheet on a turned sheet leaves cells of 15840 /
    // 3 = 5280 by 12240 / 2 = 6120; 5280 / 12240 is 0.431 and 6120 / 15840 is 0.386, so 0.386
    // counts.
    const TSheetGrid grid = ChooseSheetGrid(c.PerSheet, kLetterW, kLetterH, kLetterW, kLetterH);
    EXPECT_EQ(grid.Cols, c.Cols) << c.PerSheet;
    EXPECT_EQ(grid.Rows, c.Rows) << c.PerSheet;
    EXPECT_EQ(grid.Landscape, c.Landscape) << c.PerSheet;
    EXPECT_NEAR(grid.Scale, c.Scale, 0.0005) << c.PerSheet;
    EXPECT_EQ(grid.SheetWidth, c.Landscape ? kLetterH : kLetterW);
  }
}

TEST(PrintLayout, MarginScale) {
  const TSheetGrid one = ChooseSheetGrid(1, kLetterW, kLetterH, kLetterW, kLetterH);
  const TMarginBox quarterInch{360, 360, 360, 360};
  TPrintedPage page{kLetterW, kLetterH, {1440, 1440, 1440, 1440}, false};
  EXPECT_DOUBLE_EQ(PageMarginScale(one, page, quarterInch), 1.0);
  // A 0.1-inch left margin against 0.25 inch: (e + 2m - 2b) / e.
  page.Margins.Left = 144;
  // The margin falls short by 216, which counts twice: (12240 - 432) / 12240, about 0.965.
  EXPECT_DOUBLE_EQ(PageMarginScale(one, page, quarterInch), (kLetterW + 2.0 * 144 - 2.0 * 360) / kLetterW);
  page.Margins.Bottom = 0;
  // The left side would still allow 0.965, but the bottom allows only 15120 / 15840, about 0.955,
  // and the smallest value wins.
  EXPECT_DOUBLE_EQ(PageMarginScale(one, page, quarterInch), (kLetterH - 2.0 * 360) / kLetterH);
  // Two per sheet: margins count at the cell scale.
  const TSheetGrid two = ChooseSheetGrid(2, kLetterW, kLetterH, kLetterW, kLetterH);
  page.Margins = {360, 1440, 1440, 1440};
  const double s = two.Scale;
  // The cell scale of 0.647 shrinks the 360 margin to about 233, so a margin that was enough at
  // full size now falls short and gives about 0.968.
  EXPECT_DOUBLE_EQ(PageMarginScale(two, page, quarterInch), (kLetterW * s + 2 * 360 * s - 720) / (kLetterW * s));
  // A page no larger than twice the minimum margins keeps a usable scale.
  // (One page a sheet: the sheet is the page.)
  struct {
    int32_t Side;
    double Want;
  } const small[] = {{600, kMinMarginScale}, {720, kMinMarginScale}, {740, kMinMarginScale}, {1440, 0.5}};
  // The plain formula gives a negative value for 600, 0 for 720 and 20 / 740 = 0.027 for 740, so
  // these three land on the lower limit. 1440 gives 720 / 1440 and is left alone.
  for (const auto& c : small) {
    const TSheetGrid own{1, 1, false, c.Side, c.Side, 1};
    const TPrintedPage page{c.Side, c.Side, {0, 0, 0, 0}, false};
    EXPECT_DOUBLE_EQ(PageMarginScale(own, page, quarterInch), c.Want) << c.Side;
  }
}

TEST(PrintLayout, TurnedPageMarginsMeetTheSidesTheyFace) {
  // A landscape Letter page turned onto a portrait half of a 2-up sheet.
  TSheetGrid grid = ChooseSheetGrid(2, kLetterW, kLetterH, kLetterW, kLetterH);
  const TPrintedPage page{kLetterH, kLetterW, {1440, 1440, 1440, 0}, true};
  const double scale = CellScale(grid, page.Width, page.Height, true);
  EXPECT_DOUBLE_EQ(scale, std::min(kLetterH / 2.0 / kLetterW, double(kLetterW) / kLetterH));
  // Its footer side faces the sheet's right edge, where the centring leaves free space.
  const double freeX = (kLetterH / 2.0 - kLetterW * scale) / 2;
  const TMarginBox minimum{0, 0, 360, 0};
  const double e = kLetterW * scale;
  EXPECT_NEAR(PageMarginScale(grid, page, minimum), (e - 2 * (360 - freeX)) / e, 1e-12);
}

// Turns the flat slot list into left and right pages counted from 1. It expects an even number of
// slots; a single one at the end would be dropped unseen.
std::vector<std::pair<int32_t, int32_t>> Spreads(const std::vector<int32_t>& slots) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (size_t i = 0; i + 1 < slots.size(); i += 2) pairs.emplace_back(slots[i] + 1, slots[i + 1] + 1);
  return pairs;
}

TEST(PrintLayout, MaxBookletOfTenPages) {
  // The size limit of INT32_MAX puts the pages into one booklet. 10 pages are padded to 12, and
  // before blanking the two numbers of a spread add up to 13, as in 10 and 3.
  const auto slots = BookletSlots(10, INT32_MAX, 2, 2);
  ASSERT_TRUE(slots);
  // Pages 11 and 12 do not exist: blank (0 once counted from 1).
  EXPECT_EQ(Spreads(*slots), (std::vector<std::pair<int32_t, int32_t>>{
                                 {0, 1}, {2, 0}, {10, 3}, {4, 9}, {8, 5}, {6, 7}}));
}

TEST(PrintLayout, BookletsOfFixedSizeAndStacksToCut) {
  // Two booklets of 4 pages from 6 pages, the last one padded.
  const auto fours = BookletSlots(6, 4, 2, 2);
  ASSERT_TRUE(fours);
  // Each booklet is numbered on its own: 4 and 1 close the first, and the second starts at 5 with
  // 7 and 8 blank.
  EXPECT_EQ(Spreads(*fours), (std::vector<std::pair<int32_t, int32_t>>{{4, 1}, {2, 3}, {0, 5}, {6, 0}}));
  // Four pages a side: two spreads, one from each half of the stack.
  const auto cut = BookletSlots(8, INT32_MAX, 4, 2);
  ASSERT_TRUE(cut);
  // The first two spreads are the front and the last two the back. After the cut, 8-1 has 2-7
  // behind it and 6-3 has 4-5, so each half is one sheet of the booklet.
  EXPECT_EQ(Spreads(*cut), (std::vector<std::pair<int32_t, int32_t>>{
                               {8, 1}, {6, 3}, {2, 7}, {4, 5}}));
}

TEST(PrintLayout, LandscapeBookletIsRefused) {
  // Landscape pages two a side sit one above the other: one column.
  const TSheetGrid grid = ChooseSheetGrid(2, kLetterW, kLetterH, kLetterH, kLetterW);
  EXPECT_EQ(grid.Cols, 1);
  // A spread needs its two pages side by side, so a one-column grid gives no slots at all.
  EXPECT_FALSE(BookletSlots(10, INT32_MAX, 2, grid.Cols));
}

// Records jobs, prompts and slots as text: "[" a job, "]" its end, "?n:s"
// the prompt of pass n for s sheets, "b" a blank, "c" a slot with cut lines.
class TRecordingSink : public TPrintSink {
 public:
  // The prompt is logged before the answer, so a cancelled pass still leaves its prompt in the
  // log. Passes count from 0, and the default CancelPass of -1 matches none of them.
  bool ConfirmPass(int32_t pass, int32_t sheets) override {
    Log += "?" + std::to_string(pass) + ":" + std::to_string(sheets) + " ";
    return pass != CancelPass;
  }
  void StartJob() override { Log += "[ "; }
  // Slots are zero-based and logged as page numbers. Each entry ends in a space, so expected
  // strings must end in one too.
  void PrintSlot(int32_t slot, bool cutLines) override {
    Log += slot == kBlankSlot ? std::string("b") : std::to_string(slot + 1);
    Log += cutLines ? "c " : " ";
  }
  void EndJob() override { Log += "] "; }
  std::string Log;
  int32_t CancelPass = -1;
};

std::string Passes(TPassPlan plan, int32_t cancelPass = -1) {
  TRecordingSink sink;
  sink.CancelPass = cancelPass;
  RunPrintPasses(plan, sink);
  return sink.Log;
}

// Leaves the printer's Duplex setting at its default, so that the two sides go through separate
// passes.
TPassPlan Manual(int32_t count, int32_t stacking, int32_t copies = 1, bool collate = true, int32_t perSheet = 1) {
  TPassPlan plan;
  plan.Count = count;
  plan.PerSheet = perSheet;
  plan.Copies = copies;
  plan.Collate = collate;
  plan.TwoSided = true;
  plan.Printer.Stacking = stacking;
  return plan;
}

TEST(PrintPasses, ManualTwoSidedByStacking) {
  struct {
    int32_t Count, Stacking, Copies;
    bool Collate;
    const char* Want;
  } const cases[] = {
      // The blank back of an odd count prints with the even pages, in their order.
      {9, 0, 1, true, "?0:5 [ 9 7 5 3 1 ] ?1:5 [ b 8 6 4 2 ] "},
      {9, 1, 1, true, "?0:5 [ 1 3 5 7 9 ] ?1:5 [ b 8 6 4 2 ] "},
      {9, 2, 1, true, "?0:5 [ 2 4 6 8 b ] ?1:5 [ 9 7 5 3 1 ] "},
      {9, 3, 1, true, "?0:5 [ b 8 6 4 2 ] ?1:5 [ 9 7 5 3 1 ] "},
      {4, 0, 1, true, "?0:2 [ 3 1 ] ?1:2 [ 4 2 ] "},
      {4, 1, 1, true, "?0:2 [ 1 3 ] ?1:2 [ 4 2 ] "},
      {4, 2, 1, true, "?0:2 [ 2 4 ] ?1:2 [ 3 1 ] "},
      {4, 3, 1, true, "?0:2 [ 4 2 ] ?1:2 [ 3 1 ] "},
      {3, 1, 2, true, "?0:4 [ 1 3 1 3 ] ?1:4 [ b 2 b 2 ] "},
      {3, 1, 2, false, "?0:4 [ 1 1 3 3 ] ?1:4 [ b b 2 2 ] "},
      {3, 2, 2, false, "?0:4 [ 2 2 b b ] ?1:4 [ 3 3 1 1 ] "},
      {1, 0, 2, true, "[ 1 1 ] "},
  };
  // Stacking decides which side goes first and in what order: 0 and 1 start with the odd pages, 2
  // and 3 with the even ones. The second pass runs backwards in these cases. The prompt counts
  // sheets over the copies, so 3 pages twice is 2 * 2 = 4. A single page has no back and needs no
  // prompt.
  for (const auto& c : cases)
    EXPECT_EQ(Passes(Manual(c.Count, c.Stacking, c.Copies, c.Collate)), c.Want)
        << c.Count << " pages, stacking " << c.Stacking << ", " << c.Copies << " copies";
}

TEST(PrintPasses, ManualTwoSidedOverSheetSides) {
  // 5 pages two a side: three sides and a blank one.
  EXPECT_EQ(Passes(Manual(5, 0, 1, true, 2)), "?0:2 [ 5 b 1 2 ] ?1:2 [ b b 3 4 ] ");
  // The order is turned by whole sides, never inside one: 5 b comes before 1 2, but 1 still comes
  // before 2.
  EXPECT_EQ(Passes(Manual(5, 3, 1, true, 2)), "?0:2 [ b b 3 4 ] ?1:2 [ 5 b 1 2 ] ");
  // Two pages fill one side, so nothing is left for a second pass.
  EXPECT_EQ(Passes(Manual(2, 0, 2, true, 2)), "[ 1 2 1 2 ] ");
}

TEST(PrintPasses, CancelledPrompts) {
  // Refusing the first prompt starts no job. Refusing the second cannot take back the fronts,
  // whose job has already ended.
  EXPECT_EQ(Passes(Manual(4, 1), 0), "?0:2 ");
  EXPECT_EQ(Passes(Manual(4, 1), 1), "?0:2 [ 1 3 ] ?1:2 ");
}

TEST(PrintPasses, SinglePassesAndDuplex) {
  TPassPlan plan;
  plan.Count = 3;
  plan.Copies = 2;
  EXPECT_EQ(Passes(plan), "[ 1 2 3 1 2 3 ] ");
  plan.Collate = false;
  EXPECT_EQ(Passes(plan), "[ 1 1 2 2 3 3 ] ");
  plan.Printer.Duplex = 1;
  plan.TwoSided = true;
  EXPECT_EQ(Passes(plan), "[ 1 1 2 2 3 3 ] ");
  // Every collated copy starts a job, so that it begins on a fresh sheet.
  plan.Collate = true;
  EXPECT_EQ(Passes(plan), "[ 1 2 3 ] [ 1 2 3 ] ");
}

TEST(PrintPasses, Booklets) {
  TPassPlan plan;
  plan.Count = 4;
  plan.PerSheet = 2;
  plan.Booklet = true;
  plan.TwoSided = true;
  plan.BookletSlots = *BookletSlots(4, INT32_MAX, 2, 2);
  plan.Copies = 2;
  plan.Printer.Duplex = 1;
  // The cut flag falls on the slots of the first side here, but on the backs when printing by hand
  // below.
  EXPECT_EQ(Passes(plan), "[ 4c 1c 2 3 ] [ 4c 1c 2 3 ] ");
  // By hand: fronts for every copy, then backs with their cut lines.
  plan.Printer = {0, 0, 1};
  EXPECT_EQ(Passes(plan), "?0:2 [ 4 1 4 1 ] ?1:2 [ 2c 3c 2c 3c ] ");
}

TEST(TwoSidedSettings, PrinterList) {
  TTwoSidedPrinterList list = TTwoSidedPrinterList::FromOption("Laser||110||Inkjet||3");
  EXPECT_EQ(list.Get("Laser"), (TTwoSidedSettings{1, 1, 0}));
  EXPECT_EQ(TwoSidedDigits(list.Get("Inkjet")), "000");  // too short
  EXPECT_EQ(TwoSidedDigits(list.Get("Unknown")), "000");
  EXPECT_FALSE(list.Has("Unknown"));
  list.Set("Inkjet", {0, 0, 3});
  // A second Set replaces the entry instead of adding one, and the printer set last moves to the
  // front, ahead of Laser.
  list.Set("Inkjet", {0, 0, 2});
  EXPECT_EQ(list.ToOption(), "Inkjet||002||Laser||110");
  list.Set("New", {1, 0, 0});
  EXPECT_EQ(list.Lines().front(), "New");
  // Three printers, with a name line and a digits line for each.
  EXPECT_EQ(list.Lines().size(), 6u);
  EXPECT_EQ(ParseTwoSidedDigits("9x7"), (TTwoSidedSettings{0, 0, 0}));
}

TEST(TwoSidedSettings, DuplexModes) {
  struct {
    TTwoSidedSettings Printer;
    bool TwoSided, Landscape;
    TDuplexMode Want;
  } const cases[] = {
      {{1, 0, 0}, true, false, TDuplexMode::LongSide},  {{1, 0, 0}, true, true, TDuplexMode::ShortSide},
      {{1, 1, 0}, true, false, TDuplexMode::ShortSide}, {{1, 1, 0}, true, true, TDuplexMode::LongSide},
      {{1, 0, 0}, false, false, TDuplexMode::Simplex},  {{0, 0, 0}, true, false, TDuplexMode::Simplex},
      {{0, 0, 0}, false, false, TDuplexMode::Unchanged},
  };
  // The second setting and landscape each swap the binding side, so together they cancel out. A
  // printer without duplex gets Simplex for a two-sided job, but a plain job leaves its mode
  // unchanged.
  for (const auto& c : cases)
    EXPECT_EQ(DuplexModeFor(c.Printer, c.TwoSided, c.Landscape), c.Want) << TwoSidedDigits(c.Printer);
}

TEST(TwoSidedSettings, PicturesShowEachCase) {
  using P = TTwoSidedPicture;
  const struct {
    P Picture;
    int32_t Stacking;
    TTwoSidedPictureSet Want;
  } cases[] = {
      {P::NotDuplex, 0, {false, {1}}},      {P::Duplex, 0, {false, {1, 2}}},
      {P::PrintsFront, 0, {false, {1}}},    {P::PrintsReverse, 0, {false, {2}}},
      {P::DeliversFaceUp, 0, {true, {6, 7}}}, {P::DeliversFaceDown, 0, {true, {7}}},
      {P::LoadSheets, 0, {false, {5}}},
      {P::ReturnStack, kStackingPrintsUpperSide, {false, {3, 5}}},  // blank side UP
      {P::ReturnStack, kStackingDeliversFaceUp, {false, {4, 5}}},   // blank side DOWN
  };
  // Only ReturnStack is tried with different stacking values: its overlay 3 or 4 follows the way
  // the printer stacks, while 5 stays.
  for (const auto& c : cases)
    EXPECT_EQ(TwoSidedPictureOverlays(c.Picture, {0, 0, c.Stacking}), c.Want) << static_cast<int>(c.Picture);
}

}  // namespace
}  // namespace tavelmir

#include "document/printing/PrinterSetupRecord.h"

namespace tavelmir {
namespace {

TEST(PrinterSetupRecord, RoundTripsAndIgnoresBadBlocks) {
  const TPrinterSetupRecord record{"Office Laser", {16838, 11906, true, TPrinterDuplex::ShortSide}};
  EXPECT_EQ(DecodePrinterSetup(EncodePrinterSetup(record)), record);
  EXPECT_EQ(DecodePrinterNames(EncodePrinterNames("Office Laser")), "Office Laser");
  // Builds the block from a std::string, so a plain literal ends at its first zero byte.
  auto block = [](const std::string& s) { return TSettingsBlock(s.begin(), s.end()); };
  // In turn: empty, cut short, another first line, a width out of range, a flag that is neither 0
  // nor 1, and an unknown last value.
  for (const char* bad : {"", "TVPS1\nX\n", "TVPS2\nX\n12240\n15840\n0\n0\n", "TVPS1\nX\n99999999\n15840\n0\n0\n",
                          "TVPS1\nX\n12240\n15840\n2\n0\n", "TVPS1\nX\n12240\n15840\n0\n9\n"})
    EXPECT_FALSE(DecodePrinterSetup(block(bad))) << bad;
  // The explicit length of 3 keeps the zero byte inside the name; without it the block would hold
  // just "a".
  EXPECT_EQ(DecodePrinterNames(block(std::string("a\0b", 3))), "");
}

}  // namespace
}  // namespace tavelmir
