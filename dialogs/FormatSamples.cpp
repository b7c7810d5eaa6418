#include "dialogs/FormatSamples.h"

#include <algorithm>

#include "document/layout/LineBreaker.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/painting/PagePaint.h"
#include "document/painting/PagePaintColors.h"
#include "editing/CharacterFormatRecords.h"
#include "editing/ParagraphFormatRecords.h"
#include "platform/ImageCanvas.h"

namespace tavelmir {

QImage PaintFontSample(const TCharFormat& format, const std::string& sample, QSize size) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(ToQColor(SchemeColor(sePageBackground)));
  std::string line = "_______   " + sample + "   _______";
  std::replace(line.begin(), line.end(), ' ', '\xA0');
  try {
    TDocument doc;
    TPageParams& page = doc.Section(0).Page;
    page.PageWidth = kMaxPageSize;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
    TParagraph& paragraph = doc.Paragraph(0);
    paragraph.ClearContent();
    paragraph.AppendText(line);
    paragraph.EnsureParagraphMark();
    paragraph.NormalizeRuns();
    TEditChangeInfo change;
    TParFormat centred = MixedParFormat();
    centred[psAlignment] = paCenter;
    FormatParagraphs(doc, 0, 0, centred, change, nullptr);
    const int32_t length = static_cast<int32_t>(line.size());
    ApplyCharFormat(doc, MakeDocRange(0, 10, 0, length - 10), format, change, nullptr);
    InstallLineBreaker(doc);
    doc.SetZoom(100);
    doc.UpdateSectionPixelMetrics();
    doc.UpdatePageMetrics();
    doc.FreePages();
    doc.Paginate(0, 0, 0);
    if (doc.PageCount() == 0 || doc.Paragraph(0).Lines.empty()) return image;
    TParLine& first = *doc.Paragraph(0).Lines[0];
    const int32_t pageWidth = doc.Section(0).Page.PageWidthZoomed;
    const int32_t height = first.GetPixelHeight();
    const int32_t x = (image.width() - pageWidth) / 2;
    int32_t y = (image.height() - height) / 2;
    if (format[csUnderline] != 0 && format[csUnderline] != kMixed && first.Ascent * 140 / 100 > image.height())
      y = image.height() - first.Ascent * 140 / 100;
    const std::unique_ptr<TCanvas> canvas = CreateImageCanvas(image);
    TPagePainter painter(doc, *canvas);
    painter.PaintLine(*doc.Pages[0], first, x, y - first.Top);
  } catch (const std::exception&) {
    // A sample that cannot be laid out leaves the preview blank.
  }
  return image;
}

}  // namespace tavelmir
