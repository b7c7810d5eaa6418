/*
 * Checks how pictures are found, loaded, saved and painted by code that knows only a file name or
 * a graphic object. The registry maps an extension to a picture class, creates the object and
 * reads the file into it; the files go through a scratch folder that the test removes at its end.
 * The control tests first check the target rectangle as plain arithmetic, then paint a bitmap on a
 * recording canvas and look at the calls it received.
 */
#include "pictures/PictureRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "pictures/PictureControl.h"
#include "pictures/PictureError.h"
#include "pictures/PngImage.h"
#include "platform/fake/RecordingCanvas.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

TEST(PictureRegistry, FindsClassesByExtensionWithoutCase) {
  const TPictureRegistry& registry = TPictureRegistry::Instance();
  // Case and a leading dot make no difference to the lookup.
  for (const char* ext : {"png", "PNG", ".Png"}) {
    const TPictureClass* c = registry.FindByExtension(ext);
    ASSERT_NE(c, nullptr) << ext;
    EXPECT_EQ(c->ClassName, "TPNGImage");
  }
  // Looking up an unknown extension gives null, while creating a picture for it throws, so only
  // callers of the lookup need a null check.
  EXPECT_EQ(registry.FindByExtension("xyz"), nullptr);
  EXPECT_NE(dynamic_cast<TPNGImage*>(registry.CreateForExtension("png").get()), nullptr);
  EXPECT_THROW(registry.CreateForExtension("xyz"), EInvalidPicture);
}

TEST(PictureRegistry, LoadsAndSavesFilesByName) {
  const std::string dir = test::MakeScratchDir("picture-files");
  std::unique_ptr<TGraphic> picture =
      TPictureRegistry::Instance().LoadFromFile(test::FixturesDir() + "/png/rgb-8.png");
  ASSERT_EQ(picture->Width(), 5);
  const std::string path = dir + "/copy.PNG";
  picture->SaveToFile(path);
  picture->SaveToFile(path);  // over the existing file
  // Only the picture is left in the folder, and a folder that is not there is an error.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  EXPECT_THROW(picture->SaveToFile(dir + "/none/copy.png"), EError);
  std::unique_ptr<TGraphic> again = TPictureRegistry::Instance().LoadFromFile(path);
  // The two pictures are compared by their decoded pixels and not by the bytes of their files.
  TBitmap a, b;
  picture->AssignTo(a);
  again->AssignTo(b);
  EXPECT_EQ(a, b);
  EXPECT_THROW(TPictureRegistry::Instance().LoadFromFile(dir + "/missing.png"), EError);
  // This file does not exist either, but a name without an extension selects no picture class and
  // is refused as an invalid picture.
  EXPECT_THROW(TPictureRegistry::Instance().LoadFromFile(dir + "/noextension"), EInvalidPicture);
  std::filesystem::remove_all(dir);
}

TEST(PictureControl, RectangleFollowsStretchAndCentre) {
  EXPECT_EQ(PictureControlRect({100, 50}, {20, 10}, true, false), (TRect{0, 0, 100, 50}));
  // Centred without stretching: (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20, and the picture keeps
  // its size.
  EXPECT_EQ(PictureControlRect({100, 50}, {20, 10}, false, true), (TRect{40, 20, 60, 30}));
  EXPECT_EQ(PictureControlRect({100, 50}, {20, 10}, false, false), (TRect{0, 0, 20, 10}));
}

TEST(PictureControl, ScalesThroughTheResamplerAndConvertsBitmapsOnce) {
  TBitmapGraphic picture;
  picture.Bitmap() = TBitmap(4, 4, 1);
  TRecordingCanvas canvas;
  PaintPictureControl(canvas, &picture, {10, 10, 18, 18});
  auto blits = canvas.CallsOf(TCanvasCallKind::DrawBitmap);
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].Rect, (TRect{10, 10, 18, 18}));
  EXPECT_EQ(blits[0].BitmapSize, (TSize{8, 8}));  // resampled, not stretched by the canvas
  // Painting changes the picture itself: its 1-bit bitmap has been replaced by a 24-bit one, which
  // later paints can use directly.
  EXPECT_EQ(picture.Bitmap().BitCount(), 24);

  // Own size, or a rectangle under 2 pixels: drawn unscaled at the corner.
  for (TRect rect : {TRect{3, 4, 7, 8}, TRect{3, 4, 4, 20}}) {
    // The canvas gathers its calls, so they are cleared before each paint to keep the count at
    // one.
    canvas.ClearCalls();
    PaintPictureControl(canvas, &picture, rect);
    blits = canvas.CallsOf(TCanvasCallKind::DrawBitmap);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].Rect, (TRect{3, 4, 7, 8}));
  }
  canvas.ClearCalls();
  // A control without a picture paints nothing and does not fail.
  PaintPictureControl(canvas, nullptr, {0, 0, 5, 5});
  EXPECT_TRUE(canvas.DrawingCalls().empty());
}

}  // namespace
}  // namespace tavelmir
