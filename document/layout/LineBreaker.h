#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/layout/LineLayouter.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TFontManager;
class TKerningPairsManager;
class THyphenator;
class TParagraph;
class TParLine;

// Layout units: 1/8 pixel of a fixed 96-dpi screen at 100 % zoom, so that
// lines break in the same places on every machine and at every zoom. Twips
// go through TwipsToLayoutUnits (x 8) and then to those pixels, halves up.
int32_t TwipsToLineUnits(int32_t twips);
// Layout units to screen pixels at 100 %, halves up.
int32_t LineUnitsToPixels(int32_t units);
// The em height asked of the font layer for a size in half-points: the size
// at eight times its 96-dpi pixel height (negative: an em, not a cell).
int32_t LineFontHeight(int32_t halfPoints);

// Breaks paragraphs into lines. Characters are measured with the font
// layer's unhinted widths at eight times their size, tabs are resolved
// against the paragraph's working tab table, words are broken after spaces,
// hyphens, dashes, tabs and optional hyphens or at hyphenation points, and
// each finished line is aligned and given its height in screen pixels.
//
// Entry points for pagination and painting: install one on the document
// (InstallLineBreaker), then TParagraph::BuildLines(column width in
// twips) lays a paragraph out; its Lines then hold Height, Ascent, Descent,
// TextAscent (screen pixels), CharCount, FirstChar, RunStart/RunLength and
// the break queries of TParLine.
class TLineBreaker final : public TLineLayouter {
 public:
  // Null arguments take the shared font and kerning managers and the
  // process-wide hyphenator, looked up when a paragraph is laid out.
  explicit TLineBreaker(TFontManager* fonts = nullptr, TKerningPairsManager* kerning = nullptr,
                        THyphenator* hyphenator = nullptr);
  ~TLineBreaker() override;
  TLineBreaker(const TLineBreaker&) = delete;
  TLineBreaker& operator=(const TLineBreaker&) = delete;

  // availableWidth in twips: from the paragraph's left edge in its column to
  // the right indent. Lines from firstLine on are replaced.
  void LayoutLines(TParagraph& paragraph, int32_t firstLine, int32_t availableWidth) override;
  bool RelayoutLine(TParLine& line) override;
  void ComputeScreenWidths(TParLine& line) override;

  // The line that manual hyphenation works on: automatic hyphenation leaves
  // it alone and its optional hyphens get no end hyphen. nil: none.
  void SetManualHyphenationLine(const TParagraph* paragraph, int32_t line);
  bool ProbeHyphenation(TParagraph& paragraph, int32_t line, int32_t availableWidth,
                        THyphenationProbe& probe) override;

  class TPass;

  struct TTabStopUnits {
    int32_t Position = 0;  // layout units from the column's left edge
    uint8_t Kind = 0;
    uint8_t Leader = 0;
  };

  // What measuring takes from one font of the font cache.
  struct TFontMetrics {
    TCharFormat Request;  // as asked; the size slot holds the height
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t Widths[256] = {};
  };

 private:
  // The metrics of the font the cache gives for the request. A document
  // with more font variants than the font cache holds would otherwise have
  // fonts created again and again; these copies stay until the font
  // manager's fonts change. Entries stay put while a pass runs.
  const TFontMetrics& Metrics(TFontManager& fonts, const TCharFormat& format, int32_t height);
  void BeginPass(TFontManager& fonts);
  void EndPass() { --activePasses_; }

  struct TMetricsCache {
    const TFontManager* Fonts = nullptr;
    uint64_t Generation = 0;
    std::vector<std::unique_ptr<TFontMetrics>> Entries;
    std::vector<int32_t> Slots;  // open addressing into Entries, -1 empty
    const TFontMetrics* Last = nullptr;
  };
  TMetricsCache metrics_;
  int32_t activePasses_ = 0;

  struct TTabCache {
    bool Fine = false;
    int32_t Zoom = 0;
    std::vector<uint32_t> Stops;
    std::vector<TTabStopUnits> Units;
  };
  TTabCache tabCache_;

  TFontManager* fonts_;
  TKerningPairsManager* kerning_;
  THyphenator* hyphenator_;
  const TParagraph* manualParagraph_ = nullptr;
  int32_t manualLine_ = -1;
  THyphenationProbe* probe_ = nullptr;  // filled while a probe runs
};

// Gives the document a line breaker over the shared managers.
void InstallLineBreaker(TDocument& document);

}  // namespace tavelmir
