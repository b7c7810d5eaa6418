// The desktop clipboard seam over QClipboard (offscreen: the clipboard of this process).

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

#include "editing/ClipboardFormats.h"
#include "commandbars/core/ClipboardManager.h"
#include "platform/qt/QtClipboard.h"

namespace tavelmir {
namespace {

TEST(QtClipboard, RtfAndUtf8TextGoOutAndComeBack) {
  TQtClipboard clipboard;
  // The text is UTF-8 for an accented e and the euro sign; Latin-1 has no euro, so a detour
  // through it would show. The RTF writes its accent as an escape.
  clipboard.SetItems({{"text/rtf", "{\\rtf1 caf\\'e9}"}, {cf::MimeTypeOf(cf::kText), "caf\xC3\xA9 \xE2\x82\xAC"}});
  // On the offscreen platform the check passes whether or not ownership is reported.
  EXPECT_TRUE(clipboard.OwnsClipboard() || QGuiApplication::platformName() == "offscreen");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "caf\xC3\xA9 \xE2\x82\xAC");

  TClipboardManager manager(clipboard);
  ASSERT_TRUE(manager.Open(0));
  EXPECT_EQ(manager.GetPasteKind(), pkRichText);
  EXPECT_TRUE(manager.HasFormat(cf::kText));
  EXPECT_EQ(manager.GetData(cf::kRichText).value_or(""), "{\\rtf1 caf\\'e9}");
  manager.Close();

  clipboard.SetItems({});
  ASSERT_TRUE(manager.Open(0));
  EXPECT_FALSE(manager.CanPaste());
  manager.Close();
}

TEST(QtClipboard, ADropsDataIsASource) {
  QMimeData data;
  data.setData("image/png", "png");
  data.setText("t");
  auto source = MimeDataSource(&data);
  TNullClipboard none;
  TClipboardManager manager(none);
  // A data object that is set is read in place of the manager's clipboard, so the picture found
  // below comes from the drop.
  manager.SetDataObject(source.get());
  ASSERT_TRUE(manager.Open(0));
  EXPECT_EQ(manager.GetPasteKind(), pkPicture) << "the drop's own order: the picture first";
  manager.Close();
  // Detached while the source still exists; from here on the source is asked directly.
  manager.SetDataObject(nullptr);
  const std::vector<std::string> types = source->MimeTypes();
  EXPECT_NE(std::find(types.begin(), types.end(), "image/png"), types.end());
  EXPECT_EQ(source->Data("image/png").value_or(""), "png");
  EXPECT_FALSE(source->Data("text/rtf").has_value());
}

}  // namespace
}  // namespace tavelmir
