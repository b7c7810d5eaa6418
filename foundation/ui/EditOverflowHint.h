#pragma once

class QLineEdit;

namespace tavelmir {

// An edit too narrow for its text shows the whole text as its hint (tool
// tip); one that shows it all has none. Measured with the font of the window
// the edit stands in.
void UpdateEditOverflowHint(QLineEdit& edit);

}  // namespace tavelmir
