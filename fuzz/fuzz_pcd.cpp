// The Photo CD reader over hostile input: it must refuse with EInvalidPicture and
// never crash, hang or read outside the bytes.
#include <cstdint>

#include "pictures/PictureError.h"
#include "pictures/RasterImages.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const TBitmap bitmap = DecodePhotoCd(data, size);
    (void)bitmap.GetPixel(bitmap.Width() - 1, bitmap.Height() - 1);
  } catch (const EInvalidPicture&) {
  } catch (const EOutOfMemory&) {
  }
  return 0;
}
