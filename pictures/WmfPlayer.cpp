// The records of Windows metafiles. Parameters are 16-bit words stored in the
// reverse order of the function's arguments.

#include <string>

#include "pictures/Metafile.h"
#include "pictures/MetafileDib.h"
#include "pictures/MetafilePlayer.h"
#include "pictures/PictureError.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

// View of one record: the size in words (4 bytes), the function number (2 bytes), then the
// parameters. Indexes count 16-bit parameter words from byte 6, so parameter 2 lies at byte 10.
class TWmfRecord {
 public:
  explicit TWmfRecord(TRecordReader reader) : R_(reader) {}
  std::size_t Words() const { return R_.Size() / 2; }
  std::uint16_t Function() const { return R_.U16(4); }
  // Relies on a record of at least 6 bytes, as PlayWindowsRecords ensures; a smaller size would
  // wrap round to a huge count.
  std::size_t ParamWords() const { return (R_.Size() - 6) / 2; }
  std::int16_t P(std::size_t i) const { return R_.I16(6 + 2 * i); }
  std::uint16_t U(std::size_t i) const { return R_.U16(6 + 2 * i); }
  std::uint32_t U32(std::size_t i) const { return R_.U32(6 + 2 * i); }
  TColor Color(std::size_t i) const { return R_.Color(6 + 2 * i); }
  // Takes the index of x first. With the arguments reversed y usually lies before x, hence the
  // many calls with (1, 0); point lists and rectangles inside a record keep x first.
  TPointD Point(std::size_t xi, std::size_t yi) const { return {static_cast<double>(P(xi)), static_cast<double>(P(yi))}; }
  // Has the range checked before handing out a pointer into the record's own data.
  const std::uint8_t* Bytes(std::size_t wordIndex, std::size_t count) const {
    R_.Need(6 + 2 * wordIndex, count);
    return R_.Data() + 6 + 2 * wordIndex;
  }
  std::size_t BytesFrom(std::size_t wordIndex) const {
    const std::size_t at = 6 + 2 * wordIndex;
    return at <= R_.Size() ? R_.Size() - at : 0;
  }

 private:
  TRecordReader R_;
};

// The count is compared with the record's length before memory is reserved, so a false count is
// refused at once.
std::vector<TPointD> Points(const TWmfRecord& r, std::size_t first, std::size_t count) {
  if (count > r.ParamWords() / 2) throw EBadRecord{};
  std::vector<TPointD> points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) points.push_back(r.Point(first + 2 * i, first + 2 * i + 1));
  return points;
}

// Turns each byte into one character, which keeps the text in step with EXTTEXTOUT's list of one
// advance per byte. Symbol fonts (charset 2) and charsets without a code page keep the byte values
// as they are.
std::u32string DecodeText(const std::uint8_t* bytes, std::size_t count, std::uint8_t charset) {
  std::u32string text;
  text.reserve(count);
  const std::optional<int32_t> codePage = CodePageOfCharset(charset);
  if (charset == 2 || !codePage) {
    for (std::size_t i = 0; i < count; ++i) text.push_back(bytes[i]);
    return text;
  }
  const TCodePageTable& table = CodePageTableOrDefault(*codePage);
  for (std::size_t i = 0; i < count; ++i) text.push_back(table.ToUnicode(bytes[i]));
  return text;
}

TMfObject ReadFont(const TWmfRecord& r) {
  TMfObject o;
  o.Kind = TMfObjectKind::Font;
  o.Font.Height = r.P(0);
  o.Font.Weight = r.P(4);
  const std::uint8_t* b = r.Bytes(5, 13);
  o.Font.Italic = b[0] != 0;
  o.Font.Charset = b[3];
  // The face name takes up to 32 bytes but may be cut short by the end of the record; the loop
  // below stops at a zero byte or at that limit, so a terminator isn't required.
  const std::size_t faceBytes = std::min<std::size_t>(32, r.BytesFrom(9));
  const std::uint8_t* face = r.Bytes(9, faceBytes);
  std::string name;
  for (std::size_t i = 0; i < faceBytes && face[i] != 0; ++i) name.push_back(static_cast<char>(face[i]));
  o.Font.Face = CodePageToUtf8(name, 1252);
  return o;
}

// The bitmap is taken to fill the record from dibWord to its end. An empty source rectangle stands
// for the whole bitmap.
void DrawDib(TMetafilePlayer& player, const TWmfRecord& r, std::size_t dibWord, TPointD a, TPointD b, TRect source,
             std::uint32_t rop) {
  const std::size_t size = r.BytesFrom(dibWord);
  const TBitmap bitmap = ReadPackedDib(r.Bytes(dibWord, size), size);
  if (source.IsEmpty()) source = {0, 0, bitmap.Width(), bitmap.Height()};
  player.Bitmap(a, b, bitmap, source, rop);
}

// Carries out one record, either by changing the player's drawing state or by calling a drawing
// method, so the result depends on the records played before it. Reading parameters can end in an
// exception halfway; the caller then goes on with the next record.
void PlayRecord(TMetafilePlayer& player, const TWmfRecord& r) {
  TMetafilePlayer::TDc& dc = player.Dc;
  switch (r.Function()) {
    case 0x001E: player.SaveDc(); break;
    case 0x0127: player.RestoreDc(r.P(0)); break;
    case 0x0102: dc.Opaque = r.U(0) == 2; break;
    case 0x0103: break;  // the mapping mode is the target's, as when the platform plays a picture
    case 0x0106: dc.Winding = r.U(0) == 2; break;
    case 0x012E: dc.TextAlign = r.U(0); break;
    case 0x0201: dc.BackColor = r.Color(0); break;
    case 0x0209: dc.TextColor = r.Color(0); break;
    case 0x020B: dc.WindowOrg = r.Point(1, 0); break;
    case 0x020C: dc.WindowExt = r.Point(1, 0); break;
    case 0x020F: dc.WindowOrg.X += r.P(1), dc.WindowOrg.Y += r.P(0); break;
    case 0x0410:  // SCALEWINDOWEXT: yDenom, yNum, xDenom, xNum
      // Both denominators are tested before either extent changes. With xNum 3 and xDenom 2 an
      // extent of 100 becomes 150.
      if (r.P(0) == 0 || r.P(2) == 0) throw EBadRecord{};
      dc.WindowExt.X = dc.WindowExt.X * r.P(3) / r.P(2);
      dc.WindowExt.Y = dc.WindowExt.Y * r.P(1) / r.P(0);
      break;
    case 0x020D: case 0x020E: case 0x0211: case 0x0412: break;  // the viewport is the target
    case 0x0214: player.MoveTo(r.Point(1, 0)); break;
    case 0x0213: player.LineTo(r.Point(1, 0)); break;
    // Stored as bottom, right, top, left, so (3, 2) is the top left corner and (1, 0) the bottom
    // right one. The shapes below follow the same pattern.
    case 0x0416: player.IntersectClip(r.Point(3, 2), r.Point(1, 0)); break;
    case 0x0415: player.ExcludeClip(r.Point(3, 2), r.Point(1, 0)); break;
    case 0x012C: if (r.U(0) == 0) player.ResetClip(); break;
    case 0x041B: player.Rectangle(r.Point(3, 2), r.Point(1, 0)); break;
    case 0x061C: player.RoundRect(r.Point(5, 4), r.Point(3, 2), r.Point(1, 0)); break;
    case 0x0418: player.Ellipse(r.Point(3, 2), r.Point(1, 0)); break;
    // In call order: top left and bottom right of the box, then the start and end points of the
    // arc.
    case 0x0817: player.Arc(r.Point(7, 6), r.Point(5, 4), r.Point(3, 2), r.Point(1, 0), TMetafilePlayer::TArcKind::Arc); break;
    case 0x081A: player.Arc(r.Point(7, 6), r.Point(5, 4), r.Point(3, 2), r.Point(1, 0), TMetafilePlayer::TArcKind::Pie); break;
    case 0x0830: player.Arc(r.Point(7, 6), r.Point(5, 4), r.Point(3, 2), r.Point(1, 0), TMetafilePlayer::TArcKind::Chord); break;
    case 0x0324: player.Polygon(Points(r, 1, r.U(0))); break;
    case 0x0325: player.Polyline(Points(r, 1, r.U(0))); break;
    case 0x0538: {
      const std::size_t polygons = r.U(0);
      if (polygons > r.ParamWords()) throw EBadRecord{};
      std::vector<std::vector<TPointD>> list;
      // Word 0 is the number of polygons, then come their point counts, then all points in one
      // run. For two polygons of 3 and 4 points the points start at words 3 and 9.
      std::size_t at = 1 + polygons;
      for (std::size_t i = 0; i < polygons; ++i) {
        const std::size_t count = r.U(1 + i);
        if (at + 2 * count > r.ParamWords()) throw EBadRecord{};
        list.push_back(Points(r, at, count));
        at += 2 * count;
      }
      player.PolyPolygon(list);
      break;
    }
    case 0x0521: {  // TEXTOUT: count, string, y, x
      const std::size_t count = r.U(0);
      // The string is padded to whole words and the position follows it: with 5 bytes it fills
      // words 1 to 3, y is word 4 and x is word 5.
      const std::size_t words = (count + 1) / 2;
      const std::uint8_t* bytes = r.Bytes(1, count);
      player.Text(r.Point(2 + words, 1 + words), DecodeText(bytes, count, dc.Font.Charset), {}, 0, nullptr, nullptr);
      break;
    }
    case 0x0A32: {  // EXTTEXTOUT: y, x, count, options, [rect], string, [dx]
      const std::size_t count = r.U(2);
      const std::uint16_t options = r.U(3);
      std::size_t at = 4;
      TPointD ra, rb;
      // Option bits 2 and 4 (opaque and clipped) announce a rectangle, which moves the string from
      // word 4 to word 8.
      const bool hasRect = (options & 6) != 0 && r.ParamWords() >= 8;
      if (hasRect) {
        ra = r.Point(4, 5), rb = r.Point(6, 7);
        at = 8;
      }
      const std::uint8_t* bytes = r.Bytes(at, count);
      at += (count + 1) / 2;
      std::vector<double> dx;
      // The advances are optional and used only if the record has one for each byte. Three
      // characters without a rectangle put the string in words 4 and 5 and the advances in 6 to 8,
      // so 9 parameter words are needed; otherwise dx stays empty.
      if (r.ParamWords() >= at + count)
        for (std::size_t i = 0; i < count; ++i) dx.push_back(r.P(at + i));
      player.Text(r.Point(1, 0), DecodeText(bytes, count, dc.Font.Charset), dx, options, hasRect ? &ra : nullptr,
                  hasRect ? &rb : nullptr);
      break;
    }
    case 0x02FA: {  // CREATEPENINDIRECT: style, width x, width y, colour
      TMfObject o;
      o.Kind = TMfObjectKind::Pen;
      o.Pen = {r.U(0), static_cast<double>(r.P(1)), r.Color(3)};
      player.CreateObject(o);
      break;
    }
    case 0x02FC: {  // CREATEBRUSHINDIRECT: style, colour, hatch
      TMfObject o;
      o.Kind = TMfObjectKind::Brush;
      o.Brush = {r.U(0), r.Color(1)};
      // Styles above 2 are drawn as solid mid grey, like the pattern brushes below.
      if (o.Brush.Style > 2) o.Brush = {0, MakeColor(0x80, 0x80, 0x80)};
      player.CreateObject(o);
      break;
    }
    case 0x0142: case 0x01F9: {  // pattern brushes: their average is unknown here; grey stands in
      TMfObject o;
      o.Kind = TMfObjectKind::Brush;
      o.Brush = {0, MakeColor(0x80, 0x80, 0x80)};
      player.CreateObject(o);
      break;
    }
    case 0x02FB: player.CreateObject(ReadFont(r)); break;
    // They aren't drawn, but later records select objects by slot number, so leaving them out
    // would shift the numbers of the objects that follow.
    case 0x00F7: case 0x06FF: {  // palettes and regions take a slot
      TMfObject o;
      o.Kind = TMfObjectKind::Other;
      player.CreateObject(o);
      break;
    }
    case 0x012D: player.SelectObject(r.U(0)); break;
    case 0x01F0: player.DeleteObject(r.U(0)); break;
    case 0x061D:  // PATBLT: rop, height, width, y, x
      player.PatBlt(r.Point(5, 4), {static_cast<double>(r.P(5)) + r.P(3), static_cast<double>(r.P(4)) + r.P(2)}, r.U32(0));
      break;
    case 0x0940: {  // DIBBITBLT: rop, ySrc, xSrc, [reserved], height, width, yDest, xDest, DIB
      // The high byte of the function is the parameter count of the form without a bitmap: 9 plus
      // 3 header words makes 12. A record of exactly that length has no DIB but an extra reserved
      // word, which moves the destination fields up by one.
      const bool withBitmap = r.Words() != static_cast<std::size_t>((r.Function() >> 8) + 3);
      const std::size_t d = withBitmap ? 2 : 3;
      const TPointD a = r.Point(d + 5, d + 4);
      const TPointD b{a.X + r.P(d + 3), a.Y + r.P(d + 2)};
      // Without a bitmap only the brush and the raster operation can act, so it is played as a
      // PATBLT.
      if (!withBitmap) return player.PatBlt(a, b, r.U32(0));
      DrawDib(player, r, d + 6, a, b, RectOfSize(r.P(3), r.P(2), r.P(d + 3), r.P(d + 2)), r.U32(0));
      break;
    }
    case 0x0B41: {  // DIBSTRETCHBLT: rop, srcH, srcW, ySrc, xSrc, [reserved], destH, destW, yDest, xDest, DIB
      // As for DIBBITBLT, with 11 + 3 = 14 words for the form without a bitmap; the reserved word
      // again comes just before the destination height.
      const bool withBitmap = r.Words() != static_cast<std::size_t>((r.Function() >> 8) + 3);
      const std::size_t d = withBitmap ? 6 : 7;
      const TPointD a = r.Point(d + 3, d + 2);
      const TPointD b{a.X + r.P(d + 1), a.Y + r.P(d)};
      if (!withBitmap) return player.PatBlt(a, b, r.U32(0));
      DrawDib(player, r, d + 4, a, b, RectOfSize(r.P(5), r.P(4), r.P(3), r.P(2)), r.U32(0));
      break;
    }
    case 0x0F43: {  // STRETCHDIB: rop, usage, srcH, srcW, ySrc, xSrc, destH, destW, yDest, xDest, DIB
      const TPointD a = r.Point(10, 9);
      const TPointD b{a.X + r.P(8), a.Y + r.P(7)};
      DrawDib(player, r, 11, a, b, RectOfSize(r.P(6), r.P(5), r.P(4), r.P(3)), r.U32(0));
      break;
    }
    case 0x0D33: {  // SETDIBTODEV: usage, scans, start, ySrc, xSrc, height, width, yDest, xDest, DIB
      const TPointD a = r.Point(8, 7);
      const TPointD b{a.X + r.P(6), a.Y + r.P(5)};
      // This record carries no raster operation, so a plain copy is passed. Source and destination
      // share one width and height, as nothing is stretched.
      DrawDib(player, r, 9, a, b, RectOfSize(r.P(4), r.P(3), r.P(6), r.P(5)), 0x00CC0020);
      break;
    }
    default: break;  // palettes, escapes and the rest change nothing that shows
  }
}

}  // namespace

// Plays the records one after another until the end record (function 0), a size that doesn't fit
// or the end of the data. A record that fails is counted and passed over, keeping whatever it had
// already done, and the total is reported once at the end.
void PlayWindowsRecords(const TMetafile& metafile, TMetafilePlayer& player) {
  const std::vector<std::uint8_t>& bytes = metafile.Bytes();
  std::size_t pos = metafile.FirstRecord();
  std::uint32_t skipped = 0;
  while (bytes.size() - pos >= 6) {
    // Sizes are stored in words, so 5 means 10 bytes. The minimum of 6 bytes covers size and
    // function, and also makes the loop advance each time.
    const std::size_t size = static_cast<std::size_t>(static_cast<std::uint32_t>(ReadIntegerLE(&bytes[pos]))) * 2;
    if (size < 6 || size > bytes.size() - pos) break;  // Load refused these; kept for safety
    const TWmfRecord record(TRecordReader(&bytes[pos], size));
    if (record.Function() == 0) break;
    try {
      PlayRecord(player, record);
    } catch (const EBadRecord&) {
      ++skipped;
    } catch (const EInvalidPicture&) {
      ++skipped;
    }
    pos += size;
  }
  if (skipped > 0) player.NoteProblem("The metafile has " + std::to_string(skipped) + " damaged records");
}

}  // namespace tavelmir
