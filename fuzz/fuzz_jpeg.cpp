// The JPEG reader over hostile input: it refuses with EInvalidPicture and
// never crashes or reads outside the bytes; what it decodes has the size its
// header gave.
#include <cstdint>
#include <cstdlib>

#include "pictures/JpegImage.h"
#include "pictures/PictureError.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TJPEGImage jpeg;
  try {
    jpeg.LoadFromBytes(data, size);
    const TBitmap& bitmap = jpeg.Bitmap();
    if (bitmap.Width() != jpeg.Width() || bitmap.Height() != jpeg.Height()) std::abort();
  } catch (const EInvalidPicture&) {
  } catch (const EOutOfMemory&) {
  }
  return 0;
}
