#pragma once

// A laid-out, paginated document for the page and window painting tests:
// the fixed-width fake font, the real line breaker, the page grid.

#include <memory>
#include <string>
#include <vector>

#include "document/layout/LineBreaker.h"
#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/view/ViewGeometry.h"
#include "foundation/fonts-styles/FontManager.h"
#include "pictures/PngImage.h"
#include "platform/fake/FakeFixedFont.h"

namespace tavelmir::test {

class TPaintedDocument {
 public:
  TPaintedDocument() {
    InitFormatDefaults();
    Doc.SetLineLayouter(std::make_unique<TLineBreaker>(&Fonts, nullptr, nullptr));
    InstallPageGrid(Doc);
    Doc.Paragraph(0).ClearContent();
  }

  // Paragraphs of text; "\x08" in the text stands for a 2 x 1 inch picture.
  void Build(const std::vector<std::string>& paragraphs) {
    for (size_t i = 0; i < paragraphs.size(); ++i) {
      TParagraph& p = i == 0 ? Doc.Paragraph(0) : Doc.AppendParagraph(tpMain);
      p.AppendSlot(csSize, 24);
      for (char c : paragraphs[i]) {
        if (c == '\x08')
          p.AppendPicture(AddPicture());
        else
          p.AppendText(std::string(1, c));
      }
      p.EnsureParagraphMark();
    }
    Layout();
  }

  void Layout() {
    Doc.UpdateSectionPixelMetrics();
    Doc.UpdatePageMetrics();
    Doc.FreePages();
    Doc.Paginate(0, INT32_MAX, 0);
    // The page grid lays out only documents shown in a view.
    Doc.SetSwitch(TDocSwitch::Background, false);
    Doc.ViewLayout().LayoutPageGrid(Doc);
  }

  TDocObject& AddPicture() {
    auto picture = std::make_unique<TDocPicture>(&Doc);
    picture->Width = 2880;
    picture->Height = 1440;
    TPNGImage png;
    TBitmap bitmap(192, 96, 24);
    bitmap.Fill(MakeColor(0, 0, 255));
    png.SetDecodedBitmap(std::move(bitmap));
    TMemory bytes;
    png.SaveToStream(bytes);
    picture->Image.AssignPictureData(TPictureFormat::Png, bytes.Data, static_cast<size_t>(bytes.Size));
    return Doc.Objects().AddObject(std::move(picture));
  }

  fake::TFakeFontSystem FontSystem;
  TFontManager Fonts{FontSystem, fcAnsi};
  TDocument Doc;
};

}  // namespace tavelmir::test
