/*
 * Renders small text previews by running the real layout engine over a throwaway document. Both
 * public functions make a background-filled image and pass it with a line of text to one helper,
 * which formats the line, paginates the document and paints the first laid-out line into that
 * image. If pagination gives no page or line, or an exception is thrown, the caller gets the plain
 * background back.
 */
#include "dialogs/FormatSamples.h"

#include <algorithm>

#include "document/layout/LineBreaker.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/painting/PagePaint.h"
#include "document/painting/PagePaintColors.h"
#include "editing/formatting/CharacterFormatRecords.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "platform/drawing/ImageCanvas.h"

namespace tavelmir {

namespace {

// Lays `line` out on a 22-inch page without margins, `format` over
// [from, to), and paints its first line into `image`: centred, or from `left`.
void PaintSampleLine(QImage& image, const std::string& line, const TCharFormat& format, int32_t from, int32_t to,
                     bool centred, int32_t left) {
  try {
    TDocument doc;
    TPageParams& page = doc.Section(0).Page;
    // Only the first line gets painted, so the page is as wide as allowed to keep the sample from
    // wrapping.
    page.PageWidth = kMaxPageSize;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
    TParagraph& paragraph = doc.Paragraph(0);
    paragraph.ClearContent();
    paragraph.AppendText(line);
    paragraph.EnsureParagraphMark();
    paragraph.NormalizeRuns();
    TEditChangeInfo change;
    TParFormat alignment = MixedParFormat();
    alignment[psAlignment] = centred ? paCenter : paLeft;
    FormatParagraphs(doc, 0, 0, alignment, change, nullptr);
    ApplyCharFormat(doc, MakeDocRange(0, from, 0, to), format, change, nullptr);
    InstallLineBreaker(doc);
    // Zoom, then metrics, then pagination: the line height and zoomed page width read below depend
    // on these steps.
    doc.SetZoom(100);
    doc.UpdateSectionPixelMetrics();
    doc.UpdatePageMetrics();
    doc.FreePages();
    doc.Paginate(0, 0, 0);
    if (doc.PageCount() == 0 || doc.Paragraph(0).Lines.empty()) return;
    TParLine& first = *doc.Paragraph(0).Lines[0];
    const int32_t pageWidth = doc.Section(0).Page.PageWidthZoomed;
    const int32_t height = first.GetPixelHeight();
    // The page is usually wider than the image, so x may be negative: a 2000-pixel page over a
    // 300-pixel image gives -850, which puts the page's middle at 150.
    const int32_t x = centred ? (image.width() - pageWidth) / 2 : left;
    int32_t y = (image.height() - height) / 2;
    // An underlined line keeps 40% of its ascent visible below the baseline. With ascent 30 and an
    // image 40 high, 42 exceeds 40, so y becomes -2 and the baseline lands at 28, 12 pixels above
    // the bottom edge.
    if (format[csUnderline] != 0 && format[csUnderline] != kMixed && first.Ascent * 140 / 100 > image.height())
      y = image.height() - first.Ascent * 140 / 100;
    const std::unique_ptr<TCanvas> canvas = CreateImageCanvas(image);
    TPagePainter painter(doc, *canvas);
    painter.PaintLine(*doc.Pages[0], first, x, y - first.Top);
  } catch (const std::exception&) {
    // A sample that cannot be laid out leaves the preview blank.
  }
}

}  // namespace

QImage PaintFontSample(const TCharFormat& format, const std::string& sample, QSize size) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(ToQColor(SchemeColor(sePageBackground)));
  std::string line = "_______   " + sample + "   _______";
  // Non-breaking spaces stop the line from breaking inside the sample. One byte replaces one byte,
  // so offsets into the line stay valid.
  std::replace(line.begin(), line.end(), ' ', '\xA0');
  const int32_t length = static_cast<int32_t>(line.size());
  // Seven underscores and three spaces make 10 bytes on each side: for "Abc" the line has 23 bytes
  // and the format covers [10, 13).
  PaintSampleLine(image, line, format, 10, length - 10, true, 0);
  return image;
}

QImage PaintPaletteEntry(const TCharFormat& format, const std::string& name, QSize size) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(ToQColor(SchemeColor(sePageBackground)));
  PaintSampleLine(image, name, format, 0, static_cast<int32_t>(name.size()), false, 10);
  return image;
}

}  // namespace tavelmir
