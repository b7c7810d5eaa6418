// The GIF reader over hostile input: it must refuse with EInvalidPicture and
// never crash or hang; what it accepts must save and read back to the same
// first frame.
#include <cstdint>
#include <cstdlib>

#include "pictures/GifImage.h"
#include "pictures/PictureError.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TGIFImage gif;
  try {
    TPictureStream stream(data, size);
    gif.LoadFromStream(stream);
  } catch (const EInvalidPicture&) {
    return 0;
  } catch (const EOutOfMemory&) {
    return 0;
  }
  if (gif.Frames().empty()) return 0;
  TMemory saved;
  gif.SaveToStream(saved);
  TGIFImage again;
  again.LoadFromMemory(saved);
  if (!(again.FrameBitmap() == gif.FrameBitmap())) std::abort();
  return 0;
}
