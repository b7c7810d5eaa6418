// The PNG reader over hostile input: it must refuse with EInvalidPicture (or
// run out of memory cleanly) and never crash; what it accepts must save and
// read back to the same pixels.
#include <cstdint>
#include <cstdlib>

#include "pictures/PictureError.h"
#include "pictures/PngImage.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPNGImage png;
  try {
    TPictureStream stream(data, size);
    png.LoadFromStream(stream);
  } catch (const EInvalidPicture&) {
    return 0;
  } catch (const EOutOfMemory&) {
    return 0;
  }
  TMemory saved;
  png.SaveToStream(saved);
  TPNGImage again;
  again.LoadFromMemory(saved);
  if (!(again.Bitmap() == png.Bitmap())) std::abort();
  return 0;
}
