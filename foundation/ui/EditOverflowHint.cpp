/*
 * Compares the text's width with the contents width less the text margins; a text that fits
 * exactly gets an empty hint.
 */
#include "foundation/ui/EditOverflowHint.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace tavelmir {

void UpdateEditOverflowHint(QLineEdit& edit) {
  const QFontMetrics metrics(edit.window()->font());
  const QMargins margins = edit.textMargins();
  const int room = edit.contentsRect().width() - margins.left() - margins.right();
  edit.setToolTip(metrics.horizontalAdvance(edit.text()) > room ? edit.text() : QString());
}

}  // namespace tavelmir
