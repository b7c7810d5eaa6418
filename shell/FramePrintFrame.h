// The frame's side of a print run. While the run lays the document out for
// the printer, the document windows show a picture of the frame taken
// before, the frame's timers rest and its work area and menus take no
// input; afterwards every document window is laid out again at its own
// zoom. The frame's dialogs are windows of their own and stay usable, so
// the prompts between passes can be answered.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <vector>

#include "document/printing/PrintFrame.h"

class QPainter;
class QRect;
class QWidget;

namespace tavelmir {

class TMainForm;

class TFramePrintFrame final : public TPrintFrame {
 public:
  explicit TFramePrintFrame(TMainForm& frame);
  // Gives the frame back its input and goes back to the null frame when installed.
  ~TFramePrintFrame() override;
  TFramePrintFrame(const TFramePrintFrame&) = delete;
  TFramePrintFrame& operator=(const TFramePrintFrame&) = delete;

  // Makes this the frame print runs use (and what FramePrintFrame answers).
  void Install();

  void TakeSnapshot() override;
  void FreeSnapshot() override;
  void SetPrinting(bool on) override;
  void EnableMainWindow(bool on) override;
  void RelayoutWindows() override;
  void RunEnvelopesCommand() override;

  bool Printing() const { return printing_ > 0; }
  bool MainWindowEnabled() const { return disabled_ == 0; }
  bool HasSnapshot() const { return !snapshot_.isNull(); }
  // While printing, paints the part of the snapshot under the widget's area
  // (widget coordinates); false when the widget paints itself.
  bool PaintSnapshot(const QWidget& widget, QPainter& painter, const QRect& area) const;

 private:
  TMainForm& frame_;
  QPixmap snapshot_;
  int snapshots_ = 0;
  int printing_ = 0;
  int disabled_ = 0;
  // The frame's parts disabled by the run: given back exactly.
  std::vector<QPointer<QWidget>> disabledParts_;
  bool installed_ = false;
};

// The installed frame print frame; null when none.
TFramePrintFrame* FramePrintFrame();

}  // namespace tavelmir
