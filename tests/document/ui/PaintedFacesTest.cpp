// Layout and painting over the installed fonts use one face: the advances the
// line breaker measures are those of the face the Qt canvas paints, also for
// faces the machine does not have (bold, non-Western character sets).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/model/Document.h"
#include "document/painting/LinePaintFonts.h"
#include "document/painting/LinePainter.h"
#include "document/layout/ParLine.h"
#include "document/model/Paragraph.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/Rounding.h"
#include "platform/CodePages.h"
#include "platform/qt/QtCanvas.h"

namespace tavelmir {
namespace {

struct TFaceCase {
  const char* Face;
  int32_t Charset;
  bool Bold;
  std::string Text;  // bytes in the character set's code page
};

const TFaceCase kFaceCases[] = {
    {"Tahoma", fcAnsi, true, "Tahoma bold, wide letters WMW"},
    {"Tahoma", fcAnsi, false, "Tahoma regular"},
    {"Arial", fcAnsi, true, "Arial bold"},
    {"Times New Roman", fcRussian, false, "\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0"},
    {"Times New Roman", fcRussian, true, "\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0"},
    {"Times New Roman Cyr", fcRussian, false, "\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0"},
    {"Arial CE", fcEastEurope, true, "\x8elu\x9dou\xe8k\xfd k\xf9\xf2"},
    {"Verdana", fcEastEurope, false, "\x8elu\x9dou\xe8k\xfd k\xf9\xf2"},
    {"Courier New Greek", fcGreek, false, "\xe1\xe2\xe3 \xc1\xc2\xc3"},
};

TEST(PaintedFaces, LayoutAdvancesAreThoseOfThePaintedFace) {
  auto system = CreatePosixFontSystem();
  TFontManager fonts(*system, fcAnsi);
  TQtCanvas canvas{TSize{400, 40}};
  TCanvasLineFonts paintFonts(canvas, &fonts);
  for (const TFaceCase& c : kFaceCases) {
    SCOPED_TRACE(std::string(c.Face) + (c.Bold ? " bold" : "") + " charset " + std::to_string(c.Charset));
    TCharFormat format;
    format[csFont] = fonts.RegisterFont(c.Face, c.Charset, 0, true);
    format[csBold] = c.Bold ? 1 : 0;
    format[csScale] = 100;
    // 12 pt at 96 dpi, as the screen widths are measured.
    const TSharedFont& measured = fonts.SelectFont(format, HalfPointsToFontHeight(24, 96), nullptr, false);
    const TPaintFont painted = paintFonts.ScreenFont(format, 24, 100);
    const TCodePageTable& table = CodePageTableOrDefault(painted.CodePage);
    std::u32string text;
    for (char ch : c.Text) text.push_back(table.ToUnicode(static_cast<uint8_t>(ch)));
    canvas.SelectFont(painted.Desc);
    const std::vector<int32_t> advances = canvas.MeasureAdvances(text);
    int32_t layoutSum = 0, paintSum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const int32_t layout = measured.CharWidths[static_cast<uint8_t>(c.Text[i])];
      EXPECT_NEAR(advances[i], layout, 1) << "character " << i;
      layoutSum += layout;
      paintSum += advances[i];
    }
    EXPECT_NEAR(paintSum, layoutSum, 2);
  }
}

bool ColumnHasInk(const TQtCanvas& canvas, int x) {
  for (int y = 0; y < canvas.Image().height(); ++y)
    if (qGray(canvas.Image().pixel(x, y)) < 160) return true;
  return false;
}

// Letters with stems at both sides of their cells, painted by the line
// painter at the positions the layout gives: each glyph's ink lies in its own
// cell, the boundaries between cells stay clear and nothing passes the end.
TEST(PaintedFaces, EveryGlyphLiesWhereTheLayoutPutIt) {
  InitFormatDefaults();
  auto system = CreatePosixFontSystem();
  TFontManager fonts(*system, fcAnsi);
  struct TLineCase {
    const char* Face;
    int32_t Charset;
    bool Bold;
    std::string Text;
  } const cases[] = {
      {"Tahoma", fcRussian, true, "\xd8\xd8\xd8\xd8\xd8\xd8"},  // Ш
      {"Tahoma", fcAnsi, true, "HHHHHH"},
      {"Times New Roman Cyr", fcRussian, false, "\xcf\xcf\xcf\xcf\xcf"},  // П
      {"Arial CE", fcEastEurope, true, "\xca\xca\xca\xca"},  // Ę
  };
  for (const TLineCase& c : cases) {
    SCOPED_TRACE(std::string(c.Face) + (c.Bold ? " bold" : "") + " charset " + std::to_string(c.Charset));
    TDocument doc;
    TParagraph& p = doc.Paragraph(0);
    p.ClearContent();
    p.AppendSlot(csFont, fonts.RegisterFont(c.Face, c.Charset, 0, true));
    p.AppendSlot(csBold, c.Bold ? 1 : 0);
    p.AppendSlot(csSize, 24);
    p.AppendText(c.Text);
    p.EnsureParagraphMark();
    TParLine line{&p};
    line.CharCount = p.TextLength();
    line.RunLength = p.Runs.Size;
    TCharFormat format;
    p.GetCharFormatAt(0, format);
    const TSharedFont& measured = fonts.SelectFont(format, HalfPointsToFontHeight(24, 96), nullptr, false);
    TLinePaintRequest request;
    request.Strip.TextOrigin = 10;
    int32_t x = 0;
    request.Strip.CharX.push_back(x);
    for (int32_t i = 0; i < line.CharCount; ++i) {
      x += i < static_cast<int32_t>(c.Text.size()) ? measured.CharWidths[static_cast<uint8_t>(c.Text[i])] : 10;
      request.Strip.CharX.push_back(x);
    }
    request.StripHeight = 24;
    request.Metrics = {0, 18, 18, 6, 0};
    TQtCanvas canvas{TSize{200, 24}};
    TCanvasLineFonts paintFonts(canvas, &fonts);
    TLinePainter painter(canvas, paintFonts);
    painter.Paint(p, line, request);
    const int32_t n = static_cast<int32_t>(c.Text.size());
    for (int32_t i = 0; i < n; ++i) {
      const int32_t left = 10 + request.Strip.CharX[static_cast<size_t>(i)];
      const int32_t right = 10 + request.Strip.CharX[static_cast<size_t>(i) + 1];
      bool ink = false;
      for (int32_t col = left; col < right; ++col) ink = ink || ColumnHasInk(canvas, col);
      EXPECT_TRUE(ink) << "glyph " << i << " painted";
      if (i > 0) {
        EXPECT_FALSE(ColumnHasInk(canvas, left)) << "boundary before glyph " << i;
      }
    }
    const int32_t end = 10 + request.Strip.CharX[static_cast<size_t>(n)];
    for (int32_t col = end + 1; col < 200; ++col) EXPECT_FALSE(ColumnHasInk(canvas, col)) << "column " << col;
  }
}

// Bullets and Symbol text over the machine's own symbol face, which may keep
// its glyphs at the byte codes rather than at the characters they stand for:
// each is painted with the glyph the face has, so its cell has ink.
TEST(PaintedFaces, BulletsAndSymbolTextHaveInk) {
  InitFormatDefaults();
  auto system = CreatePosixFontSystem();
  TFontManager fonts(*system, fcAnsi);
  struct TSymbolCase {
    bool Bullet;
    std::string Text;  // in the Symbol face, or "" for the bullet of plain text
  } const cases[] = {
      {true, ""},
      {false, "\xb7\xa5\xb3\x61\xd6"},  // bullet, infinity, greater-or-equal, alpha, square root
  };
  for (const TSymbolCase& c : cases) {
    SCOPED_TRACE(c.Bullet ? "bullet" : "symbol text");
    TDocument doc;
    TParagraph& p = doc.Paragraph(0);
    p.ClearContent();
    p.AppendSlot(csSize, 24);
    if (c.Bullet) {
      p.AppendText("ii");
      p.Format[psBullet] = 1;
    } else {
      p.AppendSlot(csFont, fonts.RegisterFont("Symbol", fcSymbol, 0, true));
      p.AppendText(c.Text);
    }
    p.EnsureParagraphMark();
    TParLine line{&p};
    line.CharCount = p.TextLength();
    line.RunLength = p.Runs.Size;
    TLinePaintRequest request;
    request.Strip.TextOrigin = 40;
    for (int32_t i = 0; i <= line.CharCount; ++i) request.Strip.CharX.push_back(i * 20);
    request.StripHeight = 24;
    request.Metrics = {0, 18, 18, 6, 0};
    TQtCanvas canvas{TSize{200, 24}};
    TCanvasLineFonts paintFonts(canvas, &fonts);
    TLinePainter painter(canvas, paintFonts);
    painter.Paint(p, line, request);
    if (c.Bullet) {
      // The bullet stands in the 18 pixels (270 twips) before the text.
      bool ink = false;
      for (int col = 40 - 18; col < 40; ++col) ink = ink || ColumnHasInk(canvas, col);
      EXPECT_TRUE(ink);
      continue;
    }
    for (size_t i = 0; i < c.Text.size(); ++i) {
      bool ink = false;
      for (int col = 40 + 20 * static_cast<int>(i); col < 60 + 20 * static_cast<int>(i); ++col)
        ink = ink || ColumnHasInk(canvas, col);
      EXPECT_TRUE(ink) << "symbol " << i;
    }
  }
}

}  // namespace
}  // namespace tavelmir
