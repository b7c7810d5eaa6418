#pragma once

#include <memory>

#include "platform/Clipboard.h"

class QMimeData;

namespace tavelmir {

// The bytes of a QMimeData (a drop's data, or the clipboard's at one
// moment). The data must outlive the source.
std::unique_ptr<IClipboardSource> MimeDataSource(const QMimeData* data);

// QClipboard's main clipboard: text goes through setText, so every program
// finds it under the desktop's text targets (UTF8_STRING, text/plain).
class TQtClipboard final : public IClipboard {
 public:
  std::unique_ptr<IClipboardSource> Snapshot() override;
  void SetItems(const std::vector<TClipboardItem>& items) override;
  bool OwnsClipboard() const override;
};

}  // namespace tavelmir
