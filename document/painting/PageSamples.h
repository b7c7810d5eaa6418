#pragma once

// Miniatures of a page for the page-format, page-number, columns and
// envelope dialogs: the margins, the text as grey and black lines, the
// columns with the line between them, the page number's place, or an
// envelope with its address blocks and stamp. Colours come from the built-in
// palette so samples look the same under every colour scheme.

#include <cstdint>

#include "document/model/PageParams.h"
#include "platform/drawing/Canvas.h"

namespace tavelmir {

// Where the page number goes: Position 0 top, else bottom; Alignment 0 left,
// 1 centre, 2 right, 3 inside, 4 outside.
struct TPageNumberSample {
  uint8_t Position = 1;
  uint8_t Alignment = 1;
};

// The envelope settings (section "Internal\Envelopes"): positions in
// hundredths of a per cent of the envelope's width and height.
struct TEnvelopeSample {
  bool OmitReturnAddress = false;
  int32_t DeliveryLeft = 4000, DeliveryTop = 5000;
  int32_t ReturnLeft = 300, ReturnTop = 500;
};

struct TPageSampleColors {
  TColor Page = kWhite;      // "Page Background"
  TColor Black = kBlack;     // "Auto Text"
  TColor Grey = 0xF0F0F0;    // "Ruler Background"
  TColor Border = kBlack;    // "Page Border and Shadow"
};
// The colours of the built-in default scheme.
TPageSampleColors BuiltInPageSampleColors();

inline constexpr uint32_t kSampleFrame = 1;     // page frame and shadow
inline constexpr uint32_t kSampleEnvelope = 2;  // an envelope instead of a page

// Portion: 1 the text from here on, 2-4 a middle part, else all of it black.
// Columns and pageNumber may be null. Draws only inside rect and leaves the
// canvas's state as it was.
void DrawPageSample(TCanvas& canvas, const TRect& rect, const TPageParams& page, const TSectionParams* columns,
                    const TPageNumberSample* pageNumber, int32_t portion, uint32_t flags,
                    const TEnvelopeSample& envelope = {},
                    const TPageSampleColors& colors = BuiltInPageSampleColors());

}  // namespace tavelmir
