// Where the window shows a picture and a rectangular block: the geometry
// the mouse needs for picture handles and the block's outline.
#pragma once

#include <cstdint>

#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

class TDocument;

// The picture at a position as shown, in document-view pixels (the window's
// point plus the scroll position), and its size at 100 % in the same
// pixels; false when no laid-out picture stands there.
bool PictureViewRect(TDocument& document, const TCaretPos& position, TRect& rect, int32_t& unscaledWidth,
                     int32_t& unscaledHeight);

// The handle of a picture's outline under a point (both in one coordinate
// system): 1 top left, 2 top, 3 top right, 4 left, 5 right, 6 bottom left,
// 7 bottom, 8 bottom right; 0 elsewhere. The squares are those the line
// painter draws.
int PictureHandleAt(const TRect& picture, TPoint point);
inline constexpr int32_t kPictureHandleSide = 6;

// The lines a position's line takes, in document-view pixels; false off the pages.
bool LineViewExtent(TDocument& document, const TCaretPos& position, int32_t& top, int32_t& bottom);

// A rectangular block as shown: from the top of the anchor's line to the
// bottom of the current line, between the two x values (pixels from the
// left edge of the anchor's page), in document-view pixels.
bool BlockViewRect(TDocument& document, const TCaretPos& anchor, const TCaretPos& current, int32_t anchorX,
                   int32_t currentX, TRect& rect);

}  // namespace tavelmir
