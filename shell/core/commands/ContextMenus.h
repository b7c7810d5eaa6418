// The parts a document window's context menu is made of, by what lies
// under the pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavelmir {

class TDocument;
struct TCaretPos;

namespace menupart {
inline constexpr uint8_t kClipboard = 0x1, kTextFormat = 0x2, kObject = 0x4, kHyperlink = 0x8, kToc = 0x10,
                         kField = 0x20;
}  // namespace menupart

// What the right button found.
struct TContextPoint {
  bool OnHyperlink = false;
  bool InToc = false;
  bool OnOtherField = false;  // any other field but a SYMBOL field
  bool OnPicture = false;
  bool InSelection = false;
  bool SelectionIsPicture = false;
};
uint8_t ContextMenuParts(const TContextPoint& point);

// The pop-up menus of the parts in their order; "" stands for a separator,
// which never goes between the hyperlink and the table of contents parts.
std::vector<std::string> ContextMenuLayout(uint8_t parts);

// The fields at a position, for the parts above.
TContextPoint ContextPointAt(TDocument& document, const TCaretPos& position, bool inSelection, bool onPicture);

}  // namespace tavelmir
