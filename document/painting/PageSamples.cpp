/*
 * Draws a page, or a pair of facing pages, reduced by a whole number of twips per pixel and
 * centred in the given rectangle. DrawPageSample settles the scale, the position and the
 * mirroring, then hands each page rectangle to TSamplePainter. The painter fills the page first,
 * puts the text and page number or the envelope on it, and adds the frame and shadow last. Page
 * sizes and margins stay in twips until they are divided by the shared scale, while gaps, frames
 * and line spacing are fixed pixel counts.
 */
#include "document/painting/PageSamples.h"

#include <algorithm>

#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/Rounding.h"

namespace tavelmir {

namespace {

// Indices for TColorScheme::GetColor; the first three have the values of seAutoText,
// sePageBackground and sePageBorderAndShadow.
enum : int { kAutoText = 0, kPageBackground = 2, kPageBorder = 5, kRulerBackground = 6 };
enum : uint8_t { naLeft = 0, naCenter = 1, naRight = 2, naInside = 3, naOutside = 4 };

struct TSampleMargins {
  int32_t Left, Right, Top, Bottom;  // twips
};

// Holds references to the page and the colours and a pointer to the columns, so all three must
// outlive the painter.
class TSamplePainter {
 public:
  TSamplePainter(TCanvas& canvas, const TPageParams& page, const TSectionParams* columns, int32_t scale,
                 const TPageSampleColors& colors)
      : canvas_(canvas), page_(page), columns_(columns), s_(scale), colors_(colors) {}

  void DrawPage(const TRect& r, const TSampleMargins& m, const TPageNumberSample* number, uint8_t alignment,
                int32_t portion, uint32_t flags, const TEnvelopeSample& envelope) {
    canvas_.FillRect(r, colors_.Page);
    if ((flags & kSampleEnvelope) != 0) {
      DrawEnvelope(r, envelope);
    } else {
      DrawText(r, m, portion);
      if (number) DrawPageNumber(r, m, *number, alignment);
    }
    // The frame lies one pixel outside r, so it covers none of the page. The shadow starts 4
    // pixels in from the top and left and reaches 5 pixels past the right and bottom edges.
    if ((flags & kSampleFrame) != 0) {
      canvas_.FrameRect({r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, colors_.Border);
      canvas_.FillRect({r.Left + 4, r.Bottom + 1, r.Right + 5, r.Bottom + 5}, colors_.Border);
      canvas_.FillRect({r.Right + 1, r.Top + 4, r.Right + 5, r.Bottom + 5}, colors_.Border);
    }
  }

 private:
  void HLine(int32_t x1, int32_t x2, int32_t y, TColor color) {
    if (x2 > x1) canvas_.FillRect({x1, y, x2, y + 1}, color);
  }

  void DrawEnvelope(const TRect& r, const TEnvelopeSample& e) {
    const int32_t w = r.Width(), h = r.Height();
    // Positions are ten-thousandths of the envelope, while rows is a height in pixels and not a
    // number of lines. With w = 100 and h = 60 the delivery block starts at 40 + 1 = 41 pixels
    // from the left, is 50 long, and its height of 21 at step 3 gives 7 lines. A block that starts
    // beyond the right edge gets x2 <= x1, and HLine drops it.
    auto block = [&](int32_t left, int32_t top, int32_t rows, int32_t step, int32_t length) {
      const int32_t x1 = r.Left + MulDiv(w, left, 10000) + 1;
      const int32_t x2 = std::min(x1 + length, r.Right);
      const int32_t y1 = r.Top + MulDiv(h, top, 10000) + 1;
      for (int32_t dy = 0; dy < rows; dy += step) HLine(x1, x2, y1 + dy, colors_.Black);
    };
    if (!e.OmitReturnAddress) block(e.ReturnLeft, e.ReturnTop, h / 7 + 1, 2, w / 4);
    block(e.DeliveryLeft, e.DeliveryTop, h / 3 + 1, 3, w / 2);
    // The stamp is a square with a side of one sixteenth of width plus height, set in from the top
    // right corner by a twentieth of each dimension.
    const int32_t side = (w + h) / 16;
    const int32_t right = r.Right - w / 20;
    const int32_t top = r.Top + h / 20;
    canvas_.FillRect({right - side, top, right, top + side}, colors_.Black);
  }

  // Lines every 2 pixels over a block; grey blocks and pages without a
  // column block shorten every paragraph's last line.
  void DrawBlock(int32_t left, int32_t right, int32_t top, int32_t height, bool black) {
    if (height <= 0) return;
    const TColor color = black ? colors_.Black : colors_.Grey;
    // Grey blocks stand for text outside the section being set, so they run the full width even
    // when columns are given.
    const bool inColumns = black && columns_ && columns_->ColumnCount > 1;
    const bool paragraphEnds = !(black && columns_);
    for (int32_t dy = 0; dy < height; dy += 2) {
      // Lines sit at dy 0, 2, 4, 6 and so on, so the remainder 4 picks every third line, which
      // ends 6 pixels early.
      const int32_t shorten = paragraphEnds && dy % 6 == 4 ? 6 : 0;
      if (!inColumns) {
        HLine(left, right - shorten, top + dy, color);
        continue;
      }
      for (int32_t c = 0; c < columns_->ColumnCount; ++c) {
        TColumnInfo info;
        GetColumnGeometry(*columns_, page_, c, info);
        const int32_t x = left + info.Start / s_;
        HLine(x, x + info.Width / s_ - shorten, top + dy, color);
      }
    }
    if (black && columns_ && columns_->LineBetween != 0 && columns_->ColumnCount > 1) {
      // Ends the separator level with the last text line. At height 10 the last line is at 8, so
      // the separator is 9 high; at height 9 the last line is also at 8 and the full 9 is used.
      const int32_t lineHeight = height % 2 == 0 ? height - 1 : height;
      // Starts at the second column because the separator is drawn at a column's left edge, and
      // the first column has nothing before it.
      for (int32_t c = 1; c < columns_->ColumnCount; ++c) {
        TColumnInfo info;
        GetColumnGeometry(*columns_, page_, c, info);
        const int32_t x = left + info.LeftEdge / s_;
        canvas_.FillRect({x, top, x + 1, top + lineHeight}, colors_.Black);
      }
    }
  }

  void DrawText(const TRect& r, const TSampleMargins& m, int32_t portion) {
    // A mixed column count gives no number to lay out, so the page stays without text.
    if (columns_ && columns_->ColumnCount == kMixed) return;
    const int32_t left = r.Left + m.Left / s_;
    const int32_t right = r.Right - m.Right / s_;
    const int32_t top = r.Top + m.Top / s_;
    const int32_t th = (page_.PageHeight - m.Top - m.Bottom) / s_;
    // For a text height of 100, portion 1 draws grey from 0 to 22 and black from 24 to 100.
    // Portions 2 to 4 draw grey from 0 to 22, black from 24 to 76 and grey from 78 to 100. The 2
    // pixel gaps keep the line rhythm across the blocks, and on tiny pages a height of zero or
    // less is skipped by DrawBlock.
    const int32_t fifth = th / 5;
    if (portion == 1) {
      DrawBlock(left, right, top, fifth + 2, false);
      DrawBlock(left, right, top + fifth + 4, th * 4 / 5 - 4, true);
    } else if (portion >= 2 && portion <= 4) {
      DrawBlock(left, right, top, fifth + 2, false);
      DrawBlock(left, right, top + fifth + 4, th * 3 / 5 - 8, true);
      DrawBlock(left, right, top + th * 4 / 5 - 2, fifth + 2, false);
    } else {
      DrawBlock(left, right, top, th, true);
    }
  }

  void DrawPageNumber(const TRect& r, const TSampleMargins& m, const TPageNumberSample& number, uint8_t alignment) {
    const int32_t left = r.Left + m.Left / s_;
    const int32_t right = r.Right - m.Right / s_;
    // Inside and outside must already be resolved by MapAlignment; any value other than centre or
    // right lands at the left margin.
    int32_t x = left;
    if (alignment == naCenter) x = left + (right - left - 2) / 2;
    else if (alignment == naRight) x = right - 2;
    int32_t y;
    if (number.Position != 0) {
      // The mark is 2 by 3 pixels, centred vertically in the bottom margin here and in the top
      // margin below.
      const int32_t marginTop = r.Bottom - m.Bottom / s_;
      y = marginTop + (r.Bottom - marginTop - 3) / 2;
    } else {
      y = r.Top + (m.Top / s_ - 3) / 2;
    }
    canvas_.FillRect({x, y, x + 2, y + 3}, colors_.Black);
  }

  TCanvas& canvas_;
  const TPageParams& page_;
  const TSectionParams* columns_;
  int32_t s_;
  const TPageSampleColors& colors_;
};

// Inside means towards the spine, which is the right side of a left page and the left side of a
// right one.
uint8_t MapAlignment(uint8_t alignment, bool leftPage) {
  if (alignment == naInside) return leftPage ? naRight : naLeft;
  if (alignment == naOutside) return leftPage ? naLeft : naRight;
  return alignment;
}

}  // namespace

TPageSampleColors BuiltInPageSampleColors() {
  const TColorScheme scheme = DefaultColorScheme();
  return {scheme.GetColor(kPageBackground), scheme.GetColor(kAutoText), scheme.GetColor(kRulerBackground),
          scheme.GetColor(kPageBorder)};
}

void DrawPageSample(TCanvas& canvas, const TRect& rect, const TPageParams& page, const TSectionParams* columns,
                    const TPageNumberSample* pageNumber, int32_t portion, uint32_t flags,
                    const TEnvelopeSample& envelope, const TPageSampleColors& colors) {
  if (rect.IsEmpty()) return;
  TCanvasStateGuard guard(canvas);
  canvas.IntersectClipRect(rect);
  canvas.FillRect(rect, canvas.Brush().Color);
  // A facing pair is shown only for plain pages with mirrored margins; an envelope or a column
  // sample always gets a single page.
  const bool facing = (flags & kSampleEnvelope) == 0 && !columns && page.MirrorMargins != 0;
  const int32_t w = std::max(page.PageWidth, 1), h = std::max(page.PageHeight, 1);
  const int32_t across = rect.Width() - (facing ? 10 : 0) - 25;
  const int32_t down = rect.Height() - 25;
  if (across <= 0 || down <= 0) return;
  // The coarser of the two ratios wins, and the floor of 1 keeps the divisions below valid. A page
  // of 11906 by 16838 in a 200 by 200 rectangle has 175 pixels each way, giving 68 and 96, so the
  // scale is 96 and the page 124 by 175 pixels.
  const int32_t scale = std::max({(facing ? 2 * w : w) / across, h / down, 1});
  const int32_t pw = w / scale, ph = h / scale;
  // The 15 is the 10 pixel gap between the pages plus 5 for the right page's shadow.
  const int32_t pairWidth = facing ? 2 * pw + 15 : pw;
  const int32_t left = rect.Left + (rect.Width() - pairWidth) / 2;
  const int32_t top = rect.Top + (rect.Height() - ph) / 2;
  TSamplePainter painter(canvas, page, columns, scale, colors);
  const uint8_t alignment = pageNumber ? pageNumber->Alignment : static_cast<uint8_t>(naLeft);
  TSampleMargins margins{page.LeftMargin, page.RightMargin, page.TopMargin, page.BottomMargin};
  if (facing) {
    // The left page swaps the side margins, so the two inner margins meet at the spine.
    const TSampleMargins mirrored{page.RightMargin, page.LeftMargin, page.TopMargin, page.BottomMargin};
    painter.DrawPage(RectOfSize(left, top, pw, ph), mirrored, pageNumber, MapAlignment(alignment, true), portion,
                     flags, envelope);
    painter.DrawPage(RectOfSize(left + pw + 10, top, pw, ph), margins, pageNumber, MapAlignment(alignment, false),
                     portion, flags, envelope);
    return;
  }
  // A single page counts as a left page, so inside numbering appears on its right.
  painter.DrawPage(RectOfSize(left, top, pw, ph), margins, pageNumber, MapAlignment(alignment, true), portion, flags,
                   envelope);
}

}  // namespace tavelmir
