/*
 * Checks, for a table of pointer situations, which parts a context menu receives and how those
 * parts turn into an ordered list of menu blocks.
 */
#include "shell/core/commands/ContextMenus.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

using namespace menupart;

TEST(ContextMenus, PartsByWhatLiesUnderThePointer) {
  const struct {
    const char* Name;
    TContextPoint Point;
    uint8_t Parts;
    // Block names in menu order. The empty entry divides the clipboard block from what follows;
    // two further blocks, such as HLINK and TOC, stand together without another one.
    std::vector<std::string> Layout;
  } cases[] = {
      {"plain text", {}, kClipboard | kTextFormat, {"CLIPBRD", "", "TXTFMT"}},
      {"a hyperlink", {.OnHyperlink = true}, kClipboard | kHyperlink, {"CLIPBRD", "", "HLINK"}},
      {"a table of contents", {.InToc = true}, kClipboard | kToc, {"CLIPBRD", "", "TOC"}},
      {"a hyperlink in a table of contents", {.OnHyperlink = true, .InToc = true}, kClipboard | kHyperlink | kToc,
       {"CLIPBRD", "", "HLINK", "TOC"}},
      {"another field", {.OnOtherField = true}, kClipboard | kField, {"CLIPBRD", "", "FIELD"}},
      {"a picture", {.OnPicture = true}, kClipboard | kObject, {"CLIPBRD", "", "OBJ"}},
      {"a selected picture", {.InSelection = true, .SelectionIsPicture = true}, kClipboard | kObject,
       {"CLIPBRD", "", "OBJ"}},
      {"selected text", {.OnPicture = true, .InSelection = true}, kClipboard | kTextFormat, {"CLIPBRD", "", "TXTFMT"}},
  };
  for (const auto& c : cases) {
    // In the last row the pointer is on a picture inside a selection that is not a picture: the
    // selection decides, so text formatting is expected and not the object part.
    EXPECT_EQ(ContextMenuParts(c.Point), c.Parts) << c.Name;
    EXPECT_EQ(ContextMenuLayout(ContextMenuParts(c.Point)), c.Layout) << c.Name;
  }
}

}  // namespace
}  // namespace tavelmir
