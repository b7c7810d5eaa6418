// Drawing of document pictures: unpacking on demand, the display bitmap for
// scaled or faded pictures, placeholders and selection handles.

#include "document/model/objects/DocObject.h"
#include "document/model/objects/DocObjectCache.h"
#include "document/model/Document.h"
#include "document/painting/PagePaintColors.h"
#include "foundation/drawing/DrawingRoutines.h"
#include "foundation/Errors.h"
#include "pictures/JpegImage.h"
#include "pictures/Metafile.h"
#include "pictures/PngImage.h"
#include "pictures/Resample.h"
#include "platform/drawing/Canvas.h"

namespace tavelmir {

namespace {

// Handles and frame are joined into one region and inverted once, so drawing them a second time
// over the same pixels removes them. As the parts are combined by XOR, the pixels where the frame
// crosses a handle drop out and stay as they were.
void DrawSelectionHandles(TCanvas& canvas, const TRect& r) {
  constexpr int32_t kSide = 6;
  const int32_t midX = r.Left + (r.Width() - kSide) / 2, midY = r.Top + (r.Height() - kSide) / 2;
  const TPoint corners[] = {{r.Left, r.Top},           {midX, r.Top},          {r.Right - kSide, r.Top},
                            {r.Left, midY},            {r.Right - kSide, midY}, {r.Left, r.Bottom - kSide},
                            {midX, r.Bottom - kSide},  {r.Right - kSide, r.Bottom - kSide}};
  TRegion region;
  for (const TPoint& p : corners) region = region.Xored(TRegion(RectOfSize(p.X, p.Y, kSide, kSide)));
  // The side edges start below the top edge and stop above the bottom one, so no corner pixel is
  // counted twice among the edges.
  const TRect edges[] = {{r.Left, r.Top, r.Right, r.Top + 1},
                         {r.Left, r.Bottom - 1, r.Right, r.Bottom},
                         {r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1},
                         {r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1}};
  for (const TRect& e : edges) region = region.Xored(TRegion(e));
  canvas.InvertRegion(region);
}

TBitmap TwentyFourBit(const TBitmap& bitmap) { return bitmap.BitCount() == 24 ? bitmap : bitmap.ConvertedTo(24); }

}  // namespace

// Leaves DisplayBitmap null when there is nothing to show, and the caller then draws the picture
// directly.
void TDocObjectImage::PrepareDisplayBitmap(const TDrawRequest& request, int32_t width, int32_t height, bool grey) {
  (void)request;
  // The copy is reused while size and greying match. The source picture is not part of this test,
  // so code that changes the picture has to drop DisplayBitmap too.
  if (DisplayBitmap && DisplayBitmap->Width() == width && DisplayBitmap->Height() == height && DisplayGrey == grey)
    return;
  // Dropped before any work, so that a failure further down cannot leave a copy of the old size
  // behind.
  DisplayBitmap.reset();
  TBitmap source;
  if (Kind == ikBitmap) {
    if (Bitmap) source = TwentyFourBit(Bitmap->Bitmap());
  } else {
    // Kinds other than ikBitmap, metafiles among them, reach pixels through their PNG data; when
    // that is empty the source stays empty.
    BuildPNGData();
    if (PngData.Size > 0) {
      TPNGImage png;
      png.LoadFromMemory(PngData);
      source = TwentyFourBit(png.Bitmap());
    }
  }
  if (source.IsEmpty()) return;
  auto display = std::make_unique<TPNGImage>();
  TBitmap pixels(width, height, 24);
  // Lightening follows the resampling, so it works on the pixels of the final size and the source
  // keeps its colours.
  ResampleBitmap(source, pixels);
  if (grey) LightenBitmap(pixels);
  display->SetDecodedBitmap(std::move(pixels));
  DisplayBitmap = std::move(display);
  DisplayGrey = grey ? 1 : 0;
}

void TDocObjectImage::DrawPlaceholder(const TDrawRequest& request) {
  TCanvas& canvas = *request.Canvas;
  const TRect& r = request.Rect;
  TCanvasStateGuard guard(canvas);
  // A selected object gets its outline from the selection handles, so the frame is left out.
  if (!(request.Flags & kDrawSelectedObject)) canvas.FrameRect(r, SchemeColor(sePageBorderAndShadow));
  const TDocument* document = Owner ? Owner->Owner() : nullptr;
  TFontDesc font;
  font.Bold = true;
  // Without a document there is no zoom to follow, so a fixed size is used; with one the size is
  // kept at 1 or more.
  font.Size = document ? std::max(1, document->ZoomedFontHeight(16)) : 11;
  canvas.SelectFont(font);
  canvas.SetBackMode(TBackMode::Transparent);
  canvas.SetTextColor(SchemeColor(seAutoText));
  const std::u32string text = Owner && Owner->IsOLEObject() ? U"OLE Object" : U"Picture";
  const TSize extent = canvas.TextExtent(text);
  // A text wider than the frame gives a negative offset and starts left of it.
  const TPoint origin{r.Left + (r.Width() - extent.Width) / 2, r.Top + (r.Height() - extent.Height) / 2};
  canvas.TextOut(origin, text, canvas.MeasureAdvances(text), &r);
}

// Decides between placeholder, resampled copy and original. An empty rectangle or a missing canvas
// returns before the draw count and the cache are touched.
void TDocObjectImage::Draw(const TDrawRequest& request) {
  if (request.Canvas == nullptr || request.Rect.IsEmpty()) return;
  TCanvas& canvas = *request.Canvas;
  TPictureCache& cache = TPictureCache::Instance();
  TDocument* document = Owner ? Owner->Owner() : nullptr;
  const bool preview = document != nullptr && document->PrintPreview;
  const bool drawPictures = cache.PicDrawing == 0 || preview;
  if (drawPictures) {
    TForceUnpackScope force;
    // Unpacking may leave the picture packed, so the branches below ask IsPacked again and do not
    // rely on this call.
    SetPacked(false);
  }
  const TRect& r = request.Rect;

  if (IsPacked()) {
    // Not decodable (or no room): a frame of its size shows where it stands.
    DrawPlaceholder(request);
    if (request.Flags & kDrawSelectedObject) DrawSelectionHandles(canvas, r);
  } else if ((request.Flags & kDrawOffScreen) && !(document && document->Switch(TDocSwitch::FileDialogPreview))) {
    // Printing and previews: the picture itself, never a resampled copy.
    if (Kind == ikMetafile && Metafile) {
      Metafile->Play(canvas, r);
    } else if (Bitmap) {
      const TBitmap& b = Bitmap->Bitmap();
      canvas.DrawBitmap(r, b, {0, 0, b.Width(), b.Height()});
    }
  } else if (drawPictures) {
    const int32_t w = r.Width(), h = r.Height();
    const int32_t zoom = document ? document->Zoom : 100;
    // At 100 percent scale and zoom no resampled copy is needed and the original is drawn. A
    // picture without an owner never counts as scaled.
    const bool scaled = Owner && (Owner->ScaleX != 100 || Owner->ScaleY != 100 || zoom != 100);
    const int64_t pixels = static_cast<int64_t>(w) * h;
    // Greying needs the copy even when nothing is scaled, so it has its own limit of 2^26 pixels,
    // for example 8192 by 8192.
    const bool useDisplay =
        (pixels <= kMaxDisplayBitmapPixels && w > 1 && h > 1 && scaled) || (request.Grey && pixels <= (int64_t{1} << 26));
    if (useDisplay) {
      try {
        PrepareDisplayBitmap(request, w, h, request.Grey);
      } catch (const EError&) {
        // A failed copy is not fatal: the test below finds no DisplayBitmap and falls back to the
        // metafile or bitmap.
        DisplayBitmap.reset();
      }
    }
    if (useDisplay && DisplayBitmap) {
      const TBitmap& d = DisplayBitmap->Bitmap();
      canvas.DrawBitmap(r, d, {0, 0, d.Width(), d.Height()});
    } else if (Kind == ikMetafile && Metafile) {
      Metafile->Play(canvas, r);
    } else if (Bitmap) {
      const TBitmap& b = Bitmap->Bitmap();
      canvas.DrawBitmap(r, b, {0, 0, b.Width(), b.Height()});
    }
    if (request.Flags & kDrawSelectedObject) DrawSelectionHandles(canvas, r);
  } else {
    DrawPlaceholder(request);
    if (request.Flags & kDrawSelectedObject) DrawSelectionHandles(canvas, r);
  }

  ++DrawCount;
  if (Owner != nullptr) {
    // Cache space is settled after drawing, when the pixels are no longer needed. If the cache
    // reports failure, this picture packs itself again. A picture that is still packed skips the
    // request.
    if (!IsPacked() && !cache.ReleaseLeastUsed(*Owner)) SetPacked(true);
    cache.SetLastDrawn(Owner);
  }
}

}  // namespace tavelmir
