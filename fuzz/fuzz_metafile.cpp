// The metafile player over hostile input: loading refuses with
// EInvalidPicture, playing draws onto the recording canvas, and neither
// crashes, hangs or reads outside the bytes. The canvas must come back in the
// state it was given.
#include <cstdint>
#include <cstdlib>

#include "pictures/Metafile.h"
#include "pictures/PictureError.h"
#include "platform/fake/RecordingCanvas.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMetafile metafile;
  try {
    metafile.Load(data, size);
  } catch (const EInvalidPicture&) {
    return 0;
  }
  TRecordingCanvas canvas({300, 200});
  const TCanvasState before = canvas.State();
  try {
    metafile.Play(canvas, {10, 10, 290, 190});
  } catch (const EOutOfMemory&) {
  }
  if (!(canvas.State() == before) || canvas.SavedStateCount() != 0) std::abort();
  (void)metafile.FrameSize();
  return 0;
}
