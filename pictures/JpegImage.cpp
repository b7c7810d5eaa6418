/*
 * Reads, decodes and writes JPEG pictures through libjpeg. RunDecode and RunEncode drive the
 * library; they report failure as false plus a message in the trap, and their callers turn that
 * into exceptions once libjpeg's frames are gone. A decode makes two runs, one over the header to
 * size the bitmap and one for the pixels. TJPEGImage keeps the compressed bytes, the header facts
 * and a cached bitmap, and a change of the bytes must bring the other two into line.
 */
#include "pictures/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "pictures/PictureError.h"
#include "pictures/PictureRegistry.h"

namespace tavelmir {

namespace {

// libjpeg reports errors through a callback that must not return; we jump
// back to the entry that started the run. The functions between the jump
// and its target hold nothing with a destructor, so nothing is skipped.
struct TJpegErrorTrap {
  // Must stay the first member: the callbacks get a pointer to this manager and cast it to the
  // whole trap.
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
  int Warnings;
};

// A hostile file can ask for thousands of progressive scans or endless
// corrupt-data warnings; past these it is refused.
constexpr int kMaxScans = 1000;
constexpr int kMaxWarnings = 10000;

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  auto* trap = reinterpret_cast<TJpegErrorTrap*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, trap->Message);
  std::longjmp(trap->Jump, 1);
}

void JpegEmitMessage(j_common_ptr cinfo, int level) {
  auto* trap = reinterpret_cast<TJpegErrorTrap*>(cinfo->err);
  // Negative levels are warnings; other levels are trace messages and are dropped. The count
  // starts afresh with each run, and the 10001st warning ends it.
  if (level < 0 && ++trap->Warnings > kMaxWarnings) {
    std::snprintf(trap->Message, sizeof trap->Message, "too many damaged parts");
    std::longjmp(trap->Jump, 1);
  }
}

void JpegProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) {
    auto* trap = reinterpret_cast<TJpegErrorTrap*>(cinfo->err);
    std::snprintf(trap->Message, sizeof trap->Message, "too many scans");
    std::longjmp(trap->Jump, 1);
  }
}

void InitTrap(TJpegErrorTrap& trap) {
  jpeg_std_error(&trap.Manager);
  // Set after jpeg_std_error, which fills in the default handlers; the default error_exit would
  // end the process.
  trap.Manager.error_exit = JpegErrorExit;
  trap.Manager.emit_message = JpegEmitMessage;
  trap.Message[0] = 0;
  trap.Warnings = 0;
}

[[noreturn]] void Refuse(const char* what) {
  throw EInvalidPicture(std::string("The JPEG picture cannot be read: ") + what);
}

void CheckSize(std::int32_t width, std::int32_t height, int components) {
  if (width <= 0 || height <= 0) Refuse("it has no pixels");
  // Worked in 64 bits: 65535 by 65535 pixels of three bytes come to 12884508675, past what 32 bits
  // hold.
  const std::uint64_t bytes =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(components);
  if (bytes > kMaxDecodedPictureBytes) Refuse("it is too large");
}

struct TDecodeTarget {
  std::int32_t Width;
  std::int32_t Height;
  bool Grey;                 // one channel into an 8-bit bitmap
  std::uint8_t* Bits;        // top row; null for a header-only run
  std::size_t Stride;
  std::uint8_t* Scratch;     // one row of four channels, for CMYK
  int Components;            // out: of the file
  int ColorSpace;            // out
};

// Returns false with the trap's message when libjpeg gave up.
bool RunDecode(const std::uint8_t* data, std::size_t size, TJpegErrorTrap* trap, TDecodeTarget* target) {
  jpeg_decompress_struct cinfo;
  jpeg_progress_mgr progress;
  InitTrap(*trap);
  cinfo.err = &trap->Manager;
  // Armed before jpeg_create_decompress, because that call can already report an error. A jump
  // lands here with a non-zero result, and the library's memory is released before the failure is
  // returned.
  if (setjmp(trap->Jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  progress.progress_monitor = JpegProgress;
  // Creating the object clears this field, so the monitor can only be attached afterwards.
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  target->Components = cinfo.num_components;
  target->ColorSpace = cinfo.jpeg_color_space;
  if (target->Bits == nullptr) {
    target->Width = static_cast<std::int32_t>(cinfo.image_width);
    target->Height = static_cast<std::int32_t>(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  // libjpeg turns YCCK into CMYK but neither into RGB, so both are taken as CMYK and converted
  // below.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  if (target->Grey)
    cinfo.out_color_space = JCS_GRAYSCALE;
  else if (cmyk)
    cinfo.out_color_space = JCS_CMYK;
  else
    cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  // The bitmap was sized from the earlier header run; rows of another size could be written
  // outside it.
  if (static_cast<std::int32_t>(cinfo.output_width) != target->Width ||
      static_cast<std::int32_t>(cinfo.output_height) != target->Height) {
    std::snprintf(trap->Message, sizeof trap->Message, "its size changed while decoding");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Adobe writes CMYK inverted; the APP14 marker tells.
  const bool inverted = cmyk && cinfo.saw_Adobe_marker;
  while (cinfo.output_scanline < cinfo.output_height) {
    // Taken before the read, which advances output_scanline. CMYK rows go to Scratch first, as
    // four bytes a pixel do not fit a 24-bit row.
    std::uint8_t* row = target->Bits + static_cast<std::size_t>(cinfo.output_scanline) * target->Stride;
    JSAMPROW rows[1] = {cmyk ? target->Scratch : row};
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
    if (cmyk) {
      const std::uint8_t* s = target->Scratch;
      for (std::int32_t x = 0; x < target->Width; ++x, s += 4) {
        int c = s[0], m = s[1], y = s[2], k = s[3];
        // From here on 255 means no ink, so each colour is its ink value times black over 255.
        // Uninverted full cyan 255, 0, 0, 0 becomes 0, 255, 255, 255 and gives blue 255, green
        // 255, red 0.
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        row[x * 3 + 0] = static_cast<std::uint8_t>(y * k / 255);
        row[x * 3 + 1] = static_cast<std::uint8_t>(m * k / 255);
        row[x * 3 + 2] = static_cast<std::uint8_t>(c * k / 255);
      }
    }
  }
  // Damaged data past the last row is not worth refusing the picture for.
  jpeg_abort_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

struct TEncodeSource {
  const std::uint8_t* Bits;  // 24-bit rows
  std::size_t Stride;
  std::int32_t Width;
  std::int32_t Height;
  int Quality;
  unsigned char* Output;     // out: malloc'ed by libjpeg
  unsigned long OutputSize;  // out
};

bool RunEncode(TJpegErrorTrap* trap, TEncodeSource* source) {
  jpeg_compress_struct cinfo;
  InitTrap(*trap);
  cinfo.err = &trap->Manager;
  // A null buffer of size zero makes jpeg_mem_dest allocate its own, which the caller has to free.
  source->Output = nullptr;
  source->OutputSize = 0;
  if (setjmp(trap->Jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &source->Output, &source->OutputSize);
  cinfo.image_width = static_cast<JDIMENSION>(source->Width);
  cinfo.image_height = static_cast<JDIMENSION>(source->Height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
  // that comes after. The TRUE there keeps the quantiser values within baseline's 8 bits.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, source->Quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {const_cast<std::uint8_t*>(source->Bits + cinfo.next_scanline * source->Stride)};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

TJpegInfo ReadJpegInfo(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) Refuse("it is not a JPEG file");
  TJpegErrorTrap trap;
  TDecodeTarget target{};
  // Refuse throws only after RunDecode has returned, so the exception does not cross libjpeg.
  if (!RunDecode(data, size, &trap, &target)) Refuse(trap.Message);
  CheckSize(target.Width, target.Height, 3);
  return {target.Width, target.Height, target.Components};
}

TBitmap DecodeJpeg(const std::uint8_t* data, std::size_t size) {
  const TJpegInfo info = ReadJpegInfo(data, size);
  const bool grey = info.Components == 1;
  TBitmap bitmap(info.Width, info.Height, grey ? 8 : 24);
  if (grey) {
    bitmap.Palette().resize(256);
    for (int i = 0; i < 256; ++i)
      bitmap.Palette()[static_cast<std::size_t>(i)] =
          MakeColor(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i));
  }
  // Owned here and not in RunDecode, where a jump would skip the vector's destructor.
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(info.Width) * 4);
  TJpegErrorTrap trap;
  TDecodeTarget target{info.Width, info.Height, grey, bitmap.Bits(), bitmap.Stride(), scratch.data(), 0, 0};
  if (!RunDecode(data, size, &trap, &target)) Refuse(trap.Message);
  return bitmap;
}

void EncodeJpeg(const TBitmap& bitmap, int quality, TMemory& out) {
  if (bitmap.IsEmpty()) throw EError("An empty picture cannot be saved as JPEG");
  const TBitmap converted = bitmap.BitCount() == 24 ? TBitmap() : bitmap.ConvertedTo(24);
  const TBitmap& source = bitmap.BitCount() == 24 ? bitmap : converted;
  TJpegErrorTrap trap;
  TEncodeSource s{source.Bits(), source.Stride(), source.Width(), source.Height(), quality < 1 ? 1 : quality > 100 ? 100 : quality,
                  nullptr, 0};
  const bool done = RunEncode(&trap, &s);
  if (done && s.OutputSize <= 0x7FFFFFFF) out.AppendBytes(s.Output, static_cast<std::int32_t>(s.OutputSize));
  std::free(s.Output);
  if (!done) throw EError(std::string("The picture cannot be saved as JPEG: ") + trap.Message);
}

void TJPEGImage::LoadFromStream(TPictureStream& stream) {
  const std::size_t size = stream.Remaining();
  LoadFromBytes(stream.Take(size), size);
}

void TJPEGImage::LoadFromBytes(const std::uint8_t* data, std::size_t size) {
  if (size > 0x7FFFFFFF) Refuse("it is too large");
  // The header is read before any member changes, so a refused file leaves the old picture in
  // place.
  const TJpegInfo info = ReadJpegInfo(data, size);
  Data_.AssignBytes(data, static_cast<std::int32_t>(size));
  Info_ = info;
  // Without this Bitmap() would go on returning the pixels of the previous data.
  Decoded_ = TBitmap();
}

void TJPEGImage::SaveToStream(TMemory& stream) {
  if (Data_.Size == 0) throw EError("An empty picture cannot be saved as JPEG");
  stream.AppendMemory(Data_);
}

void TJPEGImage::Assign(const TGraphic& source) {
  // Going on would recompress the picture from its own pixels and lose quality.
  if (&source == this) return;
  TBitmap bitmap;
  source.AssignTo(bitmap);
  TMemory encoded;
  EncodeJpeg(bitmap, Quality, encoded);
  Data_ = std::move(encoded);
  Info_ = {bitmap.Width(), bitmap.Height(), 3};
  // Cleared, not filled with the source's pixels: the next Bitmap() decodes the stored bytes and
  // so shows the picture as it will be saved.
  Decoded_ = TBitmap();
}

const TBitmap& TJPEGImage::Bitmap() const {
  // Decodes on first use and keeps the result; a failed decode throws and stores nothing, so the
  // next call tries again.
  if (Decoded_.IsEmpty() && Data_.Size > 0) Decoded_ = DecodeJpeg(Data_.Data, static_cast<std::size_t>(Data_.Size));
  return Decoded_;
}

void RegisterJpegPictureClass(TPictureRegistry& registry) {
  auto create = [] { return std::unique_ptr<TGraphic>(std::make_unique<TJPEGImage>()); };
  registry.Register("jpg", "TJPEGImage", create);
  registry.Register("jpeg", "TJPEGImage", create);
}

}  // namespace tavelmir
