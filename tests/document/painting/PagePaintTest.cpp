// Page and window painting over the recording canvas: what lands where, the
// pictures on their baselines at their scaled sizes, frames, shadows and the
// interpage space, pagination of pages that come into view.
#include "document/painting/PagePaint.h"

#include <gtest/gtest.h>

#include "tests/document/PagePaintFixture.h"
#include "document/layout/ParLine.h"
#include "document/model/objects/DocObjectCache.h"
#include "document/model/fields/Field.h"
#include "document/painting/PagePaintColors.h"
#include "document/painting/WindowPaint.h"
#include "platform/fake/RecordingCanvas.h"

namespace tavelmir {
namespace {

// Holds a document and a large recording canvas for the painting tests. Build fills the document
// and leaves it with pages, so a test can paint straight away and then inspect the recorded calls.
class PagePaintTest : public ::testing::Test {
 protected:
  // Must stay declared before doc: members are initialised in declaration order, and doc is bound
  // to a part of this one.
  test::TPaintedDocument painted;
  TDocument& doc = painted.Doc;
  TRecordingCanvas canvas{{2000, 3000}};
};

TEST_F(PagePaintTest, PagePaintsBackgroundTextAndPicturesOnTheirBaseline) {
  // Character 8 stands for a picture in the text. The literal is split after it because a hex
  // escape takes in all the hex digits that follow, and c and d are hex digits.
  painted.Build({"Hello world", "ab\x08" "cd"});
  ASSERT_GE(doc.PageCount(), 1);
  TPage& page = *doc.Pages[0];
  const TPageParams& params = doc.Section(0).Page;
  TPagePainter painter(doc, canvas);
  painter.Paint(page, 10, 20);

  const auto fills = canvas.CallsOf(TCanvasCallKind::FillRect);
  ASSERT_FALSE(fills.empty());
  // The background has to be the first fill, or it would cover what was painted before it. It is
  // offset by the origin given to Paint and has the zoomed page size.
  EXPECT_EQ(fills[0].Rect, RectOfSize(10, 20, params.PageWidthZoomed, params.PageHeightZoomed));
  EXPECT_EQ(fills[0].Color, SchemeColor(sePageBackground));

  // The texts are joined before searching, since a line may be drawn in several calls, split where
  // its format changes or a picture stands.
  std::u32string text;
  for (const auto& call : canvas.CallsOf(TCanvasCallKind::Text)) text += call.Text;
  EXPECT_NE(text.find(U"Hello"), std::u32string::npos);
  EXPECT_NE(text.find(U"cd"), std::u32string::npos);

  const auto bitmaps = canvas.CallsOf(TCanvasCallKind::DrawBitmap);
  ASSERT_EQ(bitmaps.size(), 1u);
  const TRect& r = bitmaps[0].Rect;
  EXPECT_EQ(r.Width(), 192);  // 2 inches at 96 dpi and 100 %
  EXPECT_EQ(r.Height(), 96);
  // Left of the picture: the text origin (margin) plus two characters of 8 pixels.
  EXPECT_EQ(r.Left, 10 + params.LeftMarginZoomed + 2 * 8);
  const TParLine& line = *doc.Paragraph(1).Lines[0];
  // The picture's bottom rests on the baseline, whose exact row depends on the font, so the test
  // accepts any bottom edge within the line's height.
  EXPECT_GT(r.Bottom, 20 + line.Top);
  EXPECT_LE(r.Bottom, 20 + line.Top + line.GetPixelHeight());

  // The canvas comes back as it was given.
  EXPECT_EQ(canvas.SavedStateCount(), 0u);
  EXPECT_FALSE(canvas.ClipRegion().has_value());
}

TEST_F(PagePaintTest, ZoomScalesPicturesAndTheUpdateRegionLimitsWork) {
  painted.Build({"x\x08", "second", "third"});
  painted.Layout();
  // The zoom changes after layout, and the same page is then painted at half size: 192 x 96 pixels
  // become 96 x 48.
  doc.SetZoom(50);
  TPage& page = *doc.Pages[0];
  TPagePainter painter(doc, canvas);
  painter.Paint(page, 0, 0);
  auto bitmaps = canvas.CallsOf(TCanvasCallKind::DrawBitmap);
  ASSERT_EQ(bitmaps.size(), 1u);
  EXPECT_EQ(bitmaps[0].Rect.Width(), 96);
  EXPECT_EQ(bitmaps[0].BitmapSize, (TSize{96, 48}));  // resampled for the zoom

  // An update region below every line paints no text.
  canvas.ClearCalls();
  // The region is in canvas coordinates; with the page painted at 0, 0 they equal page
  // coordinates. Three short lines at 50 % end well above row 900.
  painter.Paint(page, 0, 0, TRegion(TRect{0, 900, 2000, 1000}));
  EXPECT_TRUE(canvas.CallsOf(TCanvasCallKind::Text).empty());
  EXPECT_TRUE(canvas.CallsOf(TCanvasCallKind::DrawBitmap).empty());
}

TEST_F(PagePaintTest, WindowFramesPagesShadowsThemAndFillsTheSpaceBetween) {
  painted.Build({"one"});
  TWindowPainter window(doc, canvas, {0, 0, 1200, 1400});
  window.PaintView();
  TRect page;
  doc.GetPageRect(0, page);
  // The frame lies one pixel outside the page on each side, so it takes nothing from the page's
  // own area.
  const TRect framed{page.Left - 1, page.Top - 1, page.Right + 1, page.Bottom + 1};
  const auto frames = canvas.CallsOf(TCanvasCallKind::FrameRect);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].Rect, framed);
  EXPECT_EQ(frames[0].Color, SchemeColor(sePageBorderAndShadow));
  bool shadow = false;
  // Looks for the shadow's bottom strip: four pixels high, directly under the frame and shifted
  // four pixels to the right.
  for (const auto& fill : canvas.CallsOf(TCanvasCallKind::FillRect))
    shadow = shadow || fill.Rect == TRect{framed.Left + 4, framed.Bottom, framed.Right + 4, framed.Bottom + 4};
  EXPECT_TRUE(shadow);
  const auto regions = canvas.CallsOf(TCanvasCallKind::FillRegion);
  ASSERT_FALSE(regions.empty());
  // The space between pages is the last region filled, and it must leave out the pages and their
  // shadows, or it would paint over them. The points below probe just left of the frame, inside
  // the page and in the right-hand shadow.
  const TRegion& space = regions.back().Region;
  EXPECT_EQ(regions.back().Color, SchemeColor(seInterpageSpace));
  EXPECT_TRUE(space.Contains({framed.Left - 1, framed.Top}));
  EXPECT_FALSE(space.Contains({page.Left + 5, page.Top + 5}));
  EXPECT_FALSE(space.Contains({framed.Right + 1, framed.Top + 10}));  // shadow
  EXPECT_TRUE(doc.Switch(TDocSwitch::PaintedOnce));
}

TEST_F(PagePaintTest, PagesComingIntoViewArePaginatedAsTheyArePainted) {
  std::vector<std::string> many(120, "line of text");
  painted.Build(many);
  const int32_t total = doc.PageCount();
  ASSERT_GE(total, 3);
  // Drops all pages and builds the first one again, so that the window has pages left to paginate
  // while it paints.
  doc.FreePages();
  doc.Paginate(0, 0, 0);
  ASSERT_EQ(doc.PageCount(), 1);
  // The page grid is laid out anew so that page 1 can be asked for its rectangle although it has
  // not been built yet.
  doc.ViewLayout().LayoutPageGrid(doc);
  TRect second;
  doc.GetPageRect(1, second);
  // The view ends five pixels below the second page, which brings that page into view but not the
  // third.
  TWindowPainter window(doc, canvas, {0, 0, 1200, second.Bottom + 5});
  window.PaintView();
  EXPECT_GE(doc.PageCount(), 2);
  // One page existed before painting, so the pages counted by the painter are all the others.
  EXPECT_EQ(window.PaginatedPages, doc.PageCount() - 1);
  EXPECT_EQ(canvas.CallsOf(TCanvasCallKind::FrameRect).size(), 2u);
}

TEST_F(PagePaintTest, RepaintingALineClipsToItAndReportsTheCaret) {
  painted.Build({"first line", "second line"});
  TWindowPainter window(doc, canvas, {0, 0, 1200, 1400});
  const TParLine& line = *doc.Paragraph(1).Lines[0];
  TRect page;
  doc.GetPageRect(0, page);
  // Puts the caret inside the line about to be repainted. RepaintLine takes the flag by reference
  // and clears it when the repaint covers the caret, which tells the caller that it must be shown
  // again.
  window.Caret = RectOfSize(page.Left + 100, page.Top + line.Top, 1, line.Height);
  bool caretShown = true;
  TCaretPos pos;
  pos.Paragraph = 1;
  window.RepaintLine(caretShown, pos);
  EXPECT_FALSE(caretShown);
  const auto texts = canvas.CallsOf(TCanvasCallKind::Text);
  ASSERT_FALSE(texts.empty());
  ASSERT_TRUE(texts[0].State.Clip.has_value());
  const TRect clip = texts[0].State.Clip->Bounds();
  EXPECT_EQ(clip.Top, page.Top + line.Top);
  EXPECT_EQ(clip.Bottom, page.Top + line.Top + line.GetPixelHeight());

  caretShown = true;
  // Now the caret stands 300 pixels lower, outside the repainted line, so the flag must stay set.
  window.Caret = RectOfSize(page.Left + 100, page.Top + line.Top + 300, 1, line.Height);
  window.RepaintLine(caretShown, pos);
  EXPECT_TRUE(caretShown);
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

class PageStoryTest : public PagePaintTest {
 protected:
  // Adds a one-paragraph story to the headers and footers part and a field whose range covers it.
  // The document owns both; the returned reference is what a section is given as its header or
  // footer.
  TField& Story(const std::string& text) {
    TParagraph& p = doc.AppendParagraph(tpHeadersFooters);
    p.AppendSlot(csSize, 24);
    p.AppendText(text);
    p.EnsureParagraphMark();
    TField& field = doc.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
    // The paragraph was appended last, so its index is the count less one. This must be read
    // before another paragraph is added.
    field.Range.Start.Paragraph = field.Range.End.Paragraph = doc.ParagraphCount() - 1;
    return field;
  }
  // Compares whole texts, so the story "Head" is not mistaken for the caption "Header".
  std::vector<TCanvasCall> TextsNamed(const std::u32string& text) const {
    std::vector<TCanvasCall> out;
    for (const auto& call : canvas.CallsOf(TCanvasCallKind::Text))
      if (call.Text == text) out.push_back(call);
    return out;
  }
};

TEST_F(PageStoryTest, HeadersAndFootersArePaintedInTheirMarginsWithCaptionsWhileEdited) {
  painted.Build({"body"});
  TField& header = Story("Head");
  TField& footer = Story("Foot");
  doc.Section(0).SetHeaderFooter(hfHeader, &header);
  doc.Section(0).SetHeaderFooter(hfFooter, &footer);
  // The stories were attached after Build, so a new layout is needed before the page knows its
  // header.
  painted.Layout();
  TPage& page = *doc.Pages[0];
  ASSERT_EQ(page.Header(), &header);
  const TPageParams& params = doc.Section(0).Page;
  TPagePainter painter(doc, canvas);
  painter.Paint(page, 0, 0);
  auto head = TextsNamed(U"Head");
  auto foot = TextsNamed(U"Foot");
  ASSERT_EQ(head.size(), 1u);
  ASSERT_EQ(foot.size(), 1u);
  // The header keeps its distance from the page's top edge and stays above the body; the footer
  // starts below the body, in the bottom margin.
  EXPECT_GE(head[0].Origin.Y, doc.TwipsToScreenPixels(params.HeaderDistance));
  EXPECT_LT(head[0].Origin.Y, params.TopMarginZoomed);
  EXPECT_GT(foot[0].Origin.Y, params.PageHeightZoomed - params.BottomMarginZoomed);
  EXPECT_TRUE(TextsNamed(U"Header").empty());  // captions only while editing
  const size_t linesBefore = page.Lines.size();

  doc.SetHeaderFooterField(&header);
  doc.HeaderFooterPage = 5;  // edited on another page: laid out here for painting only
  canvas.ClearCalls();
  painter.Paint(page, 0, 0);
  const auto caption = TextsNamed(U"Header");
  ASSERT_EQ(caption.size(), 1u);
  EXPECT_EQ(caption[0].State.Font.Size, 11);  // 8 pt at 96 dpi, not zoomed
  EXPECT_EQ(TextsNamed(U"Footer").size(), 1u);
  EXPECT_TRUE(TextsNamed(U"Same as Previous").empty());  // the section owns its stories
  EXPECT_EQ(page.Lines.size(), linesBefore);  // painting leaves the page's lines as they were

  doc.SetZoom(50);
  canvas.ClearCalls();
  painter.Paint(page, 0, 0);
  ASSERT_EQ(TextsNamed(U"Header").size(), 1u);
  // The caption shrinks far less than the page: at half the zoom it goes from 11 pixels to 9, not
  // to 5 or 6.
  EXPECT_EQ(TextsNamed(U"Header")[0].State.Font.Size, 9);  // 7 pt at 50 %
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

TEST_F(PagePaintTest, ReformatAllDropsTheLayoutAndPaintsWhatComesIntoView) {
  painted.Build({"alpha", "beta"});
  TWindowPainter window(doc, canvas, {0, 0, 1200, 1400});
  ASSERT_EQ(doc.PageCount(), 1);
  // Nothing else paints in this test, so the page and the texts checked below come from
  // ReformatAll itself.
  window.ReformatAll();
  EXPECT_TRUE(doc.Switch(TDocSwitch::FullRelayout) || doc.Switch(TDocSwitch::AllPagesBuilt));
  EXPECT_EQ(doc.PageCount(), 1);  // paginated again as the view was painted
  std::u32string text;
  for (const auto& call : canvas.CallsOf(TCanvasCallKind::Text)) text += call.Text;
  // "beta" is the last paragraph, so finding it shows that the new pagination reached the end of
  // the document.
  EXPECT_NE(text.find(U"beta"), std::u32string::npos);
}

}  // namespace
}  // namespace tavelmir
