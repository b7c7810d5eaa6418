// What a template's table-of-contents styles say about the page numbers:
// right-aligned when every one ends in a tab stop, and the leader those
// stops share.
#pragma once

#include <cstdint>

namespace tavelmir {

class TDocument;

inline constexpr uint8_t kMixedTocLeader = 255;

struct TTocTemplateLook {
  bool AnyStyle = false;    // the template has a table-of-contents style
  bool RightAlign = false;  // every such style has tab stops
  bool LeaderFound = false;
  uint8_t Leader = 0;       // their last stops' common leader, kMixedTocLeader when they differ
};

TTocTemplateLook TocLookOfTemplate(TDocument& templateDocument);

}  // namespace tavelmir
