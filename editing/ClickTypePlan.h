// The plan of a click in empty space that the click-and-type edit carries
// out: paragraphs to add, then the zone's alignment, indent or tab. The
// document window's hit testing makes it (shell/core/window/HitTesting.h).
#pragma once

#include <cstdint>
#include <vector>

namespace tavelmir {

enum TClickTypeKind : std::uint8_t {
  ctAddParagraphs = 0,
  ctSetAlignment = 1,
  ctSetFirstIndent = 2,
  ctInsertTab = 3,
  ctClearTabsFrom = 4,
  ctSetTabStop = 5,
  ctCaretAfterTabs = 6,
};
struct TClickTypeAction {
  TClickTypeKind Kind = ctAddParagraphs;
  std::int32_t Value = 0;
  std::int32_t Argument = 0;
  friend bool operator==(const TClickTypeAction&, const TClickTypeAction&) = default;
};
enum TClickTypeCursor : std::uint8_t { ctcNone = 0, ctcLeft = 23, ctcFirstLine = 24, ctcCentre = 25, ctcRight = 26 };

struct TClickTypePlan {
  bool Available = false;
  TClickTypeCursor Cursor = ctcNone;
  int Paragraph = 0;
  std::vector<TClickTypeAction> Actions;
};

}  // namespace tavelmir
