#pragma once

// The arithmetic of the open and save dialogs and of the picture preview
// window, apart from the widgets so that it can be checked by itself.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

// ---- Dialog size ("OpenDlgSize_WxH": width x 65,536 + height)

inline constexpr int32_t PackDialogSize(int32_t width, int32_t height) { return width * 65536 + height; }
inline constexpr int32_t DialogSizeWidth(int32_t packed) { return packed / 65536; }
inline constexpr int32_t DialogSizeHeight(int32_t packed) { return packed % 65536; }
// Half the screen's width and two thirds of its height.
int32_t DefaultDialogSize(int32_t screenWidth, int32_t screenHeight);
// The whole screen.
int32_t MaxDialogSize(int32_t screenWidth, int32_t screenHeight);

// Where every file dialog of the program opens: horizontally centred, a
// third of the free height above it.
TPoint PlaceFileDialog(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height);

// ---- The preview panel's width by screen width
enum class TPreviewWidth : uint8_t { None, Narrow, Wide };
TPreviewWidth ChoosePreviewWidth(bool showPreview, int32_t screenWidth);
// Pixels of the panel for a choice (0 for none).
int32_t PreviewPanelWidth(TPreviewWidth width);

// ---- Filters ("Description|*.a;*.b|Description|*.c")
struct TDialogFilter {
  std::string Description;
  std::vector<std::string> Patterns;
};
std::vector<TDialogFilter> ParseDialogFilter(const std::string& filter);

// ---- Fitting a picture into a space
// The divisor that brings a picture of w x h into the space: 1 when it fits.
double FitFactor(int32_t width, int32_t height, int32_t spaceWidth, int32_t spaceHeight);
bool FitsInto(int32_t width, int32_t height, int32_t spaceWidth, int32_t spaceHeight);
// The picture's size divided by the factor, at least 2 pixels each way.
TSize FittedBitmapSize(int32_t width, int32_t height, double factor);

// ---- The zoomable picture window
// Everything the window's size depends on; a picture dimension is at least 1.
struct TZoomWindowMetrics {
  int32_t PictureWidth = 1;
  int32_t PictureHeight = 1;
  // Window size minus the room the picture gets (frame, caption, borders).
  int32_t ExtraWidth = 0;
  int32_t ExtraHeight = 0;
  int32_t MinClientWidth = 120;
  // Client width minus picture room.
  int32_t ClientExtraWidth = 0;
  int32_t MaxWidth = 0x7fffffff;  // the largest window the system allows
  int32_t MaxHeight = 0x7fffffff;
};

enum TSizingEdge : uint8_t { seLeft = 1, seTop = 2, seRight = 4, seBottom = 8 };

// The window rectangle that keeps the picture's proportions while the user
// drags the given edges (a set of TSizingEdge) to `dragged`: the dragged
// edges move, the opposite ones stay.
TRect KeepPictureProportions(const TRect& dragged, uint8_t edges, const TZoomWindowMetrics& metrics);

// The picture's size in the maximised window: scaled by the smaller of the
// two ratios of room to picture, truncated, at least 1 each way.
TSize MaximizedPictureSize(int32_t roomWidth, int32_t roomHeight, int32_t pictureWidth, int32_t pictureHeight);

// "Preview (zoom: %d%%)" for the displayed picture width.
int32_t ZoomPercent(int32_t displayedWidth, int32_t pictureWidth);
std::string ZoomCaption(int32_t displayedWidth, int32_t pictureWidth);

// The first size of the zoomable window: the picture's room for a screen,
// and whether it opens maximised (the picture must be shrunk to fit).
struct TZoomWindowStart {
  TSize Client;  // the picture's room plus the borders
  double Factor = 1;
  bool Maximized = false;
};
TZoomWindowStart StartZoomWindow(int32_t pictureWidth, int32_t pictureHeight, int32_t roomWidth, int32_t roomHeight,
                                 int32_t borders, int32_t minClientWidth = 120);

// ---- Scroll ranges of the document preview
// Mode 1: a column of pages of one height; mode 2: framed pages 10 apart.
int32_t ReadablePreviewRange(int32_t pageHeightPx, int32_t pageCount);
int32_t PageLayoutPreviewRange(int32_t pageHeightPx, int32_t pageCount);

}  // namespace tavelmir
