/*
 * Drives the previewer over scratch files: one load after another, a load while another holder has
 * the shared read buffer, and painting at two sizes. Each test starts from freshly made shared
 * managers and drops them at its end. A recording canvas factory stays in place while the
 * previewer paints.
 */
#include "formats/files/DocPreviewer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/ReadBuffer.h"
#include "foundation/services/SharedManagers.h"
#include "tests/formats/LoadSaveTestSupport.h"
#include "platform/fake/RecordingCanvasFactory.h"

namespace tavelmir {
namespace {

constexpr int32_t kAnsiText = 5;

class DocPreviewerTest : public ::testing::Test {
 protected:
  DocPreviewerTest() : fixture("previewer"), surfaces(factory) {
    ResetSharedManagersForTests();
    CreateSharedManagers();
  }
  ~DocPreviewerTest() override { ResetSharedManagersForTests(); }

  // The scope is built from the factory, so the factory comes first: members are destroyed in
  // reverse order and the scope must go before what it refers to.
  test::TLoadSaveFixture fixture;
  TRecordingCanvasFactory factory;
  TCanvasFactoryScope surfaces;
};

TEST_F(DocPreviewerTest, LoadingAnotherFileReplacesTheDocument) {
  TDocPreviewer previewer;
  ASSERT_TRUE(previewer.LoadDocument(fixture.Put("a.txt", "first\r\n"), kAnsiText));
  EXPECT_EQ(previewer.Document()->Paragraph(0).TextAt(0), 'f');
  ASSERT_TRUE(previewer.LoadDocument(fixture.Put("b.txt", "second\r\n"), 7));
  // A previewer that kept its first document would still give 'f' here.
  EXPECT_EQ(previewer.Document()->Paragraph(0).TextAt(0), 's');
  // A file that cannot be read: no document, and no message.
  EXPECT_FALSE(previewer.LoadDocument(fixture.Path("missing.txt"), kAnsiText));
  EXPECT_FALSE(previewer.Loaded());
  EXPECT_TRUE(fixture.Ui.Messages.empty());
}

TEST_F(DocPreviewerTest, PreviewDuringAnotherLoadLeavesItsBufferAlone) {
  TReadBufferLease other;  // the load in progress
  // Without the shared buffer in hand the test would prove nothing, hence the hard stop.
  ASSERT_TRUE(other.IsShared());
  std::memset(other.Data(), 'x', TReadBufferLease::kBufferSize);
  TDocPreviewer previewer;
  // The file holds y's and the buffer x's, so a load that wrote into the leased buffer shows up in
  // the loop below.
  ASSERT_TRUE(previewer.LoadDocument(fixture.Put("a.txt", std::string(100000, 'y') + "\r\n"), kAnsiText));
  for (int32_t i = 0; i < TReadBufferLease::kBufferSize; ++i) ASSERT_EQ(other.Data()[i], 'x') << i;
}

TEST_F(DocPreviewerTest, PreviewSizes) {
  TDocPreviewer previewer;
  ASSERT_TRUE(previewer.LoadDocument(fixture.Put("a.txt", "text\r\n"), kAnsiText));
  // Fitting the page into 120 by 160 must not leave its own zoom behind in the document.
  const int32_t zoom = previewer.Document()->Zoom;
  const TBitmap full = previewer.PaintPreview(std::nullopt, {1920, 1080});
  EXPECT_GE(full.Width(), 1920);
  EXPECT_GE(full.Height(), 1080 + 0);
  EXPECT_GE(full.Height(), 1056 + 20);  // a Letter page at 100 % and its border
  const TBitmap thumb = previewer.PaintPreview(TSize{120, 160}, {1920, 1080});
  EXPECT_EQ(thumb.Width(), 120);
  EXPECT_EQ(thumb.Height(), 160);
  EXPECT_EQ(previewer.Document()->Zoom, zoom);
}

}  // namespace
}  // namespace tavelmir
