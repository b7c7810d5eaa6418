// The TIFF reader over hostile input: it must refuse with EInvalidPicture and
// never crash, hang or read outside the bytes; what it accepts must save and
// read back to the same pixels.
#include <cstdint>
#include <cstdlib>

#include "pictures/PictureError.h"
#include "pictures/TiffImage.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TTiffImage tiff;
  try {
    TPictureStream stream(data, size);
    tiff.LoadFromStream(stream);
  } catch (const EInvalidPicture&) {
    return 0;
  } catch (const EOutOfMemory&) {
    return 0;
  }
  const TBitmap loaded = tiff.Bitmap().ConvertedTo(24);
  TMemory saved;
  tiff.SaveToStream(saved);
  TTiffImage again;
  again.LoadFromMemory(saved);
  if (!(again.Bitmap() == loaded)) std::abort();
  return 0;
}
