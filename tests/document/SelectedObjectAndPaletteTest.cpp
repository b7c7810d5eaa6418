/*
 * Checks when a line reports that it holds the selected object, and which palette the color
 * manager has current after a document's palette is selected. The first test sets up two lines by
 * hand and moves the selection over them. The second works on the shared managers, so it creates
 * them afresh and resets them at its end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/painting/PagePaintColors.h"
#include "document/layout/ParLine.h"
#include "document/model/Paragraph.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/services/SharedManagers.h"

namespace tavelmir {
namespace {

TEST(SelectedObject, OnlyTheLineWithTheSingleSelectedObjectHoldsIt) {
  InitFormatDefaults();
  TDocument doc;
  TParagraph& p = doc.Paragraph(0);
  p.ClearContent();
  p.AppendText("ab");
  p.AppendPicture(doc.Objects().AddObject(std::make_unique<TDocObject>(&doc)));
  p.AppendText("cd");
  p.EnsureParagraphMark();
  // These lines are filled in without layout. The characters are a 0, b 1, the object 2, c 3, d 4
  // and the mark 5, so the first line covers 0 to 1 and the second 2 to 5.
  TParLine first{&p}, second{&p};
  first.FirstChar = 0;
  first.CharCount = 2;
  second.FirstChar = 2;
  second.CharCount = p.TextLength() - 2;
  EXPECT_FALSE(second.HoldsSelectedObject()) << "no selection";
  doc.SetSelection(0, 2, 0, 3);
  EXPECT_TRUE(second.HoldsSelectedObject());
  EXPECT_FALSE(first.HoldsSelectedObject());
  doc.SetSelection(0, 1, 0, 3);
  EXPECT_FALSE(second.HoldsSelectedObject()) << "text and the object";
  doc.SetSelection(0, 0, 0, 1);
  EXPECT_FALSE(first.HoldsSelectedObject()) << "one letter";
}

TEST(DocumentPalette, PreviewPaintsInTheDefaultSchemeElseInTheUsers) {
  ResetSharedManagersForTests();
  CreateSharedManagers();
  {
    TDocument doc;
    TColorManager& colors = ColorManager();
    doc.PrintPreview = true;
    SelectDocumentPalette(doc);
    EXPECT_EQ(colors.CurrentPalette, &colors.GetDefaultPalette());
    doc.PrintPreview = false;
    SelectDocumentPalette(doc);
    EXPECT_EQ(colors.CurrentPalette, &colors.SchemePalette);
  }
  ResetSharedManagersForTests();
}

}  // namespace
}  // namespace tavelmir
