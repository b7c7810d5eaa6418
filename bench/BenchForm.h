#pragma once

// What the document-window benchmarks share: the long test document in a
// real document window of the benchmarks' view size, its caret's page in
// view and the keyboard focus in its text.

#include <QApplication>
#include <memory>

#include "bench/BenchView.h"
#include "bench/LongEditDocument.h"
#include "document/model/Document.h"
#include "shell/DocumentForm.h"

namespace tavelmir::bench {

class TFormHost : public TNullDocumentHost {
 public:
  std::unique_ptr<TDocumentWindow> CreateWindow(TDocument& document) override {
    return std::make_unique<TDocumentForm>(document);
  }
};

// The document's window shown and painted, the caret's page in view.
inline TDocumentForm& ShowAtCaret(TLongDocument& d) {
  TDocumentForm& form = static_cast<TDocumentForm&>(*d.Doc->Window());
  form.resize(kViewWidth, kViewHeight);
  form.show();
  QApplication::processEvents();
  const TCaretPos caret = d.Doc->Caret;
  d.Doc->MoveCaretTo(caret.Paragraph, caret.Offset, caret.LineHint, 0);
  form.Redraw();
  form.TextArea().setFocus();
  QApplication::processEvents();
  return form;
}

}  // namespace tavelmir::bench
