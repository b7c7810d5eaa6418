/*
 * Loads Windows and enhanced metafiles, checks them and draws them by setting up a
 * TMetafilePlayer. Load copies the bytes into a fresh object, lets CheckWindows or CheckEnhanced
 * read the header and walk the records, and replaces the current picture only if that passes.
 * FrameSize and PixelSize work from the header facts found then, and Play maps the picture's own
 * rectangle onto the target before the records run. TMetafileGraphic offers this as a picture
 * class.
 */
#include "pictures/Metafile.h"

#include <algorithm>
#include <cmath>

#include "foundation/Memory.h"
#include "pictures/MetafilePlayer.h"
#include "pictures/PictureError.h"
#include "pictures/PictureRegistry.h"

namespace tavelmir {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520;
constexpr std::size_t kEmfHeaderMin = 88;

[[noreturn]] void Refuse(const std::string& what) { throw EInvalidPicture("The metafile cannot be read: " + what); }

std::uint32_t U32(const std::uint8_t* p) { return static_cast<std::uint32_t>(ReadIntegerLE(p)); }
std::int16_t I16(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadWordLE(p)); }

// Converts at 96 dpi, rounding to nearest by adding half of 2540, and gives at least 1: 100
// becomes 10870 / 2540 = 4, and 0 becomes 1.
std::int32_t HundredthsMmToPixels(std::int64_t v) {
  return static_cast<std::int32_t>(std::max<std::int64_t>(1, (std::llabs(v) * 96 + 1270) / 2540));
}

}  // namespace

bool TMetafile::LooksLikeEnhanced(const std::uint8_t* data, std::size_t size) {
  return size >= kEmfHeaderMin && U32(data) == 1 && U32(data + 40) == kEmfSignature;
}

void TMetafile::Load(const std::uint8_t* data, std::size_t size) {
  Load(LooksLikeEnhanced(data, size) ? TMetafileKind::Enhanced : TMetafileKind::Windows, data, size);
}

void TMetafile::Load(TMetafileKind kind, const std::uint8_t* data, std::size_t size) {
  if (size > 0x7FFFFFFF) Refuse("it is too large");
  TMetafile checked;
  checked.Kind_ = kind;
  checked.Bytes_.assign(data, data + size);
  // The extents come from the document and not from the bytes, so they carry over and may be set
  // before or after loading.
  checked.PictureExtents_ = PictureExtents_;
  if (kind == TMetafileKind::Windows)
    checked.CheckWindows();
  else
    checked.CheckEnhanced();
  *this = std::move(checked);
}

void TMetafile::SetPictureExtents(std::int32_t width, std::int32_t height) { PictureExtents_ = {width, height}; }

void TMetafile::CheckWindows() {
  const std::uint8_t* d = Bytes_.data();
  const std::size_t size = Bytes_.size();
  std::size_t pos = 0;
  Header_ = {};
  if (size >= 22 && U32(d) == kPlaceableKey) {
    Header_.Bounds = {I16(d + 6), I16(d + 8), I16(d + 10), I16(d + 12)};
    Header_.UnitsPerInch = ReadWordLE(d + 14);
    pos = 22;
  }
  // pos is 22 only when the size allowed it, so the unsigned subtraction cannot wrap.
  if (size - pos < 18) Refuse("its header is cut short");
  const std::uint16_t type = ReadWordLE(d + pos);
  const std::uint16_t headerWords = ReadWordLE(d + pos + 2);
  if ((type != 1 && type != 2) || headerWords != 9) Refuse("it is not a Windows metafile");
  Header_.Handles = ReadWordLE(d + pos + 10);
  pos += 18;
  FirstRecord_ = pos;
  bool windowSeen = false;
  TRect window;
  for (std::uint32_t count = 0;; ++count) {
    if (size - pos < 6) {
      // A file that ends right after the header is accepted, and so are up to five stray bytes
      // after at least one record; stray bytes with no record are refused.
      if (size == pos || count > 0) break;  // a missing end record is tolerated
      Refuse("it holds no records");
    }
    if (count >= kMaxMetafileRecords) Refuse("it holds too many records");
    const std::uint32_t words = U32(d + pos);
    const std::uint16_t function = ReadWordLE(d + pos + 4);
    // Sizes count 16-bit words, including the three of the record's own header; a size of zero
    // would leave pos where it is.
    if (words < 3) Refuse("a record has an impossible size");
    // Widened before doubling: 0x80000003 words would wrap to 6 bytes in 32 bits and pass. The
    // check also keeps pos from passing size.
    if (static_cast<std::uint64_t>(words) * 2 > size - pos) Refuse("its records point outside it");
    if (function == 0) break;
    // Window origin here and window extent below, both stored with y before x. Five words is the
    // least that holds both values.
    if (function == 0x020B && words >= 5) window.Top = I16(d + pos + 6), window.Left = I16(d + pos + 8);
    if (function == 0x020C && words >= 5 && !windowSeen) {
      // The first extent fixes the far edges from the origin seen so far: origin 10, 20 and extent
      // 100 by 50 give right 110 and bottom 70.
      window.Bottom = window.Top + I16(d + pos + 6);
      window.Right = window.Left + I16(d + pos + 8);
      windowSeen = true;
    }
    pos += static_cast<std::size_t>(words) * 2;
  }
  // A placeable header that states its units keeps its box; otherwise the window found in the
  // records takes its place.
  if (Header_.UnitsPerInch == 0 && windowSeen) Header_.Bounds = window;
}

void TMetafile::CheckEnhanced() {
  const std::uint8_t* d = Bytes_.data();
  const std::size_t size = Bytes_.size();
  if (!LooksLikeEnhanced(d, size)) Refuse("it is not an enhanced metafile");
  const std::uint32_t headerSize = U32(d + 4);
  if (headerSize < kEmfHeaderMin || headerSize > size || headerSize % 4 != 0) Refuse("its header is damaged");
  Header_ = {};
  Header_.Bounds = {ReadIntegerLE(d + 8), ReadIntegerLE(d + 12), ReadIntegerLE(d + 16), ReadIntegerLE(d + 20)};
  Header_.Frame = {ReadIntegerLE(d + 24), ReadIntegerLE(d + 28), ReadIntegerLE(d + 32), ReadIntegerLE(d + 36)};
  Header_.Handles = ReadWordLE(d + 56);
  Header_.DevicePixels = {ReadIntegerLE(d + 72), ReadIntegerLE(d + 76)};
  Header_.DeviceMillimetres = {ReadIntegerLE(d + 80), ReadIntegerLE(d + 84)};
  // These sizes become divisors, so unusable ones are replaced as a set: 1920 pixels over 508 mm
  // and 960 over 254 are both 96 dpi.
  if (Header_.DevicePixels.Width <= 0 || Header_.DevicePixels.Height <= 0 || Header_.DeviceMillimetres.Width <= 0 ||
      Header_.DeviceMillimetres.Height <= 0)
    Header_.DevicePixels = {1920, 960}, Header_.DeviceMillimetres = {508, 254};
  FirstRecord_ = headerSize;
  std::size_t pos = headerSize;
  for (std::uint32_t count = 0;; ++count) {
    if (size - pos < 8) break;  // a missing end record is tolerated
    if (count >= kMaxMetafileRecords) Refuse("it holds too many records");
    const std::uint32_t type = U32(d + pos);
    const std::uint32_t bytes = U32(d + pos + 4);
    // Eight bytes hold the type and size, so each accepted record moves pos forward.
    if (bytes < 8 || bytes % 4 != 0) Refuse("a record has an impossible size");
    if (bytes > size - pos) Refuse("its records point outside it");
    if (type == 14) break;
    pos += bytes;
  }
}

TSize TMetafile::FrameSize() const {
  if (Bytes_.empty()) return {};
  if (Kind_ == TMetafileKind::Enhanced) {
    const TRect& f = Header_.Frame;
    const int64_t w = static_cast<int64_t>(f.Right) - f.Left, h = static_cast<int64_t>(f.Bottom) - f.Top;
    if (w > 0 && h > 0)
      return {static_cast<std::int32_t>(std::min<int64_t>(w, INT32_MAX)), static_cast<std::int32_t>(std::min<int64_t>(h, INT32_MAX))};
    const TRect& b = Header_.Bounds;
    const auto px = [](std::int64_t pixels, std::int64_t mm, std::int64_t devicePixels) {
      // Bounds and device sizes are the file's own: worked in floating point, as
      // 32-bit extremes multiplied together pass 64 bits.
      const double size = static_cast<double>(pixels) * static_cast<double>(mm) * 100.0 / static_cast<double>(devicePixels);
      return static_cast<std::int32_t>(std::min(size, static_cast<double>(INT32_MAX)));
    };
    // Without a usable frame the size comes from the bounds, whose edges are inclusive, hence the
    // 1 added. On a 1920 pixel, 508 mm device 96 pixels give 96 * 508 * 100 / 1920 = 2540.
    return {px(std::llabs(static_cast<std::int64_t>(b.Right) - b.Left) + 1, Header_.DeviceMillimetres.Width,
               Header_.DevicePixels.Width),
            px(std::llabs(static_cast<std::int64_t>(b.Bottom) - b.Top) + 1, Header_.DeviceMillimetres.Height,
               Header_.DevicePixels.Height)};
  }
  // The document's extents win even over a placeable header.
  if (PictureExtents_.Width > 0 && PictureExtents_.Height > 0) return PictureExtents_;
  // 1440 units to the inch are assumed when the file names none, so a width of 1440 gives 2540,
  // one inch. Extents may be negative, hence the absolute values below.
  const std::int64_t perInch = Header_.UnitsPerInch > 0 ? Header_.UnitsPerInch : 1440;
  const std::int64_t w = std::llabs(static_cast<std::int64_t>(Header_.Bounds.Width()));
  const std::int64_t h = std::llabs(static_cast<std::int64_t>(Header_.Bounds.Height()));
  return {static_cast<std::int32_t>(w * 2540 / perInch), static_cast<std::int32_t>(h * 2540 / perInch)};
}

TSize TMetafile::PixelSize() const {
  if (Bytes_.empty()) return {};
  const TSize frame = FrameSize();
  return {HundredthsMmToPixels(frame.Width), HundredthsMmToPixels(frame.Height)};
}

void TMetafile::Play(TCanvas& canvas, const TRect& rect) {
  Problem_.clear();
  if (Bytes_.empty() || rect.IsEmpty()) return;
  TMetafilePlayer player(canvas, rect, Header_.Handles);
  if (Kind_ == TMetafileKind::Windows) {
    // Anisotropic mapping scales x and y separately, so the window fills rect even when the
    // proportions differ.
    player.Dc.MapMode = TMetafilePlayer::mmAnisotropic;
    const TRect& b = Header_.Bounds;
    if (b.Width() != 0 && b.Height() != 0) {
      player.Dc.WindowOrg = {static_cast<double>(b.Left), static_cast<double>(b.Top)};
      player.Dc.WindowExt = {static_cast<double>(b.Width()), static_cast<double>(b.Height())};
    } else {
      player.Dc.WindowExt = {static_cast<double>(rect.Width()), static_cast<double>(rect.Height())};
    }
    player.Dc.ViewportOrg = {static_cast<double>(rect.Left), static_cast<double>(rect.Top)};
    player.Dc.ViewportExt = {static_cast<double>(rect.Width()), static_cast<double>(rect.Height())};
    PlayWindowsRecords(*this, player);
  } else {
    const double pxPerMmX = static_cast<double>(Header_.DevicePixels.Width) / Header_.DeviceMillimetres.Width;
    const double pxPerMmY = static_cast<double>(Header_.DevicePixels.Height) / Header_.DeviceMillimetres.Height;
    player.SetReferenceResolution(pxPerMmX, pxPerMmY);
    // The frame, in the reference device's pixels, fills the target.
    double left, top, width, height;
    const TRect& f = Header_.Frame;
    const double fw = static_cast<double>(f.Right) - f.Left, fh = static_cast<double>(f.Bottom) - f.Top;
    if (fw > 0 && fh > 0) {
      // From hundredths of a millimetre to millimetres to device pixels: 2540 at 1920 / 508 pixels
      // per mm is 96.
      left = f.Left / 100.0 * pxPerMmX, top = f.Top / 100.0 * pxPerMmY;
      width = fw / 100.0 * pxPerMmX, height = fh / 100.0 * pxPerMmY;
    } else {
      const TRect& b = Header_.Bounds;
      left = b.Left, top = b.Top;
      width = static_cast<double>(b.Right) - b.Left + 1, height = static_cast<double>(b.Bottom) - b.Top + 1;
    }
    if (!(width > 0) || !(height > 0)) return;
    TXForm device;
    device.M11 = rect.Width() / width;
    device.M22 = rect.Height() / height;
    // Moves the scaled left edge onto the target's: left 10, width 100 into left 50, width 200
    // gives scale 2 and shift 30, so 10 lands on 50 and 110 on 250.
    device.Dx = rect.Left - left * device.M11;
    device.Dy = rect.Top - top * device.M22;
    player.SetDeviceTransform(device);
    PlayEnhancedRecords(*this, player);
  }
  Problem_ = player.Problem();
}

// ---- TMetafileGraphic

void TMetafileGraphic::LoadFromStream(TPictureStream& stream) {
  const std::size_t size = stream.Remaining();
  Metafile_.Load(stream.Take(size), size);
}

void TMetafileGraphic::SaveToStream(TMemory& stream) {
  if (Metafile_.Empty()) throw EError("An empty picture cannot be saved as a metafile");
  // The cast cannot overflow, as Load refuses more than 0x7FFFFFFF bytes.
  stream.AppendBytes(Metafile_.Bytes().data(), static_cast<std::int32_t>(Metafile_.Bytes().size()));
}

void TMetafileGraphic::AssignTo(TBitmap& bitmap) const {
  if (Metafile_.Empty()) {
    bitmap = TBitmap();
    return;
  }
  DrawMetafileToBitmap(Metafile_, bitmap, Metafile_.PixelSize());
}

void TMetafileGraphic::Assign(const TGraphic& source) {
  const auto* other = dynamic_cast<const TMetafileGraphic*>(&source);
  // Pixels cannot be turned back into drawing records, so a source of another class is refused.
  if (other == nullptr) throw EError("Only a metafile can become a metafile");
  if (other != this) Metafile_ = other->Metafile_;
}

// Plays the records straight onto the canvas, without a bitmap in between. For an empty metafile
// Play returns at once.
void TMetafileGraphic::Draw(TCanvas& canvas, TPoint at) const {
  const TSize size = Metafile_.PixelSize();
  Metafile_.Play(canvas, RectOfSize(at.X, at.Y, size.Width, size.Height));
}

void RegisterMetafilePictureClasses(TPictureRegistry& registry) {
  // Both extensions share one class because Load tells the kind from the bytes, so an enhanced
  // metafile named "wmf" still opens.
  registry.Register("wmf", "TMetafile", [] { return std::unique_ptr<TGraphic>(std::make_unique<TMetafileGraphic>()); });
  registry.Register("emf", "TMetafile", [] { return std::unique_ptr<TGraphic>(std::make_unique<TMetafileGraphic>()); });
}

}  // namespace tavelmir
