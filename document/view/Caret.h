#pragma once

#include <cstdint>
#include <vector>

#include "document/layout/Page.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/Fonts.h"

namespace tavelmir {

class TDocument;

// The shape of a slanted caret, one byte per pixel: 1 for the pixels the
// caret inverts (white), 0 for the others.
struct TCaretImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Pixels;
  bool At(int32_t x, int32_t y) const { return Pixels[static_cast<size_t>(y * Width + x)] != 0; }
};

// The caret as the view shows it. The window draws it as an overlay over the
// painted image (never into it), from this size, point and shape.
struct TCaretView {
  TPoint Point;             // top-left of the caret image, document pixels
  int32_t Width = 1;
  int32_t Height = 1;
  int32_t ImageOffset = 1;  // pixels the image stands left of the character boundary
  TCharFormat Format;       // whose font shapes the caret
  TTextMetric Metrics;      // of that font at the current zoom
  bool Slanted = false;     // italic: the shape is the staircase of Image
  TCaretImage Image;
  bool MarkShown = false;   // the caret mark of a window without the focus
};

// Size and offset of a caret for the metrics of its font.
struct TCaretShape {
  int32_t Width = 1;
  int32_t Height = 1;
  int32_t ImageOffset = 1;
  int32_t Steps = 0;  // italic: steps of the staircase, each 4 pixels high
  bool Slanted = false;
};
TCaretShape ComputeCaretShape(const TTextMetric& metrics, bool smallCaps);
// An italic caret leans one pixel right for every four up: white steps on black.
void DrawCaretStaircase(const TCaretShape& shape, TCaretImage& image);

// The Edit options caret placement reads; the shell copies them from the
// program's options.
struct TCaretOptions {
  bool DiscrVerScroll = false;
};
TCaretOptions& CaretOptions();

// Metrics of a character format's font at the document's zoom, reduced for
// small capitals and raised or lowered text.
class TCaretFontMetrics {
 public:
  virtual ~TCaretFontMetrics() = default;
  virtual void Get(TDocument& document, const TCharFormat& format, TTextMetric& metrics) const = 0;
};

// The document's screen font when the shared managers exist; else ascent
// (4/5) and descent (1/5) derived from the zoomed font height.
class TSharedCaretFontMetrics final : public TCaretFontMetrics {
 public:
  void Get(TDocument& document, const TCharFormat& format, TTextMetric& metrics) const override;
};

// The caller keeps an installed source alive until it installs another (or null).
void InstallCaretFontMetrics(const TCaretFontMetrics* source);
const TCaretFontMetrics& CaretFontMetrics();

// Keyboard steps of the caret.
enum class TCaretMove : uint8_t {
  CharLeft,
  CharRight,
  WordLeft,
  WordRight,
  LineUp,
  LineDown,
  LineStart,
  LineEnd,
  ParagraphUp,
  ParagraphDown,
  PageUp,
  PageDown,
  TextStart,
  TextEnd,
};

class TParagraph;
class TParLine;
// The caret offset of a line nearest to a layout x (a tie takes the later
// one; never past a break or mark that ends the line).
int32_t OffsetAtLayoutX(const TParagraph& par, const TParLine& line, int32_t x);

// No goal column for vertical caret steps.
inline constexpr int32_t kNoGoalX = static_cast<int32_t>(0x80000000);

// Flags of TDocument::SetCaret and MoveCaretTo.
enum : uint8_t {
  kCaretOnlyWhenMoved = 1,  // nothing further when the caret did not move and is visible
  kCaretKeepOffset = 2,     // no stepping back over break codes
  kCaretCancelSelection = 4,
};

// Layout x (1/8 pixel at 100 %) in zoomed pixels, halves up: the one
// conversion caret placement and line painting share.
int32_t LayoutXToZoomed(int32_t x, int32_t zoom);

}  // namespace tavelmir
