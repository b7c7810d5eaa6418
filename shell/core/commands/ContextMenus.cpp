/*
 * Builds a context menu in three steps: ContextPointAt records what lies at a position,
 * ContextMenuParts turns that into a set of bits, and ContextMenuLayout turns the bits into an
 * ordered list of menu names. The steps share no state.
 */
#include "shell/core/commands/ContextMenus.h"

#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldTypes.h"

namespace tavelmir {

uint8_t ContextMenuParts(const TContextPoint& p) {
  uint8_t parts = menupart::kClipboard;
  if (p.OnHyperlink) parts |= menupart::kHyperlink;
  if (p.InToc) parts |= menupart::kToc;
  const bool onField = p.OnHyperlink || p.InToc || p.OnOtherField;
  if (p.OnOtherField && !p.OnHyperlink && !p.InToc) parts |= menupart::kField;
  // Inside a selection only the selection decides, so a picture under the pointer is ignored
  // unless the selection itself is a picture.
  const bool picture = p.InSelection ? p.SelectionIsPicture : p.OnPicture;
  if (picture) parts |= menupart::kObject;
  else if (!onField) parts |= menupart::kTextFormat;
  return parts;
}

std::vector<std::string> ContextMenuLayout(uint8_t parts) {
  static const struct {
    uint8_t Part;
    const char* Menu;
  } order[] = {{menupart::kClipboard, "CLIPBRD"}, {menupart::kTextFormat, "TXTFMT"}, {menupart::kObject, "OBJ"},
               {menupart::kHyperlink, "HLINK"},   {menupart::kToc, "TOC"},         {menupart::kField, "FIELD"}};
  std::vector<std::string> layout;
  uint8_t previous = 0;
  for (const auto& entry : order) {
    if (!(parts & entry.Part)) continue;
    // No separator comes before the first part. Parts 0x19, a hyperlink in a table of contents,
    // give CLIPBRD, "", HLINK, TOC.
    if (previous != 0 && !(previous == menupart::kHyperlink && entry.Part == menupart::kToc)) layout.emplace_back();
    layout.emplace_back(entry.Menu);
    previous = entry.Part;
  }
  return layout;
}

TContextPoint ContextPointAt(TDocument& document, const TCaretPos& position, bool inSelection, bool onPicture) {
  TContextPoint point;
  point.InSelection = inSelection;
  point.OnPicture = onPicture;
  point.SelectionIsPicture = inSelection && document.IsObjectSelected();
  const TDocPos at{position.Paragraph, position.Offset};
  TDocRange range;
  const TFieldTypeSet none;
  point.OnHyperlink = document.FindField(at, range, none, fieldtype::kHyperlink, -1) != nullptr;
  point.InToc = document.FindField(at, range, none, fieldtype::kToc, -1) != nullptr;
  // Hyperlink and contents must be looked up first, because they take precedence over the general
  // field part.
  if (TField* any = document.FindField(at, range, none, fieldtype::kAny, -1))
    point.OnOtherField = !point.OnHyperlink && !point.InToc && any->Type != fieldtype::kSymbol;
  return point;
}

}  // namespace tavelmir
