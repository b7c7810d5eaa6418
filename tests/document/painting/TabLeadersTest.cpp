/*
 * Checks tab leaders first as plain layout numbers, then as the text calls that drawing them
 * leaves on a recording canvas. The 30-pixel cell of most layout cases returns in the drawing
 * part, so the drawn dots can be held against the computed count of 7 and offset of 2.
 */
#include "document/painting/TabLeaders.h"

#include <gtest/gtest.h>

#include "platform/fake/RecordingCanvas.h"

namespace tavelmir {
namespace {

// The leader takes the high four bits and the alignment the low four, so Param(5, 0) is 0x50. An
// alignment above 15 would run into the leader.
uint8_t Param(uint8_t leader, uint8_t alignment) { return static_cast<uint8_t>(leader << 4 | alignment); }

TEST(TabLeaders, LeadersEndFlushCentredStopsSplitTheRestUnderlinesOverfill) {
  struct Case {
    uint8_t Parameter;
    int32_t CharWidth, CellWidth;
    bool Drawn;
    char32_t Char;
    int32_t Count, Offset;
  } cases[] = {
      {Param(tlDots, 0), 4, 30, true, U'.', 7, 2},
      {Param(tlHyphens, 2), 4, 30, true, U'-', 7, 2},
      {Param(tlDots, 1), 4, 30, true, U'.', 7, 1},
      {Param(tlUnderline, 1), 4, 30, true, U'_', 8, 0},    // 7 + max(1, 20 % of 7)
      {Param(tlUnderline, 0), 4, 200, true, U'_', 60, 0},  // 50 + 10
      {Param(tlNone, 0), 4, 30, false, 0, 0, 0},
      {Param(5, 0), 4, 30, false, 0, 0, 0},
      {Param(tlDots, 0), 4, 3, false, 0, 0, 0},
      {Param(tlDots, 0), 0, 30, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TTabLeaderLayout layout;
    EXPECT_EQ(LayoutTabLeader(c.Parameter, c.CharWidth, c.CellWidth, layout), c.Drawn) << int(c.Parameter);
    // A refused case has no layout to compare; its zeros only fill the table.
    if (!c.Drawn) continue;
    EXPECT_EQ(layout.Char, c.Char);
    EXPECT_EQ(layout.Count, c.Count);
    EXPECT_EQ(layout.Offset, c.Offset);
  }
}

TEST(TabLeaders, DotsAreDrawnAtTheCharacterWidthAndUnderlinesClippedToTheCell) {
  TRecordingCanvas canvas;
  DrawTabLeader(canvas, 100, 20, 30, 16, Param(tlDots, 0), 4);
  auto texts = canvas.CallsOf(TCanvasCallKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, U".......");
  EXPECT_EQ(texts[0].Origin, (TPoint{102, 20}));
  EXPECT_EQ(texts[0].Advances, std::vector<int32_t>(7, 4));
  EXPECT_FALSE(texts[0].Clipped);

  canvas.ClearCalls();
  // 30 / 8 gives 3 characters and an underline adds at least one, so 4 of them cover 32 pixels and
  // need the clip at x 130.
  DrawTabLeader(canvas, 100, 20, 30, 16, Param(tlUnderline, 0));  // measured: 8 pixels a character
  texts = canvas.CallsOf(TCanvasCallKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, U"____");
  EXPECT_EQ(texts[0].Origin, (TPoint{100, 20}));
  EXPECT_TRUE(texts[0].Clipped);
  EXPECT_EQ(texts[0].Rect, (TRect{100, 20, 130, 36}));
  EXPECT_EQ(canvas.ClipRegion(), std::nullopt);
}

}  // namespace
}  // namespace tavelmir
