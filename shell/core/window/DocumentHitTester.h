// The hit test of the mouse over the laid-out pages: the page and line
// under a text-area point and the caret position nearest to it.
#pragma once

#include "shell/core/window/DocumentMouse.h"

namespace tavelmir {

class TDocument;

class TDocumentHitTester final : public IMouseHitTester {
 public:
  explicit TDocumentHitTester(TDocument& document) : document_(document) {}
  TMouseHit HitTest(int32_t x, int32_t y) override;

 private:
  TDocument& document_;
};

}  // namespace tavelmir
