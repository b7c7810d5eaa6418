#pragma once

// What a print run needs of the frame window: while it lays the document out
// for the printer, windows and rulers show a snapshot of the frame instead of
// their content and the frame's timers rest. TNullPrintFrame stands in until
// the frame implements it.

namespace tavelmir {

class TPrintFrame {
 public:
  virtual ~TPrintFrame() = default;
  virtual void TakeSnapshot() {}
  virtual void FreeSnapshot() {}
  virtual void SetPrinting(bool) {}
  virtual void EnableMainWindow(bool) {}
  // Lays every document window out again after the run.
  virtual void RelayoutWindows() {}
  // The Envelopes command on the selected envelope text (after printing).
  virtual void RunEnvelopesCommand() {}
};

class TNullPrintFrame : public TPrintFrame {};

TPrintFrame& PrintFrame();
// Installs the frame's side; nullptr goes back to the null one.
void SetPrintFrame(TPrintFrame* frame);

}  // namespace tavelmir
