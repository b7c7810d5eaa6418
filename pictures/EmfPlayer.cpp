// The records of enhanced metafiles: a type and a byte size, then 32-bit
// fields (16-bit points in the *16 records). Offsets inside a record are
// checked against the record, never the file.

#include <algorithm>
#include <string>

#include "pictures/Metafile.h"
#include "pictures/MetafileDib.h"
#include "pictures/MetafilePlayer.h"
#include "pictures/PictureError.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

// Source rectangles of blits; hostile sizes must not overflow.
TRect SourceRect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  // The sums are made in 64 bits, where two 32-bit values cannot overflow, and each edge is then
  // limited to 2^30 either way. A left and width of 2000000000 each sum to 4000000000, so both
  // edges become 1073741824. A negative width is kept and puts right before left.
  auto clamp = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30)); };
  return {clamp(left), clamp(top), clamp(static_cast<std::int64_t>(left) + width), clamp(static_cast<std::int64_t>(top) + height)};
}

TPointD Point32(const TRecordReader& r, std::size_t at) {
  return {static_cast<double>(r.I32(at)), static_cast<double>(r.I32(at + 4))};
}
TPointD Point16(const TRecordReader& r, std::size_t at) {
  // The values are signed, so the bytes FF FF give -1 and not 65535.
  return {static_cast<double>(r.I16(at)), static_cast<double>(r.I16(at + 2))};
}

// The count is compared by division first, so count * each cannot overflow and reserve is never
// asked for more than the record could hold. A record of 100 bytes allows 12 points of 8 bytes or
// 25 of 4; a count of 13 large points throws. Need then checks the exact range from at.
std::vector<TPointD> Points(const TRecordReader& r, std::size_t at, std::size_t count, bool small) {
  const std::size_t each = small ? 4 : 8;
  if (count > r.Size() / each) throw EBadRecord{};
  r.Need(at, count * each);
  std::vector<TPointD> points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) points.push_back(small ? Point16(r, at + 4 * i) : Point32(r, at + 8 * i));
  return points;
}

// POLYPOLYGON and POLYPOLYLINE: bounds, count of figures, count of points, counts, points.
std::vector<std::vector<TPointD>> PolyPoints(const TRecordReader& r, bool small) {
  const std::uint32_t figures = r.U32(24);
  const std::uint32_t total = r.U32(28);
  // Coarse limits, as a figure's count takes 4 bytes and a point at least 4; they reject huge
  // values before offsets are built from them.
  if (figures > r.Size() / 4 || total > r.Size() / 4) throw EBadRecord{};
  // The points follow the table of counts: with two figures the counts are at 32 and 36 and the
  // points start at 40.
  std::size_t at = 32 + 4 * static_cast<std::size_t>(figures);
  const std::vector<TPointD> all = Points(r, at, total, small);
  std::vector<std::vector<TPointD>> out;
  std::size_t used = 0;
  for (std::uint32_t i = 0; i < figures; ++i) {
    const std::uint32_t count = r.U32(32 + 4 * static_cast<std::size_t>(i));
    // Compared with what is left rather than by adding, which could wrap. With 10 points and 6
    // used, a count of 5 throws. Points that no figure claims are dropped.
    if (count > all.size() - used) throw EBadRecord{};
    out.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(used), all.begin() + static_cast<std::ptrdiff_t>(used + count));
    used += count;
  }
  return out;
}

// Six 32-bit floats, 24 bytes in all, which is why the mode in record 36 follows at 8 + 24 = 32.
TXForm ReadXForm(const TRecordReader& r, std::size_t at) {
  TXForm x;
  x.M11 = r.F32(at), x.M12 = r.F32(at + 4), x.M21 = r.F32(at + 8), x.M22 = r.F32(at + 12);
  x.Dx = r.F32(at + 16), x.Dy = r.F32(at + 20);
  return x;
}

// Here count means 16-bit units, so the result is shorter when surrogate pairs are joined: D83D
// DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner is passed
// on as it is.
std::u32string Utf16Text(const TRecordReader& r, std::size_t at, std::size_t count) {
  if (count > r.Size() / 2) throw EBadRecord{};
  r.Need(at, count * 2);
  std::u32string text;
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = r.U16(at + 2 * i);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count) {
      const char32_t low = r.U16(at + 2 * i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    text.push_back(c);
  }
  return text;
}

// Each byte makes one character. Charset 2, the Windows symbol charset, and charsets without a
// known code page use no table, so the byte value itself becomes the character.
std::u32string AnsiText(const TRecordReader& r, std::size_t at, std::size_t count, std::uint8_t charset) {
  r.Need(at, count);
  std::u32string text;
  const std::optional<int32_t> codePage = CodePageOfCharset(charset);
  const TCodePageTable* table = codePage && charset != 2 ? &CodePageTableOrDefault(*codePage) : nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = r.U8(at + i);
    text.push_back(table ? table->ToUnicode(b) : b);
  }
  return text;
}

// The string and dx offsets count from the start of the record. Narrow text is decoded by the
// charset of the font selected at this moment, so the result depends on the records played before.
void PlayText(TMetafilePlayer& player, const TRecordReader& r, bool wide) {
  // EMRTEXT at 36: reference, count, string offset, options, rectangle, dx offset.
  const TPointD reference = Point32(r, 36);
  const std::uint32_t count = r.U32(44);
  const std::uint32_t textAt = r.U32(48);
  const std::uint32_t options = r.U32(52);
  const TPointD ra = Point32(r, 56), rb = Point32(r, 64);
  const std::uint32_t dxAt = r.U32(72);
  // Empty text returns before its offsets are looked at.
  if (count == 0) return;
  const std::u32string text = wide ? Utf16Text(r, textAt, count) : AnsiText(r, textAt, count, player.Dc.Font.Charset);
  std::vector<double> dx;
  // Spacing is optional: if the table does not fit, the text is still drawn, with dx left empty.
  // The test covers 4 bytes per character, so with the 8-byte step the loop checks each entry
  // itself and dx may end before the text does.
  if (dxAt != 0 && r.Has(dxAt, static_cast<std::size_t>(count) * 4)) {
    // ETO_PDY (0x2000) gives x and y per character; only x is used.
    const std::size_t step = (options & 0x2000) ? 8 : 4;
    for (std::size_t i = 0; i < text.size() && r.Has(dxAt + step * i, 4); ++i) dx.push_back(r.I32(dxAt + step * i));
  }
  // An empty or reversed rectangle counts as none and is passed as null.
  const bool hasRect = rb.X > ra.X && rb.Y > ra.Y;
  player.Text(reference, text, dx, options, hasRect ? &ra : nullptr, hasRect ? &rb : nullptr);
}

// The arguments bmiAt and bitsAt are not the data but the places of two field pairs, offset and
// size, for the bitmap header and for the pixels.
void PlayBitmap(TMetafilePlayer& player, const TRecordReader& r, std::size_t bmiAt, std::size_t bitsAt, TPointD a,
                TPointD b, TRect source, std::uint32_t rop) {
  const std::uint32_t offBmi = r.U32(bmiAt), cbBmi = r.U32(bmiAt + 4);
  const std::uint32_t offBits = r.U32(bitsAt), cbBits = r.U32(bitsAt + 4);
  // Without a bitmap the operation can only use the brush, so it becomes a pattern fill of the
  // same area.
  if (cbBmi == 0 || cbBits == 0) return player.PatBlt(a, b, rop);
  // ReadDib receives raw pointers, so both ranges must be proved to lie inside the record first.
  r.Need(offBmi, cbBmi);
  r.Need(offBits, cbBits);
  const TBitmap bitmap = ReadDib(r.Data() + offBmi, cbBmi, r.Data() + offBits, cbBits);
  // An empty source rectangle is taken to mean the whole bitmap.
  if (source.IsEmpty()) source = {0, 0, bitmap.Width(), bitmap.Height()};
  player.Bitmap(a, b, bitmap, source, rop);
}

// The handle is at 8 and the font description starts at 12. The face name has at most 32 units
// from 40 and ends at a zero or at the end of the record, so a short record still gives the part
// it has.
TMfObject ReadFont(const TRecordReader& r) {
  TMfObject o;
  o.Kind = TMfObjectKind::Font;
  o.Font.Height = r.I32(12);
  o.Font.Weight = r.I32(28);
  o.Font.Italic = r.U8(32) != 0;
  o.Font.Charset = r.U8(35);
  std::string face;
  for (std::size_t i = 0; i < 32 && r.Has(40 + 2 * i, 2); ++i) {
    const char16_t c = static_cast<char16_t>(r.U16(40 + 2 * i));
    if (c == 0) break;
    AppendUtf8(face, c);
  }
  o.Font.Face = face;
  return o;
}

// State records write straight into player.Dc, and drawing records go to the player's methods,
// which work with the state left by earlier records. Exceptions from a malformed record are not
// caught here but in PlayEnhancedRecords.
void PlayRecord(TMetafilePlayer& player, std::uint32_t type, const TRecordReader& r) {
  TMetafilePlayer::TDc& dc = player.Dc;
  switch (type) {
    // The simple point records share a layout: bounds from 8, not used here, the count at 24 and
    // the points from 28. The last argument tells PolyBezier from PolyBezierTo, which continues
    // from the current position.
    case 2: player.PolyBezier(Points(r, 28, r.U32(24), false), false); break;
    case 3: player.Polygon(Points(r, 28, r.U32(24), false)); break;
    case 4: player.Polyline(Points(r, 28, r.U32(24), false)); break;
    case 5: player.PolyBezier(Points(r, 28, r.U32(24), false), true); break;
    case 6: player.PolylineTo(Points(r, 28, r.U32(24), false)); break;
    case 7: player.PolyPolyline(PolyPoints(r, false)); break;
    case 8: player.PolyPolygon(PolyPoints(r, false)); break;
    case 9: dc.WindowExt = Point32(r, 8); break;
    case 10: dc.WindowOrg = Point32(r, 8); break;
    case 11: dc.ViewportExt = Point32(r, 8); break;
    case 12: dc.ViewportOrg = Point32(r, 8); break;
    case 17: {
      const std::int32_t mode = r.I32(8);
      // A mode outside 1 to 8 leaves the old one in force, and the record does not count as
      // damaged.
      if (mode >= 1 && mode <= 8) dc.MapMode = mode;
      break;
    }
    // OPAQUE is 2 in the Windows interface, as is WINDING in the next record; other values select
    // the opposite setting.
    case 18: dc.Opaque = r.U32(8) == 2; break;
    case 19: dc.Winding = r.U32(8) == 2; break;
    case 22: dc.TextAlign = r.U32(8); break;
    case 24: dc.TextColor = r.Color(8); break;
    case 25: dc.BackColor = r.Color(8); break;
    case 27: player.MoveTo(Point32(r, 8)); break;
    case 54: player.LineTo(Point32(r, 8)); break;
    case 29: player.ExcludeClip(Point32(r, 8), Point32(r, 16)); break;
    case 30: player.IntersectClip(Point32(r, 8), Point32(r, 16)); break;
    case 31: case 32: {  // SCALEVIEWPORTEXTEX, SCALEWINDOWEXTEX
      const std::int32_t xNum = r.I32(8), xDen = r.I32(12), yNum = r.I32(16), yDen = r.I32(20);
      // Both denominators are tested before either axis changes, so a bad record cannot leave the
      // extent half scaled.
      if (xDen == 0 || yDen == 0) throw EBadRecord{};
      TPointD& ext = type == 31 ? dc.ViewportExt : dc.WindowExt;
      ext.X = ext.X * xNum / xDen;
      ext.Y = ext.Y * yNum / yDen;
      break;
    }
    case 33: player.SaveDc(); break;
    case 34: player.RestoreDc(r.I32(8)); break;
    case 35: dc.World = ReadXForm(r, 8); break;
    case 36: {
      const TXForm x = ReadXForm(r, 8);
      switch (r.U32(32)) {
        case 1: dc.World = TXForm{}; break;
        // The order of the two products matters. With x doubling and a world that shifts by 10,
        // mode 2 takes 5 to 20, while mode 3 takes it to 30.
        case 2: dc.World = x.Then(dc.World); break;
        case 3: dc.World = dc.World.Then(x); break;
        case 4: dc.World = x; break;
        default: throw EBadRecord{};
      }
      break;
    }
    case 37: player.SelectObject(r.U32(8)); break;
    case 40: player.DeleteObject(r.U32(8)); break;
    case 38: {
      TMfObject o;
      o.Kind = TMfObjectKind::Pen;
      // The width is stored as a point: x at 16 is used and y at 20 passed over, so the colour is
      // at 24.
      o.Pen = {r.U32(12), static_cast<double>(r.I32(16)), r.Color(24)};
      player.SetObject(r.U32(8), o);
      break;
    }
    case 95: {  // EXTCREATEPEN
      TMfObject o;
      o.Kind = TMfObjectKind::Pen;
      // Bytes 12 to 27 locate an optional bitmap and 36 holds the brush style; neither is used, so
      // such a pen is drawn in its plain colour.
      o.Pen = {r.U32(28), static_cast<double>(r.I32(32)), r.Color(40)};
      // A cosmetic pen (not PS_GEOMETRIC) is one pixel wide whatever its width says.
      if ((o.Pen.Style & 0x10000) == 0) o.Pen.Width = 0;
      player.SetObject(r.U32(8), o);
      break;
    }
    case 39: {
      TMfObject o;
      o.Kind = TMfObjectKind::Brush;
      o.Brush = {r.U32(12), r.Color(16)};
      // Styles 0 to 2 are solid, hollow and hatched. Higher ones are pattern kinds and become the
      // same solid grey as records 93 and 94.
      if (o.Brush.Style > 2) o.Brush = {0, MakeColor(0x80, 0x80, 0x80)};
      player.SetObject(r.U32(8), o);
      break;
    }
    case 93: case 94: {  // pattern brushes: grey stands in for the pattern
      TMfObject o;
      o.Kind = TMfObjectKind::Brush;
      o.Brush = {0, MakeColor(0x80, 0x80, 0x80)};
      player.SetObject(r.U32(8), o);
      break;
    }
    case 82: player.SetObject(r.U32(8), ReadFont(r)); break;
    // A palette has no effect on the drawing, but it still occupies its handle in the object
    // table.
    case 49: {
      TMfObject o;
      o.Kind = TMfObjectKind::Other;
      player.SetObject(r.U32(8), o);
      break;
    }
    case 42: player.Ellipse(Point32(r, 8), Point32(r, 16)); break;
    case 43: player.Rectangle(Point32(r, 8), Point32(r, 16)); break;
    case 44: player.RoundRect(Point32(r, 8), Point32(r, 16), Point32(r, 24)); break;
    case 45: player.Arc(Point32(r, 8), Point32(r, 16), Point32(r, 24), Point32(r, 32), TMetafilePlayer::TArcKind::Arc); break;
    case 46: player.Arc(Point32(r, 8), Point32(r, 16), Point32(r, 24), Point32(r, 32), TMetafilePlayer::TArcKind::Chord); break;
    case 47: player.Arc(Point32(r, 8), Point32(r, 16), Point32(r, 24), Point32(r, 32), TMetafilePlayer::TArcKind::Pie); break;
    case 59: player.BeginPath(); break;
    case 60: player.EndPath(); break;
    case 61: player.CloseFigure(); break;
    case 62: player.FillPath(); break;
    case 63: player.StrokeAndFillPath(); break;
    case 64: player.StrokePath(); break;
    case 68: player.AbortPath(); break;
    case 67: player.AbortPath(); break;  // clipping to a path comes with the picture formats; the path is dropped
    case 75: {  // EXTSELECTCLIPRGN: size of the region data, mode, RGNDATA
      const std::uint32_t dataSize = r.U32(8);
      const std::uint32_t mode = r.U32(12);
      std::vector<TRect> rects;
      if (dataSize >= 32) {
        // The region header starts at 16 and takes 32 bytes, so its count is at 24 and the
        // rectangles start at 48, 16 bytes each: the third lies at 80.
        const std::uint32_t count = r.U32(16 + 8);
        if (count > r.Size() / 16) throw EBadRecord{};
        r.Need(48, static_cast<std::size_t>(count) * 16);
        for (std::uint32_t i = 0; i < count; ++i) {
          const std::size_t at = 48 + 16 * static_cast<std::size_t>(i);
          rects.push_back(player.ReferenceRect(Point32(r, at), Point32(r, at + 8)));
        }
      }
      // RGN_COPY (5) without region data removes the clipping. A region that is present but holds
      // no rectangles is a different case and goes on as an empty list.
      if (dataSize < 32 && mode == 5) {
        player.ResetClip();
        break;
      }
      player.SelectClipRects(rects, mode);
      break;
    }
    case 76: case 77: {  // BITBLT, STRETCHBLT
      const TPointD a = Point32(r, 24);
      const TPointD b{a.X + r.I32(32), a.Y + r.I32(36)};
      const std::uint32_t rop = r.U32(40);
      // The bitmap fields occupy 84 to 99, so a shorter record has none and only the brush takes
      // part.
      if (r.Size() < 100) return player.PatBlt(a, b, rop);
      TRect source = SourceRect(r.I32(44), r.I32(48), r.I32(32), r.I32(36));
      // Only STRETCHBLT has a source size of its own, at 100; BITBLT copies at the size of the
      // destination.
      if (type == 77 && r.Has(100, 8)) source = SourceRect(r.I32(44), r.I32(48), r.I32(100), r.I32(104));
      PlayBitmap(player, r, 84, 92, a, b, source, rop);
      break;
    }
    case 81: {  // STRETCHDIBITS
      const TPointD a = Point32(r, 24);
      const TPointD b{a.X + r.I32(72), a.Y + r.I32(76)};
      PlayBitmap(player, r, 48, 56, a, b, SourceRect(r.I32(32), r.I32(36), r.I32(40), r.I32(44)), r.U32(68));
      break;
    }
    case 80: {  // SETDIBITSTODEVICE
      const TPointD a = Point32(r, 24);
      // This record does not stretch, so the source size at 40 is also the destination size. It
      // has no raster operation either, hence the fixed SRCCOPY.
      const TPointD b{a.X + r.I32(40), a.Y + r.I32(44)};
      PlayBitmap(player, r, 48, 56, a, b, SourceRect(r.I32(32), r.I32(36), r.I32(40), r.I32(44)), 0x00CC0020);
      break;
    }
    case 83: PlayText(player, r, false); break;
    case 84: PlayText(player, r, true); break;
    // In the 16-bit variants only the points shrink; the bounds and the count keep their width, so
    // offsets 24 and 28 still hold.
    case 85: player.PolyBezier(Points(r, 28, r.U32(24), true), false); break;
    case 86: player.Polygon(Points(r, 28, r.U32(24), true)); break;
    case 87: player.Polyline(Points(r, 28, r.U32(24), true)); break;
    case 88: player.PolyBezier(Points(r, 28, r.U32(24), true), true); break;
    case 89: player.PolylineTo(Points(r, 28, r.U32(24), true)); break;
    case 90: player.PolyPolyline(PolyPoints(r, true)); break;
    case 91: player.PolyPolygon(PolyPoints(r, true)); break;
    default: break;  // comments (EMF+ among them), palettes and modes that change nothing that shows
  }
}

}  // namespace

// Walks the records by their stated sizes and plays them in order, since each depends on the state
// left by those before it.
void PlayEnhancedRecords(const TMetafile& metafile, TMetafilePlayer& player) {
  const std::vector<std::uint8_t>& bytes = metafile.Bytes();
  std::size_t pos = metafile.FirstRecord();
  std::uint32_t skipped = 0;
  // The difference is unsigned, so pos must never pass the end; the size test below keeps that
  // true after each step.
  while (bytes.size() - pos >= 8) {
    const std::uint32_t type = static_cast<std::uint32_t>(ReadIntegerLE(&bytes[pos]));
    const std::size_t size = static_cast<std::uint32_t>(ReadIntegerLE(&bytes[pos + 4]));
    // A size of 0 would leave pos in place and loop forever, and one past the end would let the
    // reader leave the bytes.
    if (size < 8 || size > bytes.size() - pos) break;  // Load refused these; kept for safety
    // Type 14 is the end-of-file record; whatever follows it is not played.
    if (type == 14) break;
    // An exception ends only this record, and pos still moves on to the next. What the record
    // changed before it failed stays in the player.
    try {
      PlayRecord(player, type, TRecordReader(&bytes[pos], size));
    } catch (const EBadRecord&) {
      ++skipped;
    } catch (const EInvalidPicture&) {
      ++skipped;
    }
    pos += size;
  }
  // One note gives the total, however many records were skipped.
  if (skipped > 0) player.NoteProblem("The metafile has " + std::to_string(skipped) + " damaged records");
}

}  // namespace tavelmir
